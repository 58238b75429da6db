/*
 * Turns the JSON replies of the order services into records and hands them to the screens' blocks.
 * Each installation or cleaning request travels in its own Reply, which waits in pending_ until
 * its answer reaches the main queue; order-centre, rateable-order and rating requests share one
 * request object and carry their block in a lambda. Converted orders land in orders_, rateable
 * ones in lastComments_, and the blocks get pointers into these lists, so they must copy what they
 * keep. Both stores are emptied when the user's session ends.
 */
#include "HMOrderHandler.h"

#include <QPointer>

#include "HMAnswerFields.h"
#include "HMHttpServiceOrder.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

namespace {

// Fields read the way every record of the services reads them.
QString text(const QJsonObject& o, const char* key) {
  return HMAnswerFields::text(o, QLatin1String(key));
}

qint64 number(const QJsonObject& o, const char* key) {
  return HMAnswerFields::integerOr0(o, QLatin1String(key));
}

// Replaces the list's content: after page 2 of the order centre, ordersNew holds page 2 alone, and
// a screen that shows both pages gathers copies. One record comes out per element, even for one
// that is no object: [{"orderid":"A"}, 7] gives two records, the second with empty fields.
template <typename T>
void fill(QList<T>& list, const QJsonArray& array) {
  list.clear();
  for (const QJsonValue& element : array) list.append(T::fromJson(element.toObject()));
}

// Tests only that the key is there and not null. {"data":[]} passes and ends as a success with an
// empty list, while {"data":null} and {} count as failures.
bool hasData(const QJsonObject& dic) {
  return dic.contains(QLatin1String("data")) && !dic.value(QLatin1String("data")).isNull();
}

// Whether the handler of this context still lives (a late answer after a test's end).
HMOrderHandler* liveHandler() {
  // Looked up when the answer comes, not captured at the request, so a lambda that outlives the
  // handler gets null and stops before it touches a list.
  if (!platform::core::AppContext::exists()) return nullptr;
  return platform::core::AppContext::current().existing<HMOrderHandler>();
}

}  // namespace

// --- records ---------------------------------------------------------------------

HMInstallOrderModel HMInstallOrderModel::fromJson(const QJsonObject& o) {
  HMInstallOrderModel m;
  m.orderID = text(o, "orderResult");
  m.productCategory = number(o, "productCategory");
  m.productNumber = number(o, "productNumber");
  m.appointment = text(o, "appointment");
  m.serviceType = number(o, "serviceType");
  m.orderStatus = number(o, "orderStatus");
  m.customer.customerName = text(o, "customerName");
  m.customer.customerPhone = text(o, "customerPhone");
  m.customer.customerSex = number(o, "customerSex");
  m.customer.customerArea = text(o, "customerArea");
  m.customer.customerDetailAddr = text(o, "customerDetailAddr");
  return m;
}

HMCleanOrderModel HMCleanOrderModel::fromJson(const QJsonObject& o) {
  HMCleanOrderModel m;
  // The reply has two identifiers: the numeric "id" goes to orderNO, the text "order_no" to
  // orderID. Code that builds an address or a request must pick the right one.
  m.orderNO = number(o, "id");
  m.orderID = text(o, "order_no");
  m.orderDetail = text(o, "order_detail_short_text");
  m.appointment = text(o, "booking_service_time");
  m.orderStatus = text(o, "order_status_name_for_customer");
  m.paymentStatus = text(o, "payment_status");
  m.paymentStatusStr = text(o, "payment_status_name_for_customer");
  m.paymentType = text(o, "payment_type");
  m.createTime = text(o, "create_time");
  m.customer.customerName = text(o, "contact_name");
  m.customer.customerPhone = text(o, "contact_mobile");
  m.customer.customerDetailAddr = text(o, "contact_address");
  return m;
}

