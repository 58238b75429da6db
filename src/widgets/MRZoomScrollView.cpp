/*
 * The object is its own delegate: the constructor registers it before building the image view, the
 * scroll view asks it which child to scale, and a double tap turns the touched point into a
 * rectangle for zoomToRect to bring into view.
 */
#include "MRZoomScrollView.h"

using namespace platform::ui;

MRZoomScrollView::MRZoomScrollView(const QRect& frame, QWidget* parent) : ScrollView(parent) {
  setGeometry(frame);
  setDelegate(this);
  initImageView();
}

void MRZoomScrollView::initImageView() {
  const int W = width(), H = height();
  imageView_ = new ImageView(contentView());
  imageView_->setObjectName(QStringLiteral("zoomImageView"));
  imageView_->setGeometry(0, 0, W * 4, H * 4);
  imageView_->show();
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) handleDoubleTap(g);
  });
  tap->numberOfTapsRequired = 2;
  tap->addToView(imageView_);
  setMinimumZoomScale(0.25);
  setZoomScale(0.25);
}

QWidget* MRZoomScrollView::viewForZoomingInScrollView(ScrollView&) { return imageView_; }

void MRZoomScrollView::handleDoubleTap(GestureRecognizer& g) {
  const float newScale = float(zoomScale() * 1.5);
  // The image view is resized by the zoom, so its points are scaled back to its own.
  const QPointF centre = g.locationInView(imageView_) / zoomScale();
  zoomToRect(zoomRectForScale_withCenter(newScale, centre), true);
}

QRectF MRZoomScrollView::zoomRectForScale_withCenter(float scale, QPointF c) const {
  // The area covered shrinks as the scale grows: a 320-wide view at 0.375, the first step up from
  // 0.25, spans about 853 of the image view's 1280 units.
  const qreal w = width() / qreal(scale), h = height() / qreal(scale);
  return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

void MRZoomScrollView::scrollViewDidEndZooming(ScrollView&, QWidget*, double scale) {
  setZoomScale(scale, false);
}
