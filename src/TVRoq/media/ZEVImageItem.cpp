/*
 * Runs a photo push from tap to message. A tap accepted by zoomOut shrinks the tile, shows the
 * mask and starts a repeating timer that fills the ring; complete ends the ring once and calls
 * startPush. That sends an online photo by its own address, or first writes a local photo and a
 * thumbnail to the server folder and then sends their addresses. The push status in ZEVCurState is
 * shared by all tiles and must be set back to true on every way out, or later taps are refused.
 */
#include "ZEVImageItem.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "ZEVAppTool.h"
#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/kits/Analytics.h"
#include "platform/net/HttpWriters.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;
namespace media = platform::media;

ZEVImageItem::ZEVImageItem(const QRect& frame, QWidget* parent) : ui::Button(parent) {
  setGeometry(frame);
  mask_ = new QWidget(this);
  mask_->setObjectName("imageMask");
  // The mask covers the whole tile while the ring runs; letting mouse events through keeps the
  // button beneath it working.
  mask_->setAttribute(Qt::WA_TransparentForMouseEvents);
  ui::setBackgroundColor(mask_, ui::rgb(0, 0, 0, 0.5));
  mask_->hide();
  ring_ = new ZEVRingLayer(17.5, mask_);
  connect(this, &ui::Control::touchUpInside, this, &ZEVImageItem::zoomOut);
  connect(this, &ui::Control::touchUpOutside, this, &ZEVImageItem::zoomIn);
  connect(this, &ui::Control::touchCancel, this, &ZEVImageItem::zoomIn);
}

ZEVImageItem::~ZEVImageItem() {
  // A ring under way holds the one photo push the grid allows; the tile going (the user
  // left the page) must give it back, or no later tap would start a push.
  if (updateTimer_.isActive() && platform::core::AppContext::exists()) {
    if (auto* state = platform::core::AppContext::current().existing<ZEVCurState>())
      state->setM_imgPushStatus(true);
  }
  updateTimer_.stop();
  if (step_) ui::Animator::stop(step_);
}

void ZEVImageItem::resizeEvent(QResizeEvent* e) {
  ui::Button::resizeEvent(e);
  mask_->setGeometry(rect());
  ring_->setGeometry(rect());
}

void ZEVImageItem::zoomOut() {
  auto& state = ZEVCurState::sharedManager();
  // Without a connection, or while another push holds the status, the tap neither shrinks the tile
  // nor starts a ring.
  if (!state.m_isConnected() || !state.m_imgPushStatus()) return;
  if (!zoomed_) {
    // The resting frame is taken only when the tile is not yet shrunk; a second tap would
    // otherwise store the smaller frame as the one to return to. A tile 124 wide loses int(2.48) =
    // 2 points on each side.
    restFrame_ = geometry();
    zoomed_ = true;
    const int dx = int(restFrame_.width() * 0.02), dy = int(restFrame_.height() * 0.02);
    ui::Animator::animate(this, {.frame = restFrame_.adjusted(dx, dy, -dx, -dy)},
                          {.durationMs = 100});
  }
  beginLoadingResource();
}

void ZEVImageItem::zoomIn() {
  if (!zoomed_) return;
  zoomed_ = false;
  ui::Animator::animate(this, {.frame = restFrame_}, {.durationMs = 100});
}

void ZEVImageItem::hiddenWithAnimation_duration_isHidden(QWidget* view, float duration,
                                                         bool hidden) {
  if (!view) return;
  const qint64 ms = qint64(duration * 1000);
  if (hidden) {
    // Alpha goes back to 1 only after the widget is hidden, so the reset cannot be seen. The
    // QPointer covers a tile deleted during the fade.
    ui::Animator::animate(view, {.alpha = 0.0}, {.durationMs = ms},
                          [v = QPointer<QWidget>(view)](bool) {
                            if (v) {
                              v->hide();
                              ui::setAlpha(v, 1);
                            }
                          });
  } else {
    ui::setAlpha(view, 0);
    view->show();
    ui::Animator::animate(view, {.alpha = 1.0}, {.durationMs = ms});
  }
}

