/*
 * Answers wallet requests and XML payment orders from memory through routes that the two
 * constructors register. A wallet request passes the signature check, then the refusal hook, and
 * only then reaches the branch for its path, where purses_ carries the effects from one request to
 * the next. An order goes through parse and signOf, then the mayPay and isPaid hooks, and its
 * answer leaves through signedAnswer and answerXml. The routes capture this, so each object must
 * stay at its address for as long as the fake can call them.
 */
#include "PayServicesFake.h"

#include <QDateTime>
#include <QJsonArray>
#include <QXmlStreamReader>

#include "platform/core/Clock.h"

namespace hc::fakes {

namespace {

QJsonObject walletRefusal(int code, const QString& msg) { return {{"code", code}, {"msg", msg}}; }

}  // namespace

WalletServicesFake::WalletServicesFake(WebServicesFake& fake, const QString& suffix,
                                       const QString& sampleUser)
    : suffix_(suffix), sampleUser_(sampleUser) {
  sample().balance = kSampleBalance;
  // The amounts add up to the starting balance: 500 - 2000 + 13845 = 12345. Keep the sum equal to
  // kSampleBalance when changing an entry, and keep the newest first, since money-detail pages
  // through the list as it stands.
  sample().entries = {
      QJsonObject{
          {"money", 500}, {"detail", QStringLiteral("安装服务返现")}, {"time", "2026-12-01 10:00"}},
      QJsonObject{{"money", -2000},
                  {"detail", QStringLiteral("提现到支付宝")},
                  {"time", "2026-11-20 09:30"}},
      QJsonObject{{"money", 13845},
                  {"detail", QStringLiteral("邀请好友奖励")},
                  {"time", "2026-11-02 18:12"}},
  };
  // All six paths share one handler, which tells them apart by r.path. Its last branch has no path
  // test, so a path added here without a branch of its own in answer() would be treated as
  // get-cash.
  for (const char* path :
       {"/wallet/v1/get/total-money", "/wallet/v1/get/money-detail", "/wallet/v1/alipay/get",
        "/wallet/v1/alipay/relation", "/wallet/v1/push/codes", "/wallet/v1/alipay/get-cash"}) {
    fake.on(QString::fromLatin1(path), [this](const RecordedRequest& r) { return answer(r); });
  }
}

QJsonObject WalletServicesFake::state() const {
  QJsonObject purses;
  for (auto it = purses_.cbegin(); it != purses_.cend(); ++it) {
    QJsonArray entries;
    for (const QJsonObject& e : it->entries) entries.append(e);
    purses.insert(it.key(), QJsonObject{{"balance", it->balance},
                                        {"entries", entries},
                                        {"boundName", it->boundName},
                                        {"boundAccount", it->boundAccount}});
  }
  return QJsonObject{{"purses", purses}};
}

// The sample user's purse is dropped with the others, so it exists afterwards only if the state
// holds it. A missing field reads as zero or empty, and a state without "purses" leaves no purse
// at all.
void WalletServicesFake::restore(const QJsonObject& state) {
  purses_.clear();
  const QJsonObject purses = state.value("purses").toObject();
  for (auto it = purses.begin(); it != purses.end(); ++it) {
    const QJsonObject o = it->toObject();
    Purse& p = purses_[it.key()];
    // toInteger keeps the full 64 bits of the balance, which toInt would not.
    p.balance = o.value("balance").toInteger();
    for (const QJsonValue& e : o.value("entries").toArray()) p.entries.append(e.toObject());
    p.boundName = o.value("boundName").toString();
    p.boundAccount = o.value("boundAccount").toString();
  }
}

FakeAnswer WalletServicesFake::answer(const RecordedRequest& r) {
  if (!WebServicesFake::signatureValid(r, suffix_)) {
    return FakeAnswer::json(walletRefusal(401, "sign error"));
  }
  const QString uid = r.query("uid");
  // The hook runs after the signature check, so it is never asked about a badly signed request,
  // and before the purse is looked up.
  if (refusal) {
    if (const qint64 code = refusal(uid, r.query("ak")); code != 0) {
      return FakeAnswer::json(QJsonObject{{"code", code}});
    }
  }
  const QString path = r.path;
  // A read answers what the user holds without making a purse for it.
  const Purse held = purses_.value(uid);
  if (path == "/wallet/v1/get/total-money") {
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"total_money", held.balance}});
  }
  if (path == "/wallet/v1/get/money-detail") {
    const qint64 index = r.query("page_index").toLongLong();
    // A missing or zero page_size counts as 1, so a page can always advance. Pages count from 0:
    // with the three sample entries and size 2, page 0 gives entries 0 and 1 and has_more (2 < 3),
    // page 1 gives entry 2 and no more (4 < 3 is false).
    const qint64 size = qMax<qint64>(1, r.query("page_size").toLongLong());
    QJsonArray data;
    for (qint64 i = index * size; i < (index + 1) * size && i < held.entries.size(); ++i) {
      data << held.entries[i];
    }
    return FakeAnswer::json(QJsonObject{
        {"code", 0}, {"has_more", (index + 1) * size < held.entries.size()}, {"data", data}});
  }
  if (path == "/wallet/v1/alipay/get") {
    // The account alone decides whether the user counts as bound; a name without an account would
    // not.
    const bool bound = !held.boundAccount.isEmpty();
    return FakeAnswer::json(QJsonObject{{"code", 0},
                                        {"has_row", bound},
                                        {"alipay_name", held.boundName},
                                        {"alipay_number", held.boundAccount}});
  }
  const QJsonObject body = r.json();
  if (path == "/wallet/v1/alipay/relation") {
    // The check comes before purses_[uid], because that lookup creates the purse and a refused
    // binding must not leave one behind.
    if (body.value("alipay_number").toString().isEmpty()) {
      return FakeAnswer::json(walletRefusal(103, "no account"));
    }
    Purse& purse = purses_[uid];
    purse.boundName = body.value("alipay_uname").toString();
    purse.boundAccount = body.value("alipay_number").toString();
    return FakeAnswer::json(QJsonObject{{"code", 0}});
  }
  // Nothing is remembered about the sending: the code is a constant, so get-cash accepts it
  // whether or not it was sent first.
  if (path == "/wallet/v1/push/codes") {
    if (onCodeSent)
      onCodeSent("wallet code " + QString(kCode) + " to " + body.value("number").toString());
    return FakeAnswer::json(QJsonObject{{"code", 0}});
  }
  // get-cash
  if (body.value("tel_code").toString() != kCode) {
    return FakeAnswer::json(walletRefusal(102, QStringLiteral("验证码错误")));
  }
  // This tests the copy in held, so a user without a purse is refused here before the lookup below
  // would make one.
  if (held.balance <= 0) return FakeAnswer::json(walletRefusal(101, QStringLiteral("余额不足")));
  Purse& purse = purses_[uid];
  const QString now = QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                                     platform::core::clock().timeZone())
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  // The entry must be written before the balance is cleared, since it takes its amount from it: a
  // balance of 12345 gives an entry of -12345.
  purse.entries.prepend(QJsonObject{{"money", -purse.balance},
                                    {"detail", QStringLiteral("提现到支付宝") + purse.boundAccount},
                                    {"time", now}});
  purse.balance = 0;
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"msg", "ok"}});
}

