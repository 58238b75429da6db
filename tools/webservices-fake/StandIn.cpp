#include "StandIn.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "AccountServicesFake.h"
#include "ActivityServicesFake.h"
#include "AdServicesFake.h"
#include "AddressServicesFake.h"
#include "ContentServicesFake.h"
#include "PayServicesFake.h"
#include "PointsServicesFake.h"
#include "SamplePdf.h"
#include "platform/core/Clock.h"
#include "platform/core/Settings.h"

namespace hc::standin {

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;

namespace {

struct Phrase {
  QStringList says;  // normalised
  QJsonObject reply;
};

QString normalised(const QString& text) {
  QString out;
  for (const QChar c : text.toLower()) {
    if (c.isLetterOrNumber()) out += c;
  }
  return out;
}

QJsonObject control(const char* model, int feature, const QJsonValue& value,
                    const QJsonValue& times = QJsonValue()) {
  QJsonObject r{{"header", "RaravAzoz"}, {"model", QString::fromUtf8(model)},
                {"brand", ""},           {"feature", feature},
                {"value", value},        {"answer", ""}};
  if (!times.isNull()) r.insert("times", times);
  return r;
}

const QList<Phrase>& phrases() {
  static const QList<Phrase> table = [] {
    QList<Phrase> t = {
        {{"打开电视", "turn on the tv", "tv on"}, control("电视", 10, "ON")},
        {{"关闭电视", "关掉电视", "turn off the tv", "tv off"}, control("电视", 10, "OFF")},
        {{"电视音量加", "电视声音大一点", "tv volume up"}, control("电视", 19, "", 1)},
        {{"电视音量减", "电视声音小一点", "tv volume down"}, control("电视", 20, "", 1)},
        {{"电视换台", "下一个频道", "next channel"}, control("电视", 17, "")},
        {{"打开空调", "turn on the air conditioner"}, control("空调", 10, "ON")},
        {{"关闭空调", "关掉空调", "turn off the air conditioner"}, control("空调", 10, "OFF")},
        {{"空调制冷", "air conditioner cool"}, control("空调", 41, "cool")},
        {{"空调制热", "air conditioner heat"}, control("空调", 41, "heat")},
        {{"空调温度高一点", "air conditioner warmer"}, control("空调", 21, "")},
        {{"空调温度低一点", "air conditioner cooler"}, control("空调", 22, "")},
    };
    for (Phrase& p : t) {
      for (QString& s : p.says) s = normalised(s);
    }
    return t;
  }();
  return table;
}

// "空调26度", "air conditioner 26 degrees": a temperature.
std::optional<QJsonObject> temperature(const QString& said) {
  static const QRegularExpression zh(QStringLiteral("^空调(\\d{1,2})度$"));
  static const QRegularExpression en(QStringLiteral("^airconditioner(\\d{1,2})degrees?$"));
  for (const QRegularExpression* re : {&zh, &en}) {
    const QRegularExpressionMatch m = re->match(said);
    if (m.hasMatch()) return control("空调", 67, m.captured(1));
  }
  return std::nullopt;
}

QByteArray html(const QString& title, const QString& body) {
  return ("<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' "
          "content='width=device-width'><title>" +
          title.toHtmlEscaped() +
          "</title><style>body{margin:0;font:16px sans-serif;background:#111;color:#eee}"
          "h1{font-size:20px;margin:16px}p{margin:16px}img,video{display:block;width:100%}"
          "</style></head><body>" +
          body + "</body></html>")
      .toUtf8();
}

// What a booking needs, as its pages check it before it is sent and the service checks it
// again (every booking page and the installation service): a contact, a mobile number
// (eleven digits from 1, spaces and dashes aside) and an address, none too long, and one of
// the visiting times offered.
constexpr int kMaxNameLength = 20;
constexpr int kMaxAddressLength = 100;
const char* const kFillIn = "请填写联系人、手机号码和上门地址";
const char* const kBadNumber = "请填写正确的手机号码（11 位数字，以 1 开头）";
const char* const kTooLong = "联系人最多 20 个字，上门地址最多 100 个字";
const char* const kNoTime = "请选择预约时间";
const struct {
  const char* text;
  int inDays;
  int hour;
} kVisitTimes[] = {{"明天 上午", 1, 9}, {"明天 下午", 1, 14}, {"后天 上午", 2, 9}};

// A mobile number once its separators are dropped; the same patterns in C++ and in the
// pages' script.
const char* const kMobilePattern = "^1[3-9][0-9]{9}$";
const char* const kNumberSeparators = "[\\s-]";

// The mobile number `phone` names (its digits), or empty when it names none.
QString mobileOf(const QString& phone) {
  static const QRegularExpression mobile(QString::fromLatin1(kMobilePattern));
  static const QRegularExpression separators(QString::fromLatin1(kNumberSeparators));
  QString digits = phone;
  digits.remove(separators);
  return mobile.match(digits).hasMatch() ? digits : QString();
}

// What is wrong with a booking's contact, number and address; empty when nothing.
QString bookingProblem(const QString& name, const QString& phone, const QString& address) {
  if (name.trimmed().isEmpty() || phone.trimmed().isEmpty() || address.trimmed().isEmpty()) {
    return QString::fromUtf8(kFillIn);
  }
  if (mobileOf(phone).isEmpty()) return QString::fromUtf8(kBadNumber);
  if (name.trimmed().size() > kMaxNameLength || address.trimmed().size() > kMaxAddressLength) {
    return QString::fromUtf8(kTooLong);
  }
  return {};
}

// The visit a booking's time names ("yyyy-MM-dd HH:mm:ss", by the service's clock), or
// empty when it names none of those offered.
QString visitAt(const QString& time) {
  for (const auto& t : kVisitTimes) {
    if (time != QString::fromUtf8(t.text)) continue;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                                         platform::core::clock().timeZone());
    return QDateTime(now.date().addDays(t.inDays), QTime(t.hour, 0), now.timeZone())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  return {};
}

// The pages' side of the same check: isMobile(v) says whether v names a mobile number;
// bookingProblem() says what is wrong with the page's contact, number and address fields,
// or '' when nothing; showProblem() says it in the message line until the user next
// changes a field.
QString bookingCheckScript() {
  return QStringLiteral(
             "function isMobile(v){return /%6/.test(v.replace(/%7/g,''));}"
             "function showProblem(t){show(t);document.getElementById('status').dataset.problem=1;}"
             "document.addEventListener('input',function(){var s=document.getElementById('status');"
             "if(s&&s.dataset.problem){delete s.dataset.problem;s.textContent='';}});"
             "function bookingProblem(){function v(n){var e=document.getElementById(n);"
             "return e?e.value.trim():'';}"
             "if(!v('fname')||!v('phone')||!v('addr'))return '%1';"
             "if(!isMobile(v('phone')))return '%2';"
             "if(v('fname').length>%4||v('addr').length>%5)return '%3';return '';}")
      .arg(QString::fromUtf8(kFillIn), QString::fromUtf8(kBadNumber), QString::fromUtf8(kTooLong))
      .arg(kMaxNameLength)
      .arg(kMaxAddressLength)
      .arg(QString::fromLatin1(kMobilePattern), QString::fromLatin1(kNumberSeparators));
}

// A booking's contact, number, address and visiting time fields, as the checks above take
// them.
QString contactFields() {
  QString times;
  for (const auto& t : kVisitTimes) times += "<option>" + QString::fromUtf8(t.text) + "</option>";
  return QStringLiteral(
             "<section><label>联系人</label><input id='fname' name='fname' value='' "
             "maxlength='%1'><label>手机号码</label><input id='phone' name='phone' type='tel' "
             "maxlength='20'><label>上门地址</label><input id='addr' name='addr' "
             "placeholder='省市区 街道 门牌号' maxlength='%2'><label>预约时间</label>"
             "<select id='slot' name='slot'>%3</select></section>")
      .arg(kMaxNameLength)
      .arg(kMaxAddressLength)
      .arg(times);
}

// The after-sales pages: light, with the app's red, and a form a user can fill.
QByteArray servicePage(const QString& title, const QString& body) {
  return ("<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' "
          "content='width=device-width'><title>" +
          title.toHtmlEscaped() +
          "</title><style>body{margin:0;font:15px sans-serif;background:#f4f4f4;color:#222}"
          "h1{font-size:18px;margin:0;padding:14px 16px;background:#fff}"
          "section{background:#fff;margin:10px 0;padding:4px 16px}"
          "label{display:block;margin:10px 0 4px;color:#666;font-size:13px}"
          "input,select,textarea{box-sizing:border-box;width:100%;font-size:15px;padding:7px;"
          "border:1px solid #ccc;border-radius:4px;background:#fff}"
          ".row{display:flex;gap:8px;margin:10px 0}.row>*{flex:1}"
          "button,.button{display:block;box-sizing:border-box;width:100%;margin:10px 0;"
          "padding:10px;font-size:16px;color:#fff;background:#b6121a;border:0;border-radius:4px;"
          "text-align:center;text-decoration:none}"
          ".light{color:#b6121a;background:#fff;border:1px solid #b6121a}"
          "#status{color:#b6121a;min-height:1.2em;margin:8px 16px}"
          "li{margin:8px 0}ul{padding-left:18px}li a{color:#b6121a}</style>"
          // The little of jQuery the installation pages use.
          "<script>function $(s){var e=document.querySelector(s);"
          "return {val:function(v){if(e)e.value=v;}};}"
          "function show(t){document.getElementById('status').textContent=t;}" +
          bookingCheckScript() +
          "</script>"
          "</head><body><h1>" +
          title.toHtmlEscaped() + "</h1>" + body + "<p id='status'></p></body></html>")
      .toUtf8();
}

FakeAnswer servicePageAnswer(const QString& title, const QString& body) {
  return FakeAnswer::text(servicePage(title, body), 200, "text/html; charset=utf-8");
}

// Whether `uid` is the sample user, whose lists hold the sample orders; other users have
// only the bookings they paid.
bool sampleUsers(const QString& uid) {
  return uid == QLatin1String(hc::fakes::AccountServicesFake::kSampleUserId);
}

// The id of a user's order `base` on the booking and order pages: the sample user's are
// the sample ids, another user's carry its user id, so that an order one user pays is
// never another's (the pay service knows orders by number alone). Only the user id's
// letters and digits go into it (the pages write it into their scripts and links).
QString orderOf(const QString& uid, const QString& base) {
  if (sampleUsers(uid)) return base;
  QString user = uid;
  user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
  return base + QLatin1Char('-') + (user.isEmpty() ? QStringLiteral("guest") : user);
}

// An order's status, and what a page shows for its payment: the pay key (in a section
// that names the order it pays) while it is unpaid, the paid status once the pay server
// took its payment.
QString statusOf(const PaidOrders& paid, const QString& orderNo) {
  return paid && paid->contains(orderNo) ? QStringLiteral("已支付") : QStringLiteral("待支付");
}
QString paySection(const PaidOrders& paid, const QString& orderNo, const QString& what,
                   const QString& button) {
  if (paid && paid->contains(orderNo)) {
    return "<section><p class='paid' style='color:#2e7d32;font-weight:bold'>" + what +
           "：已支付</p></section>";
  }
  return "<section data-order='" + orderNo.toHtmlEscaped() + "'>" + button + "</section>";
}

// The detail a paid cleaning order opens, which names no user.
void serveServicePages(hc::fakes::WebServicesFake& fake, const PaidOrders& paid) {
  fake.onPrefix("/order/detail/", [paid](const RecordedRequest& r) {
    const QString id = r.path.mid(QStringLiteral("/order/detail/").size());
    return servicePageAnswer("订单详情", "<section><p>订单号：" + id.toHtmlEscaped() +
                                             "</p><p>服务：空调清洗</p><p>金额：¥99</p>"
                                             "<p>状态：" +
                                             statusOf(paid, "C" + id) + "</p></section>");
  });
}

// The cleaning partner's order list, whose requests name the user by its id alone (under
// the partner's fixed token): the sample user's cleaning order; other users have none
// there.
void serveCleaningList(hc::fakes::WebServicesFake& fake, const PaidOrders& paid) {
  fake.on("/1.0/user/orderlist.json", [paid](const RecordedRequest& r) {
    if (!sampleUsers(r.json().value("userOpenId").toString())) {
      return FakeAnswer::json(QJsonObject{{"data", QJsonObject{{"order_list", QJsonArray()}}}});
    }
    return FakeAnswer::json(QJsonObject{
        {"data",
         QJsonObject{{"order_list", QJsonArray{QJsonObject{
                                        {"id", 2001},
                                        {"order_no", "C2001"},
                                        {"order_detail_short_text", "空调清洗 × 1，挂机"},
                                        {"create_time", "2016-05-03 10:00:00"},
                                        {"booking_service_time", "2016-05-06 上午"},
                                        {"order_status_name_for_customer", statusOf(paid, "C2001")},
                                        {"contact_name", "张三"},
                                        {"contact_mobile", "13800000000"}}}}}}});
  });
}
}  // namespace

QJsonObject voiceAnswer(const QJsonObject& phoneKeyword) {
  const QString raw = phoneKeyword.value("keyword").toString();
  // The recogniser adds its confidence: "…(置信度:100)".
  QString said = raw;
  said.remove(QRegularExpression(QStringLiteral("\\(置信度[:：]\\d+\\)")));
  said = normalised(said);
  for (const Phrase& p : phrases()) {
    if (p.says.contains(said)) return p.reply;
  }
  if (const auto t = temperature(said)) return *t;
  const bool chinese = raw.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
  return {{"header", "RaravAzoz"},
          {"answer", chinese ? QStringLiteral("#show没有听懂，请换个说法")
                             : QStringLiteral("#showSorry, I did not understand that")}};
}

namespace {

// A colour of the name's own: the same name gives the same hue.
int hueOf(const QString& name) {
  const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
  return ((quint8(digest[0]) << 8) | quint8(digest[1])) % 360;
}

QByteArray pngOf(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QImage gradientImage(const QString& name, int width, int height) {
  const int hue = hueOf(name);
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, height);
  g.setColorAt(0, QColor::fromHsv(hue, 150, 230));
  g.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 220, 90));
  p.fillRect(image.rect(), g);
  return image;
}

}  // namespace

