#pragma once
// A date picker on the picker wheel: year, month and day columns in date mode, hour and
// minute columns in time mode. It starts at now (platform clock) in the clock's time
// zone; the parts a mode does not show are kept from the date last set. A day that the
// new month lacks is clamped to the month's last day. Turning a column tells
// valueChanged.

#include <QDateTime>
#include <QTimeZone>

#include "platform/ui/Picker.h"

namespace platform::ui {

class DatePicker : public PickerView, public PickerViewDataSource, public PickerViewDelegate {
  Q_OBJECT
 public:
  enum class Mode { Time, Date };
  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2100;

  explicit DatePicker(QWidget* parent = nullptr);
  using PickerView::numberOfRowsInComponent;
  using PickerView::titleForRow;

  Mode datePickerMode() const { return mode_; }
  void setDatePickerMode(Mode mode);
  QTimeZone timeZone() const { return zone_; }
  // Keeps the wall time shown; the instant moves with the zone.
  void setTimeZone(const QTimeZone& zone);
  // The picked moment in the picker's zone (seconds cut off).
  QDateTime date() const;
  // Clamped to the years shown.
  void setDate(const QDateTime& date, bool animated = false);
  // The picked day at midnight in the picker's zone.
  QDateTime dayStart() const;

 signals:
  void valueChanged();

 private:
  int numberOfComponentsInPickerView(PickerView& p) override;
  int numberOfRowsInComponent(PickerView& p, int component) override;
  QString titleForRow(PickerView& p, int row, int component) override;
  qreal widthForComponent(PickerView& p, int component) override;
  void didSelectRow(PickerView& p, int row, int component) override;
  // Puts every column on the shown date.
  void showDate(bool animated);

  Mode mode_ = Mode::Date;
  QTimeZone zone_;
  QDate day_;
  QTime time_;
};

}  // namespace platform::ui
