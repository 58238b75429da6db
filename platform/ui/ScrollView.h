#pragma once
// A scroll view as screens expect it: subviews live in contentView() at content
// coordinates; the content offset, size and inset (offset and inset animated on the
// platform clock), bounce, paging, indicators, the dragging state, delegate callbacks
// and signals to observe offset, size and frame; and zoom of one view (minimum,
// maximum, zoom to a rectangle). The zoomed view is resized, not transformed: at scale
// s its frame is s times the size it had when zooming started.

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/View.h"

class QWheelEvent;

namespace platform::ui {

class ScrollView;
class WheelScroller;

// Two fingers moving apart or together: scale() is the distance between them over the
// distance when the pinch began (after 5 points of change).
class PinchGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  using GestureRecognizer::GestureRecognizer;
  double scale() const { return scale_; }

 protected:
  void began() override;
  void moved() override;
  void ended() override;
  void resetState() override;

 private:
  double spread() const;
  double startSpread_ = 0;
  double scale_ = 1;
};

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& s) { Q_UNUSED(s); }
  virtual void scrollViewWillBeginDragging(ScrollView& s) { Q_UNUSED(s); }
  virtual void scrollViewDidEndDragging(ScrollView& s, bool willDecelerate) {
    Q_UNUSED(s);
    Q_UNUSED(willDecelerate);
  }
  virtual void scrollViewDidEndDecelerating(ScrollView& s) { Q_UNUSED(s); }
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& s) { Q_UNUSED(s); }
  // The view that zooms; none (the default) disables zooming.
  virtual QWidget* viewForZoomingInScrollView(ScrollView& s) {
    Q_UNUSED(s);
    return nullptr;
  }
  virtual void scrollViewDidZoom(ScrollView& s) { Q_UNUSED(s); }
  virtual void scrollViewDidEndZooming(ScrollView& s, QWidget* view, double scale) {
    Q_UNUSED(s);
    Q_UNUSED(view);
    Q_UNUSED(scale);
  }
};

class ScrollView : public QWidget {
  Q_OBJECT
 public:
  explicit ScrollView(QWidget* parent = nullptr);
  ~ScrollView() override;

  // Parent of the scrolled subviews; its coordinates are content coordinates.
  QWidget* contentView() const { return content_; }

  void setDelegate(ScrollViewDelegate* d) { delegate_.set(d); }
  ScrollViewDelegate* delegate() const { return delegate_.get(); }

  QSizeF contentSize() const { return contentSize_; }
  void setContentSize(QSizeF s);
  QPointF contentOffset() const { return offset_; }
  void setContentOffset(QPointF p, bool animated = false);
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(const EdgeInsets& e, bool animated = false, qint64 durationMs = 250);
  // Smallest and largest offsets the inset and content size allow.
  QPointF minimumOffset() const;
  QPointF maximumOffset() const;

  bool bounces = true;
  bool alwaysBounceVertical = false;
  bool alwaysBounceHorizontal = false;
  bool pagingEnabled = false;
  // The paging step; an empty size pages by the view's own bounds.
  QSizeF pageSize;
  bool showsHorizontalScrollIndicator = true;
  bool showsVerticalScrollIndicator = true;
  bool scrollsToTop = true;
  void setScrollEnabled(bool e);
  bool isScrollEnabled() const { return scrollEnabled_; }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isTracking() const { return dragging_; }
  PanGestureRecognizer* panGestureRecognizer() const { return pan_; }
  PinchGestureRecognizer* pinchGestureRecognizer() const { return pinch_; }

  // Zoom.
  double minimumZoomScale() const { return minZoom_; }
  void setMinimumZoomScale(double s) { minZoom_ = s; }
  double maximumZoomScale() const { return maxZoom_; }
  void setMaximumZoomScale(double s) { maxZoom_ = s; }
  double zoomScale() const { return zoom_; }
  void setZoomScale(double s, bool animated = false);
  // Zooms so that `rect` (in the zoomed view's unscaled coordinates) fills the view.
  void zoomToRect(const QRectF& rect, bool animated);
  bool isZooming() const { return zoomAnim_ != 0; }

  // Scrolls the least distance that makes `rect` (content coordinates) visible.
  void scrollRectToVisible(const QRectF& rect, bool animated);
  // Stops a running deceleration or offset animation where it is.
  void stopScrolling();

  // The visible part of the content, in content coordinates.
  QRectF visibleRect() const;

  static constexpr qint64 kScrollAnimationMs = 300;

 signals:
  void contentOffsetChanged(QPointF offset);
  void contentSizeChanged(QSizeF size);
  void contentInsetChanged();
  void frameChanged(QRect frame);
  void draggingChanged(bool dragging);
  // Ended (true) or cancelled dragging; tells observers the finger left.
  void dragEnded();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  // Hooks for subclasses: offset changes (after the content moved) and the content
  // view's layout; a horizontal pan in a view that cannot scroll sideways.
  virtual void didScroll() {}
  // A pan that begins mostly sideways in a view without horizontal scrolling is offered
  // here first; answering true keeps it from scrolling (translations follow in
  // sidewaysPanChanged / sidewaysPanEnded).
  virtual bool sidewaysPanBegan(QPointF translation, QPointF location) {
    Q_UNUSED(translation);
    Q_UNUSED(location);
    return false;
  }
  virtual void sidewaysPanChanged(QPointF translation) { Q_UNUSED(translation); }
  virtual void sidewaysPanEnded(QPointF translation, QPointF velocity) {
    Q_UNUSED(translation);
    Q_UNUSED(velocity);
  }
  // Whether a pan starting now may begin (false while a child tracks its own drags).
  virtual bool panShouldBegin() { return true; }
  void updateContentGeometry();

 private:
  void onPan(GestureRecognizer& g);
  void onPinch(GestureRecognizer& g);
  void applyOffset(QPointF p);
  void animateOffset(QPointF to, qint64 ms, std::function<void()> done);
  void endDragging(QPointF velocity);
  friend class WheelScroller;
  // A wheel event's travel in points (Shift turns a vertical one sideways).
  static QPointF wheelStep(const QWheelEvent& wheel);
  bool followWheel(const QWheelEvent& wheel);
  void endWheelDrag();
  void finishDeceleration();
  void showIndicators();
  QPointF clamp(QPointF p) const;
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;
  QPointF rubberBand(QPointF p) const;
  void applyZoom(double s, QPointF offset);

  QWidget* content_;
  QWidget* indicator_;
  PanGestureRecognizer* pan_;
  PinchGestureRecognizer* pinch_;
  double pinchStartZoom_ = 1;
  QPointF pinchAnchor_;  // the unscaled content point under the fingers
  core::WeakDelegate<ScrollViewDelegate> delegate_;
  QSizeF contentSize_;
  QPointF offset_;
  QPointF panStartOffset_;
  EdgeInsets inset_;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool sideways_ = false;
  bool wheelDragging_ = false;  // a paging view's drag by wheel or trackpad
  QPointF wheelTravel_;
  core::Timer wheelTimer_;
  bool scrollEnabled_ = true;
  quint64 offsetAnim_ = 0;
  quint64 insetAnim_ = 0;
  quint64 zoomAnim_ = 0;
  double zoom_ = 1.0, minZoom_ = 1.0, maxZoom_ = 1.0;
  QPointer<QWidget> zoomView_;
  QSizeF zoomBase_;
  core::Timer indicatorTimer_;
};

}  // namespace platform::ui
