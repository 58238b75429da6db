/*
 * Shows only the cells and supplementary views whose layout frames meet the visible rectangle, and
 * pools the rest for reuse. reloadData() caches the data source's counts, has the layout compute
 * its frames from them, sets the content size and ends in layoutVisible(), which scrolling and
 * resizing also run. layoutVisible() keeps views already on screen, asks the data source for
 * missing ones and pools those left over. The dequeue methods draw on those pools before they call
 * a registered factory.
 */
#include "platform/ui/CollectionView.h"

#include <QResizeEvent>

#include "platform/ui/Control.h"

namespace platform::ui {

CollectionViewCell::CollectionViewCell(QWidget* parent) : CollectionReusableView(parent) {
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("cellContent"));
}

void CollectionViewCell::setSelected(bool s) { selected_ = s; }
void CollectionViewCell::setHighlighted(bool h) { highlighted_ = h; }

void CollectionViewCell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  content_->setGeometry(rect());
}

std::optional<LayoutAttributes> CollectionViewLayout::layoutAttributesForItemAtIndexPath(
    IndexPath p) const {
  for (const auto& a : layoutAttributesForElementsInRect(QRectF(-1e7, -1e7, 2e7, 2e7))) {
    if (a.isCell() && a.indexPath == p) return a;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------

void CollectionViewFlowLayout::prepareLayout(CollectionView& cv) {
  all_.clear();
  CollectionViewDelegate* d = cv.delegate();
  const qreal W = cv.width();
  qreal y = 0;
  for (int s = 0; s < cv.numberOfSections(); ++s) {
    QSizeF header = d ? d->referenceSizeForHeaderInSection(cv, s) : QSizeF(-1, -1);
    // Negative means the delegate leaves the size to the layout, while 0 means no header at all,
    // so the two tests must stay apart.
    if (header.height() < 0) header = headerReferenceSize;
    if (header.height() > 0) {
      all_.push_back({{s, 0}, QRectF(0, y, W, header.height()), kElementKindSectionHeader});
      y += header.height();
    }
    const EdgeInsets in =
        (d ? d->insetForSectionAtIndex(cv, s) : std::nullopt).value_or(sectionInset);
    qreal line = d ? d->minimumLineSpacingForSectionAtIndex(cv, s) : -1;
    if (line < 0) line = minimumLineSpacing;
    qreal gap = d ? d->minimumInteritemSpacingForSectionAtIndex(cv, s) : -1;
    if (gap < 0) gap = minimumInteritemSpacing;
    const int n = cv.numberOfItemsInSection(s);
    y += in.top;
    qreal x = in.left, rowH = 0;
    const qreal right = W - in.right;
    for (int i = 0; i < n; ++i) {
      QSizeF sz = d ? d->sizeForItemAtIndexPath(cv, {s, i}) : QSizeF();
      if (!sz.isValid()) sz = itemSize;
      // Wraps only when the row already holds an item, so an item wider than the view does not
      // leave an empty row above it. With width 320, no insets, items 100 wide and a gap of 10,
      // items start at 0, 110 and 220; the third ends at 320 and fits, the fourth would end at 430
      // and wraps. The 0.001 absorbs rounding in fractional widths.
      if (x > in.left && x + sz.width() > right + 0.001) {
        y += rowH + line;
        x = in.left;
        rowH = 0;
      }
      all_.push_back({{s, i}, QRectF(QPointF(x, y), sz), QString()});
      x += sz.width() + gap;
      rowH = std::max(rowH, sz.height());
    }
    // Line spacing is added on wrapping only, so none follows the last row. An empty section still
    // takes up its top and bottom insets.
    y += rowH + in.bottom;
    QSizeF footer = d ? d->referenceSizeForFooterInSection(cv, s) : QSizeF(-1, -1);
    if (footer.height() < 0) footer = footerReferenceSize;
    if (footer.height() > 0) {
      all_.push_back({{s, 0}, QRectF(0, y, W, footer.height()), kElementKindSectionFooter});
      y += footer.height();
    }
  }
  size_ = QSizeF(W, y);
}

QSizeF CollectionViewFlowLayout::collectionViewContentSize(CollectionView&) const { return size_; }

QList<LayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const QRectF& rect) const {
  QList<LayoutAttributes> out;
  for (const auto& a : all_) {
    // QRectF::intersects is false for an empty frame, so a zero-size item is matched by its corner
    // and still gets its cell.
    if (a.frame.intersects(rect) || (a.frame.isEmpty() && rect.contains(a.frame.topLeft()))) {
      out << a;
    }
  }
  return out;
}

std::optional<LayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    IndexPath p) const {
  for (const auto& a : all_) {
    if (a.isCell() && a.indexPath == p) return a;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------

CollectionView::CollectionView(std::unique_ptr<CollectionViewLayout> layout, QWidget* parent)
    : ScrollView(parent), layout_(std::move(layout)) {
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) { onTap(g); }, this);
  tap->addToView(this);
}

