/*
 * Asks the TV for a screenshot and shows it in a box that drops in from above, with a share row
 * and a save button sliding out under it. startScreenShot sends the request and arms a timer; the
 * bytes come back through zevTCPSocket_screenShot and are decoded into setScreenShotImage, while a
 * timeout or an unreadable picture leads to setScreenShotFail. The box's landing and the picture's
 * arrival can happen in either order: each sets its flag, and whichever comes second starts
 * slideInShareAndSave. Closing fades the sheet, which then deletes itself.
 */
#include "ZEVScreenShotView.h"

#include <QBuffer>
#include <QMouseEvent>
#include <cmath>

#include "ZEVCurState.h"
#include "ZEVHud.h"
#include "ZEVUdpSocket.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

const QString kScreenShotViewLog = QStringLiteral("tv");

struct ShareEntry {
  const char* name;
  const char* icon;
};
// The order here is the order on screen and of the icon tags. startOrgnaizeShareView counts on
// exactly four entries, both in its loop and in the spacing.
const ShareEntry kShareEntries[] = {
    {"微信好友", "ss_wxfriend"}, {"朋友圈", "ss_wxcircle"}, {"微博", "ss_weibo"}, {"QQ", "ss_QQ"}};

QRect movedTop(QRect r, int top) {
  // moveTop shifts the whole rectangle and keeps its height, where setTop would stretch it.
  r.moveTop(top);
  return r;
}

}  // namespace

ZEVScreenShotView::ZEVScreenShotView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvScreenShotView"));
  const auto profile = platform::core::DeviceInfo::shared().profile();
  const int W = profile.width;
  setGeometry(0, 0, W, profile.height);

  dimView_ = new QWidget(this);
  dimView_->setGeometry(rect());
  setBackgroundColor(dimView_, Qt::black);
  setAlpha(dimView_, 0);
  Animator::animate(dimView_, ViewTarget{{}, 0.75, {}}, AnimationOptions{500, 0, Curve::EaseInOut});

  // All three heights are 0.528125 of a screen width: 375, 414 and, for 169, 320. Any other width
  // also gets 169.
  const double h = W == 375 ? 198.046875 : W == 414 ? 218.64375 : 169;
  boxFrame_ = QRect(10, 109, W - 20, int(std::lround(h)));
  // The share row's top edge sits on the box's foot; the save button under it.
  shareFrame_ = QRect(10, boxFrame_.y() + boxFrame_.height(), boxFrame_.width(), 147);
  // On a 375-wide screen the box spans 109 to 307, the share row 307 to 454 and the button 454 to
  // 509. y() + height() is used because QRect's bottom() is one less.
  saveFrame_ = QRect(10, shareFrame_.y() + shareFrame_.height(), boxFrame_.width(), 55);

  // The share row and save button are made before the box, so they lie beneath it and can slide
  // out from behind it.
  shareView_ = new ScrollView(this);
  shareView_->setObjectName(QStringLiteral("tvScreenShotShare"));
  shareView_->setGeometry(shareFrame_);
  setBackgroundColor(shareView_, Qt::white);
  // The tags tell showUpAnimationForView_withDuration_andY and animationDidStop which view they
  // are handling.
  setTag(shareView_, kShareTag);
  shareView_->hide();

  saveBtnView_ = new Button(this);
  saveBtnView_->setObjectName(QStringLiteral("tvScreenShotSave"));
  saveBtnView_->setGeometry(saveFrame_);
  setBackgroundColor(saveBtnView_, Qt::white);
  saveBtnView_->setTitle(QStringLiteral("保存"), StateNormal);
  saveBtnView_->setTitleColor(rgb(68, 68, 68), StateNormal);
  saveBtnView_->setTitleFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 16));
  setTag(saveBtnView_, kSaveTag);
  auto* line = new QWidget(saveBtnView_);
  line->setGeometry(0, 0, saveFrame_.width(), 1);
  setBackgroundColor(line, rgb(210, 210, 210));
  connect(saveBtnView_, &Control::touchDown, this, [this] { btnPressedDownEffect(); });
  connect(saveBtnView_, &Control::touchUpInside, this, [this] { saveScreenShotToLocal(); });
  saveBtnView_->hide();

  upContentView_ = new QWidget(this);
  upContentView_->setObjectName(QStringLiteral("tvScreenShotBox"));
  upContentView_->setGeometry(boxFrame_);
  setBackgroundColor(upContentView_, Qt::white);
  setTag(upContentView_, kBoxTag);

  screenshotView_ = new ImageView(upContentView_);
  screenshotView_->setGeometry(upContentView_->rect());
  screenshotView_->setContentMode(ContentMode::ScaleToFill);
  setAlpha(screenshotView_, 0);

  const Image close = Image::named(QStringLiteral("ss_delete"));
  const QSize cs = close.size().toSize();
  closeBtn_ = new Button(this);
  closeBtn_->setObjectName(QStringLiteral("tvScreenShotClose"));
  closeBtn_->setImage(close, StateNormal);
  // Sits directly on the box's top edge, at the screen's left side.
  closeBtn_->setGeometry(0, boxFrame_.y() - cs.height(), cs.width(), cs.height());
  connect(closeBtn_, &Control::touchUpInside, this, [this] { removeSelfFromSuper(); });
  closeBtn_->hide();
  // Escape is the close key once it shows; until then the sheet keeps the key.
  setEscapeAction(this, [this] {
    if (closeBtn_->isVisible()) removeSelfFromSuper();
  });

  loadingView_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, upContentView_);
  const QSize ls = loadingView_->sizeHint();
  loadingView_->setGeometry((boxFrame_.width() - ls.width()) / 2,
                            (boxFrame_.height() - ls.height()) / 2, ls.width(), ls.height());
  loadingView_->startAnimating();
  loadingView_->hide();

  // Starts wholly above the screen: a box 198 high begins with its top at -307 and its foot at
  // -109.
  showUpAnimationForView_withDuration_andY(upContentView_, 0.2,
                                           -(boxFrame_.y() + boxFrame_.height()));
  // A child added to a parent already on screen stays hidden until it is shown; raising puts it
  // over its siblings.
  show();
  raise();
}

