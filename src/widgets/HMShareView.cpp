/*
 * Builds a bottom sheet of share tiles, slides it in and out, and passes the user's choice to a
 * delegate. The constructors set the frame, then build the backdrop, the panel and the rows of
 * tiles, whose looks come from one lookup by id. Tile taps arrive through the tile delegate call,
 * taps beside the panel and Escape through onTapAction; two flags, cleared when the hide animation
 * ends, limit the answers. Nothing here closes the sheet after an answer: the host has to call
 * hideBase.
 */
#include "HMShareView.h"

#include "ACLanguageUtil.h"
#include "HMUIFunction.h"
#include "UIViewEvenSpacing.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
struct TileLook {
  unsigned id;
  const char* image;
  const char* caption;
};
constexpr unsigned kCancelId = 0;
constexpr unsigned kSmsId = 19;

// An id without a case gets the cancel look and carries kCancelId, so a tap on such a tile is
// reported as a cancel. An id added to the rows therefore needs a case here too.
TileLook tileFor(unsigned id, int shareType) {
  switch (id) {
    case 22:
      return {22, "more_share_wechart", "SHARE_WEIXIN"};
    case 23:
      return {23, "more_share_wechart_timeline", "SHARE_PENGYOUQUAN"};
    case 37:
      return {37, "more_share_wechart_shoucang", "SHARE_WEIXINSHOUCANG"};
    case 1:
      return {1, "more_share_sinaweibo", "SHARE_WEIBO"};
    case 24:
      return {24, "more_share_qq", "SHARE_QQ"};
    case 6:
      return {6, "more_share_qqzone", "SHARE_QQZONE"};
    case kSmsId:
      return shareType == 0 ? TileLook{kSmsId, "more_share_message", "SHARE_XINXI"}
                            : TileLook{kSmsId, "more_share_copylink", "SHARE_FUZHILIANJIE"};
    default:
      return {kCancelId, "more_share_button", "SHARE_CANCEL"};
  }
}
}  // namespace

HMShareView::HMShareView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  build({{22, 23, 37, 1}, {24, 6, kSmsId, kCancelId}});
}

HMShareView::HMShareView(const QRect& frame, int shareType, int shareGroup)
    : shareType_(shareType), shareGroup_(shareGroup) {
  // The frame must be set before build, which sizes the backdrop, the panel and the bands from
  // width() and height(). shareType_ is also needed by then, because the tiles read it while they
  // are made.
  setGeometry(frame);
  if (shareGroup == 0) build({{22, 23, 37, 1}, {24, 6, kSmsId, kCancelId}});
  // For any other group baseView_ and backgroundView_ stay null, so animateTo returns at once and
  // the delegate hears neither shown nor hidden.
  if (shareGroup == 1) initLiteViews();
}

void HMShareView::initLiteViews() { build({{22, 37, 1, 24}, {6, kSmsId, kCancelId}}); }

// The new view has no parent, so the caller must give it one or delete it.
HMShareView* HMShareView::initWithFrame_shareType(const QRect& frame, int shareType) {
  return new HMShareView(frame, shareType, 0);
}

HMShareView* HMShareView::initWithFrame_shareGroup(const QRect& frame, int shareGroup) {
  return new HMShareView(frame, 0, shareGroup);
}

void HMShareView::initBase() {
  setObjectName(QStringLiteral("shareView"));
  const int W = width(), H = height();
  auto* backdrop = new QWidget(this);
  backdrop->setObjectName(QStringLiteral("shareBackdrop"));
  backdrop->setGeometry(0, 0, W, H);
  setBackgroundColor(backdrop, rgb(0, 0, 0, 0.4));
  QPointer<HMShareView> self(this);
  (new TapGestureRecognizer([self](GestureRecognizer&) {
    if (self) self->onTapAction();
  }))->addToView(backdrop);
  backgroundView_ = backdrop;
  // Escape closes the sheet as a tap beside the panel does (cancel).
  setEscapeAction(this, [self] {
    if (self) self->onTapAction();
  });

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("sharePanel"));
  // The panel waits just below the view's lower edge. In a view 667 high it starts at y 667 and
  // showBase brings it to 667 - 295 = 372.
  panel->setGeometry(0, H, W, kPanelHeight);
  setBackgroundPattern(panel, Image::named(QStringLiteral("remote_back_ground")));
  baseView_ = panel;

  auto* line = new ImageView(panel);
  line->setImage(Image::fromPixmap(QPixmap::fromImage(
      HMUIFunction::makeImageWithColor_Size(rgb(189, 190, 193, 0.5), QSizeF(W, 0.7)))));
  line->setGeometry(0, qRound(kPanelHeight / 2.0), W, 1);
}

