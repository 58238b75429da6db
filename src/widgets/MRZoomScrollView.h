#pragma once
// A scroll view holding one image view four times its own size, shown at a quarter
// scale, zoomed by double taps in 1.5-fold steps up to full size.

#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class MRZoomScrollView : public platform::ui::ScrollView, public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  // initWithFrame
  explicit MRZoomScrollView(const QRect& frame, QWidget* parent = nullptr);
  platform::ui::ImageView* imageView() const { return imageView_; }

  QWidget* viewForZoomingInScrollView(platform::ui::ScrollView& s) override;
  // scrollViewDidEndZooming_withView_atScale: the zoom stays at the scale it ended on.
  void scrollViewDidEndZooming(platform::ui::ScrollView& s, QWidget* view, double scale) override;
  void handleDoubleTap(platform::ui::GestureRecognizer& g);
  // Centre in the image view's own (unzoomed) coordinates.
  QRectF zoomRectForScale_withCenter(float scale, QPointF center) const;

 private:
  void initImageView();
  platform::ui::ImageView* imageView_ = nullptr;
};
