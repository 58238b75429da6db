/*
 * Exercises a date class against a test clock whose time and zone the tests control, so results
 * don't depend on the machine running them. The fixture turns wall-clock fields into instants in a
 * fixed UTC+8 zone, and a test that needs a "now" sets it before calling methods that measure from
 * the present. Expected values sit mainly in tables, chosen on both sides of a boundary: midnight,
 * a month end, a leap day, a clock change, or the second where a text switches unit. Formatting
 * and parsing are checked against each other through the same sample date.
 */
#include "NSDate.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "TestSupport.h"

namespace {

// The fixture's helpers build dates in this zone even when a test has switched the clock to
// another one.
const QTimeZone kShanghai("Asia/Shanghai");

// A device at UTC+8 with an English locale and a fixed clock.
class NSDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default locale is process-wide, so it is saved here and put back in TearDown. The
    // clock's zone needs no such step within this fixture, because SetUp sets it again before each
    // test.
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    hc::test::clock().setTimeZone(kShanghai);
  }
  void TearDown() override { QLocale::setDefault(savedLocale_); }

  static qint64 localMs(int y, int mo, int d, int h = 0, int mi = 0, int s = 0,
                        const QTimeZone& zone = kShanghai) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone).toMSecsSinceEpoch();
  }
  static NSDate local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // Dividing by 1000.0 rather than 1000 keeps the arithmetic in floating point, as the interval
    // is in seconds.
    return NSDate::dateWithTimeIntervalSince1970(localMs(y, mo, d, h, mi, s) / 1000.0);
  }
  static void setNow(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    hc::test::clock().setNowMs(localMs(y, mo, d, h, mi, s));
  }
  // Counts back from the clock's present, so setNow must come first; a negative argument gives a
  // date in the future.
  static NSDate secondsAgo(double s) { return NSDate::date().dateByAddingTimeInterval(-s); }

 private:
  QLocale savedLocale_;
};

}  // namespace

TEST_F(NSDateTest, ServerStampsOfTenAndThirteenDigits) {
  struct Case {
    QString stamp;
    std::optional<QString> day;  // transformDateTime
  };
  const std::vector<Case> cases = {
      {"1526947200", "20180522"},     {"1526947200999", "20180522"},  // milliseconds, remainder
                                                                      // dropped
      {"1526918400", "20180522"},                                     // 16:00 UTC the day before
      {"152694720099", std::nullopt}, {"15269472", std::nullopt},    {QString(), std::nullopt},
  };
  // A named zone and a plain eight-hour offset must give the same days, so the results can't hinge
  // on the zone having a region name.
  for (const QTimeZone& zone : {kShanghai, QTimeZone(8 * 3600)}) {
    hc::test::clock().setTimeZone(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.stamp.toStdString() + " in " + zone.id().toStdString());
      EXPECT_EQ(NSDate::transformDateTime(c.stamp), c.day);
      // Where the plain call gives no value, the variant with a format gives an empty string.
      // QString treats null and empty as equal, so the next check is needed to prove that the
      // result is not null.
      EXPECT_EQ(NSDate::transformDateTime_withDateFormat(c.stamp, "yyyyMMdd"), c.day.value_or(""));
      EXPECT_FALSE(NSDate::transformDateTime_withDateFormat(c.stamp, "yyyyMMdd").isNull());
    }
  }
  EXPECT_EQ(NSDate::transformDateTimeTwo("1526947200"), "2018-05-22");
  EXPECT_EQ(NSDate::transformDayTime("1526947200999"), "22");
  EXPECT_EQ(NSDate::transformDateWithTimeString("1526947200"), "20180522080000");
  // The stamp is 16:00 UTC on 21 May. At UTC+8 that is already midnight on 22 May, so switching
  // the clock to UTC moves the day back by one.
  hc::test::clock().setTimeZone(QTimeZone::utc());
  EXPECT_EQ(NSDate::transformDateTime("1526918400"), "20180521");
}

