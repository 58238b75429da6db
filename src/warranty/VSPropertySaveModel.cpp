/*
 * Registers the fields of the warranty records and works out two things for a card: the days of
 * warranty left and the full product code. The day counts start from texts: the purchase moment
 * goes through NSDate to a "yyyyMMdd" day, the years are read as a number, and the elapsed days
 * are subtracted with arithmetic that stops at the qint64 limits instead of wrapping. The two
 * counts follow different rules, so they can differ for one card. Nothing is cached: the fields
 * and the clock are read again on each call.
 */
#include "VSPropertySaveModel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "NSDate.h"
#include "VSJsonHelper.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

// The field names here pair with the accessors in the header, so a field is added or renamed in
// both places.
VS_DEFINE_MODEL(VSPropertySaveModel, VSBaseNeedSaveDataModel, vsText("gcode"), vsText("bxkid"),
                vsText("pinpai"), vsText("leixing"), vsText("product_img"), vsText("buy_date"),
                vsText("fapiao"), vsText("wy"), vsText("fullgcode"), vsText("usrid"),
                vsText("bxkuuid"), vsText("xinghao"), vsText("after_salephone"),
                vsText("buy_date_long"), vsText("YanBaoTime"), vsText("introduction"),
                vsText("manual"), vsText("rtime"), vsText("dev_vuid"), vsInteger("is_qrcode"))

VS_DEFINE_MODEL(VSCCInputModel, VSBaseDataModel, vsText("bxkid"), vsText("fullgcode"),
                vsText("token"), vsText("buy_date"), vsText("imgstr"), vsText("pinpai"),
                vsText("leixing"), vsText("xinghao"), vsText("gcode"), vsText("wy"),
                vsText("after_salephone"), vsText("dev_vuid"), vsInteger("is_qrcode"))

VS_DEFINE_MODEL(VSSanZevModel, VSBaseDataModel, vsText("fullgcode"), vsText("gcode"),
                vsText("leixing"), vsText("pinpai"), vsText("product_img"), vsText("wy"),
                vsText("xinghao"), vsText("after_salephone"))

VS_DEFINE_MODEL(VSUserDataInfo, VSBaseNeedSaveDataModel,
                vsList("userPropertyInfos", [] { return &VSPropertySaveModel::staticClass(); }),
                vsText("vs_ownerUserID"))

VS_DEFINE_MODEL(VSZBKContentModel, VSBaseNeedSaveDataModel, vsText("eK"), vsText("eV"))

VS_DEFINE_MODEL(VSSingleModel, VSBaseNeedSaveDataModel, vsText("xid", "_xid"), vsText("bid"),
                vsText("ma"), vsText("mac"), vsText("mkey"), vsText("tag"), vsText("uid"))

VSCCInputModel::VSCCInputModel() {
  setIs_qrcode(0);
  setDev_vuid(QStringLiteral(""));
}

