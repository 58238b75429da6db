/*
 * Sends store requests and brings each answer back to the block of the call that asked. A request
 * gets its own HMHttpStore object, made by callWith, whose Receiver holds that one completion.
 * Store answers share one callback and are told apart by their "type"; the two nearby-message
 * answers have callbacks of their own and are moved to the main queue first. The area code and the
 * last request time live in the preferences and carry over from one nearby-message query to the
 * next.
 */
#include "HMStoreHandler.h"

#include <QPointer>

#include "HMAnswerFields.h"
#include "HMHttpStore.h"
#include "HMIRSharedFunction.h"
#include "HMRequestWithReceiver.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"

namespace {
// The "type" values that handlerSuccessResult looks for. An answer with a type outside these five
// runs no completion, so they must match what the store service puts there.
const QString kStoreHandlerDetail = "REQUEST_NAME_DETAIL";
const QString kStoreHandlerAttention = "REQUEST_NAME_ATTENTION";
const QString kStoreHandlerIsAttention = "REQUEST_NAME_IS_ATTENTION";
const QString kStoreHandlerAttentionList = "REQUEST_NAME_ALREAD_ATTENTION";
const QString kStoreHandlerNearby = "REQUEST_NAME_NEARBY";

platform::core::Preferences& storeHandlerPrefs() { return platform::core::Preferences::standard(); }

template <typename Record>
QList<Record> recordsOf(const QJsonObject& answer, const QString& key) {
  // A missing array gives an empty list. An entry that is no object is read as an empty one and
  // still adds a record, so the list is as long as the array.
  QList<Record> out;
  for (const QJsonValue& v : HMAnswerFields::array(answer, key).value_or(QJsonArray())) {
    out.append(Record::fromAnswerItem(v.toObject()));
  }
  return out;
}
}  // namespace

// The delegate of one request: holds that request's completion.
class HMStoreHandler::Receiver : public HMHttpStoreDelegate,
                                 public std::enable_shared_from_this<Receiver> {
 public:
  Receiver(HMStoreHandler* handler, Completion completion)
      : handler_(handler), completion_(std::move(completion)) {}

  // Already on the main thread.
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) override {
    // The pointer turns null when the handler is destroyed; the completion is then dropped without
    // a call.
    if (handler_.isNull()) return;
    if (flag == 0 && dic) {
      HMStoreHandler::handlerSuccessResult(*dic, completion_);
    } else {
      // A flag of 0 without a body is reported as 1, because completions take 0 as success.
      HMStoreHandler::handlerFailure(flag == 0 ? 1 : flag, completion_);
    }
  }

  void resultOfRequestNearbyMessage_resultDic(int flag,
                                              const std::optional<QJsonObject>& dic) override {
    // Keeps the receiver and its completion until the queued block has run, as the request object
    // that owns it may be gone by then. This needs a receiver owned by a shared_ptr, which
    // callWith provides.
    auto self = shared_from_this();
    platform::core::dispatchMain([self, flag, dic] {
      // Checked after the move to the main queue, since the handler can go while the block waits.
      if (self->handler_.isNull()) return;
      self->handler_->handleResultOfRequestNearbyMessageWithDic(
          flag, dic, self->completion_.blockNearbyMessage);
    });
  }

  void resultOfRequestNearbyMessageList_resultDic(int flag,
                                                  const std::optional<QJsonObject>& dic) override {
    auto self = shared_from_this();
    platform::core::dispatchMain([self, flag, dic] {
      // The function called is static, so this test only keeps a completion from running after the
      // handler is gone.
      if (self->handler_.isNull()) return;
      HMStoreHandler::handleResultOfRequestNearbyMessageListWithDic(
          flag, dic, self->completion_.blockNearbyMessageList);
    });
  }

 private:
  QPointer<HMStoreHandler> handler_;
  Completion completion_;
};

namespace {
using StoreHandlerCall = HMRequestWithReceiver<HMHttpStore, HMHttpStoreDelegate>;
}  // namespace