QByteArray posterPng(const QString& name) {
  QImage image = gradientImage(name, 300, 420);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A film frame with a play mark.
  p.setPen(QPen(QColor(255, 255, 255, 200), 6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(40, 70, 220, 160), 14, 14);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 220));
  p.drawPolygon(QPolygonF({QPointF(130, 115), QPointF(130, 185), QPointF(185, 150)}));
  for (int i = 0; i < 6; ++i) {
    p.drawRect(QRectF(52 + i * 36, 44, 16, 14));
    p.drawRect(QRectF(52 + i * 36, 242, 16, 14));
  }
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPixelSize(34);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(20, 290, 260, 110), Qt::AlignCenter | Qt::TextWordWrap, name);
  p.end();
  return pngOf(image);
}

QByteArray storePicturePng(const QString& name) {
  QImage image = gradientImage(name, 240, 240);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A shop front: roof, awning stripes and a door.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 230));
  p.drawPolygon(QPolygonF({QPointF(40, 90), QPointF(120, 40), QPointF(200, 90)}));
  p.drawRect(QRectF(55, 100, 130, 90));
  p.setBrush(QColor::fromHsv(hueOf(name), 200, 160));
  for (int i = 0; i < 5; ++i) p.drawRect(QRectF(55 + i * 26, 100, 13, 18));
  p.drawRect(QRectF(105, 135, 30, 55));
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPixelSize(26);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(10, 192, 220, 44), Qt::AlignCenter, name);
  p.end();
  return pngOf(image);
}

namespace {

// The stores around the sample place (22.53 N, 113.93 E): name, street, metres away.
struct SampleStore {
  const char* name;
  const char* address;
  int metres;
};
const SampleStore kStores[] = {
    {"家伴体验店（科技园店）", "深圳市南山区科技园南区 8 号", 0},
    {"家伴专卖店（海岸城店）", "深圳市南山区文心五路 33 号海岸城 3 楼", 680},
    {"家伴服务中心（南山店）", "深圳市南山区南海大道 2163 号", 999},
    {"家伴电器（深大店）", "深圳市南山区南海大道 3688 号", 1000},
    {"家伴智能家居（后海店）", "深圳市南山区后海大道 2388 号", 1870},
    {"家伴生活馆（蛇口店）", "深圳市南山区招商街道海上世界 5 栋", 2345},
    {"家伴售后网点（西丽店）", "深圳市南山区西丽街道留仙大道 1001 号", 5120},
    {"家伴体验店（宝安中心店）", "深圳市宝安区新安街道创业一路 180 号", 9860},
    {"家伴专卖店（福田店）", "深圳市福田区深南中路 6011 号", 11400},
    {"家伴电器（前海店）", "深圳市南山区前海大道 1 号", 12050},
};
constexpr int kStoresPerPage = 6;

// A store's own label: the branch in its name's brackets ("科技园店").
QString branchOf(int i) {
  const QString name = QString::fromUtf8(kStores[i].name);
  const qsizetype open = name.indexOf(QChar(0xFF08)), close = name.indexOf(QChar(0xFF09));
  return open >= 0 && close > open ? name.mid(open + 1, close - open - 1) : name.left(2);
}
constexpr double kSampleLatitude = 22.53, kSampleLongitude = 113.93;

// Where store `i` stands: its distance from the sample place, in a direction of its own
// (a tenth of a turn from the last one's).
std::pair<double, double> storePosition(int i) {
  constexpr double kMetresPerDegree = 111320.0;
  const double bearing = i * 36.0 * std::numbers::pi / 180.0;
  const double metres = kStores[i].metres;
  return {kSampleLatitude + metres * std::cos(bearing) / kMetresPerDegree,
          kSampleLongitude +
              metres * std::sin(bearing) /
                  (kMetresPerDegree * std::cos(kSampleLatitude * std::numbers::pi / 180.0))};
}

struct SampleMessage {
  int store;
  const char* summary;
  int pictures;
  const char* time;
};
const SampleMessage kStandInMessages[] = {
    {0, "本周末到店体验智能电视，现场扫码关注门店即送清洁套装。活动详情：%1/store/offer/1.html", 3,
     "2026-12-14 10:30"},
    {1, "新一级能效空调限时特惠，以旧换新再补贴 500 元。", 1, "2026-12-13 18:05"},
    {2, "冬季家电免费清洗预约开始啦，名额有限，先到先得！预约入口：%1/store/offer/2.html", 0,
     "2026-12-13 09:12"},
    {3, "门店新到 4K 超高清全面屏电视，欢迎到店体验远场语音和投屏。", 4, "2026-12-12 16:40"},
    {4, "智能家居套装展示区已开放，灯光、窗帘、门锁一站式体验。", 6, "2026-12-11 11:00"},
    {5, "会员日：积分兑换小家电，满 2000 积分即可兑换。", 2, "2026-12-10 20:18"},
    {0, "感谢各位邻居的支持，门店营业时间调整为 9:00–21:00。", 0, "2026-12-09 08:45"},
    {1, "洗衣机以旧换新，上门拆旧、送新、安装一次完成。%1/store/offer/3.html", 9,
     "2026-12-08 14:02"},
    {6, "西丽店开业酬宾，前 100 名到店顾客赠送精美礼品。", 5, "2026-12-07 10:00"},
    {7, "宝安中心店周末讲座：如何选购一台合适的冰箱。", 1, "2026-12-06 15:30"},
    {8, "福田店春节不打烊，售后服务热线全天在线。", 0, "2026-12-05 09:00"},
    {9, "前海店新品首发会，扫码报名即可参加。", 3, "2026-12-04 19:20"},
};

// A store's record by its code: "local", the followed store of the sample user, is the one
// with a chat account on the local chat server; "local-<n>" the stores of the nearby lists.
// None for any other code.
std::optional<QJsonObject> storeInfo(const QString& base, const QString& code) {
  QJsonObject info;
  if (code == QLatin1String("local")) {
    info = {{"shop_name", "Local store"},
            {"address", "深圳市南山区科苑路 15 号"},
            {"contact_tel", "0755-8600 1000"},
            {"lat", 22.536},
            {"lng", 113.934},
            {"im_account", "store1"},
            {"pics", QJsonArray{base + "/store/picture/Local%20store.png"}}};
  } else {
    bool number = false;
    const int i = code.startsWith(QLatin1String("local-")) ? code.mid(6).toInt(&number) : -1;
    if (!number || i < 0 || i >= int(std::size(kStores))) return std::nullopt;
    const auto [lat, lng] = storePosition(i);
    QJsonArray pictures;
    for (int k = 1; k <= 1 + i % 3; ++k) {
      pictures.append(base + QStringLiteral("/store/front/%1-%2.png").arg(i).arg(k));
    }
    info = {{"shop_name", QString::fromUtf8(kStores[i].name)},
            {"address", QString::fromUtf8(kStores[i].address)},
            {"contact_tel", QStringLiteral("0755-8600 %1").arg(1001 + i)},
            {"lat", lat},
            {"lng", lng},
            {"im_account", ""},
            {"pics", pictures}};
  }
  info.insert("shop_code", code);
  return info;
}

}  // namespace

void serveStores(hc::fakes::WebServicesFake& fake) {
  const QString base = fake.baseUrl();
  const auto pageOf = [](const RecordedRequest& r) {
    return std::max(0, r.query("page_index").toInt());
  };
  const auto avatar = [base](int store) {
    return store % 4 == 3 ? QString() : base + QStringLiteral("/store/avatar/%1.png").arg(store);
  };
  fake.on("/v1/nearby/shop-list", [pageOf, avatar](const RecordedRequest& r) {
    const int page = pageOf(r);
    QJsonArray shops;
    const int count = int(std::size(kStores));
    for (int i = page * kStoresPerPage; i < std::min(count, (page + 1) * kStoresPerPage); ++i) {
      const SampleStore& s = kStores[i];
      shops.append(QJsonObject{{"shop_code", QStringLiteral("local-%1").arg(i)},
                               {"shop_name", QString::fromUtf8(s.name)},
                               {"address", QString::fromUtf8(s.address)},
                               {"distance", s.metres},
                               {"avatar", avatar(i)},
                               {"pics", QJsonArray()}});
    }
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"shops", shops}});
  });
  fake.on("/v1/nearby/shopmessage-list", [base, pageOf, avatar](const RecordedRequest& r) {
    const int page = pageOf(r);
    const int size = std::clamp(r.query("page_size").toInt(), 1, 50);
    const int count = int(std::size(kStandInMessages));
    QJsonArray data;
    for (int i = page * size; i < std::min(count, (page + 1) * size); ++i) {
      const SampleMessage& m = kStandInMessages[i];
      QJsonArray pictures;
      for (int k = 0; k < m.pictures; ++k) {
        pictures.append(base + QStringLiteral("/store/picture/%1-%2.png").arg(i).arg(k + 1));
      }
      QJsonObject item{
          {"shop_code", QStringLiteral("local-%1").arg(m.store)},
          {"shop_name", QString::fromUtf8(kStores[m.store].name)},
          {"avatar", avatar(m.store)},
          {"summary", QString::fromUtf8(m.summary).replace(QStringLiteral("%1"), base)},
          {"release_time", QString::fromUtf8(m.time)}};
      // An entry without pictures may leave the list out.
      if (m.pictures > 0 || i % 2 == 0) item.insert("thumbnail", pictures);
      data.append(item);
    }
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}});
  });
  // Each store's own record: the name, street and distance of the lists, a number, a
  // position and pictures of its own.
  fake.on("/v1/shopinfo/detail", [base](const RecordedRequest& r) {
    const std::optional<QJsonObject> info = storeInfo(base, r.query("shop_code"));
    if (!info) return FakeAnswer::json(QJsonObject{{"code", 1}, {"msg", "no such store"}});
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"shop_info", *info}});
  });
  const auto named = [](const QString& prefix, const RecordedRequest& r) {
    QString name = r.path.mid(prefix.size());
    return name.left(name.lastIndexOf(QLatin1Char('.')));
  };
  const auto storeIndex = [](const QString& text) {
    bool number = false;
    const int i = text.toInt(&number);
    return number && i >= 0 && i < int(std::size(kStores)) ? i : -1;
  };
  fake.onPrefix("/store/avatar/", [named, storeIndex](const RecordedRequest& r) {
    const int store = storeIndex(named("/store/avatar/", r));
    return FakeAnswer::text(storePicturePng(store < 0 ? QStringLiteral("店") : branchOf(store)),
                            200, "image/png");
  });
  // A store's own pictures, "<store>-<n>.png": its branch and the number.
  fake.onPrefix("/store/front/", [named, storeIndex](const RecordedRequest& r) {
    const QStringList parts = named("/store/front/", r).split(QLatin1Char('-'));
    const int store = storeIndex(parts.value(0));
    if (store < 0 || parts.size() != 2) return FakeAnswer::text("no such picture", 404);
    return FakeAnswer::text(storePicturePng(branchOf(store) + QLatin1Char(' ') + parts[1]), 200,
                            "image/png");
  });
  fake.onPrefix("/store/picture/", [named](const RecordedRequest& r) {
    return FakeAnswer::text(storePicturePng(named("/store/picture/", r)), 200, "image/png");
  });
  fake.onPrefix("/store/offer/", [named](const RecordedRequest& r) {
    const QString n = named("/store/offer/", r).toHtmlEscaped();
    return FakeAnswer::text(
        html("Offer " + n,
             "<h1>Store offer " + n + "</h1><p>A sample offer of the local stand-in.</p>"),
        200, "text/html; charset=utf-8");
  });
}

