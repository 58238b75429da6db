/*
 * Loads four dependent lists of regions, each from the region chosen in the one before, and feeds
 * them to a sheet of wheels. Two chains of requests do this: openFrom walks down the remembered
 * rows before the sheet shows, and wheelFrom refills the columns after a moved wheel, taking the
 * first row of each. Both number their requests from chain_, so starting one makes the answers of
 * the other stale. The columns hold what the wheels show now, while the Low rows hold the last
 * confirmed choice and are where the next opening starts.
 */
#include "HMRegionPicker.h"

#include <QApplication>
#include <algorithm>

#include "HMAddressHandler.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Picker.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
qint64 clamped(qint64 row, const QList<HMRegionInfo>& list) {
  // A remembered row 7 in a list of 3 becomes 2. The empty list is handled apart because its upper
  // bound would be -1, and std::clamp is undefined when the upper bound lies below the lower.
  return list.isEmpty() ? 0 : std::clamp<qint64>(row, 0, list.size() - 1);
}
}  // namespace

QString HMRegionPicker::Choice::regionText() const {
  return HMRegionPicker::regionText(province.regionName, city.regionName, county.regionName,
                                    town.regionName);
}

QString HMRegionPicker::regionText(const QString& province, const QString& city,
                                   const QString& county, const QString& town) {
  // All three names must agree: a county that bears its city's name but has a town of another name
  // is still written in three parts. An empty city never takes the short form.
  if (!city.isEmpty() && county == city && town == city) {
    return QStringLiteral("%1 %2").arg(province, city);
  }
  return QStringLiteral("%1 %2 %3").arg(province, city, county);
}

HMRegionPicker::HMRegionPicker(QWidget* host, ConfirmBlock onConfirm, QObject* parent)
    : QObject(parent), host_(host), onConfirm_(std::move(onConfirm)) {}

HMRegionPicker::~HMRegionPicker() {
  // The spinner sits on the host, which can outlive the picker, and the pending answer that would
  // hide it is dropped once the picker is gone.
  if (loading_ && host_) Toast::hideActivity(host_);
}

QList<HMRegionInfo>& HMRegionPicker::column(int level) {
  switch (level) {
    case 0:
      return province_;
    case 1:
      return city_;
    case 2:
      return county_;
    default:
      return town_;
  }
}

qint64& HMRegionPicker::low(int level) {
  switch (level) {
    case 0:
      return provinceLow_;
    case 1:
      return cityLow_;
    case 2:
      return countyLow_;
    default:
      return townLow_;
  }
}

void HMRegionPicker::request(int level, const HMRegionInfo& parent, quint64 chain, Done done) {
  QPointer<HMRegionPicker> self(this);
  // The callbacks passed as done capture a plain this; they rely on self being tested here before
  // they run.
  auto block = [self, chain, done](bool ok, const QList<HMRegionInfo>& regions) {
    // An answer of a chain that a newer one replaced is dropped.
    if (!self || chain != self->chain_) return;
    done(ok, regions);
  };
  HMAddressHandler& handler = HMAddressHandler::sharedInstance();
  switch (level) {
    case 0:
      handler.requestProvinceDataWithBlock(block);
      break;
    case 1:
      handler.requestCityDataByCityID_withBlock(parent.regionID, block);
      break;
    case 2:
      handler.requestCountyDataByCountyID_withBlock(parent.regionID, block);
      break;
    default:
      handler.requestTownDataByTownID_withBlock(parent.regionID, block);
      break;
  }
}

void HMRegionPicker::clearAfter(int level, bool reload) {
  for (int l = level + 1; l < kColumns; ++l) {
    column(l).clear();
    if (reload && m_pickerView_) m_pickerView_->reloadComponent(l);
  }
}

void HMRegionPicker::standIn(int level, const HMRegionInfo& region, bool reload) {
  for (int l = level; l < kColumns; ++l) {
    // For a city without counties the call is level 2, so columns 2 and 3 both hold the city; for
    // a county without towns it is level 3 and only the town column is filled. Each filled column
    // has exactly one row, which is why row 0 is selected.
    column(l) = QList<HMRegionInfo>{region};
    if (reload && m_pickerView_) {
      m_pickerView_->reloadComponent(l);
      m_pickerView_->pickerView()->selectRow(0, l, true);
    }
  }
}

