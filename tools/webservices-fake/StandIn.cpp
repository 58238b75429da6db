#include "StandIn.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

#include "ContentServicesFake.h"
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

QByteArray posterPng(const QString& name) {
  const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
  const int hue = ((quint8(digest[0]) << 8) | quint8(digest[1])) % 360;
  QImage image(300, 420, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 420);
  g.setColorAt(0, QColor::fromHsv(hue, 150, 230));
  g.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 220, 90));
  p.fillRect(image.rect(), g);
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
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

void serve(hc::fakes::WebServicesFake& fake) {
  const QString base = fake.baseUrl();
  const auto& settings = platform::core::Settings::shared();
  hc::fakes::serveContentScript(fake, voiceAnswer);
  hc::fakes::serveCatalogue(fake, settings.string("keys.contentServiceId"), base);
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
                                  "</h1><video id='v' controls poster='" + poster +
                                  "'></video><p>A film of the local stand-in.</p>"),
        200, "text/html; charset=utf-8");
  });
}

}  // namespace hc::standin