TEST_F(NSDateTest, NumericStampsReadTheirFirstTenCharacters) {
  // The number is first written out with six decimals. 1526947200123 becomes
  // "1526947200123.000000", whose first ten characters are the seconds; 123 gives exactly ten
  // characters, so 123 s or 2 min 3 s past 08:00. "-5.000000" has nine and counts as 0.
  const std::vector<std::pair<double, QString>> cases = {
      {1526947200123.0, "2018-05-22 08:00:00"},
      {1526947200.0, "2018-05-22 08:00:00"},
      {123.0, "1970-01-01 08:02:03"},  // "123.000000" is 10 characters
      {0.5, "1970-01-01 08:00:00"},    // "0.500000" is shorter: 0 seconds
      {-5.0, "1970-01-01 08:00:00"},
  };
  for (const auto& [stamp, text] : cases) EXPECT_EQ(NSDate::putinTimeStamp(stamp), text) << stamp;
  EXPECT_EQ(NSDate::putinTimeYearToMinuteStamp(1526947200), "2018年05月22日 08:00");
}

TEST_F(NSDateTest, NamedPatternsFormatAndParse) {
  const NSDate d = local(2018, 5, 23, 9, 5, 7);
  const std::vector<std::pair<QString, QString>> cases = {
      {NSDate::CNdateFormatString(), "2018年05月23日"},
      {NSDate::dateFormatString(), "2018-05-23"},
      {NSDate::simpleDateFormatString(), "20180523"},
      {NSDate::timeFormatString(), "09:05:07"},
      {NSDate::simpleTimeFormatString(), "09:05"},
      {NSDate::timestampFormatString(), "2018-05-23 09:05:07"},
      {NSDate::dbFormatString(), "2018-05-23 09:05:07"},
  };
  for (const auto& [format, text] : cases) {
    EXPECT_EQ(d.stringWithFormat(format), text);
    EXPECT_EQ(NSDate::stringFromDate_withFormat(d, format), text);
  }
  EXPECT_EQ(d.dbString(), "2018-05-23 09:05:07");
  EXPECT_EQ(d.getGTMTimeString(), "09:05:07");
  // The year is counted from 1911: 2018 - 1911 = 107. The year 1911 itself gives 0, without
  // padding or a minus sign.
  EXPECT_EQ(d.dateToTW("yyyy-MM-dd"), "107-05-23");
  EXPECT_EQ(local(1911, 3, 1).dateToTW("yyyy-MM-dd"), "0-03-01");

  EXPECT_EQ(NSDate::dateFromString("2018-05-23 09:05:07"), d);
  EXPECT_EQ(NSDate::dateFromString_withFormat("2018-05-23", "yyyy-MM-dd"), local(2018, 5, 23));
  // Parsing is strict: a missing time, a month of 13, a trailing character, and null or empty text
  // each give no value instead of a partial date.
  for (const QString& bad : {QString("2018-05-23"), QString("2018-13-01 00:00:00"),
                             QString("2018-05-23 09:05:07x"), QString(), QString("")}) {
    EXPECT_FALSE(NSDate::dateFromString(bad).has_value()) << bad.toStdString();
  }
  // A day-only pattern drops 09:05:07, which leaves midnight in the clock's zone.
  EXPECT_EQ(d.dateWithFormater("yyyy-MM-dd"), local(2018, 5, 23));
  EXPECT_EQ(NSDateFormatter::defaultDateFormatter().dateFormat(), "yyyy-MM-dd HH:mm:ss");
  NSDateFormatter utc = NSDateFormatter::dateFormatterWithFormat("HH:mm");
  // A zone set on the formatter wins over the clock's zone: 09:05 at UTC+8 is 01:05 in UTC.
  utc.setTimeZone(QTimeZone::utc());
  EXPECT_EQ(utc.stringFromDate(d), "01:05");
}

TEST_F(NSDateTest, SmallTextAndNumberHelpers) {
  // Dashes go in after the fourth and sixth characters for lengths of five to eight, even when
  // nothing follows the second dash. Four or nine characters come back unchanged.
  const std::vector<std::pair<QString, QString>> fp = {
      {"20180523", "2018-05-23"}, {"201805", "2018-05-"}, {"2018052", "2018-05-2"},
      {"20180", "2018-0"},        {"2018", "2018"},       {"201805231", "201805231"},
  };
  for (const auto& [in, out] : fp) EXPECT_EQ(NSDate::transformTofpDate(in), out);
  EXPECT_TRUE(NSDate::transformTofpDate(QString()).isNull());

  // 3725.5 s is 1 h, 2 min and 5.5 s, with the fraction shown in hundredths. Hours are not wrapped
  // at 24, so 360000.25 s reads as 100 hours.
  EXPECT_EQ(NSDate::timeStringFromInterval(3725.5), "01:02:05.50");
  EXPECT_EQ(NSDate::timeStringFromInterval(0), "00:00:00.00");
  EXPECT_EQ(NSDate::timeStringFromInterval(360000.25), "100:00:00.25");

  hc::test::clock().setNowMs(1717200000123);  // 2024-06-01 08:00:00.123 at UTC+8
  EXPECT_EQ(NSDate::localTimeIntervalInAccurateMSEL(), "1717200000123");
  EXPECT_EQ(NSDate::localTimeIntervalInAccurateSecond(), "1717200000");
  EXPECT_EQ(NSDate::localTimeIntervalInAccurateSecondWx(), "1717200000.123");
  EXPECT_EQ(NSDate::dateTimeHourNow(), 8);
  // Going back 8 hours is 28800 s, from 1717200000.123 to 1717171200.123: the hour, minute and
  // second are cleared but the milliseconds stay.
  EXPECT_DOUBLE_EQ(NSDate::midNight().timeIntervalSince1970(), 1717171200.123);
}