HMStoreHandler& HMStoreHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMStoreHandler>();
}

qint64 HMStoreHandler::lastRequestTime() const {
  return storeHandlerPrefs().integerForKey(kLastTimeKey);
}

void HMStoreHandler::setLastRequestTime(qint64 v) {
  storeHandlerPrefs().setObject(kLastTimeKey, v);
}

QString HMStoreHandler::areaCode() const { return storeHandlerPrefs().stringForKey(kAreaCodeKey); }

// Null removes the key, while an empty text that is not null is stored.
void HMStoreHandler::setAreaCode(const QString& v) {
  if (v.isNull()) {
    storeHandlerPrefs().removeObjectForKey(kAreaCodeKey);
  } else {
    storeHandlerPrefs().setObject(kAreaCodeKey, v);
  }
}

// Callers fill a single block of the Completion and leave the others empty; the failure path
// relies on that to report once. They need not keep the returned object, as the request in flight
// holds it.
std::shared_ptr<HMHttpStore> HMStoreHandler::callWith(Completion completion) {
  return std::make_shared<StoreHandlerCall>(
      std::make_shared<Receiver>(this, std::move(completion)));
}

void HMStoreHandler::requestStoreDetailWithShopCode_block(const QString& shopCode,
                                                          StoreDetailBlock block) {
  if (!block) return;
  callWith({.blockStoreDetail = std::move(block)})->requestStoreDetailWithShopCode(shopCode);
}

void HMStoreHandler::requestStoreAttentionWithShopCode_follow_block(const QString& shopCode,
                                                                    bool follow,
                                                                    StoreAttentionBlock block) {
  // Without a block nothing is sent, so the follow state does not change either. A caller with no
  // interest in the result still has to pass a block.
  if (!block) return;
  callWith({.blockStoreAttention = std::move(block)})
      ->requestStoreAttentionWithShopCode_follow(shopCode, follow);
}

void HMStoreHandler::searchIsAlreadAttentionStoreWithShopCode_block(const QString& shopCode,
                                                                    StoreIsAttentionBlock block) {
  if (!block) return;
  callWith({.blockStoreIsAttention = std::move(block)})
      ->searchIsAlreadAttentionStoreWithShopCode(shopCode);
}

void HMStoreHandler::requestStoreListAttentionWithBlock(StoreAttentionListBlock block) {
  if (!block) return;
  callWith({.blockStoreAttentionList = std::move(block)})->requestStoreListAttention();
}

void HMStoreHandler::requestStoreNearbyWithLocation_pageIndex_block(double latitude,
                                                                    double longitude,
                                                                    qint64 pageIndex,
                                                                    StoreNearbyListBlock block) {
  if (!block) return;
  callWith({.blockStoreNearbyList = std::move(block)})
      ->requestStoreNearbyWithLocation_pageIndex(latitude, longitude, pageIndex);
}

void HMStoreHandler::requestStoreNearbyMessageWithLocation_block(double latitude, double longitude,
                                                                 NearbyMessageBlock block) {
  if (!block) return;
  auto call = callWith({.blockNearbyMessage = std::move(block)});
  const QString code = areaCode();
  const qint64 last = lastRequestTime();
  // A missing area code goes out as an empty text and a time that is not positive as 0, which is
  // what a first query sends when nothing is stored.
  call->requestStoreNearbyMessageWithLocation_areaCode_lastRequestTime(
      latitude, longitude, code.isEmpty() ? QString("") : code, last > 0 ? last : 0);
}

void HMStoreHandler::requestStoreNearbyMessageListWithLocation_pageIndex_pageSize_block(
    double latitude, double longitude, qint64 pageIndex, qint64 pageSize,
    NearbyMessageListBlock block) {
  if (!block) return;
  callWith({.blockNearbyMessageList = std::move(block)})
      ->requestStoreNearbyMessageListWithLocation_pageIndex_pageSize(latitude, longitude, pageIndex,
                                                                     pageSize);
}

