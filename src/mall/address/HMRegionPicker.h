#pragma once
// The four-wheel region picker (province, city, county, town) that the address editor and
// the prize address page carry. Opening loads the four lists for the rows confirmed last
// under the page's spinner, then shows the sheet "选择区域" on the page; moving a wheel
// reloads the columns after it; Done hands the chosen regions to the page.
//
// A region stands in for the levels below it that it lacks: a county without towns is
// its own town, and a city without counties is its own county and town (its id the
// region id), so such a region can be saved. Beyond the plain chain: a moved wheel
// empties the columns after it until their answers come (they no longer show another
// region's children, and Done finds a column without a row), remembered rows are clamped
// to their lists, Done confirms only with a row in every column (otherwise it says the
// choice cannot be taken and the sheet stays up), an answer of a chain that a newer opening or wheel move replaced is dropped,
// and a tap on the row while the lists load starts nothing. Main thread.

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "HMPickerView.h"
#include "HMRegionInfo.h"

class HMRegionPicker : public QObject, public HMPickerViewDelegate, public HMPickerViewDataSource {
  Q_OBJECT
 public:
  static constexpr qint64 kFailToastMs = 1000;
  static constexpr int kRowHeight = 30;
  static constexpr int kColumns = 4;

  // The regions confirmed: province, city, county and town (the county itself when it
  // has no towns; the city itself as county and town when it has no counties).
  struct Choice {
    HMRegionInfo province, city, county, town;
    // The region text of the four names (see below).
    QString regionText() const;
  };
  // Province, city and county joined by single spaces, the one form every page shows an
  // address's region in, whether just chosen or read back from the book. A city standing
  // in for its county and town (both bear its name) is named once: "海南省 三沙市". A
  // stored address keeps names only, so a county without towns that bears its city's
  // name reads the same way.
  static QString regionText(const QString& province, const QString& city, const QString& county,
                            const QString& town);
  using ConfirmBlock = std::function<void(const Choice& choice)>;

  static QString failText() { return QStringLiteral("地址加载失败，请检查网络"); }
  // Done without a row in every column (a province without cities, or while a moved
  // wheel's emptied columns load).
  static QString incompleteText() { return QStringLiteral("所选地区不完整，请重新选择"); }
  static QString sheetTitle() { return QStringLiteral("选择区域"); }

  // `host`: the page's view, which carries the spinner, the toasts and the sheet.
  HMRegionPicker(QWidget* host, ConfirmBlock onConfirm, QObject* parent = nullptr);
  ~HMRegionPicker() override;

  const QList<HMRegionInfo>& province() const { return province_; }
  const QList<HMRegionInfo>& city() const { return city_; }
  const QList<HMRegionInfo>& county() const { return county_; }
  const QList<HMRegionInfo>& town() const { return town_; }
  HMPickerView* m_pickerView() const { return m_pickerView_; }
  qint64 provinceLow() const { return provinceLow_; }
  qint64 cityLow() const { return cityLow_; }
  qint64 countyLow() const { return countyLow_; }
  qint64 townLow() const { return townLow_; }
  // Whether the opening chain is under way (its spinner shows).
  bool isLoading() const { return loading_; }

  void showAddressPickerView();
  void addressPickerView_didChangedRegion_atIndex(int level, int row);

  // Wheel data source and delegate.
  int numberOfComponentsInPickerView(platform::ui::PickerView& p) override;
  int numberOfRowsInComponent(platform::ui::PickerView& p, int component) override;
  qreal widthForComponent(platform::ui::PickerView& p, int component) override;
  qreal rowHeightForComponent(platform::ui::PickerView& p, int component) override;
  QWidget* viewForRow(platform::ui::PickerView& p, int row, int component,
                      QWidget* reusing) override;
  void didSelectRow(platform::ui::PickerView& p, int row, int component) override;
  // Sheet. Done is refused, with the toast, unless every column has a row.
  bool pickerView_shouldSelectItems(HMPickerView* sheet, const QVariantList& items) override;
  void pickerView_didSelectItems(HMPickerView* sheet, const QVariantList& items) override;

 private:
  using Done = std::function<void(bool ok, const QList<HMRegionInfo>& regions)>;
  // Asks for the children of `parent` at `level` (0 provinces … 3 towns); the answer
  // reaches `done` only while `chain` is still the newest chain.
  void request(int level, const HMRegionInfo& parent, quint64 chain, Done done);
  QList<HMRegionInfo>& column(int level);
  qint64& low(int level);  // the row remembered for `level`
  // Loads level `level` + 1 onwards for the opening chain.
  void openFrom(int level, quint64 chain);
  void openingFailed();
  void finishOpening();
  // Loads the columns after `level`, whose entry at `row` is the working region.
  void wheelFrom(int level, int row, quint64 chain);
  void wheelFailed();
  void clearAfter(int level, bool reload);
  // `region` alone fills the columns from `level` on (it stands in for them).
  void standIn(int level, const HMRegionInfo& region, bool reload);
  void selectRemembered();
  // The row of every column in `items`; false when a column has none.
  bool rowsOf(const QVariantList& items, qint64 (&rows)[kColumns]) const;

  QPointer<QWidget> host_;
  ConfirmBlock onConfirm_;
  QList<HMRegionInfo> province_, city_, county_, town_;
  QPointer<HMPickerView> m_pickerView_;
  qint64 provinceLow_ = 0, cityLow_ = 0, countyLow_ = 0, townLow_ = 0;
  quint64 chain_ = 0;
  bool loading_ = false;
};