QByteArray manualPdf(const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setTitle(title);
    QPainter p(&writer);
    QFont heading(QStringLiteral("Noto Sans CJK SC"));
    heading.setPixelSize(28);
    QFont body = heading;
    body.setPixelSize(14);
    const QStringList pages = {
        QStringLiteral("安全须知、安装与连接。Safety, installing and connecting."),
        QStringLiteral("使用与保养、常见问题。Use, care and questions.")};
    for (int i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      p.fillRect(QRect(40, 40, 515, 6), QColor(198, 39, 35));
      p.setFont(heading);
      p.drawText(QRect(40, 70, 515, 40), Qt::AlignLeft, title);
      p.setFont(body);
      p.drawText(QRect(40, 130, 515, 400), Qt::AlignLeft | Qt::TextWordWrap,
                 QStringLiteral("%1 / %2\n\n%3").arg(i + 1).arg(pages.size()).arg(pages[i]));
    }
  }
  return bytes;
}

QByteArray stressManualPdf(const QString& kind) {
  using namespace hc::fakes;
  PdfPage hostile;
  if (kind == QLatin1String("shapes")) {
    hostile = manyShapesPage(1'000'000);
  } else if (kind == QLatin1String("more-shapes")) {
    hostile = manyShapesPage(5'000'000);
  } else if (kind == QLatin1String("blanks")) {
    hostile = inflatingPage(qint64(2) << 30);
  } else if (kind == QLatin1String("slow")) {
    hostile = slowPage(1000);
  } else {
    return {};
  }
  return pdfOf({manualPage("NV-55U8 Manual"), hostile, manualPage("NV-55U8 Manual")});
}

void serveManuals(hc::fakes::WebServicesFake& fake) {
  fake.onPrefix("/manual/stress/", [](const RecordedRequest& r) {
    const QString file = r.path.mid(QStringLiteral("/manual/stress/").size());
    const QByteArray pdf =
        file.endsWith(QLatin1String(".pdf")) ? stressManualPdf(file.chopped(4)) : QByteArray();
    if (pdf.isEmpty()) return FakeAnswer::text("no such manual", 404);
    return FakeAnswer::text(pdf, 200, "application/pdf");
  });
  fake.onPrefix("/manual/", [](const RecordedRequest& r) {
    const QString file = r.path.mid(QStringLiteral("/manual/").size());
    const QString name = file.left(file.lastIndexOf(QLatin1Char('.')));
    if (file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
      return FakeAnswer::text(manualPdf(name), 200, "application/pdf");
    }
    return FakeAnswer::text(html(name, "<h1>" + name.toHtmlEscaped() +
                                           "</h1><p>安全须知、安装与连接、使用与保养。</p>"
                                           "<p><a id='more' href='more.html'>More</a></p>"),
                            200, "text/html; charset=utf-8");
  });
}

void serveAccessoryShops(hc::fakes::WebServicesFake& fake) {
  const auto shopPage = [](const QString& shop) {
    return FakeAnswer::text(
        servicePage(shop + " · 红外发射器",
                    "<section><p>家电伴侣红外发射器：插入耳机孔，手机即可遥控电视、空调等家电。</p>"
                    "<p>颜色：白色　包装：发射器 × 1，收纳袋 × 1</p>"
                    "<button onclick='show(\"已加入购物车\")'>加入购物车</button></section>"),
        200, "text/html; charset=utf-8");
  };
  const struct {
    const char* path;
    const char* name;
  } shops[] = {{"official", "官方商城"}, {"tmall", "天猫旗舰店"}, {"jd", "京东自营"}};
  for (const auto& [path, name] : shops) {
    fake.on(QStringLiteral("/shop/%1/emitter").arg(QLatin1String(path)),
            shopPage(QString::fromUtf8(name)));
  }
  fake.on("/buy", shopPage(QString::fromUtf8(shops[0].name)));
}

void serveFilm(hc::fakes::WebServicesFake& fake, const QByteArray& webm) {
  fake.on("/film.webm", FakeAnswer::text(webm, 200, "video/webm"));
}

void serve(hc::fakes::WebServicesFake& fake, const PaidOrders& paid) {
  serveManuals(fake);
  serveCommunity(fake);
  const QString base = fake.baseUrl();
  const auto& settings = platform::core::Settings::shared();
  hc::fakes::serveContentScript(fake, voiceAnswer);
  serveServicePages(fake, paid);
  serveCleaningList(fake, paid);
  hc::fakes::serveCatalogue(fake, settings.string("keys.contentServiceId"), base,
                            hc::fakes::episodePagesUnder(base));
  hc::fakes::serveVideoSearch(fake, {"纪录片", "动画", "Nature"});
  // The home's list: the shipped categories.
  const QJsonArray home{QJsonObject{{"media_type", 2},
                                    {"pic_url", "roq_home_local"},
                                    {"category_id", "0"},
                                    {"category_name", "本地媒体"}},
                        QJsonObject{{"media_type", 1},
                                    {"pic_url", "roq_home_film"},
                                    {"category_id", "4"},
                                    {"category_name", "电影"}},
                        QJsonObject{{"media_type", 1},
                                    {"pic_url", "roq_home_drama"},
                                    {"category_id", "5"},
                                    {"category_name", "电视剧"}},
                        QJsonObject{{"media_type", 1},
                                    {"pic_url", "roq_home_cartoon"},
                                    {"category_id", "6"},
                                    {"category_name", "动漫"}}};
  hc::fakes::serveRoqHome(fake, settings.string("keys.pointsSuffix"), home);
  // The about page's agreement and disclaimer.
  const auto document = [](const QString& title, const QStringList& paragraphs) {
    QString body = "<h1>" + title + "</h1>";
    for (const QString& p : paragraphs) body += "<p>" + p.toHtmlEscaped() + "</p>";
    return FakeAnswer::text(html(title, body), 200, "text/html; charset=utf-8");
  };
  fake.on("/zoduzavoradmin/activityschedule/useragreement.php",
          document("User agreement",
                   {"This is the local stand-in's user agreement.",
                    "The app keeps your remotes, your settings and your account on this "
                    "device and sends to the services only what they need to answer."}));
  fake.on("/zoduzavoradmin/activityschedule/disclaimer.php",
          document("Disclaimer",
                   {"This is the local stand-in's disclaimer.",
                    "Pictures, films and texts shown here are samples made for local runs."}));
  fake.onPrefix("/poster/", [](const RecordedRequest& r) {
    QString name = r.path.mid(QStringLiteral("/poster/").size());
    name = name.left(name.lastIndexOf(QLatin1Char('.')));
    return FakeAnswer::text(posterPng(QStringLiteral("No. ") + name), 200, "image/png");
  });
  fake.onPrefix("/play/", [base](const RecordedRequest& r) {
    QString id = r.path.mid(QStringLiteral("/play/").size());
    id = id.left(id.lastIndexOf(QLatin1Char('.')));
    const QString poster = base + "/poster/" + id + ".jpg";
    return FakeAnswer::text(
        html("Episode " + id, "<h1>Episode " + id.toHtmlEscaped() +
                                  "</h1><video id='v' controls playsinline poster='" + poster +
                                  "' src='" + base +
                                  "/film.webm'></video><p>A film of the local stand-in.</p>"),
        200, "text/html; charset=utf-8");
  });
  serveAds(fake);
  serveAccessoryShops(fake);
  serveLocalRunPages(fake);
}

QByteArray adPicturePng(const QString& name, QSize size) {
  QImage image = gradientImage(name, size.width(), size.height());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const bool launch = name.startsWith(QStringLiteral("launch"));
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPixelSize(launch ? 72 : 48);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  const QString title = launch ? QStringLiteral("家电伴侣\n新品上市")
                        : name.startsWith(QStringLiteral("tv")) ? QStringLiteral("电视助手 · 精选影视")
                                                                : QStringLiteral("上门服务 · 立减 20 元");
  p.drawText(QRectF(0, 0, size.width(), size.height() * (launch ? 0.8 : 1.0)),
             Qt::AlignCenter | Qt::TextWordWrap, title);
  f.setPixelSize(launch ? 32 : 24);
  f.setBold(false);
  p.setFont(f);
  // A banner's name stands under its title, clear of the page dots the banner lays over
  // its foot (within the lowest quarter of the picture however the banner stretches it).
  const QRectF caption = launch
                             ? QRectF(0, size.height() - 260, size.width(), 40)
                             : QRectF(0, size.height() * 0.62, size.width(), size.height() * 0.12);
  p.drawText(caption, Qt::AlignCenter, name);
  p.end();
  return pngOf(image);
}

void serveAds(hc::fakes::WebServicesFake& fake) {
  using hc::fakes::AdServicesFake;
  QMap<QString, QByteArray> pictures;
  const QMap<QString, QSize> sizes = AdServicesFake::samplePictureSizes();
  for (auto it = sizes.begin(); it != sizes.end(); ++it) {
    pictures.insert(it.key(), adPicturePng(it.key(), it.value()));
  }
  AdServicesFake::servePictures(fake, pictures);
  AdServicesFake::serve(fake, AdServicesFake::sampleReply(fake.baseUrl()));
}

// ---- What a local run opens beyond the tests' fakes

