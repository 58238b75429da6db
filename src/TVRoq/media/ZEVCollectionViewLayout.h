#pragma once
// A flow layout whose section headers stay pinned to the top edge while their section
// scrolls under them (z-index 1024), pushed up by the section's last item.

#include <QPointer>

#include "platform/ui/CollectionView.h"

class ZEVCollectionViewLayout : public platform::ui::CollectionViewFlowLayout {
 public:
  static constexpr int kHeaderZIndex = 1024;
  void prepareLayout(platform::ui::CollectionView& cv) override;
  QList<platform::ui::LayoutAttributes> layoutAttributesForElementsInRect(
      const QRectF& rect) const override;
  bool shouldInvalidateLayoutForBoundsChange(const QRectF& bounds) const {
    Q_UNUSED(bounds);
    return true;
  }

 private:
  QPointer<platform::ui::CollectionView> view_;
};
