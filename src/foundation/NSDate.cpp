/*
 * Formats, parses, compares and shifts moments held as seconds since 1970, with ICU doing the
 * calendar work. Current time and device zone both come from the platform clock, so results follow
 * that clock. Text goes through NSDateFormatter, which builds an ICU formatter per call; calendar
 * fields go through calendar(), which builds a Gregorian calendar per call. ICU counts in
 * milliseconds and numbers months from 0, so conversions sit at these borders. Parsing answers an
 * empty optional on failure, while formatting answers a null string.
 */
#include "NSDate.h"

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QDateTime>
#include <QLocale>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/core/Json.h"
#include "platform/core/Clock.h"

namespace {

icu::UnicodeString toIcu(const QString& s) {
  return icu::UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

QTimeZone deviceZone() { return platform::core::clock().timeZone(); }

double nowSeconds() { return double(platform::core::clock().nowMs()) / 1000.0; }

// ICU's zone for a Qt zone: by its IANA id, else (fixed offsets such as "UTC+08:00") a
// zone with the same offset.
icu::TimeZone* icuZone(const QTimeZone& zone) {
  // The caller owns the result; the calendar's constructor and adoptTimeZone both take it over. An
  // invalid zone is treated as UTC.
  const QByteArray id = zone.isValid() ? zone.id() : QByteArray("UTC");
  icu::TimeZone* tz = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString()));
  if (*tz == icu::TimeZone::getUnknown()) {
    delete tz;
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(), QTimeZone::utc());
    // The offset is the one in force now, in seconds, while ICU wants milliseconds: "UTC+08:00"
    // gives 28800, passed as 28800000.
    const int offset = zone.isValid() ? zone.offsetFromUtc(now) : 0;
    tz = new icu::SimpleTimeZone(offset * 1000, icu::UnicodeString::fromUTF8(id.toStdString()));
  }
  return tz;
}

icu::Locale icuLocale(const QString& name) { return icu::Locale(name.toUtf8().constData()); }

// A Gregorian calendar in `zone` with the device locale's week rules, set to `date`.
std::unique_ptr<icu::GregorianCalendar> calendar(const QTimeZone& zone, double seconds) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(
      icuZone(zone), icuLocale(NSDateFormatter::deviceLocale()), status);
  cal->setTime(seconds * 1000.0, status);
  return cal;
}

int field(const icu::Calendar& cal, UCalendarDateFields f) {
  UErrorCode status = U_ZERO_ERROR;
  return cal.get(f, status);
}

double calTime(const icu::Calendar& cal) {
  UErrorCode status = U_ZERO_ERROR;
  return cal.getTime(status) / 1000.0;
}

int field(double seconds, UCalendarDateFields f) {
  return field(*calendar(deviceZone(), seconds), f);
}

// Steps through the calendar instead of adding 86400 seconds, so the clock time is kept where a
// change to or from summer time makes a day 23 or 25 hours long.
double addDays(double seconds, qint64 days) {
  auto cal = calendar(deviceZone(), seconds);
  UErrorCode status = U_ZERO_ERROR;
  // ICU adds at most 32 bits at a time.
  while (days != 0) {
    const qint64 step = qBound<qint64>(qint64(INT32_MIN), days, qint64(INT32_MAX));
    cal->add(UCAL_DATE, int32_t(step), status);
    days -= step;
  }
  return calTime(*cal);
}

// Reads a leading integer as a text's longLong value would: blanks skipped, an optional
// sign, digits up to the first other character; 0 when none; saturates.
qint64 leadingInteger(QStringView s, qint64 lo, qint64 hi) {
  qsizetype i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
    negative = s[i] == QLatin1Char('-');
    ++i;
  }
  qint64 v = 0;
  for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) {
    const int d = s[i].unicode() - '0';
    // Tested before multiplying, so the product stays within hi: with hi 2147483647 and v
    // 214748364, a next digit 7 is taken (limit 214748364) and 8 returns hi (limit 214748363).
    if (!negative && v > (hi - d) / 10) return hi;
    if (negative && -v < (lo + d) / 10) return lo;
    v = v * 10 + d;
  }
  return negative ? -v : v;
}