namespace {

// A light page with the app's red: the service terms, the video search's results, the
// offers' pages.
QByteArray localPage(const QString& title, const QString& body) {
  return ("<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' "
          "content='width=device-width'><title>" +
          title.toHtmlEscaped() +
          "</title><style>body{margin:0;font:16px sans-serif;background:#fff;color:#222}"
          "h1{margin:0;padding:16px;font-size:20px;color:#fff;background:#b6121a}"
          "p{margin:16px;line-height:1.6}"
          "a.item{display:flex;align-items:center;gap:12px;margin:10px 16px;padding:8px;"
          "border-radius:6px;background:#f4f4f4;color:#222;text-decoration:none}"
          "a.item img{width:60px;height:84px;border-radius:4px}"
          "button{display:block;width:calc(100% - 32px);margin:16px;padding:12px;"
          "font-size:18px;color:#b6121a;background:#ffd866;border:0;border-radius:24px}"
          "#result{margin:16px;text-align:center;font-size:20px;color:#b6121a;min-height:1.4em}"
          ".wheel{width:180px;height:180px;margin:16px auto;border-radius:50%;"
          "background:conic-gradient(#ffd866 0 60deg,#b6121a 0 120deg,#ffd866 0 180deg,"
          "#b6121a 0 240deg,#ffd866 0 300deg,#b6121a 0)}"
          "</style></head><body><h1>" +
          title.toHtmlEscaped() + "</h1>" + body + "</body></html>")
      .toUtf8();
}

FakeAnswer localPageAnswer(const QString& title, const QString& body) {
  return FakeAnswer::text(localPage(title, body), 200, "text/html; charset=utf-8");
}

// The offers' pages' script: user(o) adds the signed-in user as the app's script bridge
// gives it ("uid", and the token as "ak") to a prize request's body.
const char* const kOfferUser =
    "function user(o){try{var u=JSON.parse(NativeContainer.getUserInfo());o.uid=u.uid;"
    "o.ak=u.token;}catch(e){}return o;}";

}  // namespace

void serveLocalRunPages(hc::fakes::WebServicesFake& fake) {
  const QString base = fake.baseUrl();
  // The service terms (the service tab's "用户协议" row and the registration's link).
  fake.on("/service_agreement.html",
          localPageAnswer(QStringLiteral("服务条款"),
                          QStringLiteral("<p>这是本地替身的服务条款。</p>"
                                         "<p>账号、遥控器和设置保存在本机，只把服务需要的内容"
                                         "发给服务器。</p><p>示例页面，仅供本地运行。</p>")));
  // The video search site's results: the words, then titles of the stand-in's episodes.
  // As on the mobile site of a real video service, some cards are links and some carry
  // the episode's mobile address in data-href (on links whose own address is none, "#", or
  // the site's desktop page), which the app follows (scripts/run names this page's site
  // the data-href site).
  fake.on("/m/y/video", [base](const RecordedRequest& r) {
    const QString words = r.query("q");
    QString list;
    for (int i = 1; i <= 4; ++i) {
      const int id = 900 + i;
      const QString play = QStringLiteral("/play/%1.html").arg(id);
      const QString link =
          i == 1   ? QStringLiteral("href='%1%2'").arg(base, play)
          : i == 2 ? QStringLiteral("href='javascript:void(0)' data-href='%1'").arg(play)
          : i == 3 ? QStringLiteral("href='#' data-href='%1'").arg(play)
                   : QStringLiteral("href='%1/desktop/%2.html' data-href='%3'")
                         .arg(base)
                         .arg(id)
                         .arg(play);
      list += QStringLiteral(
                  "<a class='item' %1><img src='%2/poster/%3.jpg'>"
                  "<span>%4 · 第 %5 集</span></a>")
                  .arg(link, base)
                  .arg(id)
                  .arg(words.toHtmlEscaped())
                  .arg(i);
    }
    return localPageAnswer(QStringLiteral("搜索：%1").arg(words), list);
  });
  // The video site's desktop pages, which its mobile cards name as their links.
  fake.onPrefix("/desktop/", [](const RecordedRequest& r) {
    QString id = r.path.mid(QStringLiteral("/desktop/").size());
    id = id.left(id.lastIndexOf(QLatin1Char('.')));
    return localPageAnswer(QStringLiteral("电脑版 %1").arg(id),
                           QStringLiteral("<p>这是视频网站的电脑版页面。</p>"));
  });
  // The code database's update log.
  fake.on("/historylog",
          FakeAnswer::json(QJsonObject{
              {"code", 0},
              {"items",
               QJsonArray{QJsonObject{{"date", "2026-12-10"},
                                      {"content", "新增 36 个空调品牌的遥控码，修正部分电视的音量键。"},
                                      {"provider", QJsonArray{"小王", "阿杰", "Lily"}}},
                          QJsonObject{{"date", "2026-11-02"},
                                      {"content", "机顶盒遥控码更新，新增投影仪分类。"},
                                      {"provider", QJsonArray{"老张"}}},
                          QJsonObject{{"date", "2026-09-18"},
                                      {"content", "风扇与空气净化器遥控码整理。"},
                                      {"provider", QJsonArray()}}}}}));
}

void serveOffers(hc::fakes::WebServicesFake& fake) {
  using hc::fakes::AdServicesFake;
  const QString ad = fake.baseUrl() + "/ad/";
  // The ad list with its web dialog on now (the lottery overlay) and a red packet: the
  // window is worked out at each request, so a stand-in that runs for days still offers.
  fake.on("/advertoper/get", [ad, base = fake.baseUrl()](const RecordedRequest&) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonArray oplist;
    for (const QJsonValue& v : AdServicesFake::sampleReply(base).value("oplist").toArray()) {
      QJsonObject item = v.toObject();
      if (item.value("position").toInt() == 2 && item.value("type").toInt() == 3) {
        item.insert("url", ad + "lottery.html");
        item.insert("start_tick", now - 3600);
        item.insert("end_tick", now + 30 * 24 * 3600);
      }
      oplist.append(item);
    }
    oplist.append(AdServicesFake::item(15, 3, {{"url", ad + "redpacket.html"}}));
    return FakeAnswer::json(AdServicesFake::reply(oplist));
  });
  fake.on("/ad/lottery.html",
          localPageAnswer(
              QStringLiteral("幸运抽奖"),
              QStringLiteral(
                  "<div class='wheel'></div><button id='draw' onclick='draw()'>抽奖</button>"
                  "<div id='result'></div><p style='text-align:center'><a id='full' href='#' "
                  "onclick='NativeContainer.setFullScreen();return false'>全屏查看</a></p>"
                  "<script>function say(t){document.getElementById("
                  "'result').textContent=t;}") +
                  QLatin1String(kOfferUser) +
                  QStringLiteral(
                      "function draw(){fetch('/ad/lottery/draw',{method:'POST',body:"
                      "JSON.stringify(user({}))}).then(function(r){return r.json();}).then("
                      "function(a){say(a.code===0?'恭喜获得 '+a.credit+' 积分':a.code===2?"
                      "'请先登录':'今天已经抽过了');},function(){say('网络不给力，请稍后再试');"
                      "});}</script>")));
  fake.on("/ad/redpacket.html",
          localPageAnswer(QStringLiteral("红包活动"),
                          QStringLiteral("<select id='to' style='display:block;height:40px;"
                                         "margin:16px;width:calc(100% - 32px);font-size:16px'>"
                                         "<option>存入钱包</option><option>换成积分</option>"
                                         "</select><p>邀请好友、每日签到都能领红包。</p>"
                                         "<button id='open' onclick='open1()'>拆红包</button>"
                                         "<div id='result'></div><script>function say(t){"
                                         "document.getElementById('result').textContent=t;}") +
                              QLatin1String(kOfferUser) +
                              QStringLiteral("function open1(){var to=document.getElementById("
                                             "'to').selectedIndex===1?'points':'wallet';"
                                             "fetch('/ad/redpacket/open',{method:'POST',body:"
                                             "JSON.stringify(user({to:to}))}).then(function(r){"
                                             "return r.json();}).then(function(a){say(a.code===2?"
                                             "'请先登录':a.code!==0?'红包已经拆过了':a.to==="
                                             "'points'?'获得红包，已换成 '+a.credit+' 积分':"
                                             "'获得红包 ¥1.88，已存入钱包');},"
                                             "function(){say('网络不给力，请稍后再试');});}"
                                             "</script>")));
}

void linkToAccounts(const hc::fakes::AccountServicesFake& accounts,
                    hc::fakes::PointsServicesFake& points,
                    hc::fakes::AddressServicesFake& addresses,
                    hc::fakes::WalletServicesFake& wallet) {
  points.refusal = [&accounts](const RecordedRequest& r) {
    return accounts.refusalOf(r.query("uid"), r.query("ak"));
  };
  points.nameOf = [&accounts](const QString& uid) {
    for (const auto& account : accounts.accounts()) {
      if (account.userId == uid) return account.nickname;
    }
    return QString();
  };
  addresses.refusal = [&accounts](const QString& uid, const QString& token) {
    return accounts.refusalOf(uid, token);
  };
  wallet.refusal = [&accounts](const QString& uid, const QString& token) {
    return accounts.refusalOf(uid, token);
  };
}

QJsonObject OfferPrizes::state() const {
  QJsonObject drawn;
  for (auto it = drawnOn.cbegin(); it != drawnOn.cend(); ++it) {
    drawn.insert(it.key(), it->toString(Qt::ISODate));
  }
  QStringList open(opened.cbegin(), opened.cend());
  open.sort();
  return QJsonObject{{"drawnOn", drawn}, {"opened", QJsonArray::fromStringList(open)}};
}

void OfferPrizes::restore(const QJsonObject& state) {
  drawnOn.clear();
  opened.clear();
  const QJsonObject drawn = state.value("drawnOn").toObject();
  for (auto it = drawn.begin(); it != drawn.end(); ++it) {
    const QDate day = QDate::fromString(it->toString(), Qt::ISODate);
    if (day.isValid()) drawnOn.insert(it.key(), day);
  }
  for (const QJsonValue& v : state.value("opened").toArray()) opened.insert(v.toString());
}

void serveOfferPrizes(hc::fakes::WebServicesFake& fake,
                      const hc::fakes::AccountServicesFake& accounts,
                      hc::fakes::PointsServicesFake& points,
                      hc::fakes::WalletServicesFake& wallet, const KeptPrizes& prizes) {
  // The user a prize request names, when that user is signed in with its token; empty
  // otherwise.
  const auto userOf = [&accounts](const RecordedRequest& r) {
    const QJsonObject body = r.json();
    const auto* account =
        accounts.signedIn(body.value("uid").toString(), body.value("ak").toString());
    return account ? account->userId : QString();
  };
  fake.on("/ad/lottery/draw", [&points, userOf, prizes](const RecordedRequest& r) {
    if (r.method != "POST") return FakeAnswer::text("", 405);
    const QString uid = userOf(r);
    if (uid.isEmpty()) return FakeAnswer::json(QJsonObject{{"code", 2}});
    const QDate today = QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                                       platform::core::clock().timeZone())
                            .date();
    if (prizes->drawnOn.value(uid) == today) return FakeAnswer::json(QJsonObject{{"code", 1}});
    prizes->drawnOn.insert(uid, today);
    points.award(uid, kLotteryCredit, QStringLiteral("幸运抽奖"));
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", kLotteryCredit}});
  });
  fake.on("/ad/redpacket/open", [&points, &wallet, userOf, prizes](const RecordedRequest& r) {
    if (r.method != "POST") return FakeAnswer::text("", 405);
    const QString uid = userOf(r);
    if (uid.isEmpty()) return FakeAnswer::json(QJsonObject{{"code", 2}});
    if (prizes->opened.contains(uid)) return FakeAnswer::json(QJsonObject{{"code", 1}});
    prizes->opened.insert(uid);
    if (r.json().value("to").toString() == QLatin1String("points")) {
      points.award(uid, kRedPacketCredit, QStringLiteral("红包换成积分"));
      return FakeAnswer::json(
          QJsonObject{{"code", 0}, {"to", "points"}, {"credit", kRedPacketCredit}});
    }
    hc::fakes::WalletServicesFake::Purse& purse = wallet.purse(uid);
    purse.balance += kRedPacketFen;
    purse.entries.prepend(
        QJsonObject{{"money", kRedPacketFen},
                    {"detail", QStringLiteral("红包")},
                    {"time", QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs())
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"))}});
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"to", "wallet"}, {"credit", 0}});
  });
}

