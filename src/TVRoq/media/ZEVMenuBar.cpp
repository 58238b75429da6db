/*
 * Lays out titled buttons in a scroll view and keeps their unrounded frames in itemFrames_, from
 * which the line and the scroll offset are worked out. A set-up method has to run first, because
 * selection ignores an index that has no frame. A tap enters at btnItemActon, which tells the
 * delegate and goes on to selectedBtnWithIndex; that moves the line and has
 * resetMenuBarOffsetWithIndex scroll the row. Meanwhile refreshBottomLine_ is false, so
 * refreshBottomLinePostion leaves the line alone until a timer started after the scroll sets it
 * again.
 */
#include "ZEVMenuBar.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

ZEVMenuBar::ZEVMenuBar(QWidget* parent) : View(parent) {
  setBackgroundColor(this, Qt::white);
  scrollView_ = new ScrollView(this);
  scrollView_->alwaysBounceHorizontal = true;
  scrollView_->showsHorizontalScrollIndicator = false;
  scrollView_->showsVerticalScrollIndicator = false;
  bottomLine_ = new QWidget(scrollView_->contentView());
  setBackgroundColor(bottomLine_, rgb(182, 18, 26));
}

void ZEVMenuBar::initMenuBarWithFrame_showMenuCount_menuItems_barTag(const QRect& frame,
                                                                     int showCount,
                                                                     const QStringList& items,
                                                                     int barTag) {
  setGeometry(frame);
  scrollView_->setGeometry(0, 0, frame.width(), frame.height());
  menuSource_ = items;
  barTag_ = barTag;
  maxShowCount_ = showCount;
  reloadMenuBarWithMaxCount(showCount);
  if (showCount > 0) {
    const double x = (double(frame.width()) / showCount - 45) / 2;
    bottomLine_->setGeometry(QRectF(x, scrollView_->height() - 1.5, 40, 1.5).toRect());
  }
}

void ZEVMenuBar::initMenuBarWithFrame_showMenuCount_menuItems_hiddenLine_titleFont_barTag_withGap(
    const QRect& frame, int showCount, const QStringList& items, bool hiddenLine,
    const std::optional<QFont>& titleFont, int barTag, double gap) {
  setGeometry(frame);
  scrollView_->setGeometry(0, 0, frame.width(), frame.height());
  menuSource_ = items;
  barTag_ = barTag;
  maxShowCount_ = showCount;
  // These three are stored before the reload because it reads them while it builds the buttons.
  hiddenLine_ = hiddenLine;
  font_ = titleFont;
  gap_ = gap;
  reloadMenuBarWithMaxCount(showCount);
  if (showCount > 0) {
    // Centres the 45-wide line in the first equal slot: a 320-wide bar showing 4 has slots of 80,
    // so x = (80 - 45) / 2 = 17.5.
    const double x = (double(frame.width()) / showCount - 45) / 2;
    bottomLine_->setGeometry(QRectF(x, scrollView_->height() - 1.5, 45, 1.5).toRect());
  }
}

QSizeF ZEVMenuBar::calculateTitleSize_withFont(const QString& text, const std::optional<QFont>& f) {
  const QFont use = f ? *f : platform::ui::font(QStringLiteral("Helvetica"), 14);
  const QFontMetricsF fm(use);
  return {fm.horizontalAdvance(text), fm.height()};
}