// ---- Opening

void HMRegionPicker::showAddressPickerView() {
  // loading_ turns away a second tap while the lists load; finishOpening and openingFailed both
  // reset it.
  if (loading_ || !host_) return;
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  loading_ = true;
  Toast::makeActivity(host_);
  const quint64 chain = ++chain_;
  request(0, HMRegionInfo{}, chain, [this, chain](bool ok, const QList<HMRegionInfo>& regions) {
    if (!ok) return openingFailed();
    province_ = regions;
    openFrom(0, chain);
  });
}

// Calls itself from each answer, one level deeper, until the towns are in or a list turns out
// empty. With remembered rows 2, 4, 0, 1 it asks for the provinces, the cities of province 2, the
// counties of city 4 and the towns of county 0, and town row 1 is then selected. The row is
// clamped before it is used as an index, since the list may have become shorter.
void HMRegionPicker::openFrom(int level, quint64 chain) {
  QList<HMRegionInfo>& list = column(level);
  low(level) = clamped(low(level), list);
  if (level == 3) return finishOpening();
  if (list.isEmpty()) {
    clearAfter(level, false);
    return finishOpening();
  }
  const HMRegionInfo working = list[low(level)];
  request(level + 1, working, chain,
          [this, level, chain, working](bool ok, const QList<HMRegionInfo>& regions) {
            if (!ok) return openingFailed();
            const int next = level + 1;
            // Only counties and towns are stood in for. A province without cities goes on to
            // openFrom(1), which finds the empty list, clears the columns after it and opens the
            // sheet incomplete.
            if (next >= 2 && regions.isEmpty()) {
              // A city without counties, a county without towns: it stands in below.
              standIn(next, working, false);
              for (int l = next; l < kColumns; ++l) low(l) = 0;
              return finishOpening();
            }
            column(next) = regions;
            openFrom(next, chain);
          });
}

void HMRegionPicker::openingFailed() {
  loading_ = false;
  if (!host_) return;
  Toast::hideActivity(host_);
  Toast::show(failText(), kFailToastMs, Toast::Position::Bottom, {}, host_);
}

void HMRegionPicker::finishOpening() {
  loading_ = false;
  if (!host_) return;
  Toast::hideActivity(host_);
  // The sheet is built once and kept for later openings; it is created only after the first lists
  // are loaded.
  if (!m_pickerView_) {
    m_pickerView_ = new HMPickerView(sheetTitle(), this, this, host_);
    m_pickerView_->setObjectName(QStringLiteral("regionPicker"));
    m_pickerView_->hide();
  }
  m_pickerView_->show();
  selectRemembered();
}

// The wheels stand on the rows whose lists were loaded.
void HMRegionPicker::selectRemembered() {
  PickerView* wheel = m_pickerView_ ? m_pickerView_->pickerView() : nullptr;
  if (!wheel) return;
  for (int l = 0; l < kColumns; ++l) {
    if (!column(l).isEmpty()) wheel->selectRow(int(low(l)), l);
  }
}

// ---- Wheels

void HMRegionPicker::addressPickerView_didChangedRegion_atIndex(int level, int row) {
  if (level < 0 || level >= 3) return;  // the town wheel loads nothing
  if (row < 0 || row >= column(level).size()) return;
  // The columns after the moved wheel show nothing until their own answers come, so Done
  // takes nothing meanwhile: they would pair the new region with the old one's children.
  clearAfter(level, true);
  // The new number makes answers still under way for the previous position stale. A row outside
  // its list returns earlier and leaves the running chain alone.
  wheelFrom(level, row, ++chain_);
}