TEST_F(NSDateTest, WholeDaysSinceAMoment) {
  setNow(2024, 6, 15, 12, 0, 0);
  // Part days are cut off, so 3.99 days count as 3. A day must be exceeded to count: exactly 86400
  // s gives -1, the same answer as a future date or unreadable text.
  const std::vector<std::pair<double, qint64>> cases = {
      {1.5 * 86400, 1}, {86400, -1}, {3.99 * 86400, 3}, {-3600, -1}, {40 * 86400 + 5, 40}};
  for (const auto& [ago, days] : cases) {
    EXPECT_EQ(NSDate::intervalSinceNow(secondsAgo(ago).dbString()), days) << ago;
  }
  EXPECT_EQ(NSDate::intervalSinceNow("not a date"), -1);
  EXPECT_EQ(NSDate::intervalSinceNow(QString()), -1);
}

TEST_F(NSDateTest, DateArithmeticFollowsTheCalendar) {
  setNow(2024, 1, 31, 10);
  EXPECT_EQ(NSDate::getDate_month_day(0, 1, 1), "2024-03-01");  // Feb 29, then a day
  setNow(2024, 2, 29, 10);
  // 29 February does not exist in 2025, so the day is pulled back to the 28th instead of spilling
  // into March.
  EXPECT_EQ(NSDate::getDate_month_day(1, 0, 0), "2025-02-28");
  // 29 February is the 60th day of 2024, so 60 days earlier is the last day of 2023.
  EXPECT_EQ(NSDate::getDate_month_day(0, 0, -60), "2023-12-31");

  // Calendar days, not multiples of 24 hours: the day the clocks go forward has 23.
  hc::test::clock().setTimeZone(QTimeZone("America/New_York"));
  // The zone is passed explicitly because local() would read these fields as Shanghai time. Noon
  // to noon spans the lost hour, which is why the difference below is 23 hours.
  const NSDate before = NSDate::dateWithTimeIntervalSince1970(
      localMs(2024, 3, 9, 12, 0, 0, QTimeZone("America/New_York")) / 1000.0);
  EXPECT_EQ(before.dateByAddingDays(1).timeIntervalSinceDate(before), 23 * 3600);
  EXPECT_EQ(before.dateAfterDay(1).dateBySubtractingDays(1), before);
  hc::test::clock().setTimeZone(kShanghai);

  // At this moment the local day and the UTC day differ. Comparing days in UTC would put 14 June
  // 23:59 local, which is 15:59 UTC, on the same day as now and call it today.
  setNow(2024, 6, 15, 0, 30);  // 16:30 the day before in UTC
  EXPECT_TRUE(local(2024, 6, 14, 23, 59).isYesterday());
  EXPECT_FALSE(local(2024, 6, 14, 23, 59).isToday());
  EXPECT_TRUE(local(2024, 6, 15, 23, 59).isToday());
  EXPECT_TRUE(local(2024, 6, 16, 0, 0).isTomorrow());
  // Moving by days keeps the time of day, 00:30 here; only beginningOfDay goes to midnight.
  EXPECT_EQ(NSDate::dateTomorrow(), local(2024, 6, 16, 0, 30));
  EXPECT_EQ(NSDate::dateWithDaysBeforeNow(2), local(2024, 6, 13, 0, 30));
  EXPECT_EQ(local(2024, 6, 14, 23, 59).beginningOfDay(), local(2024, 6, 14));
}