CollectionView::~CollectionView() = default;

void CollectionView::setDelegate(CollectionViewDelegate* d) {
  delegate_.set(d);
  ScrollView::setDelegate(d);
}

void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout) {
  layout_ = std::move(layout);
  reloadData();
}

void CollectionView::registerCellClass(const QString& id, CellFactory f) {
  cellFactories_[id] = std::move(f);
}

void CollectionView::registerSupplementaryViewClass(const QString& kind, const QString& id,
                                                    ViewFactory f) {
  viewFactories_[kind + '/' + id] = std::move(f);
}

// Takes a pooled cell and resets it, or makes a new one. Pool entries whose widget has been
// destroyed are dropped on the way. An id with no registered factory gets a plain
// CollectionViewCell.
CollectionViewCell* CollectionView::dequeueReusableCellWithReuseIdentifier(const QString& id,
                                                                           IndexPath) {
  auto& pool = reuse_[id];
  while (!pool.isEmpty()) {
    auto* c = qobject_cast<CollectionViewCell*>(pool.takeLast().data());
    if (!c) continue;
    c->setSelected(false);
    c->setHighlighted(false);
    c->prepareForReuse();
    return c;
  }
  auto f = cellFactories_.constFind(id);
  CollectionViewCell* c = f != cellFactories_.constEnd() && *f ? (*f)() : new CollectionViewCell;
  c->reuseId_ = id;
  return c;
}

CollectionReusableView* CollectionView::dequeueReusableSupplementaryViewOfKind(const QString& kind,
                                                                               const QString& id,
                                                                               IndexPath) {
  // Kind and id together name the pool, so a header and a footer may share an id without being
  // mixed up.
  const QString key = kind + '/' + id;
  auto& pool = reuse_[key];
  while (!pool.isEmpty()) {
    QPointer<CollectionReusableView> v = pool.takeLast();
    if (!v) continue;
    v->prepareForReuse();
    return v;
  }
  auto f = viewFactories_.constFind(key);
  CollectionReusableView* v =
      f != viewFactories_.constEnd() && *f ? (*f)() : new CollectionReusableView;
  v->reuseId_ = key;
  return v;
}

// Call after any change to the data, since counts and frames are cached until then. Current views
// go to the pools first, so the data source can hand the same widgets back during layoutVisible().
void CollectionView::reloadData() {
  for (auto& c : visible_) {
    if (c) {
      c->hide();
      reuse_[c->reuseIdentifier()] << c.data();
    }
  }
  visible_.clear();
  for (auto& v : supplementary_) {
    if (v) {
      v->hide();
      reuse_[v->reuseIdentifier()] << v.data();
    }
  }
  supplementary_.clear();
  counts_.clear();
  if (CollectionViewDataSource* ds = dataSource_.get()) {
    const int n = ds->numberOfSectionsInCollectionView(*this);
    for (int s = 0; s < n; ++s) counts_ << std::max(0, ds->numberOfItemsInSection(*this, s));
  }
  // Needs the fresh counts: selected paths past the end of their section are dropped. If 5 items
  // become 3, rows 3 and 4 go and row 2 stays selected; a section that is gone counts as 0 items.
  selected_.erase(
      std::remove_if(selected_.begin(), selected_.end(),
                     [this](IndexPath p) { return p.row >= numberOfItemsInSection(p.section); }),
      selected_.end());
  if (layout_) {
    layout_->prepareLayout(*this);
    setContentSize(layout_->collectionViewContentSize(*this));
  }
  layoutVisible();
}

// Both partial reloads ignore their argument and reload everything.
void CollectionView::reloadItemsAtIndexPaths(const QList<IndexPath>&) { reloadData(); }
void CollectionView::reloadSections(const QList<int>&) { reloadData(); }

