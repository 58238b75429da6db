#pragma once
// The settings page of the mine tab: the vibration switch of infrared key presses
// ("USERDEFAULT_VIBITATR_STATUS"), the language choice page and cache cleaning with the
// cache's size beside it. The size is measured again each time its row is configured;
// the clean asks first (a confirmation that shows the latest size) unless the cache
// measured "0M", when a toast says there is nothing to do. Only the latest measurement
// started is shown: an older one that answers later is dropped.

#include <QPointer>
#include <QStringList>

#include "HMMoreChildBase.h"
#include "platform/ui/Control.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/TableView.h"

class HMSettingsVC : public HMMoreSecondBase,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kToastMs = 1000;

  explicit HMSettingsVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  const QStringList& arrayCellName();
  platform::ui::Switch* switchVibirate() const { return switchVibirate_; }
  bool isVibrate() const { return isVibrate_; }
  QString cacheSize() const { return cacheSize_; }
  platform::ui::AlertView* alertView() const { return alertView_; }

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void switcherChanged();
  void alertView_clickedButtonAtIndex(int index);

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  void initData();
  void measure();
  QString confirmMessage() const;

  QPointer<platform::ui::TableView> tableView_;
  QStringList arrayCellName_;
  QPointer<platform::ui::Switch> switchVibirate_;
  bool isVibrate_ = false;
  QString cacheSize_;
  quint64 measurement_ = 0;  // the latest measurement started
  QPointer<platform::ui::AlertView> alertView_;
};
