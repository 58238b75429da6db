// The emitter prompts: the bar, the pop-up and the emitter page, as laid out on each
// phone and as they answer taps.

#include <gtest/gtest.h>

#include "ACLanguageUtil.h"
#include "HMPromptBar.h"
#include "HMPromptView.h"
#include "HMTolvekVC.h"
#include "HomeTestSupport.h"
#include "HMIRSharedFunction.h"
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
// Looks the text up in the language now set, so the expectations hold whichever language an
// earlier test left in the shared object.
QString promptsText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

// Both callbacks write to one list, so a test checks the order of the calls and the absence of
// extra ones in a single comparison.
struct Taps : QObject, HMPromptViewDelegate {
  void onBuyClicked() override { got << "buy"; }
  void onCancelClicked() override { got << "cancel"; }
  QStringList got;
};
}  // namespace

TEST(HMPromptBar, TheInnerButtonAndTheBarRunTheBlock) {
  auto window = hc::test::shownWindow("320x568");
  auto* bar = new HMPromptBar(window.get());
  bar->setGeometry(0, 64, 320, 34);
  bar->show();
  drv::processEvents();
  int taps = 0;
  bar->onTouchBar([&] { ++taps; });
  EXPECT_EQ(bar->btnGo()->title(), promptsText("REMOTE_ACCESSORY_TIP"));
  EXPECT_GE(bar->btnGo()->width(), HMPromptBar::kButtonWidth);
  EXPECT_NEAR(bar->btnGo()->geometry().center().x(), 160, 1);
  // QRect::right() is the last column inside the rectangle, x + width - 1, so one more is the
  // first column after the button: the arrow touches it without a gap.
  EXPECT_EQ(bar->arrow()->x(), bar->btnGo()->geometry().right() + 1);
  EXPECT_EQ(bar->arrow()->size(), QSize(10, 10));
  ASSERT_TRUE(drv::tap(bar->btnGo()));
  // A point near the bar's left end, halfway down its 34 points and away from the centred button,
  // so the bar itself gets the tap. A total of two also shows that the button's tap did not run
  // the block a second time through the bar.
  ASSERT_TRUE(drv::tap(bar, QPoint(5, 17)));
  EXPECT_EQ(taps, 2);
  drv::screenshot("prompt_bar_320x568", window.get());
}

TEST(HMPromptView, ThePanelFitsThePhoneAndTheButtonsReachTheDelegate) {
  struct Case {
    QString profile;
    QSize panel;
  };
  // The panel grows with the phone: its width is about 0.78 of the screen's (294 of 375, 251 of
  // 320) and its height about 1.29 times its width. The checks allow one pixel for rounding.
  const Case cases[] = {{"414x736", {324, 418}}, {"375x667", {294, 379}}, {"320x568", {251, 324}}};
  for (const Case& c : cases) {
    auto window = hc::test::shownWindow(c.profile);
    auto* view = new HMPromptView(QRect(QPoint(0, 0), window->size()), window.get());
    Taps taps;
    view->setDelegate(&taps);
    view->show();
    drv::processEvents();
    const QRect panel = view->baseView()->geometry();
    EXPECT_NEAR(panel.width(), c.panel.width(), 1) << c.profile.toStdString();
    EXPECT_NEAR(panel.height(), c.panel.height(), 1);
    EXPECT_NEAR(panel.center().x(), window->width() / 2, 1);
    // The close button is centred on the panel's top left corner, so part of it lies outside the
    // panel.
    EXPECT_NEAR(view->closeButton()->geometry().center().x(), panel.left(), 1);
    EXPECT_NEAR(view->closeButton()->geometry().center().y(), panel.top(), 1);
    // The button's own position is relative to its parent, so it is mapped into the view's
    // coordinates, the ones the panel's rectangle is in.
    EXPECT_GT(view->buyButton()->mapTo(view, QPoint(0, 0)).y(), panel.center().y());  // lower part
    EXPECT_EQ(view->buyButton()->title(), promptsText("INDICATOR_BUY_BUTTON"));
    drv::screenshot("prompt_popup_" + c.profile, window.get());
    ASSERT_TRUE(drv::tap(view->backgroundView(), QPoint(4, 4)));  // the backdrop does nothing
    ASSERT_TRUE(drv::tap(view->buyButton()));
    ASSERT_TRUE(drv::tap(view->closeButton()));
    // The backdrop was tapped first, so a call made by it would stand before "buy" here.
    EXPECT_EQ(taps.got, (QStringList{"buy", "cancel"}));
  }
}

TEST(HMTolvekVC, ExplainsTheEmitterAndGoesBackIntoTheApp) {
  struct Case {
    QString profile;
    int titleY;
    QRect buy;
  };
  // The layout follows the screen: the title sits at about 0.28 of the height, and the button is
  // centred, with margins of 31 points on both sides at 375 (31 + 313 + 31) and 26 at 320.
  const Case cases[] = {{"375x667", 187, QRect(31, 351, 313, 53)}, {"320x568", 160, QRect(26, 300, 268, 45)}};
  for (const Case& c : cases) {
    QStringList opened;
    // Addresses go into this list instead of being opened, so the test can compare the one asked
    // for.
    HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
    hometest::Stack stack(c.profile);
    QList<bool> tabBar;
    // Watching starts before the push, because the page asks for the tab bar to be hidden on its
    // way in.
    auto watch = platform::core::NotificationCenter::defaultCenter().observe(
        "NOTIFICATION_HIDE_MAIN_TAB_BAR", [&](const auto& n) { tabBar << n.object.toBool(); });
    auto* page = new HMTolvekVC;
    stack.push(page);
    drv::advance(400);
    EXPECT_TRUE(stack.nav->isNavigationBarHidden());
    EXPECT_EQ(tabBar, QList<bool>{true});
    EXPECT_EQ(drv::find("tolvekTitle", page->view())->y(), c.titleY);
    EXPECT_EQ(page->buyButton()->geometry(), c.buy) << c.profile.toStdString();
    EXPECT_FALSE(page->checkIndicator()->isVisible());
    drv::screenshot("tolvek_page_" + c.profile, stack.window.get());
    ASSERT_TRUE(drv::tap(page->buyButton()));
    EXPECT_EQ(opened, QStringList{HMIRSharedFunction::getBuyAccessoryURL()});
    ASSERT_TRUE(drv::tap(page->enterButton()));
    drv::advance(400);
    EXPECT_EQ(stack.nav->topViewController(), stack.home);
    EXPECT_FALSE(stack.nav->isNavigationBarHidden());
    // One message on the way in and one on the way out; without the second the tab bar would stay
    // hidden on the home screen.
    EXPECT_EQ(tabBar, (QList<bool>{true, false}));
    // The opener refers to this round's own list, so it is taken out before that list goes out of
    // scope.
    HMIRSharedFunction::setUrlOpener({});
  }
}
