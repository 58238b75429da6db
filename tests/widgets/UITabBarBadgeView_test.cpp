#include "UITabBarBadgeView.h"

#include <gtest/gtest.h>

#include "platform/ui/TabBar.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

QList<QWidget*> dots(TabBar& bar) {
  QList<QWidget*> out;
  for (QWidget* w : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (tag(w) >= UITabBar::kBadgeTagBase) out << w;
  }
  return out;
}

}  // namespace

TEST(UITabBarBadgeView, DotsSitAtTheirItemsAndReplaceEachOther) {
  TabBar bar;
  bar.resize(375, TabBar::kHeight);
  bar.setItems({new TabBarItem("a", {}, {}, &bar), new TabBarItem("b", {}, {}, &bar),
                new TabBarItem("c", {}, {}, &bar)});

  // Single precision lifts 200 for index 1 just above a whole point.
  const struct {
    int index;
    QRect frame;
  } cases[] = {{0, QRect(75, 5, 10, 10)}, {1, QRect(201, 5, 10, 10)}, {2, QRect(325, 5, 10, 10)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    UITabBar::showBadgeOnItemAtIndex(&bar, c.index);
    QWidget* dot = viewWithTag(&bar, 888 + c.index);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->parentWidget(), &bar);
    EXPECT_EQ(dot->geometry(), c.frame);
    EXPECT_EQ(backgroundColor(dot), rgb(182, 18, 26));
    EXPECT_EQ(dot->property("cornerRadius").toDouble(), 5.0);
  }
  EXPECT_EQ(dots(bar).size(), 3);

  // Showing index 1 again leaves one dot there; hiding removes only that one.
  UITabBar::showBadgeOnItemAtIndex(&bar, 1);
  EXPECT_EQ(dots(bar).size(), 3);
  UITabBar::hideBadgeOnItemAtIndex(&bar, 1);
  EXPECT_EQ(viewWithTag(&bar, 889), nullptr);
  EXPECT_EQ(dots(bar).size(), 2);
  UITabBar::removeBadgeOnItemAtIndex(&bar, 0);
  UITabBar::removeBadgeOnItemAtIndex(&bar, 0);  // nothing left there: no change
  EXPECT_EQ(dots(bar).size(), 1);
  EXPECT_TRUE(viewWithTag(&bar, 890));

  // The dot draws a red disc inside its square, clear in the corners.
  QWidget* dot = viewWithTag(&bar, 890);
  QImage image(dot->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  dot->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(QColor(image.pixel(5, 5)), rgb(182, 18, 26));
  EXPECT_LT(qAlpha(image.pixel(0, 0)), 128);

  // A bar without items gets no dot.
  TabBar empty;
  empty.resize(375, TabBar::kHeight);
  UITabBar::showBadgeOnItemAtIndex(&empty, 0);
  EXPECT_TRUE(dots(empty).isEmpty());
}
