#pragma once
// Paying a service order with WeChat Pay from a web page: the one routine of the booking
// pages and the order detail ("payOrder" of their script bridge), the payment of an
// intercepted payment address, and the result alert. Main thread.

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace HMPayOrder {

// The value for the page's "callback_payOrder": 1 paid, 0 not paid.
using Callback = std::function<void(int paid)>;
// (WeChat Pay's code, the order's id).
using ResultBlock = std::function<void(int code, const QString& orderId)>;

// The notification address of script-call payments: the payment-notification host
// ("servers.payNotify") and "/payback/order".
QString notifyURL();
// Whether WeChat Pay may be told `url`: http or https on a host of "pay.notifyHosts".
bool isAllowedNotifyURL(const QString& url);

// The page asked to pay (type 0 is WeChat Pay; `text` the order as JSON with "orderNo"
// and "totalPayment"). No text, or text that is no JSON object or lacks one of those:
// callback 0 at once, no alert. Another type: nothing at all. Else the payment; code 0
// calls back 1, every other code (-1 failed, -2 cancelled, and any other) calls back 0;
// the result alert follows every code. `busy`, when given, hears true as the payment is
// sent to WeChat Pay and false as its result arrives (before the callback and the alert).
using Busy = std::function<void(bool busy)>;
void payOrder(qint64 type, const QString& text, Callback callback, Busy busy = {});

// Pays `info` and tells `notify` the outcome; a notification address that is not allowed
// ends the payment with -1 without asking WeChat Pay. The block gets the code and the
// order id (the info's "orderId").
void payOrderWithInfo_notifyURL(const QJsonObject& info, const QString& notify, ResultBlock block);

// The alert without a title: "支付成功!" for code 0, "支付失败!" else, one button "OK". One
// at a time, each result in turn: a result that comes while one shows waits until it has
// gone (at most four wait; a fifth drops the oldest waiting).
void showResultAlert(int code);

}  // namespace HMPayOrder