TEST_F(NSDateTest, CalendarQuestions) {
  const NSDate d = local(2018, 5, 23, 9, 5, 7);
  EXPECT_EQ(d.getYear(), 2018u);
  EXPECT_EQ(d.getMonth(), 5u);
  EXPECT_EQ(d.getDay(), 23u);
  EXPECT_EQ(d.getHour(), 9);
  EXPECT_EQ(d.getMinute(), 5);
  EXPECT_EQ(d.getSecond(), 7);
  // Weekdays count from Sunday as 1, so Wednesday is 4.
  EXPECT_EQ(d.weekday(), 4);  // Wednesday

  // Weeks start on Sunday, so the current one runs from 23 to 29 June. A Sunday "now" shows this
  // best: Monday the 24th is in this week, while 30 June already opens the next.
  setNow(2024, 6, 23, 12);  // a Sunday
  struct Case {
    NSDate date;
    bool thisWeek, nextWeek, lastWeek;
  };
  const std::vector<Case> cases = {
      {local(2024, 6, 24, 9), true, false, false},
      {local(2024, 6, 30, 9), false, true, false},
      // Next week by the calendar, but the first week of July: its week-of-month differs.
      {local(2024, 7, 1, 9), false, false, false},
      {local(2024, 6, 17, 9), false, false, true},
      {local(2024, 6, 16, 11), false, false, true},
      {local(2024, 6, 15, 11), false, false, false},  // the week before that
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.dbString().toStdString());
    EXPECT_EQ(c.date.isThisWeek(), c.thisWeek);
    EXPECT_EQ(c.date.isNextWeek(), c.nextWeek);
    EXPECT_EQ(c.date.isLastWeek(), c.lastWeek);
  }
  EXPECT_TRUE(local(2024, 6, 1).isThisMonth());
  EXPECT_FALSE(local(2023, 6, 1).isThisMonth());
  EXPECT_TRUE(local(2024, 1, 1).isThisYear());
  EXPECT_TRUE(local(2025, 1, 1).isNextYear());
  EXPECT_TRUE(local(2023, 12, 31, 23, 59).isLastYear());
  EXPECT_FALSE(local(2024, 12, 31).isLastYear());

  // The comparisons are strict, so a date is neither earlier nor later than itself, and
  // compareToDate is true only for a later date. The last two checks below rely on the clock
  // standing still between calls.
  const NSDate now = NSDate::date();
  EXPECT_FALSE(now.isEarlierThanDate(now));
  EXPECT_FALSE(now.isLaterThanDate(now));
  EXPECT_FALSE(now.compareToDate(now));
  EXPECT_TRUE(now.dateByAddingTimeInterval(1).compareToDate(now));
  EXPECT_TRUE(now.dateByAddingTimeInterval(0.5).isInFuture());
  EXPECT_TRUE(now.dateByAddingTimeInterval(-0.5).isInPast());
  EXPECT_FALSE(now.isInFuture());
  EXPECT_FALSE(now.isInPast());
}

TEST_F(NSDateTest, CalendarDaysBackToToday) {
  struct Case {
    int nowHour;
    NSDate date;
    int days;
  };
  // The hours already passed today are taken off the elapsed time and the rest is rounded up to
  // whole days. For 14 June 23:00 seen at 01:00 that is 2 h - 1 h = 1 h, so 1; for 00:30 seen at
  // 10:00 it is 9.5 h - 10 h, below zero, so 0.
  const std::vector<Case> cases = {
      {1, local(2024, 6, 14, 23), 1},      // yesterday 23:00 seen at 01:00
      {10, local(2024, 6, 15, 0, 30), 0},  // today 00:30 seen at 10:00
      {10, local(2024, 6, 16, 9), 0},      // future
      {10, local(2024, 6, 12, 12), 3},     // (3 days - 2 h - 10 h) rounded up
      {10, local(2024, 6, 14, 10), 1},
  };
  for (const auto& c : cases) {
    setNow(2024, 6, 15, c.nowHour);
    EXPECT_EQ(c.date.daysBetweenNow(), c.days) << c.date.dbString().toStdString();
  }
}

