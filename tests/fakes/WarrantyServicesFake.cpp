/*
 * Answers a warranty-card web service from memory, so an app can get a token, look up products,
 * and query, create, edit and delete cards without a real server. The constructor registers the
 * handlers on the shared web fake; each handler parses the "para" JSON first and, except for the
 * token request, then resolves its token to a user. Cards are held per user in the order they were
 * added, while photos are held by card id and served as JPEGs under "/fapiao/". Test code can seed
 * products and cards directly, or carry cards, photos, tokens and the id counter over through
 * state() and restore().
 */
#include "WarrantyServicesFake.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>

#include "platform/core/Clock.h"

namespace hc::fakes {

const QString WarrantyServicesFake::kRefusedToken = QStringLiteral("token无效，请重新获取");

namespace {

// Code 1 marks success and 0 a refusal. A null `data` leaves the member out, but an empty array is
// not null, so a query that finds no cards still answers "data": [].
FakeAnswer reply(int code, const QString& msg, const QJsonValue& data = QJsonValue()) {
  QJsonObject o{{"code", code}, {"msg", msg}};
  if (!data.isNull()) o.insert("data", data);
  return FakeAnswer::json(o);
}

FakeAnswer warrantyServicesFakeRefused(const QString& msg) { return reply(0, msg); }

// Lets a field arrive as a number or as text. Going through qint64 keeps all digits: 1717200000000
// becomes "1717200000000", where QString::number on the double would give "1.7172e+12". A fraction
// is cut off, and a missing field or another JSON type gives an empty string.
QString text(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isDouble()) return QString::number(qint64(v.toDouble()));
  return v.toString();
}

}  // namespace

WarrantyServicesFake::WarrantyServicesFake(WebServicesFake& fake, QString appKey)
    : fake_(fake), appKey_(std::move(appKey)) {
  auto route = [&](const QByteArray& method, const QString& path,
                   FakeAnswer (WarrantyServicesFake::*fn)(const RecordedRequest&)) {
    // The handler keeps `this`, so this object must stay alive and in place for as long as the web
    // fake can call it.
    fake.on(path, [this, method, fn](const RecordedRequest& r) {
      if (r.method != method) return FakeAnswer::text("method not allowed", 405);
      return (this->*fn)(r);
    });
  };
  route("POST", "/method/v1/gettoken.ashx", &WarrantyServicesFake::getToken);
  route("GET", "/method/V1/getProductInfo.ashx", &WarrantyServicesFake::productInfo);
  route("POST", "/method/V1/queryVez.ashx", &WarrantyServicesFake::queryCards);
  route("POST", "/method/V1/deleteVez.ashx", &WarrantyServicesFake::deleteCard);
  route("POST", "/method/V1/CreateCard.ashx", &WarrantyServicesFake::createCard);
  fake.onPrefix("/fapiao/", [this](const RecordedRequest& r) {
    // The prefix is 8 characters long, so "/fapiao/BXK7.jpg" gives "BXK7.jpg" and then the card id
    // "BXK7". A path without ".jpg" is looked up as it stands.
    const QString id = r.path.mid(8).chopped(r.path.endsWith(".jpg") ? 4 : 0);
    if (!photos_.contains(id)) return FakeAnswer::text("not found", 404);
    return FakeAnswer::text(photos_.value(id), 200, "image/jpeg");
  });
}

void WarrantyServicesFake::seedSampleUser() {
  const QJsonObject tv{{"fullgcode", "01TV55A1000001"},
                       {"gcode", "TV55A1000001"},
                       {"pinpai", "德澜"},
                       {"leixing", "电视"},
                       {"xinghao", "55A1"},
                       {"wy", "1"},
                       {"after_salephone", "4008000000"},
                       {"product_img", ""}};
  const QJsonObject ac{{"fullgcode", "02AC35K2000002"},
                       {"gcode", "AC35K2000002"},
                       {"pinpai", "德澜"},
                       {"leixing", "空调"},
                       {"xinghao", "KFR-35GW"},
                       {"wy", "3"},
                       {"after_salephone", "4008000000,4008000001"},
                       {"product_img", ""}};
  addProduct(tv);
  addProduct(ac);
  QJsonObject card1 = tv;
  card1.insert("bxkid", "BXK0001");
  // The two sample cards give the purchase date in different units, this one in milliseconds and
  // the other in seconds, so a reader of the cards meets both.
  card1.insert("buy_date_long", "1717200000000");
  card1.insert("rtime", "2024-06-01T08:00:00");
  card1.insert("usrid", "1");
  card1.insert("is_qrcode", 1);
  QJsonObject card2 = ac;
  card2.insert("bxkid", "BXK0002");
  card2.insert("buy_date_long", "1704067200");
  card2.insert("YanBaoTime", "1");
  card2.insert("rtime", "2024-01-01T10:30:00");
  card2.insert("usrid", "1");
  card2.insert("is_qrcode", 0);
  // No token is issued here, so user "1" still needs one before a request succeeds. Seeding twice
  // would list both cards twice, because addCard doesn't look for an existing id.
  addCard("1", card1);
  addCard("1", card2);
}

