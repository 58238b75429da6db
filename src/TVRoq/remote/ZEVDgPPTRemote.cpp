/*
 * Turns sideways swipes into key presses for the TV: the constructor attaches a recognizer for
 * either direction, and handelSwip sends the matching right or left key through the shared
 * ZEVUdpSocket. The pad keeps no page number.
 */
#include "ZEVDgPPTRemote.h"

#include "ZEVUdpSocket.h"
#include "platform/core/Log.h"
#include "platform/ui/Gesture.h"

using namespace platform::ui;

ZEVDgPPTRemote::ZEVDgPPTRemote(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvSlidePad"));
  setGeometry(frame);
  // The handler learns its direction by capture, since each recognizer is made for one direction.
  for (int direction : {int(SwipeRight), int(SwipeLeft)}) {
    auto* swipe = new SwipeGestureRecognizer(
        [this, direction](GestureRecognizer&) { handelSwip(direction); });
    swipe->direction = direction;
    swipe->addToView(this);
  }
}

void ZEVDgPPTRemote::handelSwip(int direction) {
  auto& channel = ZEVUdpSocket::sharedManager();
  if (direction == SwipeRight) {
    platform::core::Log::debug(QStringLiteral("tv"), QStringLiteral("下一页"));
    channel.ZEVPushPPT_value(QStringLiteral("ZEV_COMMAND_INPUT_KEY_PRESS"),
                             QStringLiteral("ZEV_KEY_RIGHT"));
  } else if (direction == SwipeLeft) {
    platform::core::Log::debug(QStringLiteral("tv"), QStringLiteral("上一页"));
    channel.ZEVPushPPT_value(QStringLiteral("ZEV_COMMAND_INPUT_KEY_PRESS"),
                             QStringLiteral("ZEV_KEY_LEFT"));
  }
}
