/*
 * Turns drags, taps and two-finger swipes on the pad into player commands for the TV. A one-finger
 * drag runs through touchesBegan, touchesMoved and touchesEnded: its first 30 points fix
 * direction_, and from then on it changes either the volume or the position. Live values are
 * thinned out during the drag, and the exact one goes out on lifting. The handlers share
 * canPause_: a pan clears it when it begins, a screenshot request or the pan's end sets it, and
 * taps are taken only while it is set.
 */
#include "ZEVRemoteSeekView.h"

#include <algorithm>
#include <cmath>

#include "ZEVCurState.h"
#include "ZEVDgRemoteVolumeView.h"
#include "ZEVHud.h"
#include "ZEVUdpSocket.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

using namespace platform::ui;

namespace {

// Format 'f' keeps long times out of exponent form: 5400000 gives "5400000", where QString's
// default would give "5.4e+06".
QString wholeNumber(double v) { return QString::number(v, 'f', 0); }

// "@str:time=<ms>;seek=<YES|NO>;" with "=" and ";" escaped as the TV expects them.
QString seekRecord(float seconds, bool final) {
  const float ms = seconds * 1000.0f;
  QString s =
      QStringLiteral("@str:time=%1;seek=%2;")
          .arg(wholeNumber(double(ms)), final ? QStringLiteral("YES") : QStringLiteral("NO"));
  // 12.5 s in a live step ends up as "@str:time%3D12500%3Bseek%3DNO%3B".
  s.replace(QLatin1Char('='), QStringLiteral("%3D"));
  s.replace(QLatin1Char(';'), QStringLiteral("%3B"));
  return s;
}

int deviceType() { return ZEVCurState::sharedManager().m_deviceType(); }

}  // namespace

ZEVRemoteSeekView::ZEVRemoteSeekView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvTouchPad"));
  setGeometry(frame);
  volumeLineView_ = new ZEVDgRemoteVolumeView(QRect(QPoint(0, 0), frame.size()), this);
  volumeLineView_->hide();
  hudTip_ = new ZEVHud(QRectF(), this);
  pan_ = new PanGestureRecognizer([this](GestureRecognizer& g) {
    respondsToPanGesture(static_cast<PanGestureRecognizer&>(g));
  });
  // Two fingers must reach the same recogniser, because respondsToPanGesture tells the screenshot
  // swipe from a drag by the touch count.
  pan_->maximumNumberOfTouches = 2;
  pan_->shouldBegin = [this] {
    // The finger has already moved when this is asked, so the translation is taken off to get
    // where it went down: at x 45 after moving 30 it started at 15, inside the 20-point edge, and
    // the pan is refused.
    const QPointF start = pan_->locationInView(this) - pan_->translationInView(this);
    return gestureRecognizer_shouldReceiveTouch(pan_, start);
  };
  pan_->addToView(this);
  tap_ = new TapGestureRecognizer([this](GestureRecognizer& g) {
    respondsToTapGesture(static_cast<TapGestureRecognizer&>(g));
  });
  // The empty location is never read: the tap's answer depends on canPause_ alone.
  tap_->shouldBegin = [this] { return gestureRecognizer_shouldReceiveTouch(tap_, {}); };
  tap_->addToView(this);
}

bool ZEVRemoteSeekView::gestureRecognizer_shouldReceiveTouch(GestureRecognizer* recogniser,
                                                             const QPointF& location) {
  if (recogniser == tap_) return canPause_;
  if (location.x() < kEdgeWidth) {
    platform::core::Log::debug(QStringLiteral("tv"), QStringLiteral("屏蔽手势"));
    return false;
  }
  return true;
}