HMIntegralOrderModel HMIntegralOrderModel::fromJson(const QJsonObject& o) {
  HMIntegralOrderModel m;
  m.orderSource = text(o, "source");
  m.orderID = text(o, "orderId");
  // "status" is read as text into orderStatusStr; the numeric orderStatus keeps its initial 0, so
  // code that needs the state has to read the text.
  m.orderStatusStr = text(o, "status");
  m.serviceType = text(o, "exchangeType");
  m.serviceCost = number(o, "costCredits");
  m.serviceTime = text(o, "exchangeTime");
  m.serviceNumber = number(o, "listId");
  m.goodsName = text(o, "exchangeItem");
  m.expressNo = text(o, "expressId");
  m.expressCompany = text(o, "expressCompany");
  m.customer.customerName = text(o, "name");
  m.customer.customerPhone = text(o, "phoneNum");
  m.customer.customerDetailAddr = text(o, "address");
  return m;
}

HMNewOrder HMNewOrder::fromJson(const QJsonObject& o) {
  HMNewOrder m;
  m.userID = text(o, "userid");
  m.orderID = text(o, "orderid");
  m.bizid = text(o, "bizid");
  m.orderType = number(o, "order_type");
  m.orderStatus = text(o, "order_status");
  m.orderFinished = number(o, "finished");
  m.orderSummary = text(o, "order_summary");
  m.orderPrice = number(o, "order_price");
  m.orderTick = number(o, "order_tick");
  m.contactName = text(o, "contact_name");
  m.contactMobile = text(o, "contact_mobile");
  m.contactRegionCode = text(o, "contact_region_code");
  m.contactAddress = text(o, "contact_addr");
  m.expressCompany = text(o, "express_company");
  m.expressNumber = text(o, "express_number");
  m.otherInfo = o.value(QLatin1String("customer")).toObject();
  return m;
}

HMOrderCommentsModel HMOrderCommentsModel::fromJson(const QJsonObject& o) {
  HMOrderCommentsModel m;
  m.orderID = text(o, "order_no");
  m.orderSerialNo = text(o, "serial_number");
  m.engineerName = text(o, "engineer_name");
  m.productName = text(o, "product_name");
  m.orderType = text(o, "service_type_name");
  m.orderTime = text(o, "appointment");
  m.isComment = text(o, "is_evaluation");
  m.orderDevice = text(o, "category_type");
  return m;
}

// --- the handler -------------------------------------------------------------------

// One installation or cleaning request: its own request object and its own block. The
// request object reports to it (possibly off the main thread); the answer moves to the
// main queue and reaches the handler with this request's block.
struct HMOrderHandler::Reply : HMHttpServiceOrderDelegate {
  std::shared_ptr<HMHttpServiceOrder> service = std::make_shared<HMHttpServiceOrder>();
  InstallBlock installBlock;
  CleanBlock cleanBlock;
  // The user's session the request was sent in: the orders of an ended one are not the
  // next user's (its block hears of a failure).
  quint64 session = HMUserData::sharedInstance().sessionGeneration();

  // flag and dic are captured by value, because the lambda runs after this call may have returned.
  // The session is compared at delivery: if it has ended, a flag of 0 is passed on as 1, so the
  // block hears of a failure and orders_ is not refilled with the former user's orders.
  void resultOfRequestInstallOrder_resultDic(qint64 flag, const QJsonObject& dic) override {
    answer([flag, dic](HMOrderHandler& h, Reply& r) {
      h.resultOfRequestInstallOrder_resultDic(r.current() ? flag : 1, dic, r.installBlock);
    });
  }
  void resultOfRequestCleanOrder_resultDic(qint64 flag, const QJsonObject& dic) override {
    answer([flag, dic](HMOrderHandler& h, Reply& r) {
      h.resultOfRequestCleanOrder_resultDic(r.current() ? flag : 1, dic, r.cleanBlock);
    });
  }
  bool current() const { return HMUserData::sharedInstance().isSessionGeneration(session); }

