#pragma once
// The second page of adding a remote: the brands of one appliance type, the type's top
// brands first, then grouped by initial letter, with an index strip along the right
// edge and a search bar (pinyin initials and full pinyin in Simplified Chinese) above
// the list. Set-top boxes can be listed by brand or only those offered by area. A tap
// on a brand creates the remote (fetching the brand's first code set when the code
// database lacks it), stores it and hands it to the remote tab home.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "CLDevice.h"
#include "HMDBIrDao.h"
#include "HMMoreChildBase.h"
#include "PinyinSearch.h"
#include "platform/ui/IndexStrip.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

class HMAddBrandVC : public HMMoreThirdBase,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate,
                     public platform::ui::IndexStripDataSource,
                     public platform::ui::SearchDisplayDelegate {
  Q_OBJECT
 public:
  // Taps closer together than this are ignored.
  static constexpr double kTapGuardMs = 1000;

  // initWithDeviceType: keeps a copy of the type; the by-brand view first.
  explicit HMAddBrandVC(const HMIDeviceType& deviceType, QObject* parent = nullptr);
  ~HMAddBrandVC() override;

  // Builds every list and map from the code database.
  void configTableViewData();
  // The by-brand / by-area switch of a set-top-box list.
  void segmentedControlAction(platform::ui::SegmentedControl* sender);
  // Creates the remote of `brand`, stores it, posts "NOTIFICATION_ADD_BRAND_CHOOSE_END"
  // and returns to the remote tab home. Nothing happens when the remote cannot be made
  // or stored.
  void addDeviceWithChooseBrand(const HMIDeviceBrand& brand);
  // The part of the add that needs no page: the stored remote, or none.
  static CLDevicePtr addDeviceWithType_brand(const HMIDeviceType& type,
                                             const HMIDeviceBrand& brand);

  const HMIDeviceType& deviceType() const { return deviceType_; }
  int curIndex() const { return curIndex_; }
  static const QStringList& arraySectionAll();
  const QStringList& arraySections() const { return arraySections_; }
  const QList<QList<HMIDeviceBrand>>& arrayItems() const { return arrayItems_; }
  const QStringList& arrayContentsZH() const { return arrayContentsZH_; }
  const QStringList& arrayContentsEN() const { return arrayContentsEN_; }
  const QHash<QString, QString>& zhToEnMap() const { return zhToEnMap_; }
  const QHash<QString, QString>& enToZhMap() const { return enToZhMap_; }
  const QHash<QString, HMIDeviceBrand>& deviceMap() const { return deviceMap_; }
  const QStringList& arrayFilters() const { return arrayFilters_; }
  double lastClickTime() const { return lastClickTime_; }

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::IndexStrip* indexView() const { return indexView_; }
  platform::ui::SegmentedControl* segmentControl() const { return segmentControl_; }
  platform::ui::SearchDisplayController* searchController() const { return search_.get(); }

  // The names the search text finds (the results list's rows).
  QStringList filteredNames(const QString& text);
  // Clears what the user typed into the search bar and ends the search (at a session's
  // end: the page is a device screen and stays for the next user).
  void forgetSearchText();

  // Table data source and delegate (brand list and results list).
  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  // Index strip.
  QStringList sectionIndexTitlesForIndexStrip(platform::ui::IndexStrip& strip) override;
  void sectionForSectionIndexTitle(platform::ui::IndexStrip& strip, const QString& title,
                                   int index) override;

  // Search.
  void searchDisplayControllerWillBeginSearch(platform::ui::SearchDisplayController& c) override;
  void searchDisplayControllerDidEndSearch(platform::ui::SearchDisplayController& c) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  bool isResults(const platform::ui::TableView& t) const;
  bool chinese() const;
  void buildViews();
  // The tap guard: true when the tap counts.
  bool passTapGuard();
  void chooseBrand(const HMIDeviceBrand& brand);

  HMIDeviceType deviceType_;
  int curIndex_ = 0;
  QStringList arraySections_;
  QList<QList<HMIDeviceBrand>> arrayItems_;
  QStringList arrayContentsZH_;
  QStringList arrayContentsEN_;
  QHash<QString, QString> zhToEnMap_;
  QHash<QString, QString> enToZhMap_;
  QHash<QString, HMIDeviceBrand> deviceMap_;
  QStringList arrayFilters_;
  double lastClickTime_ = -1e15;  // far before any tap

  // The search's own forms of the names, made at the first search of a list: most visits
  // never search.
  void indexForSearch();
  bool searchIndexed_ = false;
  PinyinSearch pinyin_;
  QStringList foldedZH_, foldedEN_;  // case and diacritics folded

  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::IndexStrip> indexView_;
  QPointer<platform::ui::SegmentedControl> segmentControl_;
  QPointer<platform::ui::SearchBar> searchBar_;
  std::unique_ptr<platform::ui::SearchDisplayController> search_;
  // The warning of a pinyin search without Chinese names while it is up.
  QPointer<platform::ui::AlertView> emptySourceAlert_;
};