void WarrantyServicesFake::addProduct(const QJsonObject& product) {
  products_.insert(product.value("fullgcode").toString(), product);
}

void WarrantyServicesFake::addCard(const QString& userId, const QJsonObject& card) {
  cards_[userId].append(card);
}

// The token depends only on the user, "wt-1" for user "1", so asking again gives the same token
// and earlier ones stay valid.
QString WarrantyServicesFake::issueToken(const QString& userId) {
  const QString token = QStringLiteral("wt-") + userId;
  tokens_.insert(token, userId);
  return token;
}

// The order is that of adding, not of "rtime": of the sample cards, BXK0002 comes first although
// its "rtime" is earlier.
QJsonArray WarrantyServicesFake::cards(const QString& userId) const {
  QJsonArray out;
  const QList<QJsonObject> list = cards_.value(userId);
  for (auto it = list.rbegin(); it != list.rend(); ++it) out.append(*it);  // newest first
  return out;
}

// Cards are written oldest first, as stored, so restore() can append them and keep the order.
// Photos become Base64 because JSON can't hold raw bytes. Products are not part of the state and
// must be added again in a new instance.
QJsonObject WarrantyServicesFake::state() const {
  QJsonObject cards;
  for (auto it = cards_.cbegin(); it != cards_.cend(); ++it) {
    QJsonArray list;
    for (const QJsonObject& c : *it) list.append(c);
    cards.insert(it.key(), list);
  }
  QJsonObject photos;
  for (auto it = photos_.cbegin(); it != photos_.cend(); ++it) {
    photos.insert(it.key(), QString::fromLatin1(it->toBase64()));
  }
  QJsonObject tokens;
  for (auto it = tokens_.cbegin(); it != tokens_.cend(); ++it) tokens.insert(it.key(), *it);
  return QJsonObject{
      {"cards", cards}, {"photos", photos}, {"tokens", tokens}, {"nextCard", nextCard_}};
}

void WarrantyServicesFake::restore(const QJsonObject& state) {
  cards_.clear();
  photos_.clear();
  tokens_.clear();
  const QJsonObject cards = state.value("cards").toObject();
  for (auto it = cards.begin(); it != cards.end(); ++it) {
    QList<QJsonObject>& list = cards_[it.key()];
    for (const QJsonValue& v : it->toArray()) {
      QJsonObject card = v.toObject();
      // A photo served here is named at this fake's address, whichever port it had.
      const QString photo = QUrl(card.value("fapiao").toString()).path();
      if (photo.startsWith(QLatin1String("/fapiao/"))) {
        card.insert("fapiao", fake_.baseUrl() + photo);
      }
      list.append(card);
    }
  }
  const QJsonObject photos = state.value("photos").toObject();
  for (auto it = photos.begin(); it != photos.end(); ++it) {
    photos_.insert(it.key(), QByteArray::fromBase64(it->toString().toLatin1()));
  }
  const QJsonObject tokens = state.value("tokens").toObject();
  for (auto it = tokens.begin(); it != tokens.end(); ++it) tokens_.insert(it.key(), it->toString());
  // The counter never moves back, so ids already handed out by this instance or by the saved one
  // are not given to new cards.
  nextCard_ = qMax(nextCard_, state.value("nextCard").toInt());
}

// Leaves `out` untouched when the text is not valid JSON or not an object.
bool WarrantyServicesFake::para(const RecordedRequest& r, QJsonObject* out) {
  const QString text = r.method == "GET" ? r.query("para") : r.form("para");
  QJsonParseError e;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &e);
  if (e.error != QJsonParseError::NoError || !doc.isObject()) return false;
  *out = doc.object();
  return true;
}

// An unknown or missing token gives an empty string, which the handlers take as a refusal.
QString WarrantyServicesFake::userOf(const QJsonObject& para) const {
  return tokens_.value(para.value("token").toString());
}

FakeAnswer WarrantyServicesFake::getToken(const RecordedRequest& r) {
  QJsonObject p;
  if (!para(r, &p)) return warrantyServicesFakeRefused("参数错误");
  const QString user = p.value("userid").toString();
  // With no app key configured every token request is refused, even one that sends an empty key.
  if (user.isEmpty() || appKey_.isEmpty() || p.value("appkey").toString() != appKey_) {
    return warrantyServicesFakeRefused("appkey或用户无效");
  }
  return reply(1, "", issueToken(user));
}

FakeAnswer WarrantyServicesFake::productInfo(const RecordedRequest& r) {
  QJsonObject p;
  if (!para(r, &p)) return warrantyServicesFakeRefused("参数错误");
  if (userOf(p).isEmpty()) return warrantyServicesFakeRefused(kRefusedToken);
  const QString code = p.value("fullgcode").toString();
  if (!products_.contains(code)) return warrantyServicesFakeRefused("未找到该产品");
  return reply(1, "", products_.value(code));
}