ZEVScreenShotView::~ZEVScreenShotView() {
  platform::core::Log::debug(kScreenShotViewLog, QStringLiteral("screenShotView dealloc"));
}

// Keeps touches on the dimmed area from passing to the page underneath.
void ZEVScreenShotView::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ZEVScreenShotView::setTcpSocket(std::unique_ptr<ZEVTCPSocket> socket) {
  // The sheet owns the client from here on and becomes its delegate, so the picture comes to
  // zevTCPSocket_screenShot. A null client is allowed.
  tcpSocket_ = std::move(socket);
  if (tcpSocket_) tcpSocket_->setDelegate(this);
}

void ZEVScreenShotView::startScreenShot() {
  deConnectTimer_.startOnce(kGiveUpMs, [this] { deConnectTimeOut(); });
  const int type = ZEVCurState::sharedManager().m_deviceType();
  // Only types 4 and 6 are asked; for the others the failure picture shows at once and nothing is
  // sent.
  if (type != 4 && type != 6) {
    platform::core::Log::info(kScreenShotViewLog, QStringLiteral("不支持截屏"));
    setScreenShotFail();
    return;
  }
  auto& channel = ZEVUdpSocket::sharedManager();
  // Set before the request goes out, so that an answer finds its receiver.
  channel.setScreenShotDelegate(this);
  channel.ZEVTVScreenShot();
}

void ZEVScreenShotView::deConnectTimeOut() {
  deConnectTimer_.stop();
  setScreenShotFail();
  if (tcpSocket_) tcpSocket_.release()->deleteLater();
}

void ZEVScreenShotView::setScreenShotFail() {
  // setImageDone_ stays as it is, so a failure does not bring out the share row and save button:
  // there is no picture to share or save.
  failed_ = true;
  if (loadingView_->isAnimating()) {
    loadingView_->hide();
    loadingView_->stopAnimating();
  }
  setAlpha(screenshotView_, 1);
  const Image fail = Image::named(QStringLiteral("ss_fail"));
  const QSize s = fail.size().toSize();
  screenshotView_->setImage(fail);
  screenshotView_->setContentMode(ContentMode::Center);
  // The failure picture keeps its own size in the middle of the box, where a screenshot is
  // stretched over all of it.
  screenshotView_->setGeometry((boxFrame_.width() - s.width()) / 2,
                               (boxFrame_.height() - s.height()) / 2, s.width(), s.height());
}