// ---- The community

namespace {

struct CommunityArticle {
  int aid;
  const char* title;
  const char* abstract;
  bool picture;
  int good, read, share;
};

// Newest (largest id) last; ids 1 to 26.
const CommunityArticle* communityArticles(int* count) {
  static const CommunityArticle kArticles[] = {
      {1, "空调清洗小窍门", "滤网每两周清洗一次，制冷效果更好，也更省电。", true, 12, 340, 3},
      {2, "冰箱除霜的正确方法", "断电、取出食物、自然融化，千万不要用利器铲冰。", false, 8, 210, 1},
      {3, "洗衣机异味怎么办", "每月用专用清洁剂空转一次，门封圈也要擦干。", true, 25, 980, 6},
      {4, "电视画面设置指南", "关闭动态对比度，选择标准或电影模式，画面更自然。", true, 41, 1520,
       9},
      {5, "热水器节能使用", "把温度设在五十度左右，既舒适又节能。", false, 3, 120, 0},
      {6, "油烟机保养", "油杯及时清理，滤网用热水加小苏打浸泡。", true, 17, 760, 2},
      {7, "空气净化器滤芯何时更换", "出风有异味或指示灯提示时，就该更换滤芯了。", true, 9, 430, 1},
      {8, "扫地机器人使用技巧", "提前收好地面电线，边刷和滚刷每周清理一次。", false, 14, 610, 4},
      {9, "电饭煲内胆清洁", "用软布和温水清洗，避免钢丝球划伤涂层。", true, 6, 290, 0},
      {10, "微波炉加热注意事项", "金属餐具不能放入，带壳鸡蛋也不要整个加热。", true, 33, 1280, 7},
      {11, "空调睡眠模式好用吗", "睡眠模式会逐步调高温度，夜里不容易着凉。", false, 21, 890, 5},
      {12, "智能电视投屏教程", "手机与电视连同一个无线网络，在应用里选择投屏即可。", true, 58, 2310,
       12},
      {13, "洗碗机真的省水吗", "整机一次用水比手洗少得多，餐具也洗得更干净。", true, 19, 700, 3},
      {14, "冬季取暖器安全", "远离窗帘和衣物，离开房间时记得关闭电源。", false, 7, 260, 1},
      {15, "净水器滤芯寿命", "前置滤芯约半年，反渗透膜两年左右更换。", true, 11, 480, 2},
      {16, "电风扇清洁步骤", "拆下前罩和扇叶，用湿布擦净后完全晾干再装。", true, 4, 150, 0},
      {17, "家电以旧换新指南", "提前拍下铭牌信息，回收价格会更准确。", false, 29, 1100, 8},
      {18, "红外遥控器不灵了", "检查电池和发射头，手机也可以当万能遥控器。", true, 46, 1870, 10},
      {19, "电视挂装注意事项", "确认墙体承重，挂架要与电视尺寸匹配。", true, 13, 520, 2},
      {20, "冰箱分区存放", "冷藏上层放熟食，下层放生鲜，门架放饮料调料。", false, 22, 930, 4},
      {21, "空调外机噪音大", "检查支架是否松动，风扇叶片上有没有杂物。", true, 16, 640, 3},
      {22, "洗衣机脱水抖动", "衣物放置要均匀，机身四脚要调平。", true, 10, 410, 1},
      {23, "智能家居入门", "从智能插座和遥控开始，逐步把家电连起来。", false, 37, 1650, 9},
      {24, "电视伴侣新功能", "语音输入、远程控制和手机媒体推送都已上线。", true, 9999, 10000,
       12345},
      {25, "夏季空调省电秘诀", "温度设在二十六度，配合风扇使用更凉快。", true, 64, 2890, 15},
      {26, "家电清洗服务上线", "专业师傅上门清洗空调、油烟机和洗衣机，预约即可。", true, 88, 3560,
       21},
  };
  *count = int(sizeof(kArticles) / sizeof(kArticles[0]));
  return kArticles;
}

QJsonObject communityArticleJson(const CommunityArticle& a, const QString& base) {
  return QJsonObject{
      {"aid", QString::number(a.aid)},
      {"category", "家电"},
      {"title", QString::fromUtf8(a.title)},
      {"subtitle", ""},
      {"abstract", QString::fromUtf8(a.abstract)},
      {"img_url", a.picture ? base + QStringLiteral("/community/picture/%1.png").arg(a.aid) : ""},
      {"video_url", ""},
      {"datetime", QStringLiteral("2026-12-%1 09:30").arg(1 + a.aid % 28, 2, 10, QLatin1Char('0'))},
      {"article_url", base + QStringLiteral("/community/article/%1.html").arg(a.aid)},
      {"good", QString::number(a.good)},
      {"read", QString::number(a.read)},
      {"share", QString::number(a.share)}};
}

// A community page: light, with the app's red.
QByteArray communityPage(const QString& title, const QString& body, const QString& script,
                         const QString& lead = QString()) {
  return ("<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' "
          "content='width=device-width'><title>" +
          title.toHtmlEscaped() +
          "</title><style>body{margin:0;font:16px sans-serif;background:#fff;color:#222}"
          "h1{font-size:20px;margin:16px}p{margin:16px;line-height:1.6}"
          "a.item{display:block;margin:10px 16px;padding:12px;border-radius:6px;"
          "background:#f4f4f4;color:#222;text-decoration:none}"
          "button{display:block;width:calc(100% - 32px);margin:10px 16px;padding:10px;"
          "font-size:16px;color:#fff;background:#b6121a;border:0;border-radius:4px}"
          "#user,#device{margin:8px 16px;color:#b6121a;min-height:1.2em;word-break:break-all}"
          "</style><script>" +
          script + "</script></head><body>" + lead + "<h1>" + title.toHtmlEscaped() + "</h1>" +
          body + "</body></html>")
      .toUtf8();
}

// The circle pages' script: the user's data and the share panel through the command
// addresses, and the answers they get.
const char* kCircleScript =
    "function ask(c){location.href='tessaly4AA'+c;}"
    "function getUserInfoCallback(t){var u=JSON.parse(t);"
    "document.getElementById('user').textContent=(u.nickName||u.uid||'未登录');}"
    "function setDeviceType(t){document.getElementById('device').textContent=t;}"
    "function share(){ask('share4AAparam4AA'+encodeURIComponent(JSON.stringify(["
    "document.title,'家电圈的好文章',location.href,''])));}"
    "function articles(){NativeContainer.gotoSomeWhere(6,'{\"clzName\":\"HMMomentsVC\"}');}"
    "window.addEventListener('load',function(){setTimeout(function(){ask('getUserInfo');},300);});";

}  // namespace

void serveCommunity(hc::fakes::WebServicesFake& fake) {
  const QString base = fake.baseUrl();
  fake.on("/NewZoduzAvor/Public/Open/", [base](const RecordedRequest& r) {
    if (r.query("service") != QLatin1String("Open.getArticleInfoApi")) {
      return FakeAnswer::json(QJsonObject{{"ret", 400}, {"msg", "unknown service"}});
    }
    const int aid = r.query("aid").toInt();
    const bool newer = r.query("action") == QLatin1String("new");
    int count = 0;
    const CommunityArticle* all = communityArticles(&count);
    QJsonArray list;
    // Newest first: a first page (aid 0) the newest 20, "new" those above aid, "old"
    // the 20 below it.
    for (int i = count - 1; i >= 0 && list.size() < 20; --i) {
      const bool take = newer ? (aid == 0 || all[i].aid > aid) : all[i].aid < aid;
      if (take) list.append(communityArticleJson(all[i], base));
    }
    return FakeAnswer::json(
        QJsonObject{{"ret", 200}, {"data", QJsonObject{{"code", 0}, {"data", list}}}});
  });
  fake.onPrefix("/community/picture/", [](const RecordedRequest& r) {
    const QString name = r.path.section('/', -1).section('.', 0, 0);
    return FakeAnswer::text(storePicturePng(QStringLiteral("文章 %1").arg(name)), 200, "image/png");
  });
  fake.onPrefix("/community/article/", [](const RecordedRequest& r) {
    const int aid = r.path.section('/', -1).section('.', 0, 0).toInt();
    int count = 0;
    const CommunityArticle* all = communityArticles(&count);
    if (aid < 1 || aid > count) return FakeAnswer::text("no such article", 404);
    const CommunityArticle& a = all[aid - 1];
    const QString script =
        QStringLiteral(
            "var liked=false,good=%1,read=%2,share=%3;"
            "function tell(c){location.href='iOS4AA'+c;}"
            "function "
            "btn_init(){read++;tell('oc_init4AA'+liked+'4BB'+good+'4BB'+read+'4BB'+share);}"
            "function "
            "btn_good(){liked=!liked;good+=liked?1:-1;tell('oc_good4AA'+liked+'4BB'+good);}"
            "function btn_share(){share++;tell('oc_share4AA'+share);}")
            .arg(a.good)
            .arg(a.read)
            .arg(a.share);
    QString body = "<p>" + QString::fromUtf8(a.abstract).toHtmlEscaped() + "</p>";
    for (int i = 0; i < 12; ++i) {
      body += QStringLiteral(
                  "<p>第 %1 段：家电的日常保养能延长使用寿命，也让家里更安全。"
                  "按说明书定期清洁、检查电源线和插头，发现异常及时报修。</p>")
                  .arg(i + 1);
    }
    // The service line first, as written text: the article page's detectors make it a
    // number the reader can tap.
    const QString hotline = QStringLiteral(
        "<p style='margin:16px 16px 0;text-align:center;color:#666'>服务热线</p>"
        "<p id='hotline' style='margin:4px 16px 16px;text-align:center;font-size:28px;"
        "font-weight:bold'>400-800-1234</p>");
    return FakeAnswer::text(communityPage(QString::fromUtf8(a.title), body, script, hotline), 200,
                            "text/html; charset=utf-8");
  });
  fake.onPrefix("/activity/vizovurevev/", [](const RecordedRequest& r) {
    const QString page = r.path.section('/', -1);
    QString title, body, lead;
    if (page == QLatin1String("article.html")) {
      title = QStringLiteral("家电圈");
      // The article list's button first, 80 points high, where a finger finds it.
      lead = QStringLiteral(
          "<button id='articles' style='height:64px;margin:8px 16px' onclick='articles()'>"
          "全部文章</button>");
      body = QStringLiteral(
          "<div id='user'></div><div id='device'></div>"
          "<a class='item' id='detail' href='article_detail.html?id=12'>智能电视投屏教程</a>"
          "<a class='item' id='subject' href='subject.html?id=1'>专题：夏季家电保养</a>"
          "<button id='share' onclick='share()'>分享</button>");
    } else if (page == QLatin1String("article_detail.html")) {
      title = QStringLiteral("智能电视投屏教程");
      body = QStringLiteral(
          "<div id='user'></div><p>手机与电视连同一个无线网络，在应用里选择投屏即可。</p>"
          "<button id='share' onclick='share()'>分享</button>");
    } else if (page == QLatin1String("subject.html")) {
      title = QStringLiteral("夏季家电保养");
      body = QStringLiteral(
          "<div id='user'></div>"
          "<a class='item' href='article_detail.html?id=25'>夏季空调省电秘诀</a>");
    } else if (page == QLatin1String("collection.html")) {
      title = QStringLiteral("我的收藏");
      body = QStringLiteral(
          "<div id='user'></div>"
          "<a class='item' href='article_detail.html?id=4'>电视画面设置指南</a>");
    } else {
      return FakeAnswer::text("no such page", 404);
    }
    return FakeAnswer::text(communityPage(title, body, QString::fromLatin1(kCircleScript), lead),
                            200, "text/html; charset=utf-8");
  });
}

