#pragma once
// The base of the warranty list screens: a plain table fed from `dataSource` (one list of
// row models per section). A subclass names its row and header classes through the
// optional class hooks below (std::nullopt: not answered) and may answer vp_refresh,
// vp_loadMore and vp_deleteAtIndexPath (VSUIProtocols.h); the base makes, sizes and feeds
// cells and headers by asking those classes and objects what they answer. It also
// offers pull-to-refresh, an A–Z index with a large letter overlay, and swipe-to-delete.
//
// Lists shorter than the sections are read within their bounds: a section without a row
// class has height 0 and an empty cell; without a header class, no header.

#include <QPointer>
#include <QVariantList>
#include <optional>

#include "VSBaseViewController.h"
#include "VSClassRegistry.h"
#include "platform/core/Clock.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class RefreshStateHeader;
}
class VSImageView;
class VSLabel;

class VSBaseTableViewController : public VSBaseViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public vs::VpReloadNetData {
  Q_OBJECT
 public:
  // The index title of the search symbol.
  static inline const QString kIndexSearch = QStringLiteral("{search}");

  explicit VSBaseTableViewController(QObject* parent = nullptr);
  ~VSBaseTableViewController() override;

  // Made on first read (plain, the view's bounds, clear, no separators); a subclass may
  // set its own before the view loads (it is then neither added nor pinned here).
  platform::ui::TableView* tableView();
  void setTableView(platform::ui::TableView* table);
  // Before the view loads: a plain table without separators named `objectName` on the
  // view, which the subclass places itself.
  platform::ui::TableView* vs_usePlainTable(const QString& objectName);

  QVariantList dataSource;
  QVariantList sectionViewDataSource;
  QList<QPointer<QWidget>>& wm_sectionViews() { return sectionViews_; }
  bool isNeedSearchIndex = false;
  QStringList arrayOfCharacters;
  bool isCanEdit = false;

  // Class hooks.
  virtual std::optional<VSClass> wy_cellClass() { return std::nullopt; }
  virtual std::optional<QList<VSClass>> wy_mutCellClasses() { return std::nullopt; }
  virtual std::optional<VSClass> wy_sectionClass() { return std::nullopt; }
  virtual std::optional<QList<VSClass>> wy_mutSectionClasses() { return std::nullopt; }

  void vs_showRefreshHead(bool show);
  void vs_showRefreshFoot(bool show);
  void vs_endLoadingState();
  void vs_reloadData();
  void vp_reloadNetData() override;
  QString wm_cellIndentifyAtIndexPath(platform::ui::IndexPath p);
  qreal heightForClass(const VSClass& cls, platform::ui::IndexPath p);
  QWidget* vs_findHeaderViewForSection(int section) const;
  void showIndexTitles(const QString& title, int index);
  void hideTheIndexTitle();
  VSImageView* tableIndexTitleView() const { return indexTitleView_; }
  VSLabel* tableIndexTitleLabel() const { return indexTitleLabel_; }

  // Data source.
  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  bool canEditRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void commitEditingStyle(platform::ui::TableView& t, platform::ui::CellEditingStyle style,
                          platform::ui::IndexPath p) override;
  QStringList sectionIndexTitlesForTableView(platform::ui::TableView& t) override;
  int sectionForSectionIndexTitle(platform::ui::TableView& t, const QString& title,
                                  int index) override;
  // Delegate.
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  platform::ui::CellEditingStyle editingStyleForRowAtIndexPath(platform::ui::TableView& t,
                                                               platform::ui::IndexPath p) override;
  QString titleForDeleteConfirmationButtonForRowAtIndexPath(platform::ui::TableView& t,
                                                            platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  std::optional<VSClass> rowClass(int section);
  std::optional<VSClass> sectionClass(int section);
  QVariant rowModel(int section, int row) const;

  QPointer<platform::ui::TableView> tableView_;
  QList<QPointer<QWidget>> sectionViews_;
  QPointer<platform::ui::RefreshStateHeader> refreshHeader_;
  QPointer<VSImageView> indexTitleView_;
  QPointer<VSLabel> indexTitleLabel_;
  platform::core::Timer indexTitleTimer_;
};