void ZEVScreenShotView::zevTCPSocket_screenShot(ZEVTCPSocket*, const QByteArray& bytes) {
  // The bytes have arrived, so the wait is over: a timer left running could put up the failure
  // picture while a slow decode is still at work.
  deConnectTimer_.stop();
  // Decoded off the main thread (the animations and the close button go on meanwhile);
  // a sheet closed before the decode ends gets nothing.
  platform::ui::PictureDecoder::shared().decode(
      this, bytes, platform::ui::PictureLimits::fromSettings(), QSize(),
      [this](const QImage& picture) {
        if (picture.isNull())
          setScreenShotFail();
        else
          setScreenShotImage(picture);
      });
  // Called from inside the client: it goes once its call returned.
  if (tcpSocket_) tcpSocket_.release()->deleteLater();
}

void ZEVScreenShotView::setScreenShotImage(const QImage& image) {
  failed_ = false;
  // Kept at full size for saving and sharing; the view only shows it scaled to the box.
  screenImage_ = image;
  // Geometry and content mode are set again because a failure picture may have changed both.
  screenshotView_->setGeometry(upContentView_->rect());
  screenshotView_->setContentMode(ContentMode::ScaleToFill);
  loadingView_->stopAnimating();
  loadingView_->hide();
  screenshotView_->setImage(Image::fromPixmap(QPixmap::fromImage(image)));
  setImageDone_ = true;
  Animator::animate(screenshotView_, ViewTarget{{}, 1.0, {}},
                    AnimationOptions{400, 0, Curve::EaseInOut});
  // If the box is still falling, nothing starts here: animationDidStop finds setImageDone_ set and
  // slides the views in once it has landed.
  if (upcontentViewShow_ && !shareViewShow_) slideInShareAndSave();
}

void ZEVScreenShotView::slideInShareAndSave() {
  // With the foot at 307, the row starts at 160 and the button at 252, so both feet line up with
  // the box's and the views are hidden behind it at first.
  const int foot = boxFrame_.y() + boxFrame_.height();
  showUpAnimationForView_withDuration_andY(shareView_, 0.3, foot - shareFrame_.height());
  showUpAnimationForView_withDuration_andY(saveBtnView_, 0.4, foot - saveFrame_.height());
}

void ZEVScreenShotView::showUpAnimationForView_withDuration_andY(QWidget* view, double seconds,
                                                                 qreal startY) {
  view->show();
  // The resting place comes from the stored frames rather than the view's present geometry, which
  // may be part of the way through a slide. Any other view ends where it stands.
  const QRect end = view == upContentView_ ? boxFrame_
                    : view == shareView_   ? shareFrame_
                    : view == saveBtnView_ ? saveFrame_
                                           : view->geometry();
  // The view jumps to its start before the animation is made, so the slide runs from there to the
  // resting place.
  view->setGeometry(movedTop(end, int(std::lround(startY))));
  if (tag(view) == kShareTag) startOrgnaizeShareView();  // the animation starts
  // The view may be deleted before its slide ends; the end is then ignored.
  QPointer<QWidget> v(view);
  Animator::animate(view, ViewTarget{end, {}, {}},
                    AnimationOptions{qint64(std::lround(seconds * 1000)), 0, Curve::EaseOut},
                    [this, v](bool) {
                      if (v) animationDidStop(v);
                    });
}

// Acts on two landings: the box's brings the close button and, if the picture is ready, the other
// two views; the save button's marks the lower part as shown. The share row's needs nothing.
void ZEVScreenShotView::animationDidStop(QWidget* view) {
  if (tag(view) == kBoxTag) {
    upcontentViewShow_ = true;
    closeBtn_->show();
    closeBtn_->raise();
    // Shown first and then made transparent, so that it fades in instead of appearing at once.
    setAlpha(closeBtn_, 0);
    Animator::animate(closeBtn_, ViewTarget{{}, 1.0, {}},
                      AnimationOptions{400, 0, Curve::EaseInOut});
    if (setImageDone_ && !shareViewShow_) slideInShareAndSave();
  } else if (tag(view) == kSaveTag) {
    // The button takes 0.4 s and the row 0.3 s, so by now both are in place.
    shareViewShow_ = true;
  }
}

