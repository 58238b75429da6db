#pragma once
// What the store map screens share: their red navigation bar with a white title and the
// return arrow, and the long red action button.

#include <QString>
#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/ViewController.h"

namespace HMStoreScreens {

// The bar of `vc`'s navigation stack: theme red, clear tint, translucent; a 200 × 40
// title label (white, centred, Helvetica 20) and a 10 × 19 return button (tag 101)
// running `back`, which Escape runs too (the screens are presented). Answers the title
// label.
platform::ui::Label* setUpNavigation(platform::ui::ViewController* vc, const QString& title,
                                     std::function<void()> back);
// Applies the bar's colours again (the stack may have changed them).
void applyBarColors(platform::ui::ViewController* vc);
// A store map in `parent`: standard, not following the user, the user shown, zoom 17.
platform::ui::MapView* makeMap(QWidget* parent, const QString& objectName);
// The long red button with a white title.
platform::ui::Button* longButton(QWidget* parent, const QString& objectName, const QString& title);

// The automatic load-more footer of the store lists, with the lists' texts, on `table`;
// `loadMore` runs when the end of the list comes into view.
platform::ui::RefreshFooter* attachLoadMoreFooter(platform::ui::ScrollView* table,
                                                  std::function<void()> loadMore);

// Scrolls `list` back to its top when the status bar of its window is tapped, until the
// answered connection is broken (a screen holds it while it is on show).
QMetaObject::Connection scrollToTopOnStatusBarTap(platform::ui::ScrollView* list);

}  // namespace HMStoreScreens
