/*
 * Shows the open album in a paged carousel and sends its photos to the TV by swipe, by the turn
 * button or by a timed show. getDatasource has the album read in the background, the finished list
 * is swapped in on the main thread, and the carousel then pulls its cards from it. curPage_ is the
 * page each push works on, and it is kept in step with the shared index in ZEVCurState. Pushes go
 * through publishAndPush, which puts the bytes in the served folder and then tells the TV their
 * address.
 */
#include "ZEVDgImageRemote.h"

#include <QBuffer>
#include <QTransform>
#include <cmath>

#include "ZEVAppTool.h"
#include "ZEVCurState.h"
#include "ZEVHud.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::media::PhotoAlbum;
using platform::media::PhotoAsset;
using platform::media::PhotoLibrary;

namespace {

const QString kDgImageRemoteLog = QStringLiteral("tv");
constexpr int kPhotoType = 16;

// A null picture or a failed save gives empty bytes, which publishAndPush refuses.
QByteArray encoded(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, format, quality)) return {};
  return bytes;
}

PhotoAlbum openAlbum() { return ZEVCurState::sharedManager().m_currentAblum().value<PhotoAlbum>(); }

}  // namespace

ZEVDgImageRemote::ZEVDgImageRemote(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvPhotoPad"));
  setGeometry(frame);
  const int screenWidth = platform::core::DeviceInfo::shared().profile().width;
  // Whole points only: a 375 screen gives 213.07 and so 213.
  viewWidth_ = std::trunc(float(screenWidth) / 1.76f);
  const Image tip = Image::named(QStringLiteral("remote_img_pushTip"));
  pushTip_ = new ImageView(tip, this);
  // The tip lies above the carousel, so touches have to pass through it.
  pushTip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QSize ts = tip.size().toSize();
  // Puts the tip's foot at y 55. This is also the resting place the hint animation starts from and
  // returns to.
  tipPosY_ = 55 - ts.height();
  pushTip_->setGeometry((frame.width() - ts.width()) / 2, tipPosY_, ts.width(), ts.height());
  imgHud_ = new ZEVHud(QRectF(), this);
}

ZEVDgImageRemote::~ZEVDgImageRemote() {
  // The background read holds its own copy of this handle, so a read still running sees the flag
  // after the pad is gone.
  isCancelEnumPhoto->store(true);
  if (flowView_) {
    // The carousel is a child and is destroyed only after this destructor body, when the pad can
    // no longer answer its questions.
    flowView_->setDataSource(nullptr);
    flowView_->setDelegate(nullptr);
  }
}

// ---- hint -------------------------------------------------------------------------------

void ZEVDgImageRemote::pushTipAnimation() {
  // One 3.5 s round, again and again: opacity through 0, 0.2, 1, 1, 0 at 0, 0.15, 0.57,
  // 0.85, 1 of the round; 30 pt up between 0.5 s and 2.0 s.
  auto round = [this] {
    Animator::animateValue(pushTip_, AnimationOptions{3500, 0, Curve::Linear}, [this](double p) {
      static const double keys[] = {0, 0.15, 0.57, 0.85, 1};
      static const double values[] = {0, 0.2, 1, 1, 0};
      double a = 0;
      // Straight line between the two keys around p: at 0.36, halfway from 0.15 to 0.57, the
      // opacity is 0.2 + 0.8 x 0.5 = 0.6. On a key both neighbours give the same value.
      for (int i = 0; i < 4; ++i)
        if (p >= keys[i] && p <= keys[i + 1])
          a = values[i] + (values[i + 1] - values[i]) * (p - keys[i]) / (keys[i + 1] - keys[i]);
      setAlpha(pushTip_, a);
      // At p = 0.5, 1.75 s into the round, t is 1.25 / 1.5 = 0.83 and the tip is 25 points up. It
      // stays at 30 until the round ends; the jump back is not seen, as the opacity is 0 at both
      // ends.
      const double t = std::clamp((p * 3.5 - 0.5) / 1.5, 0.0, 1.0);
      pushTip_->move(pushTip_->x(), int(std::lround(tipPosY_ - 30 * t)));
    });
  };
  // Plays the first round at once; the timer, with the round's own length as its period, brings
  // the following ones.
  round();
  tipTimer_.startRepeating(3500, round);
}