void ZEVMenuBar::reloadMenuBarWithMaxCount(int count) {
  // The slot width is a division by count, so zero builds nothing.
  if (count == 0) return;
  const double w = double(width()) / count;
  const double h = height();
  scrollView_->setContentSize({w * menuSource_.size(), h});
  if (menuSource_.isEmpty()) return;
  double x = 0;
  double prevWidth = 0;
  for (int i = 0; i < menuSource_.size(); ++i) {
    auto* b = new ZEVMenuButton(QRect(0, 0, int(w), int(h)), scrollView_->contentView());
    setTag(b, kFirstItemTag + i);
    b->setTitle(menuSource_[i]);
    if (hiddenLine_) bottomLine_->hide();
    if (font_) b->setTitleFont(*font_);
    double itemWidth = w;
    if (gap_ > 0) itemWidth = calculateTitleSize_withFont(menuSource_[i], font_).width();
    // With a gap of 10 and titles 30 and 50 wide, the first three items start at 0, 40 and 100;
    // with no gap they start at 0, w and 2w.
    x = i == 0 ? 0 : x + prevWidth + gap_;
    const QRectF frame(x, 0, itemWidth, h);
    b->setGeometry(frame.toAlignedRect());
    // Titles of varying width make the earlier estimate wrong, so the last item sets the real
    // content width.
    if (i == menuSource_.size() - 1) scrollView_->setContentSize({x + itemWidth, h});
    itemFrames_.append(frame);
    prevWidth = itemWidth;
    connect(b, &Control::touchUpInside, this, [this, b] { btnItemActon(b); });
    b->show();
  }
  // The buttons were created after the line and stack above it, so it has to be raised again.
  bottomLine_->raise();
}

QList<ZEVMenuButton*> ZEVMenuBar::buttons() const {
  QList<ZEVMenuButton*> out;
  for (QObject* o : scrollView_->contentView()->children()) {
    if (auto* b = qobject_cast<ZEVMenuButton*>(o)) out.append(b);
  }
  return out;
}

ZEVMenuButton* ZEVMenuBar::button(int index) const {
  for (ZEVMenuButton* b : buttons()) {
    if (tag(b) == kFirstItemTag + index) return b;
  }
  return nullptr;
}

// Tapping the selected item reports only a repeat click, with the view tag instead of the index,
// and neither the line nor the offset moves.
void ZEVMenuBar::btnItemActon(ZEVMenuButton* b) {
  lastButton_ = b;
  const QString title = b->title();
  if (b->isSelected()) {
    delegate_.with([&](ZEVMenuBarDelegate& d) {
      d.zevMenuBarRepeatClick_menuBarTag_menuBtnTag(title, barTag_, tag(b));
    });
    return;
  }
  for (ZEVMenuButton* other : buttons()) {
    if (other->isSelected()) {
      other->setSelected(false);
      other->setButtonStyleWithSelected(false);
    }
  }
  b->setSelected(true);
  b->setButtonStyleWithSelected(true);
  // Worked out before the delegate runs, so the steps after the first callback need only the
  // number and not the button.
  const int index = tag(b) - kFirstItemTag;
  QPointer<ZEVMenuButton> guard(b);
  delegate_.with(
      [&](ZEVMenuBarDelegate& d) { d.ZEVMenuBarClick_menuBarTag_sender(title, barTag_, b); });
  delegate_.with([&](ZEVMenuBarDelegate& d) {
    d.ZEVMenuBarClick_menuBarType_menuBtnTag(title, barType_, index);
  });
  selectedBtnWithIndex(index);
}

// The index must be valid, which both callers check. An item at x 80 and 80 wide puts a 45-wide
// line at 97.5, rounded to 98.
void ZEVMenuBar::moveLineTo(int index, qint64 ms) {
  const QRectF f = itemFrames_[index];
  QRect line = bottomLine_->geometry();
  line.moveLeft(int(std::lround(f.x() + (f.width() - line.width()) / 2)));
  Animator::animate(bottomLine_, ViewTarget{line, {}, {}},
                    AnimationOptions{ms, 0, Curve::EaseInOut});
}

void ZEVMenuBar::selectedBtnWithIndex(int index) {
  if (index < 0 || index >= itemFrames_.size()) return;
  moveLineTo(index, 100);
  selectIndex_ = index;
  // Keeps refreshBottomLinePostion from pulling the line away while it and the row are still
  // moving.
  refreshBottomLine_ = false;
  resetMenuBarOffsetWithIndex(index);
}

void ZEVMenuBar::selectedBtnWithTitle(const QString& title) {
  // With duplicate titles the first one is chosen.
  const int index = int(menuSource_.indexOf(title));
  if (index < 0 || index >= itemFrames_.size()) return;
  moveLineTo(index, 300);
  selectIndex_ = index;
  refreshBottomLine_ = false;
  resetMenuBarOffsetWithIndex(index);
}