WeChatPayFake::WeChatPayFake(WebServicesFake& fake, const QString& merchantKey)
    : key_(merchantKey) {
  fake.on("/pay/unifiedorder", [this](const RecordedRequest& r) {
    return r.method == "POST" ? answer(r) : FakeAnswer::text("", 405);
  });
}

// With key K, the entries b=2, a=1 and an empty c give the text "a=1&b=2&key=K". Skipping "sign"
// lets a received order be checked with its own signature still in the map.
QString WeChatPayFake::signOf(const QMap<QString, QString>& order, const QString& key) {
  QString text;
  for (auto it = order.begin(); it != order.end(); ++it) {  // QMap: ascending keys
    if (it.key() == "sign" || it.value().isEmpty()) continue;
    text += it.key() + '=' + it.value() + '&';
  }
  return WebServicesFake::md5Hex((text + "key=" + key).toUtf8()).toUpper();
}

// Depth 1 is the root and depth 2 its children, so whitespace between the children and text nested
// deeper are ignored.
QMap<QString, QString> WeChatPayFake::parse(const QByteArray& xml) {
  QMap<QString, QString> out;
  QXmlStreamReader reader(xml);
  int depth = 0;
  QString name;
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (++depth == 2) {
        name = reader.name().toString();
        // Inserting at once keeps an empty element as an entry, and makes a repeated element start
        // over, so the last one wins.
        out.insert(name, QString());
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    } else if (token == QXmlStreamReader::Characters && depth == 2) {
      // Text is appended because the reader may deliver one element's content in several pieces.
      out[name] += reader.text();
    }
  }
  // A malformed document loses even the entries already read, so answer() refuses it as badly
  // signed.
  if (reader.hasError()) return {};
  return out;
}