// ---- Each user's own pages and lists

namespace {

// The orders a user's pages pay: the bookings (repair, installation, cleaning), which the
// order centre lists once paid, and the order-centre order its detail page pays.
struct OrderKind {
  const char* prefix;
  const char* base;
  int type;  // the order centre's type of a paid booking; 0 for an order it lists already
  const char* summary;
};
constexpr OrderKind kOrderKinds[] = {
    {"N", "3001", 5, "家电维修上门费"},
    {"N", "4001", 4, "家电安装"},
    {"C", "2001", 3, "空调清洗"},
    {"N", "M1", 0, ""},
};

// The kind of `uid`'s order `number` is; none when it is no order of that user's.
const OrderKind* kindOf(const QString& uid, const QString& number) {
  if (uid.isEmpty()) return nullptr;
  for (const OrderKind& k : kOrderKinds) {
    if (number == QLatin1String(k.prefix) + orderOf(uid, QLatin1String(k.base))) return &k;
  }
  return nullptr;
}

// The orders the sample user may rate ("list.cgi"), by serial number: the second one is
// rated from the start.
const struct {
  const char* orderNo;
  const char* serial;
  const char* engineer;
  const char* service;
  const char* appointment;
  bool rated;
  const char* category;
} kRateable[] = {
    {"AZ20160504001", "S20160504001", "李师傅", "安装", "2016-05-04 09:00", false, "空调"},
    {"WX20160428002", "S20160428002", "王师傅", "维修", "2016-04-28 14:00", true, "电视"},
};

// The user whose current token a request carries (its "uid" and the token under
// `tokenKey`): empty, with the code the service refuses it with (403001 for a token a later
// login replaced, 403002 for any other), when there is none.
struct Asker {
  QString uid;
  qint64 refusal = 0;
};
Asker askerOf(const hc::fakes::AccountServicesFake& accounts, const RecordedRequest& r,
              const QString& tokenKey = QStringLiteral("ak")) {
  const QString uid = r.query(QStringLiteral("uid"));
  const qint64 code = accounts.refusalOf(uid, r.query(tokenKey));
  return {code == 0 ? uid : QString(), code};
}
FakeAnswer refusedAnswer(const Asker& asker) {
  return FakeAnswer::json(QJsonObject{{"code", asker.refusal}});
}
// A user's page asked without that user's token.
FakeAnswer signInFirst() {
  return FakeAnswer::text(
      servicePage("请先登录", "<section><p>请先登录后再打开此页面。</p></section>"), 403,
      "text/html; charset=utf-8");
}

QString nowText(const char* format) {
  return QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                        platform::core::clock().timeZone())
      .toString(QString::fromLatin1(format));
}

// The page's side of a payment's end (the bridge's callback): paid, the pay key gives way
// to the paid status, so a paid visit offers no second payment, and the status says so
// once (the message line only when there is no such status); a paid order stays paid (a
// later refusal does not unpay it).
const char* kPaidHereScript =
    "var paidHere=false;"
    "function callback_payOrder(ok){if(ok&&!paidHere){paidHere=true;"
    "var s=document.querySelector('section[data-order]');"
    "if(s){var p=document.createElement('p');p.className='paid';"
    "p.style.cssText='color:#2e7d32;font-weight:bold';p.textContent='已支付';"
    "s.removeAttribute('data-order');s.replaceChildren(p);}}"
    "show(paidHere?(document.querySelector('.paid')?'':'已支付'):'未支付');}";

struct Users {
  const hc::fakes::AccountServicesFake& accounts;
  PaidOrders paid;
  KeptRecords records;
};

// A page's refusal of what its form sent: what is wrong, and the way back to the form as
// the user left it.
FakeAnswer bookingRefused(const QString& why) {
  return FakeAnswer::text(
      servicePage("预约失败", "<section><p>请求参数有误：" + why.toHtmlEscaped() +
                                  "</p><button class='light' onclick='history.back()'>返回修改"
                                  "</button></section>"),
      400, "text/html; charset=utf-8");
}

// What is wrong with the booking a request's form sends (its contact, number, address and
// visiting time); empty when nothing.
QString formProblem(const std::function<QString(const QString&)>& field) {
  const QString problem = bookingProblem(field("fname"), field("phone"), field("addr"));
  if (!problem.isEmpty()) return problem;
  return visitAt(field("slot")).isEmpty() ? QString::fromUtf8(kNoTime) : QString();
}

// The repair, installation and cleaning booking pages and the detail pages that pay an
// order: each the asking user's own (its orders, paid ones shown paid), and the user they
// were shown to, or who last sent a booking from one, is the one the pay service takes a
// payment from.
// A booking is sent to the service before it is paid, as the service's pages do: the
// repair and installation pages' pay key sends the form ("/v1/repair/book",
// "/v1/install/book", with the page's own query, which names the user) and pays the order
// the service answers with; the cleaning page's posts the form to "/v1/ixi/pay", which
// answers with the payment address. The service refuses a booking its form would have
// refused (the page says why), and one of a user it cannot sign in.
void serveBookingPages(hc::fakes::WebServicesFake& fake, const Users& users) {
  const QString bridgeScript =
      "<script>" + QString::fromUtf8(kPaidHereScript) +
      "function callback_imageDidUploaded(ok,url){show(ok?'照片已上传：'+url:'照片上传失败');}"
      "function callback_audioDidUploaded(ok,url){show(ok?'语音已上传：'+url:'语音上传失败');}"
      "function native(){return window.NativeEnvironment;}"
      // A visit is booked once the form says who, where and how to reach them, and then
      // paid; the key stays held while the booking is on its way.
      "var booking=false;"
      "function book(kind,key){var why=bookingProblem();if(why){showProblem(why);return;}"
      "if(!native()){show('请在应用中打开');return;}"
      "if(booking)return;booking=true;key.disabled=true;show('正在提交预约…');"
      "var done=function(t){booking=false;key.disabled=false;show(t);};"
      "var form=new URLSearchParams();['fname','phone','addr','slot'].forEach(function(n){"
      "form.append(n,document.getElementById(n).value);});"
      "fetch('/v1/'+kind+'/book'+location.search,{method:'POST',body:form})"
      ".then(function(r){return r.json();}).then(function(a){"
      "if(a.code!==0){done('');showProblem(a.msg||'预约未能提交，请稍后再试');return;}"
      "done('');native().payOrder(0,JSON.stringify(a.order));})"
      ".catch(function(){done('网络异常，预约未能提交，请稍后再试');});}"
      "</script>";
  const QString product =
      "<section><label>产品类别</label><select><option>电视</option><option>空调</option>"
      "<option>冰箱</option><option>洗衣机</option></select>"
      "<label>问题描述</label><textarea rows='2'></textarea></section>";
  // The user a pay page is shown to: none without a signed-in user's token.
  const auto payerOf = [users](const RecordedRequest& r, const QString& tokenKey) {
    const Asker asker = askerOf(users.accounts, r, tokenKey);
    if (!asker.uid.isEmpty()) users.records->payer = asker.uid;
    return asker.uid;
  };
  const PaidOrders paid = users.paid;
  fake.on("/v1/repair/visit", [=](const RecordedRequest& r) {
    const QString uid = payerOf(r, QStringLiteral("ak"));
    if (uid.isEmpty()) return signInFirst();
    const QString id = orderOf(uid, QStringLiteral("3001"));
    return servicePageAnswer(
        "家电维修预约",
        product + contactFields() +
            "<section><div class='row'><button class='light' "
            "onclick='native()?NativeMedia.startAlbumPickerView():show(\"请在应用中打开\")'>"
            "添加照片</button><button class='light' "
            "onclick='native()?NativeMedia.startAudioRecordView(0,60):show(\"请在应用中打开\")'>"
            "语音描述</button></div></section>" +
            paySection(paid, "N" + id, "上门费 ¥30",
                       "<button onclick='book(\"repair\",this)'>支付上门费 ¥30</button>") +
            bridgeScript);
  });
  fake.on("/v1/install/visit", [=](const RecordedRequest& r) {
    const QString uid = payerOf(r, QStringLiteral("ak"));
    if (uid.isEmpty()) return signInFirst();
    const QString id = orderOf(uid, QStringLiteral("4001"));
    return servicePageAnswer(
        "家电安装预约",
        product + contactFields() +
            paySection(paid, "N" + id, "安装费 ¥50",
                       "<button onclick='book(\"install\",this)'>支付安装费 ¥50</button>") +
            bridgeScript);
  });
  // The booking the pay key sends: {"code": 0, "order": what the page hands the app to
  // pay}, else a code and what the page shows.
  const auto bookingOf = [=](const char* base, const char* amount) {
    return [=](const RecordedRequest& r) {
      const auto refused = [](int code, const QString& why) {
        return FakeAnswer::json(QJsonObject{{"code", code}, {"msg", why}}, code);
      };
      if (r.method != "POST") return refused(405, QStringLiteral("请求方式有误"));
      const Asker asker = askerOf(users.accounts, r);
      if (asker.uid.isEmpty()) {
        return FakeAnswer::json(QJsonObject{{"code", asker.refusal}, {"msg", "请先登录"}}, 403);
      }
      const QString problem = formProblem([&](const QString& n) { return r.form(n); });
      if (!problem.isEmpty()) return refused(400, problem);
      const QString id = orderOf(asker.uid, QLatin1String(base));
      if (paid->contains("N" + id)) return refused(409, QStringLiteral("该订单已支付"));
      users.records->payer = asker.uid;
      return FakeAnswer::json(QJsonObject{
          {"code", 0},
          {"order",
           QJsonObject{{"orderId", id}, {"orderNo", "N" + id}, {"totalPayment", amount}}}});
    };
  };
  fake.on("/v1/repair/book", bookingOf("3001", "30"));
  fake.on("/v1/install/book", bookingOf("4001", "50"));
  const QString notify =
      QString::fromUtf8(QUrl::toPercentEncoding(fake.baseUrl() + "/payback/order"));
  const auto cleaningPay = [notify](const QString& id) {
    return "<a class='button' href='/order/apppay?orderId=" + id + "&orderNo=C" + id +
           "&totalPayment=99&notify_url=" + notify + "'>微信支付 ¥99</a>";
  };
  // The cleaning booking pays as the service's own pages do: its pay key posts the page's
  // form to its server (with the page's own query, which names the user), which answers
  // with a redirect to the payment address.
  fake.on("/v1/ixi/visit", [=](const RecordedRequest& r) {
    const QString uid = payerOf(r, QStringLiteral("ak"));
    if (uid.isEmpty()) return signInFirst();
    const QString id = orderOf(uid, QStringLiteral("2001"));
    const QString fields =
        "<section><label>清洗项目</label><select name='item'><option>空调清洗</option>"
        "<option>油烟机清洗</option><option>洗衣机清洗</option></select></section>" +
        contactFields();
    if (paid->contains("C" + id)) {
      return servicePageAnswer("家电清洗", fields + paySection(paid, "C" + id, "清洗费 ¥99", {}));
    }
    return servicePageAnswer(
        "家电清洗", "<form method='post' action='/v1/ixi/pay' onsubmit='return send(this)'>" +
                        fields +
                        paySection(paid, "C" + id, "清洗费 ¥99",
                                   "<input type='hidden' name='orderId' value='" + id +
                                       "'><button type='submit'>微信支付 ¥99</button>") +
                        "</form><script>function send(form){var why=bookingProblem();"
                        "if(why){showProblem(why);return false;}"
                        "form.action='/v1/ixi/pay'+location.search;return true;}</script>");
  });
  fake.on("/v1/ixi/pay", [=](const RecordedRequest& r) {
    // Only an order id of letters, digits and dashes goes into the address.
    static const QRegularExpression orderId(QStringLiteral("^[A-Za-z0-9-]{1,40}$"));
    const QString id = r.form(QStringLiteral("orderId"));
    if (r.method != "POST" || !orderId.match(id).hasMatch()) {
      return FakeAnswer::text(servicePage("支付失败", "<section><p>请求参数有误。</p></section>"),
                              400, "text/html; charset=utf-8");
    }
    const QString uid = askerOf(users.accounts, r).uid;
    if (uid.isEmpty()) return signInFirst();
    if (!kindOf(uid, "C" + id)) {
      return FakeAnswer::text(servicePage("支付失败", "<section><p>没有这个订单。</p></section>"),
                              404, "text/html; charset=utf-8");
    }
    const QString problem = formProblem([&](const QString& n) { return r.form(n); });
    if (!problem.isEmpty()) return bookingRefused(problem);
    users.records->payer = uid;
    return FakeAnswer::text(QByteArray(), 302)
        .withHeader("Location", (QStringLiteral("/order/apppay?orderId=") + id + "&orderNo=C" +
                                 id + "&totalPayment=99&notify_url=" + notify)
                                    .toUtf8());
  });
  // A cleaning order's detail, from the cleaning list: the user's own order only.
  fake.onPrefix("/app/order/detail/", [=](const RecordedRequest& r) {
    const QString uid = payerOf(r, QStringLiteral("accesstoken"));
    if (uid.isEmpty()) return signInFirst();
    const QString id = r.path.mid(QStringLiteral("/app/order/detail/").size());
    if (!kindOf(uid, "C" + id)) {
      return FakeAnswer::text(servicePage("订单详情", "<section><p>没有这个订单。</p></section>"),
                              404, "text/html; charset=utf-8");
    }
    const QString shown = id.toHtmlEscaped();
    return servicePageAnswer(
        "清洗订单", "<section><p>订单号：" + shown + "</p><p>服务：空调清洗</p><p>金额：¥99</p>" +
                        "<p>状态：" + statusOf(paid, "C" + id) + "</p></section>" +
                        paySection(paid, "C" + id, "¥99", cleaningPay(shown)));
  });
  // The order centre's detail: a paid booking of the user's shows paid; any other order
  // pays the user's own order-centre order.
  fake.on("/v1/orderinfo/detail-view", [=](const RecordedRequest& r) {
    const QString uid = payerOf(r, QStringLiteral("ak"));
    if (uid.isEmpty()) return signInFirst();
    const QString orderId = r.query("orderid");
    for (const QJsonObject& booking : users.records->bookings.value(uid)) {
      if (booking.value("orderid").toString() != orderId) continue;
      return servicePageAnswer(
          "订单详情", "<section><p>订单号：" + orderId.toHtmlEscaped() + "</p><p>服务：" +
                          booking.value("order_summary").toString().toHtmlEscaped() +
                          "</p><p class='paid'>状态：已支付</p></section>");
    }
    const QString id = orderOf(uid, QStringLiteral("M1"));
    return servicePageAnswer(
        "订单详情",
        "<section><p>订单号：" + orderId.toHtmlEscaped() + "</p><p>类型：" +
            r.query("order_type").toHtmlEscaped() + "</p></section>" +
            paySection(paid, "N" + id, "¥19.9", "<button onclick='pay()'>微信支付 ¥19.9</button>") +
            "<script>" + QString::fromUtf8(kPaidHereScript) +
            "function pay(){if(!window.NativeEnvironment){show('请在应用中打开');return;}"
            "NativeEnvironment.payOrder(0,JSON.stringify({orderId:'" +
            id + "',orderNo:'N" + id + "',totalPayment:'19.9'}));}</script>");
  });
}