TEST_F(NSDateTest, SevenFieldRecord) {
  const NSDate d = local(2018, 5, 23, 9, 5, 7);
  const TKDateInformation info = d.dateInformation();
  // The fields are day, month, year, weekday, minute, hour and second; the minute comes before the
  // hour, which is easy to swap.
  EXPECT_EQ(info, (TKDateInformation{23, 5, 2018, 4, 5, 9, 7}));
  EXPECT_EQ(d.dateInformationWithTimeZone(QTimeZone::utc()),
            (TKDateInformation{23, 5, 2018, 4, 5, 1, 7}));
  EXPECT_EQ(NSDate::dateFromDateInformation(info), d);
  TKDateInformation ignored = info;
  // The weekday is redundant when a date is rebuilt: a wrong one changes nothing.
  ignored.weekday = 1;
  EXPECT_EQ(NSDate::dateFromDateInformation(ignored), d);
  // Reading the same 09:05:07 as UTC instead of UTC+8 names an instant eight hours later.
  EXPECT_EQ(NSDate::dateFromDateInformation_timeZone(info, QTimeZone::utc()),
            d.dateByAddingTimeInterval(8 * 3600));
  EXPECT_EQ(NSDate::dateInformationDescriptionWithInformation(info), "5 23 2018 9:5:7");
}

TEST_F(NSDateTest, ChineseRelativeTextBoundaries) {
  setNow(2024, 6, 15, 20, 30);
  // The wording changes at 60 s, one hour, one day and four days (345600 s); from then on a date
  // is shown. The year appears at 31622400 s, which is 366 days, because the span back to 15 June
  // 2023 contains a leap day.
  const std::vector<std::pair<qint64, QString>> since = {
      {-100, "刚刚"},
      {0, "刚刚"},
      {59, "刚刚"},
      {60, "1分钟前"},
      {3599, "59分钟前"},
      {3600, "1小时前"},
      {86399, "23小时前"},
      {86400, "1天前"},
      {345599, "3天前"},
      {345600, "6-11 08:30"},  // 12-hour clock, no marker
      {31622399, "6-15 08:30"},
      {31622400, "23-6-15 08:30"},
  };
  for (const auto& [ago, text] : since) {
    EXPECT_EQ(secondsAgo(double(ago)).timesBetweenNow(), text) << ago;
  }
  EXPECT_EQ(secondsAgo(59.9).timesBetweenNow(), "刚刚");  // truncated, not rounded

  // This text never goes below five seconds, even for a future date, and it keeps counting days
  // where the other one switches to a date.
  const std::vector<std::pair<qint64, QString>> relate = {
      {-50, "5秒前"},      {0, "5秒前"},     {5, "5秒前"},           {6, "6秒前"},
      {59, "59秒前"},      {60, "1分钟前"},  {3599, "59分钟前"},     {3600, "1小时前"},
      {86399, "23小时前"}, {86400, "1天前"}, {40 * 86400, "40天前"},
  };
  for (const auto& [ago, text] : relate) {
    EXPECT_EQ(secondsAgo(double(ago)).getRelateTimeString(), text) << ago;
  }
}

TEST_F(NSDateTest, EnglishDisplayText) {
  setNow(2018, 5, 23, 18);  // a Wednesday
  struct Case {
    NSDate date;
    QString prefixed, plain;
  };
  // The form depends on distance: a time once the date is past today's midnight, a weekday within
  // the last seven days, then month and day, with the year added for an earlier year. The
  // one-second pair on 16 May shows that exactly seven days ago is already too old for a weekday.
  const std::vector<Case> cases = {
      {local(2018, 5, 23, 15, 5), "at 3:05 PM", "3:05 PM"},
      {local(2018, 5, 24, 9, 0), "at 9:00 AM", "9:00 AM"},          // the future
      {local(2018, 5, 23, 0, 0), "on Wednesday", "Wednesday"},      // midnight is not after it
      {local(2018, 5, 20, 11, 0), "on Sunday", "Sunday"},           // three days ago
      {local(2018, 5, 16, 18, 0, 1), "on Wednesday", "Wednesday"},  // just within a week
      {local(2018, 5, 16, 18, 0, 0), "on May 16", "May 16"},
      {local(2018, 1, 2, 8), "on Jan 2", "Jan 2"},
      {local(2017, 5, 23, 8), "on May 23, 2017", "May 23, 2017"},  // last year
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.dbString().toStdString());
    EXPECT_EQ(NSDate::stringForDisplayFromDate_prefixed(c.date, true), c.prefixed);
    EXPECT_EQ(NSDate::stringForDisplayFromDate(c.date), c.plain);
  }
}
