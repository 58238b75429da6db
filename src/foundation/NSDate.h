#pragma once
// Dates: a moment in seconds since 1970 with named formats, formatting and parsing
// (ICU patterns: "yyyy-MM-dd HH:mm:ss"), server time stamps of 10 and 13 digits,
// calendar questions, day arithmetic, a seven-field record and relative texts.
// "Now" and the device's time zone come from the platform clock; the device's locale is
// the default QLocale. The calendar is Gregorian, its week rules from that locale.
// Pure functions of their inputs and the clock: callable from any thread.

#include <QString>
#include <QTimeZone>
#include <compare>
#include <cstdint>
#include <optional>

class NSDate;

// Day, month, year, weekday, minute, hour, second, in this order.
struct TKDateInformation {
  qint64 day = 0;
  qint64 month = 0;
  qint64 year = 0;
  qint64 weekday = 0;
  qint64 minute = 0;
  qint64 hour = 0;
  qint64 second = 0;
  bool operator==(const TKDateInformation&) const = default;
};

// A formatter: pattern, locale and time zone. Made new for every use, as cheap values.
class NSDateFormatter {
 public:
  // Device locale and time zone, no pattern.
  NSDateFormatter();
  static NSDateFormatter dateFormatter();
  static NSDateFormatter dateFormatterWithFormat(const QString& format);
  // "yyyy-MM-dd HH:mm:ss".
  static NSDateFormatter defaultDateFormatter();

  QString dateFormat() const { return format_; }
  void setDateFormat(const QString& format) { format_ = format; }
  // An ICU / POSIX locale id such as "zh_CN" or "en_US".
  QString locale() const { return locale_; }
  void setLocale(const QString& locale) { locale_ = locale; }
  QTimeZone timeZone() const { return zone_; }
  void setTimeZone(const QTimeZone& zone) { zone_ = zone; }

  QString stringFromDate(const NSDate& date) const;
  // The whole text must match the pattern (strict); no value otherwise.
  std::optional<NSDate> dateFromString(const QString& text) const;

  // The device's locale id ("en_US"; the C locale reads as "en_US_POSIX").
  static QString deviceLocale();

 private:
  QString format_;
  QString locale_;
  QTimeZone zone_;
};

class NSDate {
 public:
  NSDate() = default;    // 1970-01-01 00:00:00 UTC
  static NSDate date();  // now
  static NSDate dateWithTimeIntervalSince1970(double seconds);
  double timeIntervalSince1970() const { return seconds_; }
  double timeIntervalSinceDate(const NSDate& other) const { return seconds_ - other.seconds_; }
  NSDate dateByAddingTimeInterval(double seconds) const;
  auto operator<=>(const NSDate&) const = default;

  // Named formats.
  static QString CNdateFormatString();      // "yyyy年MM月dd日"
  static QString dateFormatString();        // "yyyy-MM-dd"
  static QString simpleDateFormatString();  // "yyyyMMdd"
  static QString timeFormatString();        // "HH:mm:ss"
  static QString simpleTimeFormatString();  // "HH:mm"
  static QString timestampFormatString();   // "yyyy-MM-dd HH:mm:ss"
  static QString dbFormatString();          // the same as timestampFormatString

  // Formatting and parsing (device locale and time zone).
  QString stringWithFormat(const QString& format) const;
  static std::optional<NSDate> dateFromString_withFormat(const QString& text,
                                                         const QString& format);
  static QString stringFromDate_withFormat(const NSDate& date, const QString& format);
  QString dbString() const;
  static std::optional<NSDate> dateFromString(const QString& text);
  QString getGTMTimeString() const;
  // Formatted and parsed back: cut to the precision of the format.
  std::optional<NSDate> dateWithFormater(const QString& format) const;
  // Formatted, its first four characters (the year) replaced by the year minus 1911.
  QString dateToTW(const QString& format) const;