FakeAnswer WeChatPayFake::answer(const RecordedRequest& r) {
  const QMap<QString, QString> order = parse(r.body);
  orders << order;
  auto xml = [](const QList<QPair<QString, QString>>& items) {
    return FakeAnswer::text(answerXml(items), 200, "text/plain");
  };
  if (order.isEmpty() || order.value("sign") != signOf(order, key_)) {
    return xml({{"return_code", "FAIL"}, {"return_msg", QStringLiteral("签名错误")}});
  }
  // A signed answer that got past the sign check, with the order's own entries.
  auto answered = [&](const QList<QPair<QString, QString>>& result) {
    QList<QPair<QString, QString>> items = {{"return_code", "SUCCESS"},
                                            {"return_msg", "OK"},
                                            {"appid", order.value("appid")},
                                            {"mch_id", order.value("mch_id")},
                                            {"nonce_str", order.value("nonce_str")}};
    return xml(signedAnswer(items + result, key_));
  };
  // mayPay is asked first, so an order both hooks would refuse answers INVALID_REQUEST. Neither
  // refusal uses up a prepay number or reaches onPrepaid.
  if (mayPay && !mayPay(order.value("out_trade_no"))) {
    return answered({{"result_code", "FAIL"},
                     {"err_code", "INVALID_REQUEST"},
                     {"err_code_des", QStringLiteral("订单不属于当前用户")}});
  }
  if (isPaid && isPaid(order.value("out_trade_no"))) {
    return answered({{"result_code", "FAIL"},
                     {"err_code", "ORDERPAID"},
                     {"err_code_des", QStringLiteral("该订单已支付")}});
  }
  // The counter is padded to ten digits, so the first order gets "wx0000000001".
  const QString prepay = QStringLiteral("wx%1").arg(next_++, 10, 10, QLatin1Char('0'));
  if (onPrepaid) onPrepaid(order);
  return answered({{"result_code", "SUCCESS"}, {"prepay_id", prepay}, {"trade_type", "APP"}});
}

// Entries keep the order of the list. Values go into CDATA unescaped, so a value must not contain
// "]]>".
QByteArray WeChatPayFake::answerXml(const QList<QPair<QString, QString>>& items) {
  QByteArray out = "<xml>";
  for (const auto& [k, v] : items) {
    out += "<" + k.toUtf8() + "><![CDATA[" + v.toUtf8() + "]]></" + k.toUtf8() + ">\n";
  }
  return out + "</xml>";
}

// The map only serves to compute the signature; the list keeps its order and gets "sign" last.
// Entries with an empty value stay in the answer but do not count in the signature.
QList<QPair<QString, QString>> WeChatPayFake::signedAnswer(QList<QPair<QString, QString>> items,
                                                           const QString& key) {
  QMap<QString, QString> answer;
  for (const auto& [k, v] : items) answer.insert(k, v);
  items.append({"sign", signOf(answer, key)});
  return items;
}

}  // namespace hc::fakes
