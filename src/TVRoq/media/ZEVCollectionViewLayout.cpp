/*
 * Lets the flow layout compute its attributes, then adjusts the headers. Sections that show cells
 * in the asked rectangle but lack their header get it added, and headers are then moved along with
 * the scroll offset. The offset, inset and item counts come from the view stored by prepareLayout;
 * without it the plain flow result is returned.
 */
#include "ZEVCollectionViewLayout.h"

#include <QSet>
#include <algorithm>

using namespace platform::ui;

void ZEVCollectionViewLayout::prepareLayout(CollectionView& cv) {
  view_ = &cv;
  CollectionViewFlowLayout::prepareLayout(cv);
}

QList<LayoutAttributes> ZEVCollectionViewLayout::layoutAttributesForElementsInRect(
    const QRectF& rect) const {
  QList<LayoutAttributes> out = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
  if (!view_) return out;
  // A header scrolled off above can be absent from the asked rectangle, so headers and footers are
  // looked up in one that spans 1e7 points each way from the origin.
  const QList<LayoutAttributes> all =
      CollectionViewFlowLayout::layoutAttributesForElementsInRect(QRectF(-1e7, -1e7, 2e7, 2e7));
  auto headerOf = [&](int section) -> std::optional<LayoutAttributes> {
    for (const LayoutAttributes& a : all) {
      if (a.elementKind == kElementKindSectionHeader && a.indexPath.section == section) return a;
    }
    return std::nullopt;
  };
  auto footerOf = [&](int section) -> std::optional<LayoutAttributes> {
    for (const LayoutAttributes& a : all) {
      if (a.elementKind == kElementKindSectionFooter && a.indexPath.section == section) return a;
    }
    return std::nullopt;
  };
  QSet<int> missing;
  for (const LayoutAttributes& a : out) {
    if (a.isCell()) missing.insert(a.indexPath.section);
  }
  for (const LayoutAttributes& a : out) {
    if (a.elementKind == kElementKindSectionHeader) missing.remove(a.indexPath.section);
  }
  for (int section : missing) {
    if (auto h = headerOf(section)) out.append(*h);
  }
  const double y0 = view_->contentOffset().y() + view_->contentInset().top;
  for (LayoutAttributes& a : out) {
    if (a.elementKind != kElementKindSectionHeader) continue;
    const int section = a.indexPath.section;
    const int k = view_->numberOfItemsInSection(section);
    std::optional<LayoutAttributes> first, last;
    if (k >= 1) {
      first = layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, section));
      last = layoutAttributesForItemAtIndexPath(IndexPath::forItem(std::max(0, k - 1), section));
    } else {
      // An empty section is bounded by its own header and footer; without a footer the header
      // stays where the flow layout put it.
      first = a;
      last = footerOf(section);
    }
    if (!first || !last) continue;
    const double h = a.frame.height();
    // With h 30, first item top 130 and last item bottom 500, y0 of 0 gives 100, 300 gives 300,
    // and 490 gives 470, where the section's end holds the header back.
    const double y = std::min(std::max(y0, first->frame.top() - h), last->frame.bottom() - h);
    a.frame.moveTop(y);
    a.zIndex = kHeaderZIndex;
  }
  return out;
}
