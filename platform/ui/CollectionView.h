/*
 * Declares the pieces of a recycling item view. A CollectionView asks its data source for counts
 * and views and its layout for frames; the flow layout in turn asks the view's delegate for sizes
 * and spacing. Layouts answer with LayoutAttributes, and the view turns the visible ones into
 * widgets placed in its content view. The view owns its layout and replaces it through
 * setCollectionViewLayout(), which reloads.
 */
#pragma once
// A collection view with a flow layout (item size, spacing, section insets, header and
// footer sizes, vertical rows) or a custom layout, registered cells and supplementary
// views by identifier, reloads and selection. Cells exist for visible items only.

#include <QHash>
#include <QList>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

class CollectionView;

// A custom layout may use other kinds, but not an empty one, which marks a cell.
inline const QString kElementKindSectionHeader =
    QStringLiteral("UICollectionElementKindSectionHeader");
inline const QString kElementKindSectionFooter =
    QStringLiteral("UICollectionElementKindSectionFooter");

// Base for everything the view recycles. The view stamps reuseId_ on dequeue and reads it back to
// pick a pool, so a view made outside the dequeue methods has an empty id and is pooled under
// that.
class CollectionReusableView : public QWidget {
  Q_OBJECT
 public:
  explicit CollectionReusableView(QWidget* parent = nullptr) : QWidget(parent) {}
  QString reuseIdentifier() const { return reuseId_; }
  // Called on a pooled view just before it is handed out again, not on a fresh one; for cells,
  // selection and highlight are already cleared by then.
  virtual void prepareForReuse() {}

 private:
  friend class CollectionView;
  QString reuseId_;
};

class CollectionViewCell : public CollectionReusableView {
  Q_OBJECT
 public:
  explicit CollectionViewCell(QWidget* parent = nullptr);
  QWidget* contentView() const { return content_; }
  bool isSelected() const { return selected_; }
  // Runs for each visible cell on each layout pass, scrolling included, so an override should be
  // cheap and cope with an unchanged value.
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);
  // Set after the data source has returned the cell; while cellForItemAtIndexPath() runs, a reused
  // cell still gives its previous path.
  IndexPath indexPath() const { return indexPath_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class CollectionView;
  QWidget* content_;
  bool selected_ = false, highlighted_ = false;
  IndexPath indexPath_;
};

struct LayoutAttributes {
  IndexPath indexPath;
  QRectF frame;
  QString elementKind;  // empty for cells
  int zIndex = 0;       // above 0: drawn over the cells
  bool isCell() const { return elementKind.isEmpty(); }
};

// The layout hook: a layout computes frames in prepare(), then answers for rectangles.
class CollectionViewLayout {
 public:
  virtual ~CollectionViewLayout() = default;
  // Called by reloadData() once the counts are cached, so a layout can read them from cv. The
  // content size is asked for straight afterwards.
  virtual void prepareLayout(CollectionView& cv) = 0;
  virtual QSizeF collectionViewContentSize(CollectionView& cv) const = 0;
  // Asked again on each scroll through layoutVisible(), so it should answer from stored frames.
  virtual QList<LayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const = 0;
  virtual std::optional<LayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath p) const;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView& cv) {
    Q_UNUSED(cv);
    return 1;
  }
  virtual int numberOfItemsInSection(CollectionView& cv, int section) = 0;
  // A null result leaves the item without a widget, and it is asked for again on the next pass.
  virtual CollectionViewCell* cellForItemAtIndexPath(CollectionView& cv, IndexPath p) = 0;
  virtual CollectionReusableView* viewForSupplementaryElementOfKind(CollectionView& cv,
                                                                    const QString& kind,
                                                                    IndexPath p) {
    Q_UNUSED(cv);
    Q_UNUSED(kind);
    Q_UNUSED(p);
    return nullptr;
  }
};

// The delegate, with the flow layout's questions (an invalid size / negative value:
// the layout's own).
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual void didSelectItemAtIndexPath(CollectionView& cv, IndexPath p) {
    Q_UNUSED(cv);
    Q_UNUSED(p);
  }
  virtual void didDeselectItemAtIndexPath(CollectionView& cv, IndexPath p) {
    Q_UNUSED(cv);
    Q_UNUSED(p);
  }
  // The default QSizeF is -1 by -1 and so invalid, which selects itemSize; a 0 by 0 size is valid
  // and is used as given.
  virtual QSizeF sizeForItemAtIndexPath(CollectionView& cv, IndexPath p) {
    Q_UNUSED(cv);
    Q_UNUSED(p);
    return {};
  }
  virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& cv, int section) {
    Q_UNUSED(cv);
    Q_UNUSED(section);
    return std::nullopt;
  }
  virtual qreal minimumLineSpacingForSectionAtIndex(CollectionView& cv, int section) {
    Q_UNUSED(cv);
    Q_UNUSED(section);
    return -1;
  }
  virtual qreal minimumInteritemSpacingForSectionAtIndex(CollectionView& cv, int section) {
    Q_UNUSED(cv);
    Q_UNUSED(section);
    return -1;
  }
  virtual QSizeF referenceSizeForHeaderInSection(CollectionView& cv, int section) {
    Q_UNUSED(cv);
    Q_UNUSED(section);
    return {-1, -1};
  }
  virtual QSizeF referenceSizeForFooterInSection(CollectionView& cv, int section) {
    Q_UNUSED(cv);
    Q_UNUSED(section);
    return {-1, -1};
  }
};

