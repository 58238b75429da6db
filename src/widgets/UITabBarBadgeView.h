#pragma once
// Red dots on the tab bar: a 10 × 10 round dot (tag 888 + index) near the top right of
// an item. Main thread.

namespace platform::ui {
class TabBar;
}

namespace UITabBar {

inline constexpr int kBadgeTagBase = 888;

// Removes any dot of the index, then adds a new one at x = (index + 0.6) / items ×
// width and y = height × 0.1, each in single precision rounded up to a whole point.
// A bar without items gets no dot.
void showBadgeOnItemAtIndex(platform::ui::TabBar* tabBar, int index);
void hideBadgeOnItemAtIndex(platform::ui::TabBar* tabBar, int index);
// Removes every subview of the bar tagged 888 + index.
void removeBadgeOnItemAtIndex(platform::ui::TabBar* tabBar, int index);

}  // namespace UITabBar
