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

class VSListView : public VSView, public vs::WySetInit, public vs::feed::TableFeeder {
  Q_OBJECT
 public:
  explicit VSListView(QWidget* parent = nullptr);
  explicit VSListView(const QRect& frame, QWidget* parent = nullptr);
  ~VSListView() override;
  void wy_setInit() override;

  // Made on first access: plain, clear, no separators, its edges at the list's.
  platform::ui::TableView* tableView();
  QList<VSClass> cellNameClasses;
  void setDelegate(QObject* d) { delegate_ = d; }
  QObject* delegate() const { return delegate_; }

  void vs_reloadData();
  // The subclass's vp_refresh when it has one.
  void vp_reloadNetData();
  void vs_showRefreshHead(bool) {}
  void vs_showRefreshFoot(bool) {}
  qreal heightForClass_indexPath(const VSClass& cls, platform::ui::IndexPath p) {
    return heightForClass(cls, p);
  }
  void showIndexTitles_index(const QString& title, int index) { showIndexTitles(title, index); }

  // Deselects, then tells the delegate (the first of its two operations it answers).
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  platform::ui::TableView* feedTable() override { return tableView(); }
  QWidget* feedOverlayHost() override { return this; }
  QObject* feedDelegate() override { return this; }
  // The delegate's vp_deleteListView_atIndexPath; the list removes nothing.
  void feedCommitDelete(platform::ui::IndexPath p) override;

 private:
  QPointer<platform::ui::TableView> tableView_;
  QPointer<QObject> delegate_;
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