 private:
  void answer(std::function<void(HMOrderHandler&, Reply&)> deliver) {
    // self is only compared with the entries of pending_; the Reply is used through the shared
    // pointer found there, because it may be gone when the lambda runs. Without a match the answer
    // is dropped.
    Reply* self = this;
    platform::core::dispatchMain([self, deliver] {
      HMOrderHandler* handler = liveHandler();
      if (!handler) return;
      // Answered once: the first answer takes the request off the list.
      for (qsizetype i = 0; i < handler->pending_.size(); ++i) {
        if (handler->pending_[i].get() != self) continue;
        // Taken out before the block runs, since the block may send another request and so append
        // to pending_; the return below ends the loop over the changed list. keep holds the Reply,
        // with its service and block, until deliver is done.
        const std::shared_ptr<Reply> keep = handler->pending_.takeAt(i);
        deliver(*handler, *keep);
        return;
      }
    });
  }
};

// The user's orders go when the user's session ends.
HMOrderHandler::HMOrderHandler() {
  // The handler is no QObject, so sessionWatch_ is the connection's context. As the last member
  // declared it is destroyed first, which cuts the connection while orders_ and lastComments_
  // still exist. pending_ is left alone: its Replies notice the changed session when they are
  // answered.
  QObject::connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, &sessionWatch_,
                   [this] {
                     orders_ = HMOrderModel();
                     lastComments_.clear();
                   });
}
HMOrderHandler::~HMOrderHandler() = default;

HMOrderHandler& HMOrderHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMOrderHandler>();
}

HMHttpServiceOrder& HMOrderHandler::httpService() {
  if (!httpService_) httpService_ = std::make_shared<HMHttpServiceOrder>();
  return *httpService_;
}

void HMOrderHandler::requestInstallServiceOrdersWithBlock(InstallBlock block) {
  auto reply = std::make_shared<Reply>();
  reply->installBlock = std::move(block);
  reply->service->setDelegate(std::static_pointer_cast<HMHttpServiceOrderDelegate>(reply));
  // On the list before the request goes out, because answer() delivers only to a Reply it finds
  // there.
  pending_.append(reply);
  reply->service->requestInstallServiceOrders();
}

void HMOrderHandler::requestCleanServiceOrdersWithType_pageIndex_pageSize_block(qint64 type,
                                                                                qint64 pageIndex,
                                                                                qint64 pageSize,
                                                                                CleanBlock block) {
  auto reply = std::make_shared<Reply>();
  reply->cleanBlock = std::move(block);
  reply->service->setDelegate(std::static_pointer_cast<HMHttpServiceOrderDelegate>(reply));
  pending_.append(reply);
  reply->service->requestCleanServiceOrdersWithType_pageIndex_pageSize(type, pageIndex, pageSize);
}

void HMOrderHandler::requestAllCleanOrdersWithBlock(CleanBlock block) {
  // Passes 0 for type, page index and page size; the answer takes the path of any other cleaning
  // request and replaces cleanOrders.
  requestCleanServiceOrdersWithType_pageIndex_pageSize_block(0, 0, 0, std::move(block));
}

void HMOrderHandler::requestNewOrdersAtPageIndex_pageSize_withBlock(quint64 pageIndex,
                                                                    quint64 pageSize,
                                                                    NewOrdersBlock block) {
  // The session number is read before the request is sent, so an answer that arrives in a later
  // session fails the check below: ordersNew stays as it is and the block gets false without a
  // list.
  httpService().requestNewOrdersAtPageIndex_pageSize_withBlock(
      pageIndex, pageSize,
      [block, session = HMUserData::sharedInstance().sessionGeneration()](
          const std::optional<platform::net::HttpError>& error, const QJsonValue& answer) {
        HMOrderHandler* handler = liveHandler();
        if (!handler || !block) return;
        const QJsonObject dic = answer.toObject();
        if (!error && hasData(dic) && HMUserData::sharedInstance().isSessionGeneration(session)) {
          block(true,
                &handler->newOrdersWithDictionary(dic.value(QLatin1String("data")).toArray()));
        } else {
          block(false, nullptr);
        }
      });
}