void ZEVScreenShotView::startOrgnaizeShareView() {
  // The row is filled once, on its first slide; later slides reuse the icons and labels.
  if (shareBuilt_) return;
  shareBuilt_ = true;
  QWidget* row = shareView_->contentView();
  const QFont titleFont = platform::ui::font(QStringLiteral("STHeitiSC-Light"), 13);
  auto* title = new Label(QStringLiteral("分享到："), row);
  title->setFont(titleFont);
  title->setTextColor(rgb(140, 140, 140));
  // Measured from the text itself, but never larger than 100 x 100.
  const QSize ts = QFontMetrics(titleFont).size(0, title->text()).boundedTo(QSize(100, 100));
  title->setGeometry(24, 24, ts.width(), ts.height());
  title->show();

  const QFont nameFont = platform::ui::font(QStringLiteral("STHeitiSC-Light"), 11);
  const int iconWidth = int(Image::named(QLatin1String(kShareEntries[0].icon)).size().width());
  // Four icons leave five equal gaps, counting both ends. In a row 355 wide, icons 50 wide leave
  // gaps of 31 and start at 31, 112, 193 and 274. The first icon's width stands for all, so they
  // should be equally wide.
  const float gap = float(shareView_->width() - 4 * iconWidth) / 5.0f;
  int lastRight = 0;
  for (int i = 0; i < 4; ++i) {
    const Image icon = Image::named(QLatin1String(kShareEntries[i].icon));
    const QSize is = icon.size().toSize();
    auto* iv = new ImageView(icon, row);
    iv->setObjectName(QLatin1String(kShareEntries[i].icon));
    const int x = int(std::lround(gap + i * (gap + is.width())));
    const int y = title->y() + title->height() + 20;
    iv->setGeometry(x, y, is.width(), is.height());
    setTag(iv, kFirstIconTag + i);
    // The index is captured by value, so each icon keeps its own number after the loop has moved
    // on.
    auto* tap =
        new TapGestureRecognizer([this, i](GestureRecognizer&) { iconPressed(kFirstIconTag + i); });
    tap->addToView(iv);
    iv->show();
    const QString name = QString::fromUtf8(kShareEntries[i].name);
    auto* label = new Label(name, row);
    label->setFont(nameFont);
    label->setTextColor(rgb(160, 160, 160));
    label->setTextAlignment(Qt::AlignCenter);
    const QSize ls = QFontMetrics(nameFont).size(0, name).boundedTo(QSize(100, 100));
    // Centred under the icon; a name wider than its icon sticks out evenly on both sides.
    label->setGeometry(x + (is.width() - ls.width()) / 2, y + is.height() + 14, ls.width(),
                       ls.height());
    label->show();
    lastRight = label->x() + label->width();
  }
  // The content is always wider than the row, by 5 points when everything fits, so the row can be
  // dragged sideways in any case.
  const int contentWidth =
      lastRight + 24 > shareView_->width() ? lastRight + 24 : shareView_->width() + 5;
  shareView_->setContentSize(QSizeF(contentWidth, shareView_->height()));
}

void ZEVScreenShotView::iconPressed(int) {
  // Which service each icon starts is not settled: the picture is only encoded.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!screenImage_.save(&buffer, "PNG")) screenImage_.save(&buffer, "JPG", 100);
}

void ZEVScreenShotView::btnPressedDownEffect() {
  // The dip to 0.4 and the way back start on touch down and don't wait for the finger to lift.
  setAlpha(saveBtnView_, 0.4);
  Animator::animate(saveBtnView_, ViewTarget{{}, 1.0, {}},
                    AnimationOptions{300, 0, Curve::EaseInOut});
}

void ZEVScreenShotView::saveScreenShotToLocal() {
  QPointer<ZEVScreenShotView> self(this);
  platform::media::PhotoLibrary::shared().saveImage(
      screenImage_, [self](const platform::media::PhotoAsset&, const QString& error) {
        // The message has no parent and uses nothing of the sheet, so the sheet may be closed
        // before the photo library answers. An empty error means the picture was saved.
        auto* hud = new ZEVHud(QRectF(0, 0, 100, 200));
        if (!error.isEmpty()) {
          platform::core::Log::warn(kScreenShotViewLog, QStringLiteral("存储失败"));
          hud->showWith_text_type_time(nullptr, QStringLiteral("保存失败"), 1, 1.2);
        } else {
          platform::core::Log::info(kScreenShotViewLog, QStringLiteral("存储成功"));
          hud->showWith_text_type_time(nullptr, QStringLiteral("已保存到本机相册"), 1, 1.2);
        }
      });
}

void ZEVScreenShotView::removeSelfFromSuper() {
  // Stopped first, so that a timeout can't put up the failure picture during the fade.
  deConnectTimer_.stop();
  Animator::animate(this, ViewTarget{{}, 0.0, {}}, AnimationOptions{200, 0, Curve::EaseInOut},
                    [this](bool) {
                      hide();
                      // Deletion waits for the event loop, because this runs inside the
                      // animation's own callback.
                      deleteLater();
                    });
}
