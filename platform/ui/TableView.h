#pragma once
// A table view taking a data source and a delegate shaped as screens use them: plain
// and grouped styles, sections with header and footer views or titles and their
// heights, fixed, per-row and self-sizing row heights, reusable cells by identifier,
// accessories, selection, separators, table header and footer views, reloads, batch
// inserts and deletes, swipe-to-delete, a section index, scrolling to a row.
// Cells exist for the visible rows only; rows that scroll away are queued for reuse.

#include <QHash>
#include <QList>
#include <QMap>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

class TableView;
class Button;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class CellSelectionStyle { None, Blue, Gray, Default };
enum class CellEditingStyle { None, Delete, Insert };
enum class SeparatorStyle { None, SingleLine };
enum class ScrollPosition { None, Top, Middle, Bottom };
enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Heights that answer "use the table's own value" and "size from the cell".
constexpr qreal kNoHeight = -1;
constexpr qreal kAutomaticDimension = -2;

class TableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                         const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
  QString reuseIdentifier() const { return reuseId_; }
  TableViewCellStyle style() const { return style_; }

  // Subviews go into the content view, which leaves room for the accessory.
  QWidget* contentView() const { return content_; }
  Label* textLabel();
  Label* detailTextLabel();
  ImageView* imageView();

  AccessoryType accessoryType() const { return accessory_; }
  void setAccessoryType(AccessoryType t);
  // A view in place of the accessory (a switch, an image); the cell takes it.
  QWidget* accessoryView() const { return accessoryView_; }
  void setAccessoryView(QWidget* v);
  CellSelectionStyle selectionStyle = CellSelectionStyle::Default;
  EdgeInsets separatorInset{0, 15, 0, 0};

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h, bool animated = false);
  // Called before the cell is handed out again by dequeue.
  virtual void prepareForReuse() {}
  // The height the cell needs at `width` (self-sizing rows): the content view's own
  // answer when it has a layout, else the labels' text, at least 44.
  virtual qreal heightForWidth(qreal width);
  IndexPath indexPath() const { return indexPath_; }

  void setBackgroundColor(const QColor& c);
  QColor selectedBackgroundColor = QColor(217, 217, 217);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Lays out the content view, labels and accessory.
  virtual void layoutSubviews();

 private:
  friend class TableView;
  void setDeleteButton(Button* b);
  TableViewCellStyle style_;
  QString reuseId_;
  QWidget* content_;
  Label* text_ = nullptr;
  Label* detail_ = nullptr;
  ImageView* image_ = nullptr;
  AccessoryType accessory_ = AccessoryType::None;
  QPointer<QWidget> accessoryView_;
  QPointer<Button> delete_;
  bool selected_ = false, highlighted_ = false;
  bool separator_ = true;
  QColor separatorColor_ = QColor(200, 199, 204);
  QColor background_ = Qt::white;
  IndexPath indexPath_;
};