void HMOrderHandler::requestInstallOrdersNeedCommentsWithMobile_block(const QString& mobile,
                                                                      CommentsBlock block) {
  // The block hears one of three results: false without a list when the request failed, true
  // without a list when the reply's "code" is not 0, and otherwise true with a list that may be
  // empty. Callers have to test the pointer as well as the flag.
  httpService().requestInstallOrdersNeedCommentsWithMobile_block(
      mobile, [block](bool ok, const QJsonValue& answer) {
        HMOrderHandler* handler = liveHandler();
        if (!handler || !block) return;
        if (!ok) {
          block(false, nullptr);
          return;
        }
        const auto list = ordersWithResultDic(answer.toObject());
        if (!list) {
          block(true, nullptr);
          return;
        }
        // Copied into the member first, because the local list dies with this call while the
        // block's pointer has to hold until the next answer.
        handler->lastComments_ = *list;
        block(true, &handler->lastComments_);
      });
}

void HMOrderHandler::requestCommentOrderWithInfo_block(const QJsonObject& info, FlagBlock block) {
  httpService().requestCommentOrderWithInfo_block(info, [block](bool ok, const QJsonValue&) {
    if (block && liveHandler()) block(ok);
  });
}

void HMOrderHandler::resultOfRequestInstallOrder_resultDic(qint64 flag,
                                                           const QJsonObject& resultDic,
                                                           const InstallBlock& block) {
  if (!block) return;
  if (flag == 0 && hasData(resultDic)) {
    block(true, &handleInstallOrdersWithArray(resultDic.value(QLatin1String("data")).toArray()));
  } else {
    block(false, nullptr);
  }
}

void HMOrderHandler::resultOfRequestCleanOrder_resultDic(qint64 flag, const QJsonObject& resultDic,
                                                         const CleanBlock& block) {
  if (!block) return;
  if (flag == 0 && hasData(resultDic)) {
    // The orders sit one level deeper than in the installation reply:
    // {"data":{"order_list":[...]}}. Without "order_list" the array reads as empty, so the block
    // gets true and cleanOrders becomes empty.
    const QJsonArray list = resultDic.value(QLatin1String("data"))
                                .toObject()
                                .value(QLatin1String("order_list"))
                                .toArray();
    block(true, &handleCleanOrdersWithArray(list));
  } else {
    block(false, nullptr);
  }
}

void HMOrderHandler::resultOfRequestIntegralOrder_resultDic(qint64 flag,
                                                            const QJsonObject& resultDic,
                                                            const IntegralBlock& block) {
  if (!block) return;
  if (flag == 0 && hasData(resultDic)) {
    block(true, &handelIntegralOrdersWithArray(resultDic.value(QLatin1String("data")).toArray()));
  } else {
    block(false, nullptr);
  }
}

const QList<HMInstallOrderModel>& HMOrderHandler::handleInstallOrdersWithArray(
    const QJsonArray& array) {
  fill(orders_.installOrders, array);
  return orders_.installOrders;
}

const QList<HMCleanOrderModel>& HMOrderHandler::handleCleanOrdersWithArray(
    const QJsonArray& array) {
  fill(orders_.cleanOrders, array);
  return orders_.cleanOrders;
}

const QList<HMIntegralOrderModel>& HMOrderHandler::handelIntegralOrdersWithArray(
    const QJsonArray& array) {
  fill(orders_.integralOrders, array);
  return orders_.integralOrders;
}

const QList<HMNewOrder>& HMOrderHandler::newOrdersWithDictionary(const QJsonArray& data) {
  fill(orders_.ordersNew, data);
  return orders_.ordersNew;
}

std::optional<QList<HMOrderCommentsModel>> HMOrderHandler::ordersWithResultDic(
    const QJsonObject& dic) {
  const QJsonValue code = dic.value(QLatin1String("code"));
  const bool zero = (code.isDouble() && code.toDouble() == 0) ||
                    (code.isString() && code.toString().trimmed() == QLatin1String("0"));
  if (!zero) return std::nullopt;
  QList<HMOrderCommentsModel> list;
  // A missing "data" under a zero code gives an empty list, which callers can tell from none.
  fill(list, dic.value(QLatin1String("data")).toArray());
  return list;
}