void ZEVRemoteSeekView::respondsToPanGesture(PanGestureRecognizer& pan) {
  const QPointF t = pan.translationInView(this);
  const GestureState state = pan.state();
  if (pan.numberOfTouches() == 2) {
    auto changed = [&] {
      // Only downward movement counts here, unlike the one-finger drag, which takes either sense.
      // kVolume merely marks the swipe as recognised; no volume is changed.
      const float dy = float(t.y()) - strY_;
      if (dy >= kDecideDistance && direction_ == kUndecided) direction_ = kVolume;
      if (direction_ == kVolume && !canPause_) {
        if (auto* d = delegate_.get()) d->seekViewRespondScreenshot(this);
        canPause_ = true;  // one swipe asks once
      }
    };
    switch (state) {
      case GestureState::Began:
        canPause_ = false;
        isDrag_ = true;
        touchesBegan(&pan, t);
        break;
      case GestureState::Changed:
        changed();
        break;
      case GestureState::Ended:
        canPause_ = true;
        isDrag_ = false;
        changed();
        break;
      case GestureState::Cancelled:
        canPause_ = true;
        isDrag_ = false;
        break;
      default:
        break;
    }
    return;
  }
  switch (state) {
    case GestureState::Began:
      canPause_ = false;
      isDrag_ = true;
      touchesBegan(&pan, t);
      break;
    case GestureState::Changed:
      touchesMoved(t);
      break;
    case GestureState::Ended:
      // Must run before canPause_ is set: touchesEnded sends the final volume only while the flag
      // is still clear.
      touchesEnded();
      canPause_ = true;
      isDrag_ = false;
      break;
    case GestureState::Cancelled:
      canPause_ = true;
      isDrag_ = false;
      break;
    default:
      break;
  }
}

void ZEVRemoteSeekView::touchesBegan(GestureRecognizer* pan, const QPointF& t) {
  prePanPoint_ = t;
  strX_ = float(t.x());
  strY_ = float(t.y());
  direction_ = kUndecided;
  // Live seeks are timed from here, so none goes out in the first 170 ms of a drag.
  timeDateMs_ = platform::core::clock().elapsedMs();
  if (auto* d = delegate_.get()) d->seekView_touchBegin(this, pan);
}

void ZEVRemoteSeekView::touchesMoved(const QPointF& t) {
  // After a screenshot request the flag is set, so if one finger lifts and the other drags on,
  // nothing moves.
  if (canPause_) return;
  const QPointF p = prePanPoint_;
  // Sideways is tested first, so a step that passes 30 points both ways becomes a seek. Once
  // decided, the direction holds until the drag ends.
  if (std::abs(float(t.x()) - strX_) >= kDecideDistance && direction_ == kUndecided)
    direction_ = kSeek;
  if (std::abs(float(t.y()) - strY_) >= kDecideDistance && direction_ == kUndecided)
    direction_ = kVolume;
  auto& channel = ZEVUdpSocket::sharedManager();
  if (direction_ == kVolume) {
    // 18 points are one volume step, and up is negative y: from 40, moving 36 points up gives 42.
    float v = curVolume_ + float(t.y() - p.y()) / -18.0f;
    if (v <= 0) v = 0;
    v = std::min(v, 100.0f);
    curVolume_ = v;
    volumeLineView_->setCurVolumeValue(v);
    volumeLineView_->show();
    volumeLineView_->raise();
    if (auto* d = delegate_.get()) d->seekVolume_volume(false, v);
    // The TV hears of a change only when it is more than 1 away from the last value sent: after
    // 42, 43 is held back and 43.1 goes out as "43".
    if (std::abs(v - preVolume_) > 1) {
      const QString value = wholeNumber(v);
      if (deviceType() == 3)
        channel.ZEVSetSystemInfo_itemValue(QStringLiteral("ZEV_CFG_TV_VOLUME"), value);
      else
        channel.ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_PLAYER_VOLUME_SEEK"), value);
      ZEVCurState::sharedManager().setM_curVloume(v);
      preVolume_ = v;
    }
  } else if (direction_ == kSeek) {
    // maxTime_ starts at 0, so until the host sets a duration the clamp below keeps the position
    // at 0.
    if (!canSeekTime_) return;
    // One point of horizontal movement is one second, within 0 and the duration.
    curTime_ = std::max(0.0f, std::min(curTime_ + float(t.x() - p.x()), maxTime_));
    if (auto* d = delegate_.get()) d->seekTime_time(false, curTime_);
    const qint64 now = platform::core::clock().elapsedMs();
    // Both limits must be met: more than 170 ms since the last live seek and at least one second
    // of change. The delegate has already been told of the step either way.
    if (now - timeDateMs_ > 170 && std::abs(curTime_ - preTime_) >= 1) {
      platform::core::Log::debug(
          QStringLiteral("tv"),
          QStringLiteral("seek进度大于1秒&&间隔超过0.2s，发送seek命令 %1").arg(curTime_));
      timeDateMs_ = now;
      const int type = deviceType();
      // Types 3, 4 and 6 get no live seeks, only the final position from touchesEnded.
      if (type != 3 && type != 4 && type != 6)
        channel.ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_PLAYER_SEEK"),
                                       seekRecord(curTime_, false));
      preTime_ = curTime_;
    }
  }
  // Carried along while the direction is still open too, so the points spent on deciding don't
  // make the value jump.
  prePanPoint_ = t;
}