// Moves the selection to item k as well as scrolling, so a selection made from code also updates
// the buttons. Below, r is the item's left edge and m its centre, both measured from the visible
// left edge.
void ZEVMenuBar::resetMenuBarOffsetWithIndex(int k) {
  ScrollView* s = scrollView_;
  const double sw = s->width();
  const double cw = s->contentSize().width();
  const double o = s->contentOffset().x();
  const double g = gap_;
  const int n = int(itemFrames_.size());
  std::optional<double> target;
  for (ZEVMenuButton* b : buttons()) {
    if (b->isSelected()) {
      b->setSelected(false);
      b->setButtonStyleWithSelected(false);
    }
    if (tag(b) != kFirstItemTag + k) continue;
    b->setSelected(true);
    b->setButtonStyleWithSelected(true);
    const double bx = itemFrames_.value(k).x();
    const double bw = itemFrames_.value(k).width();
    const double r = bx - o;
    double t = o;
    // The item starts at or before the visible edge, so the one before it is brought to that edge.
    if (r <= 0) {
      t = k == 0 ? 0 : itemFrames_[k - 1].x();
    } else {
      const double m = r + bw / 2;
      // The centre lies within one item of the right edge or beyond it. With a view of 320, items
      // of 80, no gap and offset 0, item 3 has m = 280, and if more items follow, the row moves by
      // 80 to show item 4.
      if (m >= sw - (bw + g)) {
        const double x = bx + bw + g;
        if (m > sw) {
          if (x > cw - sw) {
            t = cw - sw;
          } else {
            t = k == 0 ? x : itemFrames_[k - 1].x();
          }
        } else if (x >= cw) {
          t = cw - sw;
        } else if (k + 1 >= n) {
          t = x;
        } else {
          t = o + itemFrames_[k + 1].width() + 2 * g;
        }
      } else if (m >= bw + g) {
        t = o;
      } else {
        // Near the left edge the row moves back by the previous item's width and two gaps.
        t = k == 0 ? 0 : o - itemFrames_[k - 1].width() - 2 * g;
      }
    }
    // Never past either end of the content.
    target = std::clamp(t, 0.0, std::max(0.0, cw - sw));
  }
  // No button carries the tag, so there is nothing to scroll to.
  if (!target) return;
  // Two running animations would both set the offset, so the earlier one is stopped first.
  Animator::stop(scrollAnim_);
  const QPointF from = s->contentOffset();
  const QPointF to(*target, 0);
  QPointer<ScrollView> sp(s);
  scrollAnim_ = Animator::animateValue(
      this, AnimationOptions{kScrollMs, 0, Curve::EaseInOut},
      [sp, from, to](double p) {
        if (sp) sp->setContentOffset(from + (to - from) * p);
      },
      [this](bool finished) {
        // A scroll that was cut short leaves the line locked; the scroll that runs to its end
        // unlocks it.
        if (!finished) return;
        lineTimer_.startOnce(kLineRefreshDelayMs, [this] { delayToRefreshBottomLine(); });
      });
}

// Maps progress 0 to the line's place under the first item and 1 to its place under the last. With
// five items of 80 and a 45-wide line these are 17.5 and 337.5, so 0.5 gives 177.5, cut to 177.
// Fewer than two items leave no distance to travel.
void ZEVMenuBar::refreshBottomLinePostion(double progress) {
  if (!refreshBottomLine_ || itemFrames_.size() < 2) return;
  const double lw = bottomLine_->width();
  const QRectF first = itemFrames_.first();
  const QRectF last = itemFrames_.last();
  const double start = first.x() + (first.width() - lw) / 2;
  const double end = last.x() + (last.width() - lw) / 2;
  const double x = std::max(0.0, start + std::floor(float((end - start) * progress)));
  QRect line = bottomLine_->geometry();
  line.moveLeft(int(x));
  bottomLine_->setGeometry(line);
}

void ZEVMenuBar::delayToRefreshBottomLine() { refreshBottomLine_ = true; }