std::optional<NSDate> momentOfStamp(const QString& stamp) {
  if (stamp.isNull()) return std::nullopt;
  // The text's length chooses the unit: 10 characters are seconds, 13 are milliseconds.
  // "1700000000123" is divided to 1700000000, dropping the fraction; other lengths have no moment.
  const qint64 value = leadingInteger(stamp, LLONG_MIN, LLONG_MAX);
  if (stamp.size() == 10) return NSDate::dateWithTimeIntervalSince1970(double(value));
  if (stamp.size() == 13) return NSDate::dateWithTimeIntervalSince1970(double(value / 1000));
  return std::nullopt;
}

std::optional<QString> formatStamp(const QString& stamp, const QString& format) {
  const auto moment = momentOfStamp(stamp);
  if (!moment) return std::nullopt;
  NSDateFormatter f = NSDateFormatter::dateFormatterWithFormat(format);
  // Fixed, so month and weekday names do not follow the device; stringWithFormat uses the device
  // locale instead.
  f.setLocale(QStringLiteral("zh_CN"));
  return f.stringFromDate(*moment);
}

QString formatNumberStamp(double stamp, const QString& format) {
  // %f adds a point and six decimals, and the first ten characters are read. 1700000000123 gives
  // "1700000000", so milliseconds work as seconds do; 123 prints as "123.000000" and gives 123; 12
  // prints nine characters and falls to 0, the start of 1970 in UTC.
  const QString printed = QString::asprintf("%f", stamp);
  const qint64 seconds =
      printed.size() < 10 ? 0 : leadingInteger(QStringView(printed).left(10), INT_MIN, INT_MAX);
  return NSDate::dateWithTimeIntervalSince1970(double(seconds)).stringWithFormat(format);
}

// Whole seconds from `date` to now, truncated towards zero.
qint64 secondsUntilNow(const NSDate& date) {
  return platform::core::json::integerPart(nowSeconds() - date.timeIntervalSince1970());
}

}  // namespace

// ---- NSDateFormatter ------------------------------------------------------------

NSDateFormatter::NSDateFormatter() : locale_(deviceLocale()), zone_(deviceZone()) {}

NSDateFormatter NSDateFormatter::dateFormatter() { return NSDateFormatter(); }

NSDateFormatter NSDateFormatter::dateFormatterWithFormat(const QString& format) {
  NSDateFormatter f;
  f.setDateFormat(format);
  return f;
}

NSDateFormatter NSDateFormatter::defaultDateFormatter() {
  return dateFormatterWithFormat(NSDate::timestampFormatString());
}

QString NSDateFormatter::deviceLocale() {
  const QLocale locale;
  // Qt's C locale is mapped to ICU's name for plain POSIX English; other names, such as "zh_CN",
  // pass as they are.
  return locale.language() == QLocale::C ? QStringLiteral("en_US_POSIX") : locale.name();
}

QString NSDateFormatter::stringFromDate(const NSDate& date) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat f(toIcu(format_), icuLocale(locale_), status);
  if (U_FAILURE(status)) return QString();
  f.adoptTimeZone(icuZone(zone_));
  icu::UnicodeString out;
  f.format(date.timeIntervalSince1970() * 1000.0, out);
  return fromIcu(out);
}