void ZEVDgImageRemote::stopTipAnimation() {
  // The timer goes first so no new round can start. Opacity and place are reset last, or a running
  // animation would overwrite them.
  tipTimer_.stop();
  Animator::stopAll(pushTip_);
  setAlpha(pushTip_, 1);
  pushTip_->move(pushTip_->x(), tipPosY_);
}

// ---- the album --------------------------------------------------------------------------

void ZEVDgImageRemote::getDatasource() {
  const PhotoAlbum album = openAlbum();
  // The count is the only sign of change looked at. When it matches, the list is kept and the
  // carousel is made only if it is missing, also for an empty album.
  if (PhotoLibrary::shared().numberOfAssets(album) == assets_.size()) {
    if (!flowView_) makeOrReloadCarousel();
    return;
  }
  getAblumPhotosWithCompletion([this] { makeOrReloadCarousel(); });
}

void ZEVDgImageRemote::getAblumPhotosWithCompletion(std::function<void()> completion) {
  // Empties the carousel for the time of the read, so no card or push uses the old list.
  assets_.clear();
  if (flowView_) flowView_->reloadData();
  auto fresh = std::make_shared<QList<PhotoAsset>>();
  auto cancel = isCancelEnumPhoto;
  // Numbers the reads: if read 2 starts before read 1 has delivered, read 1 finds 1 != 2 and its
  // list is dropped.
  const quint64 read = ++albumRead_;
  QPointer<ZEVDgImageRemote> self(this);
  PhotoLibrary::shared().enumerateAssets(
      openAlbum(), platform::core::QueuePriority::Background,
      [fresh, cancel](const PhotoAsset& asset, int) {
        if (cancel->load()) return false;
        // Inserting at the front reverses the library's order: a, b, c is kept as c, b, a.
        fresh->insert(0, asset);
        return true;
      },
      [fresh, cancel, self, read, completion = std::move(completion)](bool completed) {
        // A cancelled or incomplete read leaves the list empty and does not run the completion.
        if (!completed || cancel->load()) return;
        platform::core::dispatchMain([fresh, self, read, completion] {
          // A newer read (another photo report meanwhile) lists the album instead.
          if (!self || read != self->albumRead_) return;
          // Swapped in on the main thread, where the carousel reads it.
          self->assets_ = *fresh;
          if (completion) completion();
        });
      });
}

void ZEVDgImageRemote::makeOrReloadCarousel() {
  if (flowView_) {
    flowView_->reloadData();
    return;
  }
  flowView_ = new PagedFlowView(QRect(0, 0, width(), height()), this);
  flowView_->setMinimumPageAlpha(0.3);
  flowView_->setMinimumPageScale(0.9);
  // Delegate and data source must be set before reloadData, which asks them for the pages.
  flowView_->setDelegate(this);
  flowView_->setDataSource(this);
  flowView_->show();
  // The new carousel is stacked above the older tip, so the tip is brought back to the front.
  pushTip_->raise();
  flowView_->reloadData();
}

void ZEVDgImageRemote::cancelEnumeratePhoto() { isCancelEnumPhoto->store(true); }

void ZEVDgImageRemote::clearAllData() {
  if (!flowView_) return;
  // Detached first, because the carousel lives on until deleteLater runs and must not ask for
  // pages meanwhile. With the pointer cleared, the next getDatasource builds a new one.
  flowView_->setDataSource(nullptr);
  flowView_->setDelegate(nullptr);
  flowView_->hide();
  flowView_->deleteLater();
  flowView_ = nullptr;
}

void ZEVDgImageRemote::scrollImgToPage(qint64 index) {
  curPage_ = index;
  // A negative index is raised to 0 before the cast; -1 would otherwise become a huge unsigned
  // page.
  if (flowView_) flowView_->scrollToPage(quint64(std::max<qint64>(0, index)));
}

// ---- carousel ---------------------------------------------------------------------------

qint64 ZEVDgImageRemote::numberOfPagesInFlowView(PagedFlowView*) { return assets_.size(); }

QSizeF ZEVDgImageRemote::sizeForPageInFlowView(PagedFlowView*) {
  return QSizeF(viewWidth_, height());
}

void ZEVDgImageRemote::didScrollToPage_inFlowView(qint64 page, PagedFlowView*) {
  curPage_ = page;
  ZEVCurState::sharedManager().setM_index(page);
}