// The data source and delegate answers take the table as their first argument in place
// of a `tableView_` prefix: `tableView_numberOfRowsInSection` is `numberOfRowsInSection`,
// `tableView_cellForRowAtIndexPath` `cellForRowAtIndexPath`,
// `tableView_heightForRowAtIndexPath` `heightForRowAtIndexPath`,
// `tableView_heightForHeaderInSection` `heightForHeaderInSection`,
// `tableView_viewForHeaderInSection` `viewForHeaderInSection` and
// `tableView_didSelectRowAtIndexPath` `didSelectRowAtIndexPath`.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView& t) {
    Q_UNUSED(t);
    return 1;
  }
  virtual int numberOfRowsInSection(TableView& t, int section) = 0;
  virtual TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath p) = 0;
  virtual QString titleForHeaderInSection(TableView& t, int section) {
    Q_UNUSED(t);
    Q_UNUSED(section);
    return {};
  }
  virtual QString titleForFooterInSection(TableView& t, int section) {
    Q_UNUSED(t);
    Q_UNUSED(section);
    return {};
  }
  // Rows that may be swiped to delete answer true (a data source that commits edits).
  virtual bool canEditRowAtIndexPath(TableView& t, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(p);
    return false;
  }
  virtual void commitEditingStyle(TableView& t, CellEditingStyle style, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(style);
    Q_UNUSED(p);
  }
  // Section index: titles on the right edge; a title leads to a section.
  virtual QStringList sectionIndexTitlesForTableView(TableView& t) {
    Q_UNUSED(t);
    return {};
  }
  virtual int sectionForSectionIndexTitle(TableView& t, const QString& title, int index) {
    Q_UNUSED(t);
    Q_UNUSED(title);
    return index;
  }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // kNoHeight: the table's rowHeight / sectionHeaderHeight / sectionFooterHeight.
  virtual qreal heightForRowAtIndexPath(TableView& t, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(p);
    return kNoHeight;
  }
  virtual qreal heightForHeaderInSection(TableView& t, int section) {
    Q_UNUSED(t);
    Q_UNUSED(section);
    return kNoHeight;
  }
  virtual qreal heightForFooterInSection(TableView& t, int section) {
    Q_UNUSED(t);
    Q_UNUSED(section);
    return kNoHeight;
  }
  // Views the table takes over (deleted on the next reload unless handed back again);
  // none: the title, if any.
  virtual QWidget* viewForHeaderInSection(TableView& t, int section) {
    Q_UNUSED(t);
    Q_UNUSED(section);
    return nullptr;
  }
  virtual QWidget* viewForFooterInSection(TableView& t, int section) {
    Q_UNUSED(t);
    Q_UNUSED(section);
    return nullptr;
  }
  virtual void didSelectRowAtIndexPath(TableView& t, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(p);
  }
  virtual void didDeselectRowAtIndexPath(TableView& t, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(p);
  }
  virtual void willDisplayCell(TableView& t, TableViewCell* cell, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(cell);
    Q_UNUSED(p);
  }
  virtual CellEditingStyle editingStyleForRowAtIndexPath(TableView& t, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(p);
    return CellEditingStyle::Delete;
  }
  // Empty: "Delete".
  virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& t, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(p);
    return {};
  }
  virtual void accessoryButtonTappedForRowWithIndexPath(TableView& t, IndexPath p) {
    Q_UNUSED(t);
    Q_UNUSED(p);
  }
};

class TableView : public ScrollView {
  Q_OBJECT
 public:
  explicit TableView(TableViewStyle style = TableViewStyle::Plain, QWidget* parent = nullptr);
  ~TableView() override;
  TableViewStyle style() const { return style_; }

  void setDataSource(TableViewDataSource* d);
  void setDataSource(std::shared_ptr<TableViewDataSource> d);
  TableViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDelegate(TableViewDelegate* d);
  TableViewDelegate* delegate() const { return delegate_.get(); }

  qreal rowHeight = 44;
  qreal sectionHeaderHeight = kNoHeight;  // kNoHeight: 22 plain with a header, 18 grouped
  qreal sectionFooterHeight = kNoHeight;
  qreal estimatedRowHeight = 0;
  // Section header views asked for only when their section first comes into view (or
  // when headerViewForSection asks), not for every section at each reload: for long
  // lists whose delegate makes a new header view at each ask and whose header heights
  // (the delegate's or sectionHeaderHeight) do not depend on having one.
  bool sectionHeadersOnDemand = false;
  SeparatorStyle separatorStyle() const { return separator_; }
  void setSeparatorStyle(SeparatorStyle s);
  QColor separatorColor = QColor(200, 199, 204);
  bool allowsSelection = true;
  void setBackgroundColor(const QColor& c);

  // Table header and footer views (the table takes them; width follows the table).
  QWidget* tableHeaderView() const { return header_; }
  void setTableHeaderView(QWidget* v);
  QWidget* tableFooterView() const { return footer_; }
  void setTableFooterView(QWidget* v);