void ZEVImageItem::beginLoadingResource() {
  mask_->raise();
  hiddenWithAnimation_duration_isHidden(mask_, 0.2f, false);
  if (!updateTimer_.isActive()) {
    // The grid may give this tile another photo while the ring runs, so the photo is noted at the
    // tap. Further taps during the same ring do not change it.
    ringPhoto_ = heldPhoto();
    updateTimer_.startRepeating(250, [this] { updateImageProgress(); });
  }
}

void ZEVImageItem::updateImageProgress() {
  // Each tick adds 0.4, so progress runs 0.4, 0.8, 1.2 and passes 1 on the third tick, 750 ms
  // after the tap. The ring is completed by the end of a step or by the next tick, whichever comes
  // first.
  if (progress_ >= 1) {
    complete();
    return;
  }
  setProgress_animated(progress_ + 0.4f, true);
}

void ZEVImageItem::setProgress_animated(float p, bool animated) {
  // Without animation only the drawing changes; progress_ and the ring's course are left alone.
  if (!animated) {
    ring_->setStrokeEnd(p);
    return;
  }
  const double from = progress_;
  // Must be set before the old step is stopped, because animationDidStop_finished reads it: if the
  // second step is still running when 1.2 is set, the ring completes right there.
  progress_ = p;
  if (step_) {
    const auto old = step_;
    step_ = 0;
    ui::Animator::stop(old);
    animationDidStop_finished(false);                        // a replaced step ends too
    if (!updateTimer_.isActive() && progress_ == 0) return;  // that ended the ring
  }
  QPointer<ZEVRingLayer> ring = ring_;
  step_ = ui::Animator::animateValue(
      this, {.durationMs = 250, .curve = ui::Curve::Linear},
      [ring, from, p](double t) {
        if (ring) ring->setStrokeEnd(from + (p - from) * t);
      },
      [this, self = QPointer<ZEVImageItem>(this)](bool finished) {
        // A step that was stopped early is dealt with by the code that stopped it, so only a
        // natural end goes on from here.
        if (!self || !finished) return;
        step_ = 0;
        animationDidStop_finished(true);
      });
}

void ZEVImageItem::animationDidStop_finished(bool) {
  if (progress_ >= 1 && updateTimer_.isActive()) complete();
}

void ZEVImageItem::complete() {
  // Once per tap: the timer is what marks a ring under way.
  if (!updateTimer_.isActive()) return;
  // Stopped before anything else, so that a further call finds no active timer and cannot push the
  // photo twice.
  updateTimer_.stop();
  if (step_) {
    const auto old = step_;
    step_ = 0;
    ui::Animator::stop(old);
  }
  hiddenWithAnimation_duration_isHidden(mask_, 0.2f, true);
  zoomIn();
  // Back to 0 for the next tap; setProgress_animated also takes 0 with a stopped timer as the sign
  // that the ring has ended.
  progress_ = 0;
  ring_->setStrokeEnd(0);
  startPush();
}

QString ZEVImageItem::baseName(const QString& fileName) {
  // Only the last extension is cut off: "a.b.jpg" gives "a.b".
  return QFileInfo(fileName).completeBaseName();
}

QString ZEVImageItem::photoFileName(const QString& base, bool is4k) {
  return base + (is4k ? QStringLiteral("_tvrq_4k.jpg") : QStringLiteral("_tvrq.jpg"));
}

QString ZEVImageItem::thumbFileName(const QString& base) {
  return base + QStringLiteral("_tvrq_thumb.jpg");
}

QString ZEVImageItem::servedAddress(const QString& baseAddress, const QString& fileName) {
  // Nothing is put between the two parts, so baseAddress has to bring any slash it needs. Only the
  // file name is escaped.
  return baseAddress + QString::fromLatin1(platform::net::percentEscape(fileName));
}

void ZEVImageItem::saveImageToServerWithCompletionBlock(
    std::function<void(std::optional<bool>)> block) {
  savePhoto(asset_, std::move(block));
}

