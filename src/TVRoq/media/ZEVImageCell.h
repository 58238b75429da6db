#pragma once
// One cell of the photo grid: a photo tile filling the cell. The tile's own tap handler
// runs first (it reads the push-ready flag), then the cell tells its delegate.

#include "ZEVImageItem.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/CollectionView.h"

class ZEVImageCellDelegate {
 public:
  virtual ~ZEVImageCellDelegate() = default;
  virtual void ZEVImageStartPush(ZEVImageItem& item) = 0;
};

class ZEVImageCell : public platform::ui::CollectionViewCell {
  Q_OBJECT
 public:
  explicit ZEVImageCell(qreal side, QWidget* parent = nullptr);
  ZEVImageItem* m_imageItem() const { return item_; }
  QWidget* m_ablumeView() const { return ablumeView_; }
  void setM_ablumeView(QWidget* v) { ablumeView_ = v; }
  template <typename D>
  void setDelegate(D* d) {
    delegate_.set(d);
  }
  void startPushImage();
  void ZEVAblumCellAnimationWithIndexPath_withImage(platform::ui::IndexPath p, const QImage& image);
  void ZEVAblumShowAnimationWithIndex_withFrame(int index, const QRect& ablumFrame);
  void setPicture(const QImage& image);

 private:
  qreal side_;
  ZEVImageItem* item_;
  QPointer<QWidget> ablumeView_;
  platform::core::WeakDelegate<ZEVImageCellDelegate> delegate_;
};