HMHudView* HMShareView::makeTile(unsigned id) {
  const TileLook s = tileFor(id, shareType_);
  auto* tile = new HMHudView(
      QRect(0, 0, 80, 100), Image::named(QLatin1String(s.image)),
      ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(s.caption)), s.id,
      baseView_);
  tile->setObjectName(QStringLiteral("shareTile%1").arg(s.id));
  tile->setDelegate(this);
  tiles_ << tile;
  return tile;
}

void HMShareView::build(const QList<QList<unsigned>>& rows) {
  initBase();
  QList<QWidget*> rowViews;
  QList<QList<QWidget*>> rowTiles;
  for (const QList<unsigned>& ids : rows) {
    // Each row is a band across the panel holding its tiles, spread with equal gaps.
    auto* band = new QWidget(baseView_);
    band->resize(width(), 100);
    QList<QWidget*> tiles;
    for (unsigned id : ids) {
      HMHudView* tile = makeTile(id);
      // makeTile parents the tile to the panel; from here on the band owns it and its position
      // counts from the band's corner.
      tile->setParent(band);
      tiles << tile;
    }
    UIView::distributeSpacingHorizontallyWith(band, tiles);
    rowViews << band;
  }
  UIView::distributeSpacingVerticallyWith(baseView_, rowViews);
  // The title over the first tile of row 1.
  auto* title = new Label(baseView_);
  title->setObjectName(QStringLiteral("shareTitle"));
  title->setText(
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("SHARE_SHARE_TO")));
  title->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  title->setTextAlignment(Qt::AlignCenter);
  title->setTextColor(rgb(58, 58, 58));
  const int firstX = tiles_.isEmpty() ? 0 : tiles_.first()->x();
  title->setGeometry(firstX, 12, 80, 20);
  title->raise();
}

// Position and alpha start from their present values, so a hide begun during a show sets out from
// where the panel is. Going from y 372 to 667, t = 0.5 gives 372 + 295 * 0.5 = 519.5, rounded to
// 520.
void HMShareView::animateTo(int panelY, double backdropAlpha, bool showing) {
  if (!baseView_ || !backgroundView_) return;
  QPointer<HMShareView> self(this);
  Animator::animateValue(
      this, AnimationOptions{kAnimationMs},
      [self, from = baseView_->y(), panelY, fromAlpha = alpha(backgroundView_),
       backdropAlpha](double t) {
        if (!self || !self->baseView_) return;
        self->baseView_->move(0, qRound(from + (panelY - from) * t));
        setAlpha(self->backgroundView_, fromAlpha + (backdropAlpha - fromAlpha) * t);
      },
      [self, showing](bool) {
        if (!self) return;
        // Gone: the next showing takes a tap again.
        if (!showing) self->tileTaken_ = self->cancelled_ = false;
        // The flags are cleared before this call, so a host that shows the sheet again from
        // shareViewHided starts with a fresh answer.
        self->delegate_.with([showing](HMShareViewDelegate& d) {
          if (showing)
            d.shareViewShowed();
          else
            d.shareViewHided();
        });
      });
}

void HMShareView::showBase() { animateTo(height() - kPanelHeight, 1.0, true); }

void HMShareView::hideBase() { animateTo(height(), 0.0, false); }

void HMShareView::onTapAction() {
  if (cancelled_) return;
  // Set before the delegate is called, so a second cancel raised inside the callback stops at the
  // check above.
  cancelled_ = true;
  delegate_.with([](HMShareViewDelegate& d) { d.onHudCancelClicked(); });
}

void HMShareView::hudView_onClickedType(HMHudView*, unsigned shareType) {
  // The first tap on a tile is the panel's answer until it has gone: the panel starts
  // hiding only when the share's first state comes back, and a second tap in between
  // shared (and reported the points) again.
  if (tileTaken_ || cancelled_) return;
  // Unlike a tap on the backdrop, the cancel tile does nothing once a platform tile was taken, as
  // the check above covers both flags.
  if (shareType == kCancelId) {
    cancelled_ = true;
    delegate_.with([](HMShareViewDelegate& d) { d.onHudCancelClicked(); });
  } else {
    tileTaken_ = true;
    delegate_.with([shareType](HMShareViewDelegate& d) { d.onHudClickedWithShareType(shareType); });
  }
}