FakeAnswer WarrantyServicesFake::queryCards(const RecordedRequest& r) {
  QJsonObject p;
  if (!para(r, &p)) return warrantyServicesFakeRefused("参数错误");
  const QString user = userOf(p);
  if (user.isEmpty()) return warrantyServicesFakeRefused(kRefusedToken);
  const QString id = p.value("bxkid").toString();
  QJsonArray out;
  for (const QJsonValue& c : cards(user)) {
    if (id.isEmpty() || c.toObject().value("bxkid").toString() == id) out.append(c);
  }
  return reply(1, "", out);
}

FakeAnswer WarrantyServicesFake::deleteCard(const RecordedRequest& r) {
  QJsonObject p;
  if (!para(r, &p)) return warrantyServicesFakeRefused("参数错误");
  const QString user = userOf(p);
  if (user.isEmpty()) return warrantyServicesFakeRefused(kRefusedToken);
  const QString id = p.value("bxkid").toString();
  QList<QJsonObject>& list = cards_[user];
  for (qsizetype i = 0; i < list.size(); ++i) {
    // An empty id matches nothing, so a request without "bxkid" can't remove a card that lacks
    // one.
    if (!id.isEmpty() && list[i].value("bxkid").toString() == id) {
      list.removeAt(i);
      photos_.remove(id);
      return reply(1, "删除成功");
    }
  }
  return warrantyServicesFakeRefused("保修卡不存在");
}

FakeAnswer WarrantyServicesFake::createCard(const RecordedRequest& r) {
  QJsonObject p;
  if (!para(r, &p)) return warrantyServicesFakeRefused("参数错误");
  const QString user = userOf(p);
  if (user.isEmpty()) return warrantyServicesFakeRefused(kRefusedToken);
  // A card of a scanned product names only its code: the product gives the rest.
  const QJsonObject product = products_.value(text(p, "fullgcode"));
  // An empty "pinpai" is the sign of a scanned product. All six fields are then taken from the
  // product, replacing any the request sent; with "pinpai" given, the request's own values stand.
  if (text(p, "pinpai").isEmpty() && !product.isEmpty()) {
    for (const char* key : {"pinpai", "leixing", "xinghao", "gcode", "wy", "after_salephone"}) {
      p.insert(QLatin1String(key), product.value(QLatin1String(key)));
    }
  }
  for (const char* required : {"pinpai", "leixing", "xinghao", "gcode", "buy_date"}) {
    if (text(p, required).isEmpty()) return warrantyServicesFakeRefused("请填写完整的产品信息");
  }
  QByteArray photo;
  if (!text(p, "imgstr").isEmpty()) {
    // Strict decoding refuses stray characters instead of skipping them, and the bytes must begin
    // with the JPEG marker FF D8.
    auto decoded = QByteArray::fromBase64Encoding(text(p, "imgstr").toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !decoded.decoded.startsWith("\xFF\xD8"))
      return warrantyServicesFakeRefused("发票图片无效");
    photo = *decoded;
  }
  QList<QJsonObject>& list = cards_[user];
  QString id = text(p, "bxkid");
  qsizetype at = -1;
  // A given id means an edit and must belong to this user's own cards. A new id is drawn only
  // after all checks have passed, so a refused request uses up no number; with the counter at 4
  // the new card is "BXK5".
  if (!id.isEmpty()) {
    for (qsizetype i = 0; i < list.size(); ++i) {
      if (list[i].value("bxkid").toString() == id) at = i;
    }
    if (at < 0) return warrantyServicesFakeRefused("保修卡不存在");
  } else {
    id = QStringLiteral("BXK%1").arg(++nextCard_);
  }
  QJsonObject card{{"bxkid", id},
                   {"usrid", user},
                   {"rtime", QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                                            platform::core::clock().timeZone())
                                 .toString("yyyy-MM-ddTHH:mm:ss")},
                   {"is_qrcode", p.value("is_qrcode").toInt()}};
  for (const char* key : {"pinpai", "leixing", "xinghao", "gcode", "fullgcode", "wy",
                          "after_salephone", "dev_vuid"}) {
    card.insert(QLatin1String(key), text(p, key));
  }
  // The date is sent as "buy_date" but stored and returned as "buy_date_long", with its unit
  // unchanged.
  card.insert("buy_date_long", text(p, "buy_date"));
  if (!photo.isEmpty()) {
    photos_.insert(id, photo);
    card.insert("fapiao", fake_.baseUrl() + "/fapiao/" + id + ".jpg");
  } else if (at >= 0) {
    // An edit without a new picture keeps the old address, which has to be read before the old
    // card is removed below. If the old card had none, the value is undefined and no member is
    // added.
    card.insert("fapiao", list[at].value("fapiao"));
  }
  // An edited card is removed and appended again rather than replaced in place, so it moves to the
  // front of the newest-first list.
  if (at >= 0) {
    list.removeAt(at);
  }
  list.append(card);
  return reply(1, "保存成功", QJsonArray{card});
}

}  // namespace hc::fakes