void CollectionView::layoutVisible() {
  CollectionViewDataSource* ds = dataSource_.get();
  // The flag stops re-entry: a data source call below that moves the scroll position could
  // otherwise come back here while visible_ is half emptied.
  if (!ds || !layout_ || inLayout_) return;
  inLayout_ = true;
  QMap<IndexPath, QPointer<CollectionViewCell>> cells;
  QMap<QPair<QString, IndexPath>, QPointer<CollectionReusableView>> views;
  for (const auto& a : layout_->layoutAttributesForElementsInRect(visibleRect())) {
    if (a.isCell()) {
      // take() removes the entry, so whatever is still in visible_ after the loop has left the
      // screen.
      QPointer<CollectionViewCell> c = visible_.take(a.indexPath);
      if (!c) c = ds->cellForItemAtIndexPath(*this, a.indexPath);
      if (!c) continue;
      // A view on screen must not stay in a pool, or a later dequeue would hand it out for a
      // second item.
      for (auto& list : reuse_) list.removeAll(c.data());
      c->setParent(contentView());
      c->indexPath_ = a.indexPath;
      c->setGeometry(a.frame.toRect());
      c->setSelected(selected_.contains(a.indexPath));
      c->show();
      cells.insert(a.indexPath, c);
    } else {
      const auto key = qMakePair(a.elementKind, a.indexPath);
      QPointer<CollectionReusableView> v = supplementary_.take(key);
      if (!v) v = ds->viewForSupplementaryElementOfKind(*this, a.elementKind, a.indexPath);
      if (!v) continue;
      for (auto& list : reuse_) list.removeAll(v.data());
      v->setParent(contentView());
      v->setGeometry(a.frame.toRect());
      v->show();
      if (a.zIndex > 0) v->raise();
      views.insert(key, v);
    }
  }
  for (auto& c : visible_) {
    if (c) {
      c->hide();
      reuse_[c->reuseIdentifier()] << c.data();
    }
  }
  for (auto& v : supplementary_) {
    if (v) {
      v->hide();
      reuse_[v->reuseIdentifier()] << v.data();
    }
  }
  visible_ = cells;
  supplementary_ = views;
  inLayout_ = false;
}

QList<CollectionViewCell*> CollectionView::visibleCells() const {
  QList<CollectionViewCell*> out;
  for (auto& c : visible_) {
    if (c) out << c;
  }
  return out;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(QPointF pt) const {
  if (!layout_) return std::nullopt;
  for (const auto& a : layout_->layoutAttributesForElementsInRect(QRectF(pt, QSizeF(1, 1)))) {
    if (a.isCell() && a.frame.contains(pt)) return a.indexPath;
  }
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
  for (auto it = visible_.begin(); it != visible_.end(); ++it) {
    if (it.value() == cell) return it.key();
  }
  return std::nullopt;
}

CollectionReusableView* CollectionView::supplementaryViewForElementKind(const QString& kind,
                                                                        IndexPath p) const {
  return supplementary_.value(qMakePair(kind, p));
}

void CollectionView::scrollToItemAtIndexPath(IndexPath p, bool animated) {
  if (!layout_) return;
  // Uses the layout's frame rather than a cell, so it also works for items that have no cell yet.
  if (auto a = layout_->layoutAttributesForItemAtIndexPath(p))
    scrollRectToVisible(a->frame, animated);
}

// Selection is single, so earlier choices are cleared first. Items without a cell need nothing
// here, since layoutVisible() applies selected_ when their cell appears. The delegate is not told;
// onTap() does that.
void CollectionView::selectItemAtIndexPath(IndexPath p, bool) {
  for (auto& old : selected_) {
    if (auto* c = cellForItemAtIndexPath(old)) c->setSelected(false);
  }
  selected_ = {p};
  if (auto* c = cellForItemAtIndexPath(p)) c->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(IndexPath p, bool) {
  selected_.removeAll(p);
  if (auto* c = cellForItemAtIndexPath(p)) c->setSelected(false);
}

void CollectionView::onTap(GestureRecognizer& g) {
  if (g.state() != GestureState::Ended || !allowsSelection) return;
  const QPointF pt = g.locationInView(contentView());
  // Climbs from the deepest child under the finger to the content view; an enabled Control on the
  // way keeps the tap to itself. A disabled one lets it through to select the item.
  for (QWidget* w = contentView()->childAt(pt.toPoint()); w && w != contentView();
       w = w->parentWidget()) {
    if (auto* c = qobject_cast<Control*>(w); c && c->isEnabled()) return;
  }
  const auto p = indexPathForItemAtPoint(pt);
  if (!p) return;
  selectItemAtIndexPath(*p, false);
  if (delegate_) delegate_->didSelectItemAtIndexPath(*this, *p);
}

void CollectionView::didScroll() { layoutVisible(); }

void CollectionView::resizeEvent(QResizeEvent* e) {
  const bool widthChanged = e->oldSize().width() != e->size().width();
  ScrollView::resizeEvent(e);
  // A new width can change where the flow layout breaks its rows, so the frames are computed
  // again. With the width unchanged, only the set of visible frames is brought up to date.
  if (widthChanged && dataSource_) {
    reloadData();
  } else {
    layoutVisible();
  }
}

}  // namespace platform::ui