  // Cells: a class registered for an identifier makes new cells when the queue is empty.
  using CellFactory = std::function<TableViewCell*(const QString& reuseIdentifier)>;
  void registerCellClass(const QString& identifier, CellFactory factory);
  TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);
  TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier, IndexPath p);

  void reloadData();
  void reloadRowsAtIndexPaths(const QList<IndexPath>& rows, RowAnimation a = RowAnimation::None);
  void reloadSections(const QList<int>& sections, RowAnimation a = RowAnimation::None);
  void beginUpdates();
  void endUpdates();
  void insertRowsAtIndexPaths(const QList<IndexPath>& rows, RowAnimation a = RowAnimation::None);
  void deleteRowsAtIndexPaths(const QList<IndexPath>& rows, RowAnimation a = RowAnimation::None);
  void insertSections(const QList<int>& sections, RowAnimation a = RowAnimation::None);
  void deleteSections(const QList<int>& sections, RowAnimation a = RowAnimation::None);

  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRowsInSection(int section) const;
  QRectF rectForRowAtIndexPath(IndexPath p) const;
  QRectF rectForSection(int section) const;
  QRectF rectForHeaderInSection(int section) const;
  QRectF rectForFooterInSection(int section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(QPointF contentPoint) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  // The cell of a visible row, else none.
  TableViewCell* cellForRowAtIndexPath(IndexPath p) const;
  QList<TableViewCell*> visibleCells() const;
  QList<IndexPath> indexPathsForVisibleRows() const;
  QWidget* headerViewForSection(int section) const;
  QWidget* footerViewForSection(int section) const;
  void scrollToRowAtIndexPath(IndexPath p, ScrollPosition pos, bool animated);

  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRowAtIndexPath(std::optional<IndexPath> p, bool animated, ScrollPosition pos);
  void deselectRowAtIndexPath(IndexPath p, bool animated);

  // Swipe-to-delete: the row whose delete button shows, if any.
  std::optional<IndexPath> rowShowingDeleteButton() const { return swiped_; }
  void hideDeleteButton();
  // The section index strip (hidden when the data source has no titles).
  QWidget* sectionIndexView() const { return index_; }
  QColor sectionIndexColor = QColor(182, 18, 26);
  QColor sectionIndexBackgroundColor = Qt::transparent;
  // Jumps to the section the data source gives for index title `i`.
  void selectSectionIndex(int i);

 protected:
  void didScroll() override;
  void resizeEvent(QResizeEvent* e) override;
  bool sidewaysPanBegan(QPointF translation, QPointF location) override;
  void sidewaysPanEnded(QPointF translation, QPointF velocity) override;
  bool panShouldBegin() override;

 private:
  struct Section {
    qreal top = 0, headerH = 0, footerH = 0;
    std::vector<qreal> rowTop, rowH;
    qreal bottom = 0;
    QPointer<QWidget> headerView, footerView;
    bool headerPending = false;  // sectionHeadersOnDemand: not asked for yet
  };
  void rebuild();
  void layoutVisible();
  // Asks for the header view of a section whose header is still pending.
  void makeHeaderView(int s);
  void enqueue(TableViewCell* c);
  void onTap(GestureRecognizer& g);
  void showDeleteButton(IndexPath p);
  void updateIndex();
  qreal headerHeightFor(int s, bool hasView, bool hasTitle);
  qreal footerHeightFor(int s, bool hasView, bool hasTitle);
  QWidget* makeTitleView(const QString& title, bool header);

  TableViewStyle style_;
  core::WeakDelegate<TableViewDataSource> dataSource_;
  core::WeakDelegate<TableViewDelegate> delegate_;
  std::vector<Section> sections_;
  QMap<IndexPath, QPointer<TableViewCell>> visible_;
  QHash<QString, QList<QPointer<TableViewCell>>> reuse_;
  QHash<QString, CellFactory> factories_;
  QPointer<QWidget> header_, footer_;
  SeparatorStyle separator_ = SeparatorStyle::SingleLine;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> swiped_;
  std::optional<IndexPath> swipeStart_;
  QWidget* index_;
  int updateDepth_ = 0;
  bool pendingReload_ = false;
  std::vector<int> countsBefore_;
  int insertedDelta_ = 0;
  QList<IndexPath> inserted_, deleted_;
  QList<int> sectionsChanged_;
  bool inLayout_ = false;
  // The width the sections were last laid out at with a data source; -1: not yet.
  int builtWidth_ = -1;
};

}  // namespace platform::ui
