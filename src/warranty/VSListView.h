#pragma once
// The warranty module's self-contained list: a view holding a plain table that fills it,
// fed from nested lists the way the base table screen feeds its table (VSTableFeed.h).
// Subclasses name their row and header classes through the class hooks; taps and
// delete requests go to the delegate's optional operations below. The list removes no
// row by itself. `VSPropertyZvView` lists cards in `VSPropertyCell` rows and passes a
// long press on to its own delegate. The demo user list and its screen are in
// VSUserListView.h.

#include <QPointer>
#include <optional>

#include "VSBaseWidgets.h"
#include "VSClassRegistry.h"
#include "VSPropertyCells.h"
#include "VSTableFeed.h"
#include "platform/ui/TableView.h"

class VSListView;

// Optional delegate operations of the list; it sends one only when the delegate answers it.
namespace VSListViewDelegate {
struct DidSelectedRow {
  virtual ~DidSelectedRow() = default;
  virtual void didSelectedRowWithData_atIndexPath(const QVariant& model,
                                                  platform::ui::IndexPath p) = 0;
};
struct ListDidSelectedRow {
  virtual ~ListDidSelectedRow() = default;
  virtual void listView_didSelectedRowWithData_atIndexPath(VSListView* list, const QVariant& model,
                                                           platform::ui::IndexPath p) = 0;
};
// Declared for delegates; the list never sends it.
struct DeleteRowAtIndex {
  virtual ~DeleteRowAtIndex() = default;
  virtual void listView_deleteRowAtIndex(VSListView* list, int index) = 0;
};
struct DeleteListView {
  virtual ~DeleteListView() = default;
  virtual void vp_deleteListView_atIndexPath(VSListView* list, platform::ui::IndexPath p) = 0;
};
}  // namespace VSListViewDelegate

class VSListView : public VSView,
                   public vs::WySetInit,
                   public platform::ui::TableViewDataSource,
                   public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit VSListView(QWidget* parent = nullptr);
  explicit VSListView(const QRect& frame, QWidget* parent = nullptr);
  ~VSListView() override;
  void wy_setInit() override;

  // Made on first access: plain, clear, no separators, its edges at the list's.
  platform::ui::TableView* tableView();
  QVariantList dataSource;
  QVariantList sectionViewDataSource;
  QList<VSClass> cellNameClasses;
  bool isNeedSearchIndex = false;
  QStringList arrayOfCharacters;
  bool isCanEdit = false;
  QList<QPointer<QWidget>>& wm_sectionViews() { return sectionViews_; }
  void setDelegate(QObject* d) { delegate_ = d; }
  QObject* delegate() const { return delegate_; }

  // Class hooks (std::nullopt: not answered); the single one wins.
  virtual std::optional<VSClass> wy_cellClass() { return std::nullopt; }
  virtual std::optional<QList<VSClass>> wy_mutCellClasses() { return std::nullopt; }
  virtual std::optional<VSClass> wy_sectionClass() { return std::nullopt; }
  virtual std::optional<QList<VSClass>> wy_mutSectionClasses() { return std::nullopt; }

  void vs_reloadData();
  // The subclass's vp_refresh when it has one.
  void vp_reloadNetData();
  void vs_showRefreshHead(bool) {}
  void vs_showRefreshFoot(bool) {}
  QString wm_cellIndentifyAtIndexPath(platform::ui::IndexPath p);
  qreal heightForClass_indexPath(const VSClass& cls, platform::ui::IndexPath p);
  QWidget* vs_findHeaderViewForSection(int section) const;
  void showIndexTitles_index(const QString& title, int index);
  void hideTheIndexTitle();
  VSImageView* indexTitleView() const { return indexTitle_.view(); }
  VSLabel* indexTitleLabel() const { return indexTitle_.label(); }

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
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  platform::ui::CellEditingStyle editingStyleForRowAtIndexPath(platform::ui::TableView& t,
                                                               platform::ui::IndexPath p) override;
  QString titleForDeleteConfirmationButtonForRowAtIndexPath(platform::ui::TableView& t,
                                                            platform::ui::IndexPath p) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::optional<VSClass> rowClass(int section);
  std::optional<VSClass> sectionClass(int section);

  QPointer<platform::ui::TableView> tableView_;
  QPointer<QObject> delegate_;
  QList<QPointer<QWidget>> sectionViews_;
  vs::feed::IndexTitleOverlay indexTitle_;
};

// Optional operation of a card list's delegate.
namespace PropertyZvViewDelegate {
struct LongPress {
  virtual ~LongPress() = default;
  virtual void Zv_longPress_PropertyCell(platform::ui::TableViewCell* cell) = 0;
};
}  // namespace PropertyZvViewDelegate

class VSPropertyZvView : public VSListView, public VSPropertyCellDelegate::LongPress {
  Q_OBJECT
 public:
  using VSListView::VSListView;
  std::optional<VSClass> wy_cellClass() override { return VS_CLASS(VSPropertyCell); }
  void longPress_PropertyCell(platform::ui::TableViewCell* cell) override;
  void setPropertyZvViewDelegate(QObject* d) { zvDelegate_ = d; }
  QObject* PropertyZvViewDelegate() const { return zvDelegate_; }

 private:
  QPointer<QObject> zvDelegate_;
};