// Encodes and publishes both files before it returns, then hands the result to the main thread:
// true for a photo of at least k4kPixels, false for a smaller one, none when a step failed.
void ZEVImageItem::savePhoto(const media::PhotoAsset& asset,
                             std::function<void(std::optional<bool>)> block) {
  const QString folder = ZEVUnityClass::getServerPath();
  QDir().mkpath(folder);
  const QSize px = media::PhotoLibrary::pixelSize(asset);
  // Multiplied as doubles, since a large picture can exceed a 32-bit int: 60000 * 40000 is 2.4e9.
  const bool is4k = double(px.width()) * double(px.height()) >= k4kPixels;
  const QString base = baseName(asset.fileName);
  savePath_ = QDir(folder).filePath(photoFileName(base, is4k));
  thumbPath_ = QDir(folder).filePath(thumbFileName(base));
  QByteArray png, jpeg;
  {
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    media::PhotoLibrary::fullScreenImage(asset).save(&b, "PNG");
  }
  {
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    // Quality 10 on Qt's scale of 0 to 100 keeps the thumbnail small.
    media::PhotoLibrary::aspectThumbnail(asset).save(&b, "JPEG", 10);
  }
  auto& tool = ZEVAppTool::sharedManager();
  // An empty buffer means the picture could not be read or encoded. The thumbnail is published
  // first, and if that fails the photo is not published.
  const bool ok = !png.isEmpty() && !jpeg.isEmpty() &&
                  tool.publishFile(thumbFileName(base), jpeg) &&
                  tool.publishFile(photoFileName(base, is4k), png);
  std::optional<bool> result = ok ? std::optional<bool>(is4k) : std::nullopt;
  platform::core::dispatchMain([block, result] { block(result); });
}

// The status is given back even when nothing was sent; the toast and the signal are for a sent
// photo only.
void ZEVImageItem::pushFinished(bool sent) {
  ZEVCurState::sharedManager().setM_imgPushStatus(true);
  if (!sent) return;
  ui::Toast::show(QStringLiteral("已推送"), 2000, ui::Toast::Position::Center, {}, window());
  emit pushed();
}

void ZEVImageItem::startPush() {
  // The photo that was tapped, not the one a refilled tile holds by now.
  const PushedPhoto toPush = ringPhoto_.value_or(heldPhoto());
  ringPhoto_.reset();
  auto& state = ZEVCurState::sharedManager();
  const int dt = state.m_deviceType();
  const bool legacy = dt == 0 || dt == 1 || dt == 2 || dt == 5;
  // An online photo needs no file on the phone, so the status is given back at once, even if the
  // connection was lost while the ring ran.
  if (toPush.online) {
    const QString url = toPush.onlineUrl.toString(QUrl::FullyEncoded);
    if (state.m_isConnected())
      ZEVUdpSocket::sharedManager().zevPushLocalMedia_mediaType_name_url_preURL(
          "1", 16, toPush.photoName, url, legacy ? QStringLiteral("null") : url);
    state.setM_imgPushStatus(true);
    return;
  }
  QPointer<ZEVImageItem> self = this;
  const QString base = baseName(toPush.asset.fileName);
  savePhoto(toPush.asset, [self, base](std::optional<bool> is4k) {
    // The destructor gives the status back only while the ring runs. Once saving has begun, this
    // branch has to do it for a tile that is gone.
    if (!self) {
      ZEVCurState::sharedManager().setM_imgPushStatus(true);
      return;
    }
    auto& st = ZEVCurState::sharedManager();
    const auto baseAddress = ZEVUnityClass::getIPAddress();
    // Connection, address and device type are read afresh, as they may have changed since the tap.
    if (!is4k || !st.m_isConnected() || !baseAddress) return self->pushFinished(false);
    const int type = st.m_deviceType();
    const QString pre =
        (type == 0 || type == 1 || type == 2 || type == 5) ? QStringLiteral("null") : QString();
    if (st.getUserSetByKey("USERSET_SHIN_SWITCH")) platform::kits::Haptics::shared().vibrate();
    auto& socket = ZEVUdpSocket::sharedManager();
    // Types 0 and 2 are sent two messages, the thumbnail and then the photo; the others get the
    // photo alone.
    if (type == 0 || type == 2) {
      const QString thumb = thumbFileName(base);
      socket.zevPushLocalMedia_mediaType_name_url_preURL("1", 16, thumb,
                                                         servedAddress(*baseAddress, thumb), pre);
    }
    const QString photo = photoFileName(base, *is4k);
    socket.zevPushLocalMedia_mediaType_name_url_preURL("1", 16, photo,
                                                       servedAddress(*baseAddress, photo), pre);
    self->pushFinished(true);
  });
}
