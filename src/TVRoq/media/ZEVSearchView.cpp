/*
 * Builds a panel of word buttons inside a scroll view and animates them in. Each reload deletes
 * the old buttons, lays out new ones from left to right with wrapping, then derives a second order
 * from the same buttons that sets only their animation delays. A button's tag is its index in the
 * word list, which is how a tap finds its word again. Taps on words and on the scroll view are
 * passed to the delegate.
 */
#include "ZEVSearchView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

namespace {

const QColor kLightGrey(170, 170, 170);

// Going through QRectF keeps the exact centre, which QRect::center() would round to whole points.
// A 100 by 20 rectangle scaled by 0.9 becomes 90 by 18 around the same centre, before the final
// rounding.
QRect searchViewScaledAround(const QRect& rest, double s) {
  const QPointF c = QRectF(rest).center();
  const QSizeF size(rest.width() * s, rest.height() * s);
  return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height())
      .toRect();
}

}  // namespace

void ZEVHotWordButton::paintEvent(QPaintEvent* e) {
  ui::Button::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The outline takes the button's own alpha, so it fades in with the button, which starts at 0.
  p.setOpacity(ui::alpha(this));
  p.setPen(QPen(kLightGrey, 0.5));
  p.setBrush(Qt::NoBrush);
  // The inset of 0.25 is half the pen's width; without it the outer half of the stroke would fall
  // outside the widget and be clipped.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
}

ZEVSearchView::ZEVSearchView(const QSize& screen, QWidget* parent)
    : QWidget(parent), screen_(screen) {
  setObjectName(QStringLiteral("searchView"));
  setGeometry(0, 0, screen.width(), screen.height() - 64);
  ui::setBackgroundColor(this, Qt::white);
  scrollView_ = new ui::ScrollView(this);
  scrollView_->setGeometry(0, 0, screen.width(), screen.height());
  // The content is 10 points taller than the scroll view, which leaves a little room to scroll
  // even with few words.
  scrollView_->setContentSize(QSizeF(screen.width(), screen.height() + 10));
  auto* tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Ended) tapToCloseKeyboard();
  });
  tap->addToView(scrollView_);
  // Must come after the scroll view exists, whose content view is the parent, and before the image
  // and label, which are children of the hot view.
  createHotView();
  hotImage_ = new ui::ImageView(ui::Image::named(QStringLiteral("search_media_hot")), hotView_);
  hotImage_->setGeometry(15, 10, 15, 25);
  hotImage_->hide();
  hotLabel_ = new ui::Label(QStringLiteral("热门搜索"), hotView_);
  hotLabel_->setObjectName(QStringLiteral("hotLabel"));
  hotLabel_->setGeometry(45, 10, 180, 25);
  hotLabel_->setFont(ui::font(QStringLiteral("STHeitiSC-Light"), 15));
  hotLabel_->setTextColor(Qt::black);
  hotLabel_->hide();
}

void ZEVSearchView::createHotView() {
  hotView_ = new QWidget(scrollView_->contentView());
  hotView_->setObjectName(QStringLiteral("hotView"));
  hotView_->setGeometry(0, 0, screen_.width(), screen_.height() - 64);
}

ZEVHotWordButton* ZEVSearchView::createHotSearchBtn() {
  auto* btn = new ZEVHotWordButton(hotView_);
  btn->setTitleFont(ui::font(QStringLiteral("STHeitiSC-Light"), 14));
  btn->setTitleColor(kLightGrey);
  ui::setAlpha(btn, 0);
  return btn;
}

QList<ZEVHotWordButton*> ZEVSearchView::wordButtons() const {
  QList<ZEVHotWordButton*> out =
      hotView_->findChildren<ZEVHotWordButton*>(QString(), Qt::FindDirectChildrenOnly);
  // Sorting by tag restores the layout order whatever order the children are found in.
  std::sort(out.begin(), out.end(),
            [](const auto* a, const auto* b) { return ui::tag(a) < ui::tag(b); });
  return out;
}

