/*
 * Turns a picker wheel into a date or time chooser by acting as its own data source and delegate.
 * The picked moment is held in three parts, a day, a time of day and a zone, and date() joins them
 * on request. setDate writes the parts and then turns the wheel to match, while a turn of the
 * wheel comes back through didSelectRow, which writes them and emits valueChanged. The mode
 * decides how column numbers are read, so the columns are reloaded before rows are selected.
 */
#include "platform/ui/DatePicker.h"

#include "platform/core/Clock.h"

namespace platform::ui {

namespace {
enum DateColumn { Year, Month, Day };
enum TimeColumn { Hour, Minute };
}  // namespace

// zone_ is initialised before the body runs because setDate converts the clock's instant into it.
DatePicker::DatePicker(QWidget* parent) : PickerView(parent), zone_(core::clock().timeZone()) {
  setObjectName(QStringLiteral("datePicker"));
  setDataSource(this);
  setDelegate(this);
  setDate(QDateTime::fromMSecsSinceEpoch(core::clock().nowMs(), zone_));
}

void DatePicker::setDatePickerMode(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  reloadAllComponents();
  showDate(false);
}

void DatePicker::setTimeZone(const QTimeZone& zone) { zone_ = zone; }

QDateTime DatePicker::date() const { return QDateTime(day_, time_, zone_); }

QDateTime DatePicker::dayStart() const { return QDateTime(day_, QTime(0, 0), zone_); }

void DatePicker::setDate(const QDateTime& date, bool animated) {
  const QDateTime local = date.toTimeZone(zone_);
  day_ = local.date();
  // An early year moves the whole day, not just the year: 15 June 1899 becomes 1 January 1900,
  // with the time of day kept.
  if (day_.year() < kFirstYear) day_ = QDate(kFirstYear, 1, 1);
  if (day_.year() > kLastYear) day_ = QDate(kLastYear, 12, 31);
  time_ = QTime(local.time().hour(), local.time().minute());
  reloadAllComponents();
  showDate(animated);
}

void DatePicker::showDate(bool animated) {
  if (mode_ == Mode::Date) {
    selectRow(day_.year() - kFirstYear, Year, animated);
    selectRow(day_.month() - 1, Month, animated);
    selectRow(day_.day() - 1, Day, animated);
  } else {
    selectRow(time_.hour(), Hour, animated);
    selectRow(time_.minute(), Minute, animated);
  }
}

int DatePicker::numberOfComponentsInPickerView(PickerView&) { return mode_ == Mode::Date ? 3 : 2; }

int DatePicker::numberOfRowsInComponent(PickerView&, int c) {
  if (mode_ == Mode::Time) return c == Hour ? 24 : 60;
  switch (c) {
    case Year:
      return kLastYear - kFirstYear + 1;
    case Month:
      return 12;
    default:
      return day_.daysInMonth();
  }
}

QString DatePicker::titleForRow(PickerView&, int row, int c) {
  if (mode_ == Mode::Time) return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
  switch (c) {
    case Year:
      return QStringLiteral("%1年").arg(kFirstYear + row);
    case Month:
      return QStringLiteral("%1月").arg(row + 1);
    default:
      return QStringLiteral("%1日").arg(row + 1);
  }
}

qreal DatePicker::widthForComponent(PickerView&, int c) {
  if (mode_ == Mode::Time) return 80;
  return c == Year ? 100 : 70;
}

// Rows count from zero, so in the year column row 124 means 2024. The part of the moment that the
// mode does not show is left alone.
void DatePicker::didSelectRow(PickerView&, int row, int c) {
  if (mode_ == Mode::Time) {
    time_ = c == Hour ? QTime(row, time_.minute()) : QTime(time_.hour(), row);
  } else {
    int y = day_.year(), m = day_.month();
    if (c == Year) y = kFirstYear + row;
    if (c == Month) m = row + 1;
    // The length is taken from the first of the month, a date that exists in every month. From 31
    // January 2023, turning to February gives days = 28 and d = 28, so a valid QDate is built.
    const int days = QDate(y, m, 1).daysInMonth();
    const int d = c == Day ? row + 1 : std::min(day_.day(), days);
    const bool monthChanged = y != day_.year() || m != day_.month();
    day_ = QDate(y, m, d);
    // Only the day column's row count depends on year and month. It is reloaded after day_ is set,
    // since numberOfRowsInComponent reads day_, and then put back on the possibly clamped day.
    if (monthChanged) {
      reloadComponent(Day);
      selectRow(d - 1, Day, false);
    }
  }
  emit valueChanged();
}

}  // namespace platform::ui