  // Server time stamps: 10 characters are seconds, 13 milliseconds; formatted in the
  // device's time zone with the locale "zh_CN". No value for a null text or any other
  // length (the variant with a format answers "" then).
  static std::optional<QString> transformDateWithTimeString(
      const QString& stamp);                                                 // yyyyMMddHHmmss
  static std::optional<QString> transformDateTime(const QString& stamp);     // yyyyMMdd
  static std::optional<QString> transformDateTimeTwo(const QString& stamp);  // yyyy-MM-dd
  static std::optional<QString> transformDayTime(const QString& stamp);      // dd
  static QString transformDateTime_withDateFormat(const QString& stamp, const QString& format);
  // Stamps as numbers: the first 10 characters of "%f" are seconds (fewer: 0).
  static QString putinTimeStamp(double stamp);              // "yyyy-MM-dd HH:mm:ss"
  static QString putinTimeYearToMinuteStamp(double stamp);  // "yyyy年MM月dd日 HH:mm"
  // "-" inserted at 4 and 7 into a text of 5 to 8 characters (where that index exists).
  static QString transformTofpDate(const QString& digits);
  static QString localTimeIntervalInAccurateMSEL();
  static QString localTimeIntervalInAccurateSecond();
  static QString localTimeIntervalInAccurateSecondWx();  // three decimals
  static int dateTimeHourNow();
  // "hh:mm:ss.cc".
  static QString timeStringFromInterval(double seconds);
  // Whole days since a "yyyy-MM-dd HH:mm:ss" moment when more than one; else -1 (also
  // for a text that does not parse).
  static qint64 intervalSinceNow(const QString& text);
  // "yyyy-MM-dd" of now plus the years, months and days.
  static QString getDate_month_day(int years, int months, int days);

  // Calendar questions (device time zone).
  bool compareToDate(const NSDate& date) const;  // later than `date`
  bool isEqualToDateIgnoringTime(const NSDate& date) const;
  bool isToday() const;
  bool isTomorrow() const;
  bool isYesterday() const;
  // Same week-of-month number and less than a week apart.
  bool isSameWeekAsDate(const NSDate& date) const;
  bool isThisWeek() const;
  bool isNextWeek() const;
  bool isLastWeek() const;
  bool isSameMonthAsDate(const NSDate& date) const;
  bool isThisMonth() const;
  bool isSameYearAsDate(const NSDate& date) const;
  bool isThisYear() const;
  bool isNextYear() const;
  bool isLastYear() const;
  bool isEarlierThanDate(const NSDate& date) const;
  bool isLaterThanDate(const NSDate& date) const;
  bool isInFuture() const;
  bool isInPast() const;

  NSDate dateByAddingDays(qint64 days) const;  // calendar days
  NSDate dateBySubtractingDays(qint64 days) const;
  NSDate dateAfterDay(int days) const;
  static NSDate dateWithDaysFromNow(qint64 days);
  static NSDate dateWithDaysBeforeNow(qint64 days);
  static NSDate dateTomorrow();
  static NSDate dateYesterday();

  quint64 getYear() const;
  quint64 getMonth() const;
  quint64 getDay() const;
  int getHour() const;
  int getMinute() const;
  int getSecond() const;
  int weekday() const;  // 1 Sunday … 7 Saturday
  NSDate beginningOfDay() const;
  // Now less the whole hours, minutes and seconds elapsed today.
  static NSDate midNight();
  // Calendar days from the receiver back to today (0 for today and the future).
  int daysBetweenNow() const;

  // The seven-field record (Gregorian).
  TKDateInformation dateInformation() const;
  TKDateInformation dateInformationWithTimeZone(const QTimeZone& zone) const;
  static NSDate dateFromDateInformation(const TKDateInformation& info);
  static NSDate dateFromDateInformation_timeZone(const TKDateInformation& info,
                                                 const QTimeZone& zone);
  // "month day year hour:minute:second", unpadded.
  static QString dateInformationDescriptionWithInformation(const TKDateInformation& info);

  // Relative texts: Chinese, days up to 3 then a date; Chinese down to seconds; English
  // display text ("at 3:05 PM", "on Monday", "on May 23, 2017").
  QString timesBetweenNow() const;
  QString getRelateTimeString() const;
  static QString stringForDisplayFromDate_prefixed(const NSDate& date, bool prefixed);
  static QString stringForDisplayFromDate(const NSDate& date);

 private:
  explicit NSDate(double seconds) : seconds_(seconds) {}
  double seconds_ = 0;
};