void HMStoreHandler::handlerSuccessResult(const QJsonObject& dic, const Completion& c) {
  const QString type = dic.value("type").toString();
  // A missing "data" becomes an empty object, so the list requests then report success with an
  // empty list rather than a failure.
  const QJsonObject data = dic.value("data").toObject();
  if (type == kStoreHandlerAttentionList) {
    if (c.blockStoreAttentionList) {
      c.blockStoreAttentionList(0, recordsOf<HMStoreAttentionObj>(data, "shops"));
    }
  } else if (type == kStoreHandlerAttention) {
    if (c.blockStoreAttention) c.blockStoreAttention(0);
  } else if (type == kStoreHandlerIsAttention) {
    if (c.blockStoreIsAttention) {
      // Any number but 0 counts as followed; a missing "is_friend" reads as 0 and gives false.
      c.blockStoreIsAttention(0, HMAnswerFields::integerOr0(data, "is_friend") != 0);
    }
  } else if (type == kStoreHandlerDetail) {
    if (c.blockStoreDetail) {
      c.blockStoreDetail(0, HMStoreDetailObj::fromShopInfo(data.value("shop_info").toObject()));
    }
  } else if (type == kStoreHandlerNearby) {
    if (c.blockStoreNearbyList) c.blockStoreNearbyList(0, recordsOf<HMStoreObj>(data, "shops"));
  }
}

// Calls whichever blocks are set, with the flag and an empty result. Since callWith's callers set
// one, one block runs. A new kind of request needs a line here, or its failures would go
// unreported.
void HMStoreHandler::handlerFailure(int flag, const Completion& c) {
  if (c.blockStoreAttentionList) c.blockStoreAttentionList(flag, {});
  if (c.blockStoreAttention) c.blockStoreAttention(flag);
  if (c.blockStoreIsAttention) c.blockStoreIsAttention(flag, false);
  if (c.blockStoreDetail) c.blockStoreDetail(flag, HMStoreDetailObj());
  if (c.blockStoreNearbyList) c.blockStoreNearbyList(flag, {});
  if (c.blockNearbyMessage) c.blockNearbyMessage(flag, false, 0);
  if (c.blockNearbyMessageList) c.blockNearbyMessageList(flag, {});
}

void HMStoreHandler::handleResultOfRequestNearbyMessageWithDic(
    int flag, const std::optional<QJsonObject>& dic, const NearbyMessageBlock& block) {
  const std::optional<qint64> code = dic ? HMHttpAnswer::code(*dic) : std::nullopt;
  // The tests run left to right, so the code is read only when there is one. Whatever the flag
  // was, the block gets 1, and the stored area code and time stay as they were for the next query.
  if (flag != 0 || !dic || !code || *code != 0) {
    if (block) block(1, false, 0);
    return;
  }
  using namespace HMAnswerFields;
  const bool isTrue = boolean(*dic, "isTrue");
  const qint64 count = integerOr0(*dic, "msgNumber");
  // Both values are stored before the block runs, so a block that queries again at once sends the
  // new ones. The time is that of handling the answer, not of sending the request.
  setAreaCode(text(*dic, "areacode"));
  setLastRequestTime(HMIRSharedFunction::getCurrentTimeSince1970());
  if (block) block(0, isTrue, count);
}

// Leaves the stored area code and time alone, so paging through the list does not affect the next
// nearby-message query.
void HMStoreHandler::handleResultOfRequestNearbyMessageListWithDic(
    int flag, const std::optional<QJsonObject>& dic, const NearbyMessageListBlock& block) {
  const std::optional<qint64> code = dic ? HMHttpAnswer::code(*dic) : std::nullopt;
  if (flag != 0 || !dic || !code || *code != 0) {
    if (block) block(1, {});
    return;
  }
  // The records sit directly under "data" here, while the store lists are found under "shops"
  // inside it.
  if (block) block(0, recordsOf<HMStoreNearbyMsg>(*dic, "data"));
}