std::optional<NSDate> NSDateFormatter::dateFromString(const QString& text) const {
  if (text.isNull()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat f(toIcu(format_), icuLocale(locale_), status);
  if (U_FAILURE(status)) return std::nullopt;
  f.adoptTimeZone(icuZone(zone_));
  // Strict, so a date such as 2024-02-30 is refused instead of rolling into March.
  f.setLenient(false);
  const icu::UnicodeString input = toIcu(text);
  icu::ParsePosition pos(0);
  const UDate ms = f.parse(input, pos);
  // The whole text must be used up: with "yyyy-MM-dd", "2024-01-05 x" stops at position 10 of 12
  // and is refused.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
  return NSDate::dateWithTimeIntervalSince1970(ms / 1000.0);
}

// ---- NSDate -----------------------------------------------------------------------

NSDate NSDate::date() { return NSDate(nowSeconds()); }
NSDate NSDate::dateWithTimeIntervalSince1970(double seconds) { return NSDate(seconds); }
NSDate NSDate::dateByAddingTimeInterval(double seconds) const { return NSDate(seconds_ + seconds); }

// Letter case matters in these patterns: MM is the month and mm the minute, and HH counts hours 00
// to 23.
QString NSDate::CNdateFormatString() { return QStringLiteral("yyyy年MM月dd日"); }
QString NSDate::dateFormatString() { return QStringLiteral("yyyy-MM-dd"); }
QString NSDate::simpleDateFormatString() { return QStringLiteral("yyyyMMdd"); }
QString NSDate::timeFormatString() { return QStringLiteral("HH:mm:ss"); }
QString NSDate::simpleTimeFormatString() { return QStringLiteral("HH:mm"); }
QString NSDate::timestampFormatString() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
QString NSDate::dbFormatString() { return timestampFormatString(); }

QString NSDate::stringWithFormat(const QString& format) const {
  return NSDateFormatter::dateFormatterWithFormat(format).stringFromDate(*this);
}

std::optional<NSDate> NSDate::dateFromString_withFormat(const QString& text,
                                                        const QString& format) {
  return NSDateFormatter::dateFormatterWithFormat(format).dateFromString(text);
}

QString NSDate::stringFromDate_withFormat(const NSDate& date, const QString& format) {
  return date.stringWithFormat(format);
}

QString NSDate::dbString() const { return stringWithFormat(timestampFormatString()); }

std::optional<NSDate> NSDate::dateFromString(const QString& text) {
  return dateFromString_withFormat(text, timestampFormatString());
}

QString NSDate::getGTMTimeString() const { return stringWithFormat(timeFormatString()); }

// Writing and reading back with one format drops what the format leaves out: "yyyy-MM-dd" turns
// 15:30 into midnight of that day, and "HH:mm" keeps the time but moves it to 1 January 1970.
std::optional<NSDate> NSDate::dateWithFormater(const QString& format) const {
  return dateFromString_withFormat(stringWithFormat(format), format);
}

// Swaps the first four characters for the year less 1911, so the format must begin with a
// four-digit year: "2024-05-01" becomes "113-05-01". The signed cast lets years before 1911 go
// negative instead of wrapping.
QString NSDate::dateToTW(const QString& format) const {
  QString text = stringWithFormat(format);
  if (text.size() < 4) return text;
  return text.replace(0, 4, QString::number(qint64(getYear()) - 1911));
}

std::optional<QString> NSDate::transformDateWithTimeString(const QString& stamp) {
  return formatStamp(stamp, QStringLiteral("yyyyMMddHHmmss"));
}
std::optional<QString> NSDate::transformDateTime(const QString& stamp) {
  return formatStamp(stamp, simpleDateFormatString());
}
std::optional<QString> NSDate::transformDateTimeTwo(const QString& stamp) {
  return formatStamp(stamp, dateFormatString());
}
std::optional<QString> NSDate::transformDayTime(const QString& stamp) {
  return formatStamp(stamp, QStringLiteral("dd"));
}
// Unlike its siblings, turns a stamp of unfit length or a null one into an empty, non-null string.
QString NSDate::transformDateTime_withDateFormat(const QString& stamp, const QString& format) {
  return formatStamp(stamp, format).value_or(QString(QLatin1String("")));
}

QString NSDate::putinTimeStamp(double stamp) {
  return formatNumberStamp(stamp, timestampFormatString());
}
QString NSDate::putinTimeYearToMinuteStamp(double stamp) {
  return formatNumberStamp(stamp, QStringLiteral("yyyy年MM月dd日 HH:mm"));
}

// Lengths 5 to 8 get hyphens: "20240501" becomes "2024-0501" and then "2024-05-01", the second
// position counting the hyphen just added. Longer and shorter texts come back unchanged.
QString NSDate::transformTofpDate(const QString& digits) {
  if (digits.isNull()) return QString();
  QString text = digits;
  if (text.size() >= 5 && text.size() <= 8) {
    text.insert(4, QLatin1Char('-'));
    // A five-character text has no index 7 after the first insert.
    if (text.size() >= 7) text.insert(7, QLatin1Char('-'));
  }
  return text;
}

QString NSDate::localTimeIntervalInAccurateMSEL() {
  return QString::number(quint64(platform::core::clock().nowMs()));
}
QString NSDate::localTimeIntervalInAccurateSecond() {
  return QString::number(quint64(platform::core::clock().nowMs() / 1000));
}
QString NSDate::localTimeIntervalInAccurateSecondWx() {
  return QString::asprintf("%.03f", nowSeconds());
}

int NSDate::dateTimeHourNow() { return date().stringWithFormat(QStringLiteral("HH")).toInt(); }

// For 3725.5 the whole seconds are 3725 and the hundredths 372550 % 100 = 50, giving
// "01:02:05.50". Hours do not wrap at 24, so 100 hours show as "100:00:00.00".
QString NSDate::timeStringFromInterval(double seconds) {
  const qint64 s = platform::core::json::integerPart(seconds);
  const qint64 hundredths = platform::core::json::integerPart(seconds * 100) % 100;
  return QString::asprintf("%02lld:%02lld:%02lld.%02lld", qlonglong(s / 3600),
                           qlonglong((s / 60) % 60), qlonglong(s % 60), qlonglong(hundredths));
}

// Whole days since the given timestamp, or -1 when it cannot be read, lies ahead, or is at most
// one day old.
qint64 NSDate::intervalSinceNow(const QString& text) {
  const auto moment = dateFromString(text);
  if (!moment) return -1;
  const double d = (nowSeconds() - moment->seconds_) / 86400.0;
  if (!(d > 1)) return -1;
  // Cuts the point and six decimals: 2.75 prints as "2.750000" and leaves 2. Since printing
  // rounds, 2.9999999 gives 3.
  QString printed = QString::asprintf("%f", d);
  printed.chop(7);
  return printed.toLongLong();
}

QString NSDate::getDate_month_day(int years, int months, int days) {
  auto cal = calendar(deviceZone(), nowSeconds());
  UErrorCode status = U_ZERO_ERROR;
  // Year, then month, then days: ICU pins a day the new month lacks, so 31 January 2024 plus one
  // month and one day passes 29 February and ends on 1 March.
  cal->add(UCAL_YEAR, years, status);
  cal->add(UCAL_MONTH, months, status);
  cal->add(UCAL_DATE, days, status);
  NSDateFormatter f = NSDateFormatter::dateFormatterWithFormat(dateFormatString());
  // The zone is asked for by a name that may not exist; then the device's stays.
  const QTimeZone beijing(QByteArrayLiteral("Asia/beijing"));
  if (beijing.isValid()) f.setTimeZone(beijing);
  return f.stringFromDate(NSDate(calTime(*cal)));
}

bool NSDate::compareToDate(const NSDate& date) const { return seconds_ > date.seconds_; }

bool NSDate::isEqualToDateIgnoringTime(const NSDate& date) const {
  return getYear() == date.getYear() && getMonth() == date.getMonth() && getDay() == date.getDay();
}
bool NSDate::isToday() const { return isEqualToDateIgnoringTime(date()); }
bool NSDate::isTomorrow() const { return isEqualToDateIgnoringTime(dateTomorrow()); }
bool NSDate::isYesterday() const { return isEqualToDateIgnoringTime(dateYesterday()); }

bool NSDate::isSameWeekAsDate(const NSDate& date) const {
  // Week numbers repeat from month to month and follow the device locale's first weekday; the
  // limit of 604800 seconds, seven days, rules out the same week number in another month.
  if (field(seconds_, UCAL_WEEK_OF_MONTH) != field(date.seconds_, UCAL_WEEK_OF_MONTH)) {
    return false;
  }
  return std::fabs(timeIntervalSinceDate(date)) < 604800;
}
bool NSDate::isThisWeek() const { return isSameWeekAsDate(date()); }
bool NSDate::isNextWeek() const { return isSameWeekAsDate(NSDate(nowSeconds() + 604800)); }
bool NSDate::isLastWeek() const { return isSameWeekAsDate(NSDate(nowSeconds() - 604800)); }

bool NSDate::isSameMonthAsDate(const NSDate& date) const {
  return getMonth() == date.getMonth() && getYear() == date.getYear();
}
bool NSDate::isThisMonth() const { return isSameMonthAsDate(date()); }
bool NSDate::isSameYearAsDate(const NSDate& date) const { return getYear() == date.getYear(); }
bool NSDate::isThisYear() const { return isSameYearAsDate(date()); }
bool NSDate::isNextYear() const { return getYear() == date().getYear() + 1; }
bool NSDate::isLastYear() const { return date().getYear() == getYear() + 1; }
bool NSDate::isEarlierThanDate(const NSDate& date) const { return seconds_ < date.seconds_; }
bool NSDate::isLaterThanDate(const NSDate& date) const { return seconds_ > date.seconds_; }
bool NSDate::isInFuture() const { return isLaterThanDate(date()); }
bool NSDate::isInPast() const { return isEarlierThanDate(date()); }

NSDate NSDate::dateByAddingDays(qint64 days) const { return NSDate(addDays(seconds_, days)); }
NSDate NSDate::dateBySubtractingDays(qint64 days) const { return dateByAddingDays(-days); }
NSDate NSDate::dateAfterDay(int days) const { return dateByAddingDays(days); }
NSDate NSDate::dateWithDaysFromNow(qint64 days) { return date().dateByAddingDays(days); }
NSDate NSDate::dateWithDaysBeforeNow(qint64 days) { return date().dateByAddingDays(-days); }
NSDate NSDate::dateTomorrow() { return dateWithDaysFromNow(1); }
NSDate NSDate::dateYesterday() { return dateWithDaysBeforeNow(1); }

quint64 NSDate::getYear() const { return quint64(field(seconds_, UCAL_YEAR)); }
quint64 NSDate::getMonth() const { return quint64(field(seconds_, UCAL_MONTH) + 1); }
quint64 NSDate::getDay() const { return quint64(field(seconds_, UCAL_DATE)); }
int NSDate::getHour() const { return field(seconds_, UCAL_HOUR_OF_DAY); }
int NSDate::getMinute() const { return field(seconds_, UCAL_MINUTE); }
int NSDate::getSecond() const { return field(seconds_, UCAL_SECOND); }
// ICU counts from Sunday as 1 to Saturday as 7.
int NSDate::weekday() const { return field(seconds_, UCAL_DAY_OF_WEEK); }

NSDate NSDate::beginningOfDay() const {
  auto cal = calendar(deviceZone(), seconds_);
  const int y = field(*cal, UCAL_YEAR), m = field(*cal, UCAL_MONTH), d = field(*cal, UCAL_DATE);
  // Fields are read before the clear, which also drops the milliseconds that set() would leave.
  // The month goes back in ICU's own numbering, so it needs no correction.
  cal->clear();
  cal->set(y, m, d, 0, 0, 0);
  return NSDate(calTime(*cal));
}

NSDate NSDate::midNight() {
  // Read once, so the fields and the moment they are taken from belong together; at 10:20:30 the
  // subtraction is 37230 seconds.
  const NSDate now = date();
  return NSDate(now.seconds_ - (now.getHour() * 3600.0 + now.getMinute() * 60.0 + now.getSecond()));
}

// Counts the midnights passed since this date: c is the time elapsed today, and what exceeds it is
// rounded up to days. At 10:00, yesterday 23:00 gives t 39600, c 36000, and 3600 / 86400 rounds up
// to 1. Earlier today and the future give 0.
int NSDate::daysBetweenNow() const {
  const qint64 t = secondsUntilNow(*this);
  const NSDate now = date();
  const qint64 c = now.getHour() * 3600 + now.getMinute() * 60 + now.getSecond();
  if (t < 1 || t < c) return 0;
  return int(std::ceil(float(t - c) / 86400.0f));
}

TKDateInformation NSDate::dateInformation() const {
  return dateInformationWithTimeZone(deviceZone());
}

TKDateInformation NSDate::dateInformationWithTimeZone(const QTimeZone& zone) const {
  auto cal = calendar(zone, seconds_);
  TKDateInformation info;
  info.day = field(*cal, UCAL_DATE);
  info.month = field(*cal, UCAL_MONTH) + 1;
  info.year = field(*cal, UCAL_YEAR);
  info.weekday = field(*cal, UCAL_DAY_OF_WEEK);
  info.minute = field(*cal, UCAL_MINUTE);
  info.hour = field(*cal, UCAL_HOUR_OF_DAY);
  info.second = field(*cal, UCAL_SECOND);
  return info;
}

NSDate NSDate::dateFromDateInformation(const TKDateInformation& info) {
  return dateFromDateInformation_timeZone(info, deviceZone());
}

NSDate NSDate::dateFromDateInformation_timeZone(const TKDateInformation& info,
                                                const QTimeZone& zone) {
  auto cal = calendar(zone, 0);
  cal->clear();
  // The calendar is lenient by default, so month 13 rolls into January of the next year;
  // info.weekday is not used.
  cal->set(int32_t(info.year), int32_t(info.month - 1), int32_t(info.day), int32_t(info.hour),
           int32_t(info.minute), int32_t(info.second));
  return NSDate(calTime(*cal));
}

QString NSDate::dateInformationDescriptionWithInformation(const TKDateInformation& info) {
  // No zero padding, month first: 5 January 2024, 09:03:00 gives "1 5 2024 9:3:0".
  return QString::asprintf("%lld %lld %lld %lld:%lld:%lld", info.month, info.day, info.year,
                           info.hour, info.minute, info.second);
}

QString NSDate::timesBetweenNow() const {
  const qint32 t = qint32(secondsUntilNow(*this));
  if (t < 60) return QStringLiteral("刚刚");
  if (t < 3600) return QString::asprintf("%d分钟前", t / 60);
  if (t < 86400) return QString::asprintf("%d小时前", t / 3600);
  // The limits are 4 days here and 366 days below; division truncates, so 172799 seconds still
  // read as 1 day.
  if (t < 345600) return QString::asprintf("%d天前", t / 86400);
  if (t < 31622400) return stringWithFormat(QStringLiteral("M-dd hh:mm"));
  return stringWithFormat(QStringLiteral("yy-M-dd hh:mm"));
}

// Tests the largest unit first, so 90000 seconds read as 1 day, not 25 hours. Below 6 seconds,
// future dates included, the text is fixed at 5 seconds.
QString NSDate::getRelateTimeString() const {
  const qint64 t = secondsUntilNow(*this);
  if (t >= 86400) return QString::asprintf("%lld天前", t / 86400);
  if (t >= 3600) return QString::asprintf("%lld小时前", t / 3600);
  if (t >= 60) return QString::asprintf("%lld分钟前", t / 60);
  if (t >= 6) return QString::asprintf("%lld秒前", t);
  return QString::asprintf("%d秒前", 5);
}

QString NSDate::stringForDisplayFromDate_prefixed(const NSDate& date, bool prefixed) {
  const NSDate now = NSDate::date();
  const NSDate midnight = now.beginningOfDay();
  const NSDate weekAgo = now.dateByAddingDays(-7);
  QString format;
  // Today shows the time, and so does a later date. Midnight itself is not above the bound and
  // falls to the weekday form.
  if (date.seconds_ > midnight.seconds_) {
    // Single quotes mark literal text in ICU patterns; unquoted, "at" would be read as pattern
    // letters.
    format = prefixed ? QStringLiteral("'at' h:mm a") : QStringLiteral("h:mm a");
  } else {
    if (date.seconds_ > weekAgo.seconds_) {
      format = QStringLiteral("EEEE");
    } else if (date.getYear() < now.getYear()) {
      format = QStringLiteral("MMM d, yyyy");
    } else {
      format = QStringLiteral("MMM d");
    }
    if (prefixed) format.prepend(QStringLiteral("'on' "));
  }
  return date.stringWithFormat(format);
}

QString NSDate::stringForDisplayFromDate(const NSDate& date) {
  return stringForDisplayFromDate_prefixed(date, false);
}