// The installation service's orders of the sample user (its number 13800000000), as its
// order list and its progress pages show them.
QList<QJsonObject> sampleInstallOrders() {
  return {QJsonObject{{"orderResult", "AZ20160504001"},
                      {"serviceType", 1},
                      {"productNumber", 2},
                      {"appointment", "2016-05-04 09:00:00"},
                      {"orderStatus", 1},
                      {"customerName", "张三"},
                      {"customerPhone", "13800000000"},
                      {"customerDetailAddr", "科技园南路 1 号"}},
          QJsonObject{{"orderResult", "WX20160428002"},
                      {"serviceType", 2},
                      {"productNumber", 1},
                      {"appointment", "2016-04-28 14:00:00"},
                      {"orderStatus", 3},
                      {"customerName", "张三"},
                      {"customerPhone", "13800000000"}}};
}

// An installation order's status and service as its pages say them.
QString installStatusText(const QJsonObject& order) {
  static const char* const kTexts[] = {"已受理", "正在派工", "上门", "已完单"};
  const int status = order.value("orderStatus").toInt(-1);
  return status >= 0 && status < 4 ? QString::fromUtf8(kTexts[status]) : QString();
}
QString installServiceText(const QJsonObject& order) {
  return order.value("serviceType").toInt() == 2 ? QStringLiteral("维修") : QStringLiteral("安装");
}

// The installation service (its requests name the user by the id alone, unsigned): the
// booking form ("/azwx_v5/order/showOrderPage.do?uid="), which books an installation or a
// repair ("showOrderSuccessPage.do", refused as the form refuses it, 400 with what is
// wrong), the progress query by mobile number ("queryOrderPage.do?phone=": that number's
// bookings, newest first, and the sample orders for the sample user's number), an order's
// progress ("queryOrderStatusPage.do?phone=&orderid=", only with the number it was booked
// with) and the order list by user id ("getOrders.do?uid=": the user's bookings, newest
// first, and the sample user's sample orders). The bookings are kept with the users'
// records (UserRecords::installOrders).
void serveInstallationService(hc::fakes::WebServicesFake& fake, const KeptRecords& records) {
  fake.on("/azwx_v5/order/showOrderPage.do", [](const RecordedRequest& r) {
    return servicePageAnswer(
        "安装维修",
        "<form action='/azwx_v5/order/showOrderSuccessPage.do' onsubmit='return complete()'>"
        "<input type='hidden' name='uid' value=\"" +
            r.query("uid").toHtmlEscaped() +
            "\"><section><label>服务类型</label><select name='type'><option>安装</option>"
            "<option>维修</option></select></section>" +
            contactFields() +
            "<section><button type='submit'>提交预约</button></section></form>"
            "<script>function complete(){var why=bookingProblem();if(why)showProblem(why);"
            "return !why;}</script>");
  });
  fake.on("/azwx_v5/order/showOrderSuccessPage.do", [records](const RecordedRequest& r) {
    const QString type = r.query("type");
    QString problem = formProblem([&](const QString& n) { return r.query(n); });
    if (problem.isEmpty() && type != QStringLiteral("安装") && type != QStringLiteral("维修")) {
      problem = QStringLiteral("请选择服务类型");
    }
    if (!problem.isEmpty()) return bookingRefused(problem);
    const bool repair = type == QStringLiteral("维修");
    const QString number =
        (repair ? QStringLiteral("WX") : QStringLiteral("AZ")) + nowText("yyyyMMdd") +
        QStringLiteral("%1").arg(++records->installBooked, 4, 10, QLatin1Char('0'));
    const QString phone = mobileOf(r.query("phone"));
    records->installOrders.prepend(QJsonObject{{"orderResult", number},
                                               {"serviceType", repair ? 2 : 1},
                                               {"productNumber", 1},
                                               {"appointment", visitAt(r.query("slot"))},
                                               {"orderStatus", 0},
                                               {"customerName", r.query("fname").trimmed()},
                                               {"customerPhone", phone},
                                               {"customerDetailAddr", r.query("addr").trimmed()},
                                               {"uid", r.query("uid")}});
    while (records->installOrders.size() > UserRecords::kKeptInstallOrders) {
      records->installOrders.removeLast();
    }
    return servicePageAnswer(
        "预约成功", "<section><p>预约已提交，订单号 " + number +
                        "，师傅将在 24 小时内与您联系。</p>"
                        "<a class='button light' href='/azwx_v5/order/queryOrderPage.do?phone=" +
                        phone + "'>查询进度</a></section>");
  });
  // The orders booked with `phone` (a mobile number), newest first.
  const auto ordersOf = [records](const QString& phone) {
    QList<QJsonObject> orders;
    for (const QJsonObject& o : records->installOrders) {
      if (o.value("customerPhone").toString() == phone) orders.append(o);
    }
    for (const QJsonObject& o : sampleInstallOrders()) {
      if (o.value("customerPhone").toString() == phone) orders.append(o);
    }
    return orders;
  };
  const QString askForm =
      "<form action='/azwx_v5/order/queryOrderPage.do' onsubmit='return ask()'><section>"
      "<label>手机号码</label><input id='phone' name='phone' type='tel' maxlength='20'>"
      "<button type='submit'>查询</button></section></form>"
      "<script>function ask(){var ok=isMobile(document.getElementById('phone').value);"
      "if(!ok)show('" +
      QString::fromUtf8(kBadNumber) + "');return ok;}</script>";
  fake.on("/azwx_v5/order/queryOrderPage.do", [ordersOf, askForm](const RecordedRequest& r) {
    const QString asked = r.query("phone");
    if (asked.trimmed().isEmpty()) return servicePageAnswer("进度查询", askForm);
    const QString phone = mobileOf(asked);
    if (phone.isEmpty()) {
      return servicePageAnswer(
          "进度查询", "<section><p>" + QString::fromUtf8(kBadNumber) + "</p></section>" + askForm);
    }
    const QList<QJsonObject> orders = ordersOf(phone);
    if (orders.isEmpty()) {
      return servicePageAnswer("进度查询",
                               "<section><p>没有查到手机 " + phone + " 的订单。</p></section>");
    }
    QString list;
    for (const QJsonObject& o : orders) {
      const QString number = o.value("orderResult").toString();
      list += "<li><a href='/azwx_v5/order/queryOrderStatusPage.do?phone=" + phone +
              "&orderid=" + number + "'>" + installServiceText(o) + " · " + installStatusText(o) +
              "</a><br><small>订单号 " + number + " · 预约 " +
              o.value("appointment").toString().left(16).toHtmlEscaped() + "</small></li>";
    }
    return servicePageAnswer(
        "进度查询", "<section><p>手机 " + phone + " 的订单：</p><ul>" + list + "</ul></section>");
  });
  fake.on("/azwx_v5/order/queryOrderStatusPage.do", [ordersOf](const RecordedRequest& r) {
    const QString number = r.query("orderid");
    for (const QJsonObject& o : ordersOf(mobileOf(r.query("phone")))) {
      if (o.value("orderResult").toString() != number) continue;
      QString steps;
      for (int step = 0; step < 4; ++step) {
        QJsonObject at = o;
        at.insert("orderStatus", step);
        const bool now = step == o.value("orderStatus").toInt(-1);
        steps +=
            QStringLiteral("<li%1>%2</li>")
                .arg(now ? QStringLiteral(" style='color:#b6121a;font-weight:bold'") : QString(),
                     installStatusText(at));
      }
      return servicePageAnswer(
          "订单进度", "<section><p>订单号：" + number.toHtmlEscaped() + "</p><p>服务：" +
                          installServiceText(o) + "</p><p>联系人：" +
                          o.value("customerName").toString().toHtmlEscaped() + "</p><p>手机：" +
                          o.value("customerPhone").toString().toHtmlEscaped() + "</p><p>地址：" +
                          o.value("customerDetailAddr").toString().toHtmlEscaped() +
                          "</p><p>预约：" +
                          o.value("appointment").toString().left(16).toHtmlEscaped() + "</p><ul>" +
                          steps + "</ul></section>");
    }
    return FakeAnswer::text(servicePage("订单进度", "<section><p>没有查到这个订单。</p></section>"),
                            404, "text/html; charset=utf-8");
  });
  fake.on("/azwx_v5/order/getOrders.do", [records](const RecordedRequest& r) {
    const QString uid = r.query("uid");
    QJsonArray orders;
    for (QJsonObject o : records->installOrders) {
      if (uid.isEmpty() || o.take("uid").toString() != uid) continue;
      orders.append(o);
    }
    if (sampleUsers(uid)) {
      for (const QJsonObject& o : sampleInstallOrders()) orders.append(o);
    }
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", orders}});
  });
}

