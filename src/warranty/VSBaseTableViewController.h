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
#include "VSTableFeed.h"
#include "platform/core/Clock.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class RefreshStateHeader;
}
class VSImageView;
class VSLabel;

class VSBaseTableViewController : public VSBaseViewController,
                                  public vs::feed::TableFeeder,
                                  public vs::VpReloadNetData {
  Q_OBJECT
 public:
  // The index title of the search symbol.
  static inline const QString kIndexSearch = vs::feed::kIndexSearch;

  explicit VSBaseTableViewController(QObject* parent = nullptr);
  ~VSBaseTableViewController() override;

  // Made on first read (plain, the view's bounds, clear, no separators); a subclass may
  // set its own before the view loads (it is then neither added nor pinned here).
  platform::ui::TableView* tableView();
  void setTableView(platform::ui::TableView* table);
  // Before the view loads: a plain table without separators named `objectName` on the
  // view, which the subclass places itself.
  platform::ui::TableView* vs_usePlainTable(const QString& objectName);

  void vs_showRefreshHead(bool show);
  void vs_showRefreshFoot(bool show);
  void vs_endLoadingState();
  void vs_reloadData();
  void vp_reloadNetData() override;
  VSImageView* tableIndexTitleView() const { return indexTitleView(); }
  VSLabel* tableIndexTitleLabel() const { return indexTitleLabel(); }

 protected:
  void viewDidLoad() override;
  platform::ui::TableView* feedTable() override { return tableView(); }
  QWidget* feedOverlayHost() override { return view(); }
  QObject* feedDelegate() override { return this; }
  // The screen's vp_deleteAtIndexPath when it answers it.
  void feedCommitDelete(platform::ui::IndexPath p) override;

 private:
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::RefreshStateHeader> refreshHeader_;
};
