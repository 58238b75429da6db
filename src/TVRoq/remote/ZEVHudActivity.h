#pragma once
// The TV module's spinner box: a large white spinner on a black rounded square in the
// middle of the screen, shown in the window's overlay layer around connection changes.
//
// Ownership: while shown the window holds the box. A box made with an owner goes with
// it (stopped first when it is on screen); one made without an owner is deleted once it
// has been stopped.

#include <QPointer>
#include <QWidget>

#include "platform/core/Clock.h"
#include "platform/ui/ActivityIndicator.h"

class ZEVHudActivity : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSpinnerSide = 40;

  // initWithFrame: the frame grown by 20 points each way, centred on the screen; hidden.
  explicit ZEVHudActivity(const QRectF& frame = QRectF(), QObject* owner = nullptr);

  void zevStartAnimating();
  void zevStopAnimating();
  // Starts, and stops after `seconds`.
  void zevStartAnimatingWithTime(double seconds);

  platform::ui::ActivityIndicatorView* m_activity() const { return activity_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  platform::ui::ActivityIndicatorView* activity_;
  platform::core::Timer stopTimer_;
  bool hadOwner_ = false;
  QPointer<QObject> owner_;
};