// The order centre's lists (its orders, the orders to rate and their rating), the invited
// friends, the followed stores and the red dots: each answers the user whose token the
// request carries, and a request without one is refused (the red dots: the news for
// everyone only).
void serveUserLists(hc::fakes::WebServicesFake& fake, const Users& users) {
  const auto& accounts = users.accounts;
  const KeptRecords records = users.records;
  fake.on("/v1/orderinfo/list", [&accounts, records](const RecordedRequest& r) {
    const Asker asker = askerOf(accounts, r);
    if (asker.uid.isEmpty()) return refusedAnswer(asker);
    QJsonArray orders;
    if (r.query(QStringLiteral("start")).toInt() == 0) {
      for (const QJsonObject& booking : records->bookings.value(asker.uid)) orders.append(booking);
    }
    if (sampleUsers(asker.uid) && r.query(QStringLiteral("start")).toInt() == 0) {
      const struct {
        int type;
        const char* id;
        const char* summary;
        const char* status;
        qint64 tick;
        const char* goods;
      } samples[] = {
          {1, "M1001", "积分兑换：电视遥控器", "已发货", 1462600000, nullptr},
          {2, "M1002", "晒单有礼", "已完成", 1462100000, nullptr},
          {3, "M1003", "油烟机清洗", "待上门", 1461900000, nullptr},
          {4, "M1004", "电视挂装", "已受理", 1461700000, nullptr},
          {5, "M1005", "冰箱维修", "正在派工", 1461500000, nullptr},
          {6, "M1006", "", "已签收", 1461300000, "红外遥控发射器"},
      };
      for (const auto& s : samples) {
        QJsonObject o{{"orderid", s.id},
                      {"bizid", QStringLiteral("biz-%1").arg(s.type)},
                      {"order_type", s.type},
                      {"order_status", s.status},
                      {"order_summary", s.summary},
                      {"order_tick", s.tick}};
        if (s.goods) o.insert("customer", QJsonObject{{"goods_name", s.goods}});
        orders.append(o);
      }
    }
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", orders}});
  });
  fake.on("/cgi-bin/ahorderinfo/list.cgi", [&accounts, records](const RecordedRequest& r) {
    const Asker asker = askerOf(accounts, r);
    if (asker.uid.isEmpty()) return refusedAnswer(asker);
    QJsonArray orders;
    if (sampleUsers(asker.uid)) {
      const QSet<QString> rated = records->rated.value(asker.uid);
      for (const auto& o : kRateable) {
        const bool done = o.rated || rated.contains(QLatin1String(o.serial));
        orders.append(QJsonObject{{"order_no", o.orderNo},
                                  {"serial_number", o.serial},
                                  {"engineer_name", QString::fromUtf8(o.engineer)},
                                  {"service_type_name", QString::fromUtf8(o.service)},
                                  {"appointment", o.appointment},
                                  {"is_evaluation", done ? "是" : "否"},
                                  {"category_type", QString::fromUtf8(o.category)}});
      }
    }
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", orders}});
  });
  // A rating of one of the user's own orders is kept; any other is refused as an order
  // the service does not have.
  fake.on("/cgi-bin/ahorderinfo/evaluation.cgi", [&accounts, records](const RecordedRequest& r) {
    const Asker asker = askerOf(accounts, r);
    if (asker.uid.isEmpty()) return refusedAnswer(asker);
    const QString serial = r.json().value("serial_number").toString();
    const bool own = sampleUsers(asker.uid) &&
                     std::any_of(std::begin(kRateable), std::end(kRateable),
                                 [&](const auto& o) { return serial == QLatin1String(o.serial); });
    if (!own) return FakeAnswer::json(QJsonObject{{"code", 404}});
    records->rated[asker.uid].insert(serial);
    return FakeAnswer::json(QJsonObject{{"code", 0}});
  });
  const QString base = fake.baseUrl();
  fake.on(hc::fakes::ActivityServicesFake::kFriendsPath,
          [&accounts, base](const RecordedRequest& r) {
            const Asker asker = askerOf(accounts, r);
            if (asker.uid.isEmpty()) return refusedAnswer(asker);
            return FakeAnswer::json(hc::fakes::ActivityServicesFake::friendsAnswer(
                base, r.query(QStringLiteral("page")).toInt(), sampleUsers(asker.uid)));
          });
  // The stores a user follows, newest first as the service lists them.
  fake.on("/v1/shop-follow/list", [&accounts, records, base](const RecordedRequest& r) {
    const Asker asker = askerOf(accounts, r);
    if (asker.uid.isEmpty()) return refusedAnswer(asker);
    QJsonArray shops;
    for (const QJsonObject& follow : records->follows.value(asker.uid)) {
      const QString code = follow.value("shop_code").toString();
      const std::optional<QJsonObject> info = storeInfo(base, code);
      if (!info) continue;
      shops.prepend(QJsonObject{{"shop_code", code},
                                {"shop_name", info->value("shop_name")},
                                {"follow_time", follow.value("follow_time")},
                                {"im_account", info->value("im_account")},
                                {"avatar", ""},
                                {"pics", QJsonArray()}});
    }
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"shops", shops}});
  });
  const auto follows = [records](const QString& uid, const QString& code) {
    const QList<QJsonObject> list = records->follows.value(uid);
    return std::any_of(list.cbegin(), list.cend(), [&](const QJsonObject& f) {
      return f.value("shop_code").toString() == code;
    });
  };
  fake.on("/v1/shop-follow/isfollow", [&accounts, follows](const RecordedRequest& r) {
    const Asker asker = askerOf(accounts, r);
    if (asker.uid.isEmpty()) return refusedAnswer(asker);
    return FakeAnswer::json(
        QJsonObject{{"code", 0}, {"is_friend", follows(asker.uid, r.query("shop_code")) ? 1 : 0}});
  });
  fake.on("/v1/shop-follow/follow", [&accounts, records, follows, base](const RecordedRequest& r) {
    const Asker asker = askerOf(accounts, r);
    if (asker.uid.isEmpty()) return refusedAnswer(asker);
    const QString code = r.query("shop_code");
    if (!storeInfo(base, code)) {
      return FakeAnswer::json(QJsonObject{{"code", 1}, {"msg", "no such store"}});
    }
    const QString action = r.query("action");
    if (action == QLatin1String("follow")) {
      if (!follows(asker.uid, code)) {
        records->follows[asker.uid].append(
            QJsonObject{{"shop_code", code}, {"follow_time", nowText("yyyy-MM-dd HH:mm:ss")}});
      }
    } else if (action == QLatin1String("cancel")) {
      records->follows[asker.uid].removeIf(
          [&](const QJsonObject& f) { return f.value("shop_code").toString() == code; });
    } else {
      return FakeAnswer::json(QJsonObject{{"code", 400}});
    }
    return FakeAnswer::json(QJsonObject{{"code", 0}});
  });
  // The community's news for everyone, the orders' news for the user with orders.
  fake.on("/v3/redpoint/query", [&accounts](const RecordedRequest& r) {
    const auto news = [](int type) {
      return QJsonObject{{"point_type", type}, {"insert_time", "2024-06-01 08:00:00"}};
    };
    QJsonArray data{news(1001)};
    if (sampleUsers(askerOf(accounts, r).uid)) data.append(news(1002));
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}});
  });
}

QJsonObject listsByUser(const QHash<QString, QList<QJsonObject>>& lists) {
  QJsonObject out;
  for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
    QJsonArray list;
    for (const QJsonObject& o : *it) list.append(o);
    out.insert(it.key(), list);
  }
  return out;
}

QHash<QString, QList<QJsonObject>> listsByUser(const QJsonObject& state) {
  QHash<QString, QList<QJsonObject>> out;
  for (auto it = state.begin(); it != state.end(); ++it) {
    QList<QJsonObject>& list = out[it.key()];
    for (const QJsonValue& v : it->toArray()) list.append(v.toObject());
  }
  return out;
}

}  // namespace

void UserRecords::seedSampleUser() {
  follows[QString::fromLatin1(hc::fakes::AccountServicesFake::kSampleUserId)] = {
      QJsonObject{{"shop_code", "local"}, {"follow_time", "2026-01-01 10:00:00"}}};
}

QJsonObject UserRecords::state() const {
  QJsonObject ratedState;
  for (auto it = rated.cbegin(); it != rated.cend(); ++it) {
    QStringList serials(it->cbegin(), it->cend());
    serials.sort();
    ratedState.insert(it.key(), QJsonArray::fromStringList(serials));
  }
  QJsonArray installState;
  for (const QJsonObject& o : installOrders) installState.append(o);
  return QJsonObject{{"follows", listsByUser(follows)},   {"rated", ratedState},
                     {"bookings", listsByUser(bookings)}, {"installOrders", installState},
                     {"installBooked", installBooked},    {"payer", payer}};
}

void UserRecords::restore(const QJsonObject& state) {
  // A file written before these were kept leaves what the stand-in starts with.
  if (state.contains("follows")) follows = listsByUser(state.value("follows").toObject());
  if (state.contains("bookings")) bookings = listsByUser(state.value("bookings").toObject());
  if (state.contains("installOrders")) {
    installOrders.clear();
    for (const QJsonValue& v : state.value("installOrders").toArray()) {
      installOrders.append(v.toObject());
    }
    installBooked = state.value("installBooked").toInteger(installOrders.size());
  }
  if (state.contains("payer")) payer = state.value("payer").toString();
  if (state.contains("rated")) {
    rated.clear();
    const QJsonObject ratedState = state.value("rated").toObject();
    for (auto it = ratedState.begin(); it != ratedState.end(); ++it) {
      for (const QJsonValue& v : it->toArray()) rated[it.key()].insert(v.toString());
    }
  }
}

void serveUsers(hc::fakes::WebServicesFake& fake, const hc::fakes::AccountServicesFake& accounts,
                const PaidOrders& paid, const KeptRecords& records) {
  const Users users{accounts, paid, records};
  serveBookingPages(fake, users);
  serveInstallationService(fake, records);
  serveUserLists(fake, users);
}

void linkPayments(hc::fakes::WeChatPayFake& pay, const PaidOrders& paid,
                  const KeptRecords& records, std::function<void(const QString&)> said) {
  pay.isPaid = [paid](const QString& number) { return paid->contains(number); };
  pay.mayPay = [records](const QString& number) {
    return kindOf(records->payer, number) != nullptr;
  };
  pay.onPrepaid = [paid, records, said](const QMap<QString, QString>& order) {
    const QString number = order.value("out_trade_no");
    if (number.isEmpty()) return;
    paid->insert(number);
    const QString uid = records->payer;
    const OrderKind* kind = kindOf(uid, number);
    // A paid booking joins the user's order-centre orders (the sample user's cleaning
    // order is on the cleaning list already).
    if (kind && kind->type != 0 && !(sampleUsers(uid) && kind->type == 3)) {
      records->bookings[uid].prepend(
          QJsonObject{{"orderid", number},
                      {"bizid", QStringLiteral("booking")},
                      {"order_type", kind->type},
                      {"order_status", QStringLiteral("已支付")},
                      {"order_summary", QString::fromUtf8(kind->summary)},
                      {"order_tick", platform::core::clock().nowMs() / 1000}});
    }
    if (said) said("paid " + number);
  };
}

}  // namespace hc::standin
