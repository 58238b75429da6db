#include "CLMoment.h"

#include <QJsonValue>
#include <cmath>

#include "platform/net/HttpWriters.h"

namespace {

// A text field: strings as they are, numbers in their text form, anything else none.
QString momentTextOf(const QJsonValue& v) {
  // A text, even an empty one, is a value: never the null text of a missing key.
  if (v.isString()) return v.toString().isNull() ? QStringLiteral("") : v.toString();
  if (v.isDouble() || v.isBool()) return platform::net::scalarText(v);
  return QString();
}

// The integer value of a number or of a text that starts with one; 0 otherwise.
qint64 integerOf(const QJsonValue& v) {
  if (v.isDouble()) {
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return 0;
    return static_cast<qint64>(std::trunc(d));
  }
  if (v.isBool()) return v.toBool() ? 1 : 0;
  if (!v.isString()) return 0;
  const QString t = v.toString().trimmed();
  qsizetype end = 0;
  if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) ++end;
  const qsizetype digits = end;
  while (end < t.size() && end - digits < 18 && t[end] >= u'0' && t[end] <= u'9') ++end;
  if (end == digits) return 0;
  return t.left(end).toLongLong();
}

}  // namespace

std::shared_ptr<CLMoment> CLMoment::
    initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
        const QString& aid, const QString& category, const QString& title, const QString& subtitle,
        const QString& abstract, const QString& img_url, const QString& video_url,
        const QString& date, const QString& article_url, qint64 good, qint64 read, qint64 share) {
  auto m = std::make_shared<CLMoment>();
  m->aid_ = aid;
  m->category_ = category;
  m->title_ = title;
  m->subtitle_ = subtitle;
  m->abstract_ = abstract;
  m->img_url_ = img_url;
  m->video_url_ = video_url;
  m->date_ = date;
  m->article_url_ = article_url;
  m->good_ = good;
  m->read_ = read;
  m->share_ = share;
  return m;
}

std::shared_ptr<CLMoment> CLMoment::fromArticle(const QJsonObject& a) {
  return initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
      momentTextOf(a.value("aid")), momentTextOf(a.value("category")),
      momentTextOf(a.value("title")), momentTextOf(a.value("subtitle")),
      momentTextOf(a.value("abstract")), momentTextOf(a.value("img_url")),
      momentTextOf(a.value("video_url")), momentTextOf(a.value("datetime")),
      momentTextOf(a.value("article_url")), integerOf(a.value("good")), integerOf(a.value("read")),
      integerOf(a.value("share")));
}

qint64 CLMoment::aidValue() const { return integerOf(QJsonValue(aid_)); }