QWidget* ZEVDgImageRemote::flowView_cellForPageAtIndex(PagedFlowView* flowView, qint64 index) {
  // The carousel takes a null view as a placeholder page.
  if (assets_.isEmpty() || index < 0 || index >= assets_.size()) return nullptr;
  auto* card = qobject_cast<ZEVDgImageView*>(flowView->dequeueReusableCell());
  if (!card) {
    card = new ZEVDgImageView(QRect(0, 0, int(viewWidth_), height()), flowView);
    card->setDelegate(this);
  }
  const PhotoAsset asset = assets_[index];
  // Shown at once, until the larger picture has been loaded in the background.
  card->setMiniImage(PhotoLibrary::squareThumbnail(asset));
  // The page number doubles as the card's mark: if a card made for page 3 now serves page 7, the
  // late picture for "3" does not match and is dropped.
  const QString name = QString::number(index);
  card->setM_imgName(name);
  const QSize screen = [] {
    const auto p = platform::core::DeviceInfo::shared().profile();
    // Points to pixels: 375 x 667 at scale 2 asks for 750 x 1334.
    return QSize(p.width * p.scale, p.height * p.scale);
  }();
  // The worker thread only carries this pointer along; it is tested and used on the main thread,
  // where widgets may be touched.
  QPointer<ZEVDgImageView> weakCard(card);
  platform::core::dispatchGlobal(platform::core::QueuePriority::Default,
                                 [asset, screen, weakCard, name] {
                                   const QImage full = PhotoLibrary::fullScreenImage(asset, screen);
                                   if (full.isNull()) return;  // the thumbnail stays
                                   platform::core::dispatchMain([full, weakCard, name] {
                                     // Not shown on a card that was reused for another photo
                                     // meanwhile.
                                     if (weakCard && weakCard->m_imgName() == name)
                                       weakCard->setMiniImage(full);
                                   });
                                 });
  return card;
}

void ZEVDgImageRemote::zevImgSwipUp() {
  // Swipes are ignored during a timed show, which does its own pushing.
  if (canSwip_) pushPhoto();
}

// ---- pushing ----------------------------------------------------------------------------

bool ZEVDgImageRemote::publishAndPush(const QString& name, const QByteArray& data,
                                      const QString& pushName) {
  // False means nothing was published. A missing network address still gives true below, since the
  // file is in place although the TV was not told.
  if (data.isEmpty() || !ZEVAppTool::sharedManager().publishFile(name, data)) return false;
  const std::optional<QString> base = ZEVUnityClass::getIPAddress();
  if (!base) {
    platform::core::Log::warn(kDgImageRemoteLog,
                              QStringLiteral("no network address for the photo push"));
    return true;
  }
  // The address uses the file's own name, while pushName is the name the TV is given; the two
  // differ for a thumbnail in pushPhoto.
  ZEVUdpSocket::sharedManager().zevPushLocalMedia_mediaType_name_url_preURL(
      QStringLiteral("1"), kPhotoType, pushName, *base + name, QStringLiteral("null"));
  return true;
}

void ZEVDgImageRemote::pushPhoto() {
  if (!ZEVCurState::sharedManager().m_isConnected()) {
    if (auto* d = delegate_.get()) d->noDeviceConnect();
    return;
  }
  // The page can lie outside the list, for instance while the album is being read again.
  if (curPage_ < 0 || curPage_ >= assets_.size()) return;
  const QString n = QString::number(curPage_);
  const PhotoAsset asset = assets_[curPage_];
  const QImage full = PhotoLibrary::fullScreenImage(asset);
  const QImage small = PhotoLibrary::aspectThumbnail(asset);
  const QString name = n + QStringLiteral("_tvrq.jpg");
  // Page 3 publishes 3_tvrq_thumb.jpg and then 3_tvrq.jpg, both announced as 3_tvrq.jpg. The
  // small, strongly compressed one goes first, and its failure does not hold back the full one.
  publishAndPush(n + QStringLiteral("_tvrq_thumb.jpg"), encoded(small, "JPG", 10), name);
  // The full picture goes as PNG data under the ".jpg" name, as the TV expects it.
  publishAndPush(name, encoded(full, "PNG", -1), name);
}