// Works down from the moved wheel on one chain number: moving the province wheel to row 5 asks for
// the cities of province 5, then the counties of the first city, then the towns of the first
// county. The Low rows are not touched here.
void HMRegionPicker::wheelFrom(int level, int row, quint64 chain) {
  const QList<HMRegionInfo>& list = column(level);
  if (row < 0 || row >= list.size()) return;
  const HMRegionInfo working = list[row];
  request(level + 1, working, chain,
          [this, level, chain, working](bool ok, const QList<HMRegionInfo>& regions) {
            if (!ok) return wheelFailed();
            const int next = level + 1;
            if (next >= 2 && regions.isEmpty()) {
              // A city without counties, a county without towns: it stands in below.
              standIn(next, working, true);
              return;
            }
            column(next) = regions;
            if (m_pickerView_) {
              m_pickerView_->reloadComponent(next);
              if (!column(next).isEmpty()) m_pickerView_->pickerView()->selectRow(0, next, true);
            }
            // The columns after an empty one were emptied when the wheel moved.
            if (next == 3 || column(next).isEmpty()) return;
            wheelFrom(next, 0, chain);
          });
}

// Closing the sheet leaves the Low rows unchanged, so the next opening starts again from the last
// confirmed choice.
void HMRegionPicker::wheelFailed() {
  if (m_pickerView_) m_pickerView_->dismiss();
  if (host_) Toast::show(failText(), kFailToastMs, Toast::Position::Bottom, {}, host_);
}

// ---- Done

bool HMRegionPicker::rowsOf(const QVariantList& items, qint64 (&rows)[kColumns]) const {
  const QList<HMRegionInfo>* lists[kColumns] = {&province_, &city_, &county_, &town_};
  for (int l = 0; l < kColumns; ++l) {
    const QVariant v = items.value(l);
    // A missing or null entry becomes -1 and fails the range check below. Given three entries, 2,
    // 0, 1, the town's row is -1 and the result is false; rows is then only partly filled and must
    // not be read.
    rows[l] = v.isValid() && !v.isNull() ? v.toLongLong() : -1;
    if (rows[l] < 0 || rows[l] >= lists[l]->size()) return false;
  }
  return true;
}

bool HMRegionPicker::pickerView_shouldSelectItems(HMPickerView*, const QVariantList& items) {
  qint64 rows[kColumns];
  if (rowsOf(items, rows)) return true;
  // A column without a row confirms nothing, and says so.
  if (host_) Toast::show(incompleteText(), kFailToastMs, Toast::Position::Bottom, {}, host_);
  return false;
}

void HMRegionPicker::pickerView_didSelectItems(HMPickerView*, const QVariantList& items) {
  qint64 rows[kColumns];
  if (!rowsOf(items, rows)) return;
  // The rows are remembered only on a confirmed choice, and before the page is told, so a page
  // that reopens the picker from its callback starts from the new ones.
  provinceLow_ = rows[0];
  cityLow_ = rows[1];
  countyLow_ = rows[2];
  townLow_ = rows[3];
  const Choice choice{province_[rows[0]], city_[rows[1]], county_[rows[2]], town_[rows[3]]};
  if (onConfirm_) onConfirm_(choice);
}

// ---- Wheel layout

int HMRegionPicker::numberOfComponentsInPickerView(PickerView&) { return kColumns; }

int HMRegionPicker::numberOfRowsInComponent(PickerView&, int component) {
  return component >= 0 && component < kColumns ? int(column(component).size()) : 0;
}

qreal HMRegionPicker::widthForComponent(PickerView&, int component) {
  const qreal w = platform::core::DeviceInfo::shared().profile().size().width();
  // On a width of 400 the first three columns get 400 / 4 - 10 = 90 each and the town column the
  // remaining 400 - 270 = 130.
  const qreal narrow = w / 4 - 10;
  return component == 3 ? w - 3 * narrow : narrow;
}

qreal HMRegionPicker::rowHeightForComponent(PickerView&, int) { return kRowHeight; }

QWidget* HMRegionPicker::viewForRow(PickerView&, int row, int component, QWidget*) {
  auto* label = new Label;
  label->setFont(systemFont(16));
  label->setTextAlignment(Qt::AlignCenter);
  setBackgroundColor(label, Qt::transparent);
  if (component >= 0 && component < kColumns && row >= 0 && row < column(component).size()) {
    label->setText(column(component)[row].regionName);
  }
  return label;
}

void HMRegionPicker::didSelectRow(PickerView&, int row, int component) {
  // The wheel reports row then component, while the handler takes the level first.
  addressPickerView_didChangedRegion_atIndex(component, row);
}
