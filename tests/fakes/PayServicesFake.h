#pragma once
// The wallet service and WeChat Pay's unified order, with state, on a WebServicesFake,
// for the local stand-in and the tests.
//
// WalletServicesFake (every request's query signed with the given suffix, else
// {"code": 401, "msg": "sign error"}):
// - GET "/wallet/v1/get/total-money": {"code": 0, "total_money": balance in fen}.
// - GET "/wallet/v1/get/money-detail?page_index&page_size": that page of the entries,
//   newest first, with "has_more".
// - GET "/wallet/v1/alipay/get": {"code": 0, "has_row", "alipay_name", "alipay_number"}.
// - POST "/wallet/v1/alipay/relation" {"uid", "alipay_uname", "alipay_number"}: binds.
// - POST "/wallet/v1/push/codes" {"number"}: sends kCode (onCodeSent hears it).
// - POST "/wallet/v1/alipay/get-cash" {"tel_code"}: kCode pays the whole balance out to
//   the bound account ({"code": 0, "msg": "ok"}); a wrong code 102, no balance 101.
// Each user (the query's "uid") has a purse of its own: the sample user named at
// construction starts with kSampleBalance and three entries, any other user empty and
// unbound; a purse is made by a user's first write only, never by a read. A withdrawal is
// dated with the platform clock's now. With `refusal` set, a request it refuses for the
// query's "uid" and "ak" (a code other than 0) is answered {"code": that code} and neither
// reads nor writes a purse. state() and restore() carry every purse (the local stand-in's
// --state file).
//
// WeChatPayFake: POST "/pay/unifiedorder" with an XML unified order. The "sign" is
// checked with the fake's own code (sorted "k=v&" of the non-empty entries, "key=" and
// the merchant key, upper-case MD5): a good order answers SUCCESS with a new prepay id,
// signed the same way, a bad one return_code "FAIL" and "签名错误"; every order is kept,
// and `onPrepaid` hears each good one as its prepay id goes out. An order whose number
// ("out_trade_no") `isPaid` names is refused as the pay service refuses an order already
// paid: a signed answer with result_code "FAIL", err_code "ORDERPAID" and "该订单已支付";
// one `mayPay` refuses, with err_code "INVALID_REQUEST" and "订单不属于当前用户".

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <functional>

#include "WebServicesFake.h"

namespace hc::fakes {

class WalletServicesFake {
 public:
  static constexpr auto kCode = "246810";
  static constexpr qint64 kSampleBalance = 12345;

  struct Purse {
    qint64 balance = 0;          // fen
    QList<QJsonObject> entries;  // {"money", "detail", "time"}, newest first
    QString boundName;
    QString boundAccount;
  };

  WalletServicesFake(WebServicesFake& fake, const QString& suffix, const QString& sampleUser);

  // A user's purse (made empty on first use); the sample user's.
  Purse& purse(const QString& uid) { return purses_[uid]; }
  Purse& sample() { return purses_[sampleUser_]; }
  std::function<void(const QString& line)> onCodeSent;
  // How the service refuses a request of `uid` with `token`: 0 to answer it.
  std::function<qint64(const QString& uid, const QString& token)> refusal;
  // Every purse as JSON, and the same taken back (replacing the purses held).
  QJsonObject state() const;
  void restore(const QJsonObject& state);
  // What the fake answers `r` (a test that routes a path through a schedule of its own
  // answers with it).
  FakeAnswer answer(const RecordedRequest& r);

 private:
  QString suffix_;
  QString sampleUser_;
  QHash<QString, Purse> purses_;  // by user id
};

class WeChatPayFake {
 public:
  WeChatPayFake(WebServicesFake& fake, const QString& merchantKey);

  // The sign of an order as WeChat Pay computes it.
  static QString signOf(const QMap<QString, QString>& order, const QString& key);
  // The answer's entries with its "sign" appended, as WeChat Pay signs an answer.
  static QList<QPair<QString, QString>> signedAnswer(QList<QPair<QString, QString>> items,
                                                     const QString& key);
  // An answer as WeChat Pay writes it: "<xml>", each entry as an element holding CDATA.
  static QByteArray answerXml(const QList<QPair<QString, QString>>& items);
  // The root element's children of an XML order; empty when it does not read.
  static QMap<QString, QString> parse(const QByteArray& xml);

  QList<QMap<QString, QString>> orders;  // every order received, signed or not
  std::function<void(const QMap<QString, QString>& order)> onPrepaid;
  std::function<bool(const QString& orderNumber)> isPaid;
  // When set, an order it answers false for is refused (not the asking user's).
  std::function<bool(const QString& orderNumber)> mayPay;

 private:
  FakeAnswer answer(const RecordedRequest& r);
  QString key_;
  int next_ = 1;
};

}  // namespace hc::fakes