void ZEVDgImageRemote::transBtnClick() {
  if (assets_.isEmpty()) return;
  // The list may have shrunk since the page was set: page 7 of 5 photos becomes 4, and the shared
  // index follows.
  if (curPage_ >= assets_.size()) {
    curPage_ = assets_.size() - 1;
    ZEVCurState::sharedManager().setM_index(curPage_);
  }
  if (curPage_ < 0) curPage_ = 0;
  const QString n = QString::number(curPage_);
  // Turns add up on the same page, as each press starts from the last result: 90, 180, 270
  // degrees. Another page starts from its own photo.
  const QImage source = (_lastPage == curPage_ && !_lastTransImage.isNull())
                            ? _lastTransImage
                            : PhotoLibrary::fullScreenImage(assets_[curPage_]);
  m_transImg = source;
  const QImage turned = source.transformed(QTransform().rotate(90));
  if (flowView_)
    if (auto* card = qobject_cast<ZEVDgImageView*>(flowView_->getCurrentView()))
      card->setMiniImage(turned);
  // Remembered before the connection test, so turning works and adds up without a TV too.
  _lastTransImage = turned;
  _lastPage = curPage_;
  if (!ZEVCurState::sharedManager().m_isConnected()) return;  // the channel would drop it
  const QString thumb = QStringLiteral("trans_") + n + QStringLiteral("_thumb_img.png");
  // The preview has the full picture's dimensions and differs only in its stronger JPEG
  // compression.
  publishAndPush(thumb, encoded(turned, "JPG", 10), thumb);
  const QString full = QStringLiteral("trans_") + n + QStringLiteral("_img.png");
  publishAndPush(full, encoded(turned, "PNG", -1), full);
}

// ---- auto-push --------------------------------------------------------------------------

void ZEVDgImageRemote::imgPlayBtnClick() {
  // Without photos there is no show to start: the key does nothing (it used to flip the
  // flag, and the next press then "stopped" a show that never ran).
  if (!isPPTShow_ && assets_.isEmpty()) return;
  isPPTShow_ = !isPPTShow_;
  // Stopping by this key only pauses the timer, so it is still valid for the next start. After
  // stopPPTShow it is not, and a new one is made.
  if (!imgTimer_.isValid()) imgTimer_.schedule(kAutoPushMs, true, [this] { timerUpdate(); });
  if (isPPTShow_) {
    imgHud_->showWith_text_type_time(window(), QStringLiteral("开启自动推送"), 1, 1.3);
    // Makes the timer due now instead of a full interval later. As timerUpdate steps on before it
    // pushes, the show opens with the photo after the current one.
    resumeTimer();
    canSwip_ = false;
  } else {
    imgHud_->showWith_text_type_time(this, QStringLiteral("停止自动推送"), 1, 1.3);
    pauseTimer();
    canSwip_ = true;
  }
}

void ZEVDgImageRemote::resumeTimer() {
  if (imgTimer_.isValid()) imgTimer_.setFireDate(platform::core::clock().elapsedMs());
}

void ZEVDgImageRemote::pauseTimer() {
  if (imgTimer_.isValid()) imgTimer_.setFireDate(-1);
}

void ZEVDgImageRemote::endShow() {
  stopPPTShow();
  imgHud_->showWith_text_type_time(this, QStringLiteral("停止自动推送"), 1, 1.3);
  if (auto* d = delegate_.get()) d->autoPushStoped();
}

void ZEVDgImageRemote::timerUpdate() {
  if (isHidden()) {
    // The TV shows something else now (the host hid the pad): the show is over.
    stopPPTShow();
    return;
  }
  if (!ZEVCurState::sharedManager().m_isConnected()) {
    // The link is gone: the show ends where it stands, and the search screen is asked
    // for once, not on every tick.
    endShow();
    if (auto* d = delegate_.get()) d->noDeviceConnect();
    return;
  }
  const qint64 count = assets_.size();
  if (curPage_ >= count - 1) {
    // Started on the last photo (or the list shrank): nothing follows.
    if (count > 0 || isPPTShow_) endShow();
    return;
  }
  // Must come before pushPhoto, which sends the photo at curPage_. With 5 photos and page 2
  // showing, the ticks send 3 and then 4.
  curPage_ += 1;
  pushPhoto();
  scrollImgToPage(curPage_);
  ZEVCurState::sharedManager().setM_index(curPage_);
  // Ends the show together with the last push, without waiting out another interval.
  if (curPage_ == count - 1) endShow();
}

void ZEVDgImageRemote::stopPPTShow() {
  // Leaves the timer invalid, which is what makes imgPlayBtnClick schedule a new one.
  imgTimer_.invalidate();
  isPPTShow_ = false;
  // However the show ends, swiping pushes again.
  canSwip_ = true;
}