namespace {

// 86,400,000; the product still fits an int, so it does not overflow before it is widened.
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

// The number at the start of a text (white space, sign, digits, fraction, exponent), as
// a decimal text is read; 0 when there is none.
double leadingNumber(const QString& text) {
  // Anchored at the start and ending at the first character that does not fit: "2.5年" gives 2.5,
  // ".5" gives 0.5, and "约2年" has no match. Static, so the pattern is built once.
  static const QRegularExpression number(
      QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const auto m = number.match(text);
  if (!m.hasMatch()) return 0;
  const double d = m.captured(0).trimmed().toDouble();
  // An exponent too large for a double, as in "1e999", gives infinity and counts as 0.
  return std::isfinite(d) ? d : 0;
}

// Midnight at the start of a "yyyyMMdd" day in the device's time zone, in milliseconds
// since 1970; 0 when the text is not such a day.
qint64 dayStartMs(const std::optional<QString>& day) {
  if (!day) return 0;
  // The whole text must fit the pattern and name a real day: "20230230" is invalid and gives 0,
  // which the caller then takes as the start of 1970.
  const QDate date = QDate::fromString(*day, QStringLiteral("yyyyMMdd"));
  if (!date.isValid()) return 0;
  return QDateTime(date, QTime(0, 0), platform::core::clock().timeZone()).toMSecsSinceEpoch();
}

qint64 saturatingSub(qint64 a, qint64 b) {
  qint64 out;
  // With b above 0 the result can only pass the lower limit, with b below 0 only the upper one, so
  // the sign of b picks the limit.
  if (__builtin_sub_overflow(a, b, &out))
    return b > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
  return out;
}

}  // namespace

QString VSPropertySaveModel::jdklocalTimeIntervalFromNow() const {
  return QString::number(platform::core::clock().nowMs());
}

// With wy "1", YanBaoTime "0.5" and a purchase day 10 days back, 1.5 * 365 = 547.5 is cut to 547
// and the result is 537. An empty buy_date_long starts the warranty now, so the full term is left;
// one that yields no valid day starts it in 1970, so a term of a few years has run out.
QString VSPropertySaveModel::JDKzhiBaoOverRemainder() const {
  const qint64 now = platform::core::clock().nowMs();
  const QString stamp = buy_date_long();
  const qint64 start = stamp.isEmpty() ? now : dayStartMs(NSDate::transformDateTime(stamp));
  // Rounds down for a purchase day in the future too: half a day ahead counts as -1 and adds a day
  // to the remainder.
  const qint64 elapsedDays =
      platform::core::json::integerPart(std::floor(double(now - start) / double(kDayMs)));
  // The terms are added before the rounding, so 1.5 and 0.5 years make 730 days, not 547 + 182 =
  // 729.
  const double years = leadingNumber(wy()) + leadingNumber(YanBaoTime());
  const qint64 days =
      saturatingSub(platform::core::json::integerPart(std::floor(years * 365)), elapsedDays);
  return QString::number(days < 1 ? 0 : days);
}

// Counts wy alone, without YanBaoTime, and takes off one more day: wy "1" with 10 days elapsed
// gives 365 - 10 - 1 = 354, so "354天". The result is not held at 0; a term that has run out gives
// a negative count.
QString VSPropertySaveModel::lastDays() const {
  const std::optional<QString> day = NSDate::transformDateTime(buy_date_long());
  qint64 elapsed;
  // The slices below need text after the four digits of the year; a shorter text is treated like a
  // missing one.
  if (day && day->size() > 4) {
    elapsed = NSDate::intervalSinceNow(
        QStringLiteral("%1-%2-%3 12:00:00").arg(day->mid(0, 4), day->mid(4, 2), day->mid(6, 2)));
  } else {
    // No purchase day: the moment counts as the start of 1970.
    const double d = double(platform::core::clock().nowMs() / 1000) / 86400.0;
    // Whole days since 1970. A clock no more than one day past that start gives -1, which cancels
    // the 1 taken off below.
    elapsed = d > 1 ? qint64(d) : -1;
  }
  qint64 years = VSJsonHelper::integerValue(QJsonValue(wy()));
  qint64 days;
  // 365 is positive, so the sign of years tells which limit an overflowing product passed.
  if (__builtin_mul_overflow(years, qint64(365), &days)) {
    days = years > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  days = saturatingSub(saturatingSub(days, elapsed), 1);
  return QString::number(days) + QStringLiteral("天");
}

// For example, "诺瓦", "空调" and "123" give "1" + "2" + "123" = "12123"; with an unknown brand the
// result is "2123", with no mark that a part is absent.
QString VSPropertySaveModel::vs_fullgcode(const QString& pinpai, const QString& leixing,
                                          const QString& gcode) {
  static const QHash<QString, QString> brands = {{QStringLiteral("德澜"), QStringLiteral("0")},
                                                 {QStringLiteral("诺瓦"), QStringLiteral("1")}};
  // "冰箱" and "冷柜" share "3", so the type name cannot be read back from the code alone.
  static const QHash<QString, QString> types = {{QStringLiteral("电视"), QStringLiteral("1")},
                                                {QStringLiteral("空调"), QStringLiteral("2")},
                                                {QStringLiteral("冰箱"), QStringLiteral("3")},
                                                {QStringLiteral("冷柜"), QStringLiteral("3")},
                                                {QStringLiteral("洗衣机"), QStringLiteral("4")},
                                                {QStringLiteral("机顶盒"), QStringLiteral("5")},
                                                {QStringLiteral("空气净化器"), QStringLiteral("6")},
                                                {QStringLiteral("净水机"), QStringLiteral("7")},
                                                {QStringLiteral("电暖炉"), QStringLiteral("8")},
                                                {QStringLiteral("监视器"), QStringLiteral("9")},
                                                {QStringLiteral("广告机"), QStringLiteral("A")},
                                                {QStringLiteral("电教"), QStringLiteral("B")},
                                                {QStringLiteral("液晶拼接"), QStringLiteral("C")}};
  return brands.value(pinpai) + types.value(leixing) + gcode;
}
