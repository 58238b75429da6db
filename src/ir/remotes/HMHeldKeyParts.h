#pragma once

// The parts a key that repeats while held is built from (the long bars and the steering
// wheel): a background picture that flashes its pressed frames, and a long-press
// recogniser whose action also hears the platform cancelling a press, so a repeat never
// outlives the finger.

#include <functional>

#include <QWidget>

#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace hc::remotes {

inline platform::ui::ImageView* addHeldKeyBackground(QWidget* key,
                                                     const platform::ui::Image& normal,
                                                     qint64 flashMs) {
  auto* bg = new platform::ui::ImageView(key);
  bg->setObjectName(QStringLiteral("backgroundImageView"));
  bg->setGeometry(key->rect());
  bg->setImage(normal);
  bg->setAnimationDuration(flashMs);
  bg->setAnimationRepeatCount(1);
  bg->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bg;
}

inline platform::ui::LongPressGestureRecognizer* addHeldKeyPress(
    QWidget* key, qint64 pressMs, std::function<void(platform::ui::GestureState)> action) {
  using platform::ui::GestureState;
  auto* lp = new platform::ui::LongPressGestureRecognizer(
      [action](platform::ui::GestureRecognizer& g) { action(g.state()); });
  lp->minimumPressDurationMs = pressMs;
  // The platform cancels a press without calling the action: stop the repeat then too.
  QObject::connect(lp, &platform::ui::GestureRecognizer::stateChanged, key,
                   [action](GestureState s) {
                     if (s == GestureState::Cancelled) action(s);
                   });
  lp->addToView(key);
  return lp;
}

}  // namespace hc::remotes