void ZEVSearchView::ZEVMediaReloadHotSearch(const QStringList& words) {
  source_.clear();
  // The search for buttons matches direct children of the button type, so the image and label in
  // the same parent survive. The entries left in hotBtnArr_ turn null by themselves, being
  // QPointers.
  for (ZEVHotWordButton* old : wordButtons()) delete old;
  if (words.isEmpty()) {
    hotView_->hide();
    return;
  }
  hotView_->show();
  hotImage_->show();
  hotLabel_->show();
  hotBtnArr_.clear();
  source_ = words.mid(0, kMaxWords);

  QList<ZEVHotWordButton*> built;
  int x = 15, y = 45;
  const QFontMetricsF fm(ui::font(QStringLiteral("STHeitiSC-Light"), 14));
  for (int i = 0; i < source_.size(); ++i) {
    ZEVHotWordButton* btn = createHotSearchBtn();
    ui::setTag(btn, i);
    btn->setTitle(source_[i]);
    btn->setObjectName(QStringLiteral("hotWord%1").arg(i));
    // A word 30 points wide is held to 55, which makes its button 75 wide; one of 200 is held to
    // 117, which makes 137.
    const int w =
        std::clamp(int(std::ceil(fm.horizontalAdvance(source_[i]))), kMinWordWidth, kMaxWordWidth);
    // The 30 is the button's 20 points of padding plus 10 kept free at the right edge. On a
    // 320-point screen, buttons of the minimum width start at 15, 105 and 195; at 285 only 5
    // points remain, so the fourth wraps to the next row, 40 points lower.
    if (screen_.width() - x - 30 < w) {
      x = 15;
      y += 40;
    }
    btn->setGeometry(x, y, w + 20, 25);
    x += w + 20 + 15;
    connect(btn, &ui::Control::touchUpInside, this, [this, btn] { hotBtnAction(btn); });
    btn->show();
    built << btn;
  }
  // From the outside in: last, first, second-to-last, second, ….
  for (int lo = 0, hi = int(built.size()) - 1; lo <= hi; ++lo, --hi) {
    hotBtnArr_ << built[hi];
    // The check keeps the middle button of an odd count from being added twice: five buttons give
    // the indexes 4, 0, 3, 1, 2.
    if (lo != hi) hotBtnArr_ << built[lo];
  }
  showHotSearchBtnAnimation();
}

// Takes each button's current geometry as its resting place, so the layout must be finished first.
// A button shrinks to 0.9, grows to 1.05 in 80 ms while fading in, then settles in 60 ms. Starts
// are 20 ms apart, so the sixth button begins after 100 ms. The guarded pointers matter because a
// reload can delete buttons while their animation is still running.
void ZEVSearchView::showHotSearchBtnAnimation() {
  for (int k = 0; k < hotBtnArr_.size(); ++k) {
    QPointer<ZEVHotWordButton> btn = hotBtnArr_[k];
    if (!btn) continue;
    const QRect rest = btn->geometry();
    btn->setGeometry(searchViewScaledAround(rest, 0.9));
    ui::Animator::animate(btn, {.frame = searchViewScaledAround(rest, 1.05), .alpha = 1.0},
                          {.durationMs = 80, .delayMs = 20 * k, .curve = ui::Curve::EaseOut},
                          [btn, rest](bool) {
                            if (btn)
                              ui::Animator::animate(btn, {.frame = rest}, {.durationMs = 60});
                          });
  }
}

void ZEVSearchView::hotBtnAction(ui::Button* button) {
  const int i = ui::tag(button);
  if (i < 0 || i >= source_.size()) return;
  // The word is copied before the call, so a delegate that reloads the panel and replaces the list
  // does not change it.
  const QString word = source_[i];
  delegate_.with([&](ZEVSearchViewDelegate& d) { d.ZEVHotSearchBtnSelectedWith(word); });
}

void ZEVSearchView::tapToCloseKeyboard() {
  delegate_.with([](ZEVSearchViewDelegate& d) { d.closeKeyboard(); });
}
