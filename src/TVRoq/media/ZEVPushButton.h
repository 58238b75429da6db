#pragma once
// The push-to-TV button at the right end of a local video or music row: a red progress
// ring while the row's media exports, touch feedback that depends on the TV connection,
// and an online push of its own (pushResouce) that no list uses. The lists show "已推送"
// once their push has gone out (showPushedToast); a filled ring only returns the button
// to idle. Main thread.

#include <QUrl>

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"

// The ring: a circle of radius 13 in a 33 × 33 square, stroked from 0 to the stroke end.
class ZEVRingLayer : public QWidget {
 public:
  ZEVRingLayer(qreal radius, QWidget* parent);
  double strokeEnd() const { return end_; }
  void setStrokeEnd(double end);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  qreal radius_;
  double end_ = 0;
};

class ZEVPushButton : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit ZEVPushButton(QWidget* parent = nullptr);
  ~ZEVPushButton() override;

  float progress() const { return progress_; }
  quint64 type() const { return type_; }
  QString extra() const { return extra_; }
  QString mediaTitle() const { return mediaTitle_; }
  QUrl onlineURL() const { return onlineURL_; }
  qint64 m_pushHid = 0;
  double m_pushPoint = 0;
  qint64 resId = 0;
  ZEVRingLayer* m_shapeLayer() const { return ring_; }

  void beginLoadingAnimation();
  void stopLoadingAnimation();
  void hideCircleAnimation(bool hide);
  void updateProgress(double progress);
  void setProgress_animated(float progress, bool animated);
  static void selectedWithAnimation_duration_isSelected(platform::ui::Button* button,
                                                        float duration, bool selected);
  void setOnlineURL_withExtra(const QUrl& url, const QString& extra);
  void setMediaTitle(const QString& title) { mediaTitle_ = title; }
  void setMediaType(int type) { type_ = quint64(type); }
  void pushResouce(int kind);
  // The end of a fill animation (finished: it ran to its end, not replaced or removed).
  void animationDidStop_finished(bool finished);
  // "已推送" for 2 s in the middle of the window.
  void showPushedToast();
  bool isFillAnimating() const { return fill_ != 0 && platform::ui::Animator::isRunning(fill_); }

 private:
  void beginAnimation();
  void endAnimation();
  void removeFillAnimation();

  float progress_ = 0;
  quint64 type_ = 0;
  QString extra_ = QStringLiteral("1");
  QString mediaTitle_;
  QUrl onlineURL_;
  ZEVRingLayer* ring_;
  platform::ui::AnimationId fill_ = 0;
  platform::ui::AnimationId fade_ = 0;
};
