#pragma once
// The user's after-sales orders: the records the installation service, the cleaning
// partner and the order centre deliver, and the handler through which the service
// screens fetch them and send ratings.
//
// Records hold values as delivered: a text field takes a JSON string (a number as its
// decimal text), a number field a JSON number (or a numeric text); an absent key, a null
// or another kind leaves the field empty (text) or 0 (number).
//
// HMOrderHandler is a service of the application context; main thread. Every request
// answers its own completion exactly once (a second request of one kind no longer takes
// the first one's answer), on the main thread in a later turn of the loop.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class HMHttpServiceOrder;

struct HMCustomerModel {
  QString customerName;
  QString customerPhone;
  qint64 customerSex = 0;  // installation replies only
  QString customerArea;    // installation replies only
  QString customerDetailAddr;
};

// An installation or repair order ("data" of the installation service's reply).
struct HMInstallOrderModel {
  QString orderID;  // "orderResult"
  qint64 productCategory = 0;
  qint64 productNumber = 0;
  QString appointment;
  qint64 serviceType = 0;
  qint64 orderStatus = 0;  // 0 accepted, 1 dispatching, 2 on site, 3 completed
  HMCustomerModel customer;
  static HMInstallOrderModel fromJson(const QJsonObject& o);
};

// An appliance-cleaning order ("data"."order_list" of the cleaning partner's reply).
struct HMCleanOrderModel {
  qint64 orderNO = 0;  // "id"
  QString orderID;     // "order_no"
  QString orderDetail;
  QString appointment;
  QString orderStatus;
  QString paymentStatus;
  QString paymentStatusStr;
  QString paymentType;
  QString createTime;
  HMCustomerModel customer;
  static HMCleanOrderModel fromJson(const QJsonObject& o);
};

// A points-exchange order ("data" of a points-order reply).
struct HMIntegralOrderModel {
  QString orderSource;
  QString orderID;
  QString orderStatusStr;
  qint64 orderStatus = 0;  // no reply key fills it
  QString serviceType;
  qint64 serviceCost = 0;
  QString serviceTime;
  qint64 serviceNumber = 0;
  QString goodsName;
  QString expressNo;
  QString expressCompany;
  HMCustomerModel customer;
  static HMIntegralOrderModel fromJson(const QJsonObject& o);
};

// An order of the order centre ("data" of its order-list reply).
struct HMNewOrder {
  QString userID;
  QString orderID;
  QString bizid;
  qint64 orderType = 0;  // 1 points mall … 6 the maker's mobile mall
  QString orderStatus;
  qint64 orderFinished = 0;
  QString orderSummary;
  qint64 orderPrice = 0;
  qint64 orderTick = 0;
  QString contactName;
  QString contactMobile;
  QString contactRegionCode;
  QString contactAddress;
  QString expressCompany;
  QString expressNumber;
  QJsonObject otherInfo;  // "customer"
  static HMNewOrder fromJson(const QJsonObject& o);
};

// A service order that can be rated ("data" of the rateable-orders reply).
struct HMOrderCommentsModel {
  QString orderID;        // "order_no"
  QString orderSerialNo;  // "serial_number"
  QString engineerName;
  QString productName;
  QString orderType;  // "service_type_name"
  QString orderTime;  // "appointment"
  QString isComment;  // "是" / "否"
  QString orderDevice;
  static HMOrderCommentsModel fromJson(const QJsonObject& o);
};

// One order of the user's order list: a record of any of the four kinds.
using HMOrderRecord =
    std::variant<HMInstallOrderModel, HMCleanOrderModel, HMIntegralOrderModel, HMNewOrder>;

// The handler's four lists, empty until their first conversion.
struct HMOrderModel {
  QList<HMInstallOrderModel> installOrders;
  QList<HMCleanOrderModel> cleanOrders;
  QList<HMIntegralOrderModel> integralOrders;
  QList<HMNewOrder> ordersNew;
};

class HMOrderHandler {
 public:
  // (success, the list or none). A list of the handler's stays valid until the next
  // conversion of its kind; callers copy what they keep.
  template <typename T>
  using ListBlock = std::function<void(bool ok, const QList<T>* list)>;
  using InstallBlock = ListBlock<HMInstallOrderModel>;
  using CleanBlock = ListBlock<HMCleanOrderModel>;
  using IntegralBlock = ListBlock<HMIntegralOrderModel>;
  using NewOrdersBlock = ListBlock<HMNewOrder>;
  using CommentsBlock = ListBlock<HMOrderCommentsModel>;
  using FlagBlock = std::function<void(bool ok)>;

  HMOrderHandler();
  ~HMOrderHandler();
  static HMOrderHandler& sharedInstance();

  const HMOrderModel& orders() const { return orders_; }
  // The order request object of the order-centre requests, made on first use.
  HMHttpServiceOrder& httpService();

  void requestInstallServiceOrdersWithBlock(InstallBlock block);
  void requestCleanServiceOrdersWithType_pageIndex_pageSize_block(qint64 type, qint64 pageIndex,
                                                                  qint64 pageSize,
                                                                  CleanBlock block);
  void requestAllCleanOrdersWithBlock(CleanBlock block);
  void requestNewOrdersAtPageIndex_pageSize_withBlock(quint64 pageIndex, quint64 pageSize,
                                                      NewOrdersBlock block);
  void requestInstallOrdersNeedCommentsWithMobile_block(const QString& mobile, CommentsBlock block);
  void requestCommentOrderWithInfo_block(const QJsonObject& info, FlagBlock block);

  // The answers of one installation, cleaning or points-list request (flag 0 success,
  // 1 failure), each for the block of the request that got it.
  void resultOfRequestInstallOrder_resultDic(qint64 flag, const QJsonObject& resultDic,
                                             const InstallBlock& block);
  void resultOfRequestCleanOrder_resultDic(qint64 flag, const QJsonObject& resultDic,
                                           const CleanBlock& block);
  // No request of the system answers a points list.
  void resultOfRequestIntegralOrder_resultDic(qint64 flag, const QJsonObject& resultDic,
                                              const IntegralBlock& block);

  // Conversions: each clears its list and refills it in reply order.
  const QList<HMInstallOrderModel>& handleInstallOrdersWithArray(const QJsonArray& array);
  const QList<HMCleanOrderModel>& handleCleanOrdersWithArray(const QJsonArray& array);
  const QList<HMIntegralOrderModel>& handelIntegralOrdersWithArray(const QJsonArray& array);
  const QList<HMNewOrder>& newOrdersWithDictionary(const QJsonArray& data);
  // One record per element of "data" when "code" is present and 0; else none.
  static std::optional<QList<HMOrderCommentsModel>> ordersWithResultDic(const QJsonObject& dic);

 private:
  struct Reply;
  HMOrderModel orders_;
  std::shared_ptr<HMHttpServiceOrder> httpService_;
  // Requests still waiting for their answer.
  QList<std::shared_ptr<Reply>> pending_;
  // Rateable-order lists, one per answered request, alive until the next answer.
  QList<HMOrderCommentsModel> lastComments_;
  // The context of the watch on the user's session.
  QObject sessionWatch_;
};
