/*
 * Marks tab bar items with small dots that are child widgets of the bar, found again by tag
 * instead of being kept in a list. Showing a dot first removes the one for the same index, so
 * repeated calls leave a single dot. Its place is computed once, from the bar's size and item
 * count at the time of the call.
 */
#include "UITabBarBadgeView.h"

#include <QPainter>
#include <cmath>

#include "platform/ui/TabBar.h"
#include "platform/ui/View.h"

namespace {

constexpr int kBadgeSize = 10;
constexpr qreal kCornerRadius = 5;

// A plain dot: its background colour drawn with rounded corners.
class BadgeDot : public QWidget {
 public:
  explicit BadgeDot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setProperty("cornerRadius", kCornerRadius);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(platform::ui::backgroundColor(this));
    p.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  }
};

}  // namespace

namespace UITabBar {

void showBadgeOnItemAtIndex(platform::ui::TabBar* tabBar, int index) {
  if (!tabBar) return;
  removeBadgeOnItemAtIndex(tabBar, index);
  const int items = int(tabBar->items().size());
  // Guards the division below. The old dot is already gone by now, so a bar that has lost its
  // items also loses its dot.
  if (items <= 0) return;
  auto* dot = new BadgeDot(tabBar);
  platform::ui::setTag(dot, kBadgeTagBase + index);
  platform::ui::setBackgroundColor(dot, platform::ui::rgb(182, 18, 26));
  dot->setAutoFillBackground(false);  // the dot draws its own round shape
  // Index 0 of 4 items on a bar 375 wide gives 0.6 / 4 = 0.15, and 0.15 × 375 = 56.25 rounds up to
  // 57.
  const float percentX = (float(index) + 0.6f) / float(items);
  const int x = int(std::ceil(percentX * float(tabBar->width())));
  const int y = int(std::ceil(float(tabBar->height()) * 0.1f));
  dot->setGeometry(x, y, kBadgeSize, kBadgeSize);
  dot->show();
}

void hideBadgeOnItemAtIndex(platform::ui::TabBar* tabBar, int index) {
  removeBadgeOnItemAtIndex(tabBar, index);
}

void removeBadgeOnItemAtIndex(platform::ui::TabBar* tabBar, int index) {
  if (!tabBar) return;
  const QList<QWidget*> children = tabBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // The list is a snapshot, so deleting a child does not disturb the loop.
  for (QWidget* child : children) {
    if (platform::ui::tag(child) == kBadgeTagBase + index) {
      delete child;
    }
  }
}

}  // namespace UITabBar