// Rows of items left to right, top to bottom, each row as tall as its tallest item.
class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  QSizeF itemSize{50, 50};
  qreal minimumLineSpacing = 10;
  qreal minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;
  QSizeF headerReferenceSize{0, 0};
  QSizeF footerReferenceSize{0, 0};

  void prepareLayout(CollectionView& cv) override;
  QSizeF collectionViewContentSize(CollectionView& cv) const override;
  QList<LayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const override;
  std::optional<LayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath p) const override;

 private:
  // Cells, headers and footers in content order, rebuilt whole by prepareLayout() and searched
  // from the start by the lookups.
  QList<LayoutAttributes> all_;
  QSizeF size_;
};

class CollectionView : public ScrollView {
  Q_OBJECT
 public:
  explicit CollectionView(std::unique_ptr<CollectionViewLayout> layout, QWidget* parent = nullptr);
  ~CollectionView() override;

  CollectionViewLayout* collectionViewLayout() const { return layout_.get(); }
  void setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout);
  // Does not reload; call reloadData() afterwards to show the new source's items.
  void setDataSource(CollectionViewDataSource* d) { dataSource_.set(d); }
  CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDelegate(CollectionViewDelegate* d);
  CollectionViewDelegate* delegate() const { return delegate_.get(); }
  bool allowsSelection = true;

  using CellFactory = std::function<CollectionViewCell*()>;
  using ViewFactory = std::function<CollectionReusableView*()>;
  void registerCellClass(const QString& identifier, CellFactory factory);
  void registerSupplementaryViewClass(const QString& kind, const QString& identifier,
                                      ViewFactory factory);
  CollectionViewCell* dequeueReusableCellWithReuseIdentifier(const QString& identifier,
                                                             IndexPath p);
  CollectionReusableView* dequeueReusableSupplementaryViewOfKind(const QString& kind,
                                                                 const QString& identifier,
                                                                 IndexPath p);

  void reloadData();
  void reloadItemsAtIndexPaths(const QList<IndexPath>& items);
  void reloadSections(const QList<int>& sections);
  int numberOfSections() const { return int(counts_.size()); }
  // The count cached by the last reloadData(), not the source's current one; 0 for a section out
  // of range.
  int numberOfItemsInSection(int section) const { return counts_.value(section); }
  // Null for an item that is off screen.
  CollectionViewCell* cellForItemAtIndexPath(IndexPath p) const { return visible_.value(p); }
  QList<CollectionViewCell*> visibleCells() const;
  QList<IndexPath> indexPathsForVisibleItems() const { return visible_.keys(); }
  std::optional<IndexPath> indexPathForItemAtPoint(QPointF contentPoint) const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
  CollectionReusableView* supplementaryViewForElementKind(const QString& kind, IndexPath p) const;
  void scrollToItemAtIndexPath(IndexPath p, bool animated);
  QList<IndexPath> indexPathsForSelectedItems() const { return selected_; }
  void selectItemAtIndexPath(IndexPath p, bool animated);
  void deselectItemAtIndexPath(IndexPath p, bool animated);

 protected:
  void didScroll() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutVisible();
  void onTap(GestureRecognizer& g);
  std::unique_ptr<CollectionViewLayout> layout_;
  core::WeakDelegate<CollectionViewDataSource> dataSource_;
  core::WeakDelegate<CollectionViewDelegate> delegate_;
  QList<int> counts_;
  // Held by QPointer, as a cell may be destroyed elsewhere while it is listed; readers test for
  // null.
  QMap<IndexPath, QPointer<CollectionViewCell>> visible_;
  QMap<QPair<QString, IndexPath>, QPointer<CollectionReusableView>> supplementary_;
  // Hidden views waiting for reuse, keyed by id for cells and by kind/id for supplementary views.
  QHash<QString, QList<QPointer<CollectionReusableView>>> reuse_;
  QHash<QString, CellFactory> cellFactories_;
  QHash<QString, ViewFactory> viewFactories_;
  QList<IndexPath> selected_;
  bool inLayout_ = false;
};

}  // namespace platform::ui
