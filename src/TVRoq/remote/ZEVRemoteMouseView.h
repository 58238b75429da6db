#pragma once
// The mouse pad: a finger's movement moves the TV's pointer by the same share of a
// 1920 x 1080 screen as it moved across the pad; lifting within 10 pt of where the
// finger went down clicks. A red dot follows the finger. Main thread.

#include <QPointF>
#include <QWidget>

#include "platform/core/WeakDelegate.h"

class ZEVRemoteMouseView;
class ZEVTouchDot;

class ZEVRemoteMouseViewDelegate {
 public:
  virtual ~ZEVRemoteMouseViewDelegate() = default;
  virtual void remoteMoushView_touchBegin(ZEVRemoteMouseView* pad) {}
};

class ZEVRemoteMouseView : public QWidget {
  Q_OBJECT
 public:
  explicit ZEVRemoteMouseView(const QRect& frame, QWidget* parent = nullptr);

  // Touch steps with the finger's location in the pad (and, for a move, the previous one).
  void touchesBegan_withEvent(const QPointF& location);
  void touchesMoved_withEvent(const QPointF& location, const QPointF& previous);
  void touchesEnded_withEvent(const QPointF& location);
  void touchesCancelled_withEvent(const QPointF& location);
  void showTouchTipWithCenter(const QPointF& center);
  void hiddenTouchTip();

  ZEVRemoteMouseViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVRemoteMouseViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVRemoteMouseViewDelegate>& d) { delegate_.set(d); }
  ZEVTouchDot* m_tapTipView() const { return tapTipView_; }
  float m_mouseStartX() const { return startX_; }
  float m_mouseStartY() const { return startY_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void lifted(const QPointF& location);

  ZEVTouchDot* tapTipView_;
  float startX_ = 0, startY_ = 0;
  QPointF last_;
  bool down_ = false;
  platform::core::WeakDelegate<ZEVRemoteMouseViewDelegate> delegate_;
};