void ZEVRemoteSeekView::touchesEnded() {
  auto& channel = ZEVUdpSocket::sharedManager();
  const int type = deviceType();
  switch (direction_) {
    case kUndecided:
      // A drag that never reached 30 points either way counts as a tap.
      if (canPlayPause_) playPauseAfterDrag();
      direction_ = kUndecided;
      break;
    case kVolume:
      volumeLineView_->hide();
      // Skipped when the drag had turned into a screenshot swipe. Otherwise the value is sent
      // however small the last change: 42 sent live and 42.8 on lifting gives "43".
      if (!canPause_) {
        if (auto* d = delegate_.get()) d->seekVolume_volume(true, curVolume_);
        const QString value = wholeNumber(curVolume_);
        if (type == 3 || type == 4)
          channel.ZEVSetSystemInfo_itemValue(QStringLiteral("ZEV_CFG_TV_VOLUME"), value);
        else
          channel.ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_PLAYER_VOLUME_SEEK"), value);
        ZEVCurState::sharedManager().setM_curVloume(curVolume_);
      }
      direction_ = kUndecided;
      break;
    case kSeek:
      if (!canSeekTime_) return;
      if (curTime_ <= 0) curTime_ = 0;
      if (auto* d = delegate_.get()) d->seekTime_time(true, curTime_);
      // These types take plain milliseconds, such as "12500"; the others take the record with
      // seek=YES.
      if (type == 3 || type == 4 || type == 6)
        channel.ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_TV_PLAYER_SEEK"),
                                       wholeNumber(double(curTime_ * 1000.0f)));
      else
        channel.ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_PLAYER_SEEK"),
                                       seekRecord(curTime_, true));
      direction_ = kUndecided;
      break;
    default:
      direction_ = kUndecided;
      break;
  }
}

// The toast names the action about to happen, so callers must show it before they flip isPause_.
void ZEVRemoteSeekView::showPlayPauseToast() {
  hudTip_->showWith_text_type_time(this, isPause_ ? QStringLiteral("播放") : QStringLiteral("暂停"),
                                   1, 1.2);
}

void ZEVRemoteSeekView::playPauseAfterDrag() {
  showPlayPauseToast();
  if (deviceType() == 6)
    ZEVUdpSocket::sharedManager().ZEVRemoteKeyClick(QStringLiteral("ZEV_KEY_CENTER"));
  else
    ZEVUdpSocket::sharedManager().ZEVTVControl_withValue(
        QStringLiteral("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE"), QString());
  // Flipped without waiting for an answer from the TV; the host can correct it through
  // setM_isPause.
  isPause_ = !isPause_;
  if (auto* d = delegate_.get()) d->seekViewTap();
}

void ZEVRemoteSeekView::respondsToTapGesture(TapGestureRecognizer& tap) {
  // The delegate hears of the touch even when seeking is off and the tap then does nothing.
  if (auto* d = delegate_.get()) d->seekView_touchBegin(this, &tap);
  if (!canSeekTime_) return;
  if (canPause_) {
    showPlayPauseToast();
    ZEVUdpSocket::sharedManager().ZEVTVControl_withValue(
        QStringLiteral("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE"), QString());
    isPause_ = !isPause_;
    if (auto* d = delegate_.get()) d->seekViewTap();
  }
  direction_ = kUndecided;
}
