/*
 * Drives pages through a navigation stack with simulated taps and swipes, then checks which pages
 * remain, where bar items sit, and what colours and sizes result. Tests built on Stack push or
 * present a page, act on it, and advance the clock by the transition's duration before reading the
 * end state. The TestApi structs read private widgets, so a tap reaches the page's own button.
 * Pages come from plain new and are handed to a controller; where destruction is the point, a
 * QPointer watches for it.
 */
#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "HMBaseVC.h"
#include "HMModalBaseVC.h"
#include "HMMoreChildBase.h"
#include "TestSupport.h"
#include "ZEVBaseViewController.h"
#include "ZEVNavigationBar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// The buttons and items the base screens keep to themselves.
struct HMModalBaseVCTestApi {
  static Button* closeButton(const HMModalBaseVC& vc) { return vc.closeButton_; }
};
struct HMMoreChildBaseTestApi {
  static Button* backButton(const HMMoreChildBase& vc) { return vc.backButton_; }
};
struct ZEVBaseViewControllerTestApi {
  static ZEVAlphaButton* backButton(const ZEVBaseViewController& vc) { return vc.m_backButton; }
  static ZEVAlphaButton* rightButton(const ZEVBaseViewController& vc) { return vc.m_rightButton; }
  static Label* titleLabel(const ZEVBaseViewController& vc) { return vc.m_titleLabel; }
};
struct ZEVNavigationBarTestApi {
  static ZEVAlphaButton* backButton(const ZEVNavigationBar& bar) { return bar.m_backButton; }
  static Label* titleLabel(const ZEVNavigationBar& bar) { return bar.m_titleLabel; }
  static NavigationItem* navItem(const ZEVNavigationBar& bar) { return bar.m_navItem; }
};
using ModalApi = HMModalBaseVCTestApi;
using ChildApi = HMMoreChildBaseTestApi;
using TvApi = ZEVBaseViewControllerTestApi;
using BarApi = ZEVNavigationBarTestApi;

namespace {

// A tab root in its navigation stack, shown in a window of the given profile.
struct Stack {
  // The controllers are created with plain new and wired together here: root goes into nav, and
  // nav into the window. Stack itself deletes only the window.
  explicit Stack(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {
    root = new HMMainBaseVC;
    nav = new NavigationController(root);
    window->setRootViewController(nav);
  }
  std::unique_ptr<Window> window;
  HMMainBaseVC* root;
  NavigationController* nav;
};

// Replaces the page's back action with a counter, so several swipes can be counted in a row
// without the page leaving the stack. The base must declare onBackBtnClicked virtual, or the
// override will not compile.
template <typename Base>
class CountingPage : public Base {
 public:
  int backs = 0;
  void onBackBtnClicked() override { ++backs; }
};

}  // namespace

TEST(BaseScreens, SecondLevelHidesTheTabBarAndGoesBackToTheRootThirdLevelGoesBackOneLevel) {
  Stack s;
  std::vector<bool> seen;
  // The observer writes into seen by reference. Locals are destroyed in reverse order, so seen
  // must stay declared before obs.
  auto obs = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_HIDE_MAIN_TAB_BAR",
      [&](const platform::core::Notification& n) { seen.push_back(n.object.toBool()); });

  auto* second = new HMMoreSecondBase;
  s.nav->pushViewController(second, true);
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(seen, std::vector<bool>({true, true}));  // view set-up, then appearance
  auto* third = new HMMoreThirdBase;
  auto* fourth = new HMMoreThirdBase;
  s.nav->pushViewController(third, false);
  s.nav->pushViewController(fourth, false);
  // Drops what the pushes posted, so the next check sees only what the back tap causes.
  seen.clear();

  // The stack is root, second, third, fourth; one step back must leave third on top.
  drv::tap(ChildApi::backButton(*fourth));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(s.nav->topViewController(), third);
  EXPECT_EQ(seen, std::vector<bool>({true}));  // the page below hides it again
  seen.clear();

  // A second-level page pushed above other pages still returns straight to the root.
  auto* deepSecond = new HMMoreSecondBase;
  // The stack is now root, second, third, deepSecond, so a one-level pop would stop at third and
  // be noticed.
  s.nav->pushViewController(deepSecond, false);
  seen.clear();
  drv::tap(ChildApi::backButton(*deepSecond));
  // Checked before the clock is advanced: the tab bar is told to reappear when the tap is handled,
  // not when the transition ends. The single false also shows that no page in between appeared and
  // hid it again.
  EXPECT_EQ(seen, std::vector<bool>({false}));
  drv::advance(NavigationController::kPushDurationMs);
  // Three pages leave in one transition, so one push duration is enough.
  EXPECT_EQ(s.nav->viewControllers(), QList<ViewController*>({s.root}));
}

TEST(BaseScreens, ModalCloseDismissesTheWholeWrappingStack) {
  Stack s;
  auto* modal = new HMModalBaseVC;
  // The modal page is the root of its own stack, so closing it has to take this wrapping
  // controller away too.
  auto* modalNav = new NavigationController(modal);
  s.root->presentViewController(modalNav, false);
  ASSERT_TRUE(ModalApi::closeButton(*modal));
  EXPECT_EQ(ModalApi::closeButton(*modal)->size(), QSize(17, 17));
  EXPECT_EQ(modal->navigationItem()->leftBarButtonItem()->customView(),
            ModalApi::closeButton(*modal));
  // A QPointer turns null when its object is destroyed, which lets the test look at the page after
  // the dismissal without touching freed memory.
  QPointer<HMMoreThirdBase> inner = new HMMoreThirdBase;
  modalNav->pushViewController(inner, false);
  QPointer<NavigationController> gone(modalNav);

  // The inner page covers the modal at this point, so its handler is called directly. It must
  // close everything above it as well, not just pop.
  modal->onNavBackClicked();
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_TRUE(gone.isNull());
  EXPECT_TRUE(inner.isNull());
  EXPECT_EQ(s.root->presentedViewController(), nullptr);
}

TEST(BaseScreens, EdgeSwipeFromTheOuterTenthRunsTheBackAction) {
  Stack s("320x568");  // a tenth is 32 points
  // The counting override keeps the page in place, so one page serves all the swipes below.
  auto* page = new CountingPage<HMMoreThirdBase>;
  s.nav->pushViewController(page, false);
  QWidget* v = page->view();
  ASSERT_TRUE(page->plugInBack());

  // x is where the swipe starts, dx gives its direction (1 right, -1 left), and runs is how often
  // the back action must fire.
  struct Case {
    int x, dx;
    bool reversed;
    int runs;
  };
  // Both edges of the zone are exclusive. Unreversed, a rightward swipe must start left of 32, so
  // 31 works and 32 does not. Reversed, a leftward swipe must start right of 320 - 32 = 288, so
  // 289 works and 288 does not. The third case of each kind has the wrong direction or the wrong
  // side.
  const Case cases[] = {
      {31, 1, false, 1},  {32, 1, false, 0},  {10, -1, false, 0},
      {289, -1, true, 1}, {288, -1, true, 0}, {10, 1, true, 0},
  };
  for (const Case& c : cases) {
    page->setReverseSwipe(c.reversed);
    // The counter belongs to the page, which is shared by the cases, so it starts again from zero
    // each time.
    page->backs = 0;
    drv::swipe(v, QPoint(c.x, 300), c.dx, 0, 100);
    EXPECT_EQ(page->backs, c.runs) << "x " << c.x << " reversed " << c.reversed;
  }

  // Each appearance makes a fresh, unreversed plug-in.
  page->setReverseSwipe(true);
  // Covering the page makes it disappear, and the pop below makes it appear again; together they
  // replace its plug-in.
  s.nav->pushViewController(new HMMoreThirdBase, false);
  EXPECT_EQ(page->plugInBack()->swipeGestureRight(), nullptr);  // removed on disappearance
  s.nav->popViewControllerAnimated(false);
  // The flag set before the push was true, so false here shows that the setting went away with the
  // old plug-in.
  EXPECT_FALSE(page->plugInBack()->reverseSwipe());
  page->backs = 0;
  // Starting at 5 and moving right works only when unreversed, so this confirms the new plug-in by
  // behaviour as well as by its flag.
  drv::swipe(v, QPoint(5, 300), 1, 0, 100);
  EXPECT_EQ(page->backs, 1);
}

TEST(BaseScreens, PageWithSwipeBackClearedBeforeItsFirstAppearanceGetsNoGesture) {
  Stack s;
  auto* page = new CountingPage<HMMoreSecondBase>;
  // This has to come before the push, because the plug-in is made when the page appears.
  page->setIsSwipeBack(false);
  s.nav->pushViewController(page, false);
  EXPECT_EQ(page->plugInBack(), nullptr);
  drv::swipe(page->view(), QPoint(5, 300), 1, 0, 100);
  EXPECT_EQ(page->backs, 0);
}

TEST(BaseScreens, LookOfPushedPagesAtTwoScreenSizes) {
  // A fresh Stack is built for each size, so nothing laid out at one width carries over to the
  // next.
  for (const QString profile : {"320x568", "375x667"}) {
    Stack s(profile);
    auto* page = new HMMoreSecondBase;
    s.nav->pushViewController(page, false);
    page->setNavTitle(QString::fromUtf8("设置 Settings"));
    const int W = s.window->width();

    const QImage shot = s.window->grab().toImage();
    // The samples lie near both ends of the bar, at heights 50 and 63. With 20 points of status
    // bar and 44 of navigation bar, row 63 is the last one that must be coloured.
    EXPECT_EQ(shot.pixelColor(5, 50), QColor(182, 18, 26)) << profile.toStdString();
    EXPECT_EQ(shot.pixelColor(W - 5, 63), QColor(182, 18, 26)) << profile.toStdString();
    EXPECT_EQ(Window::statusBarStyle(), StatusBarStyle::LightContent);

    Label* title = page->labNavTitle();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->size(), QSize(200, 40));
    EXPECT_EQ(title->textColor(), QColor(Qt::white));
    EXPECT_EQ(title->font(), platform::ui::font("Helvetica", 20));
    EXPECT_EQ(title->font().pixelSize(), 20);
    EXPECT_EQ(title->textAlignment(), Qt::AlignHCenter);
    // Adding half the title's width of 200 gives its centre. At width 320 the left edge is 60 and
    // the centre 160; at 375 the ideal centre is 187.5, which whole-pixel positions miss by half a
    // point, hence the tolerance.
    EXPECT_NEAR(title->mapTo(s.window.get(), QPoint(0, 0)).x() + 100, W / 2.0, 0.5);
    // The centre must be 42 down: 20 of status bar plus half of the 44-point bar. For a title 40
    // high, that puts its top at 22.
    EXPECT_NEAR(title->mapTo(s.window.get(), QPoint(0, 0)).y() + 20, 20 + 22, 0.5);
    EXPECT_EQ(page->navigationItem()->titleView(), title);

    // Searching the bar by tag shows that the page's button really sits inside the bar, not just
    // that the page holds one.
    QWidget* back = viewWithTag(s.nav->navigationBar(), HMMoreChildBase::kBackButtonTag);
    ASSERT_EQ(back, ChildApi::backButton(*page));
    EXPECT_EQ(back->size(), QSize(10, 19));
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(
        ImageTestApi::isPlaceholder(ChildApi::backButton(*page)->currentBackgroundImage()));
    // The bar's own back button must give way, or the page would show two.
    EXPECT_FALSE(s.nav->navigationBar()->backButton()->isVisible());
    drv::screenshot("base_page_" + profile, s.window.get());
  }
}

TEST(HMNavigation, StylesTheBarOfAStackedPageOnlyAndPlacesItemsAtTwoPositions) {
  auto w = hc::test::shownWindow();
  // Never in a stack: the title label is installed, no bar is touched.
  HMBaseVC loose;
  EXPECT_EQ(loose.hmNavigation()->navBar(), nullptr);
  EXPECT_EQ(loose.navigationItem()->titleView(), loose.hmNavigation()->titleView());
  EXPECT_EQ(loose.hmNavigation()->titleView()->size(), QSize(200, 44));

  auto* root = new ViewController;
  auto* nav = new NavigationController(root);
  w->setRootViewController(nav);
  // Constructing the helper is enough to style the bar. The root must already be in the stack,
  // since a page outside one has no bar to find, as the loose page shows.
  HMNavigation helper(root);
  EXPECT_EQ(helper.navBar(), nav->navigationBar());
  EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(182, 18, 26));
  EXPECT_EQ(nav->navigationBar()->tintColor(), QColor(Qt::transparent));
  helper.setNavBarTitle("Notice");
  EXPECT_EQ(drv::find("Notice", nav->navigationBar()), helper.titleView());
  auto* right = new QWidget;
  right->resize(30, 30);
  helper.setNavBarButton_Position(right, 1);
  EXPECT_EQ(root->navigationItem()->rightBarButtonItem()->customView(), right);
  auto* stray = new QWidget;
  // Position 2 is not one of the places the helper fills. The widget is never attached, so it
  // still belongs to the test, which deletes it.
  helper.setNavBarButton_Position(stray, 2);
  EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr);
  delete stray;
  helper.setNavBarHidden(true);
  // Hiding is animated, so the state is read after the full duration.
  drv::advance(NavigationController::kBarHideDurationMs);
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

TEST(ZEVBaseViewController, LightBarTitleAndBackButtonThatPopsOrDismisses) {
  Stack s;
  auto* tv = new ZEVBaseViewController;
  s.nav->pushViewController(tv, false);
  // The bar belongs to the stack and is shared by its pages, so the pushed page has to restyle it
  // on arrival.
  EXPECT_EQ(s.nav->navigationBar()->barTintColor(), QColor(Qt::white));
  EXPECT_EQ(Window::statusBarStyle(), StatusBarStyle::Default);
  EXPECT_EQ(tv->navigationItem()->leftBarButtonItem()->customView(), TvApi::backButton(*tv));
  EXPECT_EQ(TvApi::backButton(*tv)->size(), QSize(44, 44));

  tv->setTitle("");
  // An empty title shrinks the label to no width but keeps the bar's height of 44.
  EXPECT_EQ(TvApi::titleLabel(*tv)->size(), QSize(0, 44));
  tv->setTitle("TV");
  EXPECT_GT(TvApi::titleLabel(*tv)->width(), 0);
  // The width follows the text but is capped at 200.
  EXPECT_LE(TvApi::titleLabel(*tv)->width(), 200);
  // The text goes to the label only; the title inherited from the controller stays empty, so code
  // reading title() does not see it.
  EXPECT_TRUE(tv->title().isEmpty());
  tv->setTitleColor(Qt::blue);
  EXPECT_EQ(TvApi::titleLabel(*tv)->attributedText().attributesAt(0).foregroundColor,
            QColor(Qt::blue));

  tv->showRightBarItemView();  // nothing kept yet
  EXPECT_EQ(tv->navigationItem()->rightBarButtonItem(), nullptr);
  // Hiding takes the item off the bar but keeps it, so the later show can put the same button
  // back. Without a button added first there is nothing to restore.
  tv->addDefaultRightBtn();
  tv->hideRightBarItemView();
  tv->showRightBarItemView();
  EXPECT_EQ(tv->navigationItem()->rightBarButtonItem()->customView(), TvApi::rightButton(*tv));

  int blocks = 0;
  tv->backButtonCallBack([&] { ++blocks; });
  // The flag picks what a tap does: false runs the callback and leaves the page where it is, true
  // pops the page.
  tv->m_isDefualtBackBtn = false;
  drv::tap(TvApi::backButton(*tv));
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(s.nav->topViewController(), tv);
  tv->m_isDefualtBackBtn = true;
  drv::tap(TvApi::backButton(*tv));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(s.nav->topViewController(), s.root);

  // Presented, the same page dismisses itself.
  QPointer<ZEVBaseViewController> shown = new ZEVBaseViewController;
  s.root->presentViewController(shown, false);
  // This page was presented without a stack, so there is nothing to pop and the same handler
  // dismisses it.
  shown->backBtnClick();
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_TRUE(shown.isNull());
}

TEST(ZEVNavigationBar, TagsRightButtonsAndKeepsShowingOneItem) {
  auto w = hc::test::shownWindow("414x736");
  auto* bar = new ZEVNavigationBar(w.get());
  bar->show();
  // The bar takes its parent's width, and its height of 64 is 20 of status bar plus 44 of content.
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 414, 64));
  QWidget* line = viewWithTag(bar, ZEVNavigationBar::kHairlineTag);
  ASSERT_TRUE(line);
  EXPECT_EQ(backgroundColor(line), QColor(234, 234, 234));
  EXPECT_EQ(BarApi::titleLabel(*bar)->geometry(), QRect((414 - 240) / 2, 20, 240, 44));

  QList<Button*> buttons{new Button, new Button, new Button};
  // Called twice with the same buttons to show that the bar refills its one item instead of
  // stacking a second.
  bar->setBackBtn_rightBtns(new QWidget, buttons);
  bar->setBackBtn_rightBtns(new QWidget, buttons);
  // Tags count up from 10000 in list order, so a handler can tell the buttons apart.
  EXPECT_EQ(tag(buttons[0]), 10000);
  EXPECT_EQ(tag(buttons[2]), 10002);
  EXPECT_EQ(bar->topItem(), BarApi::navItem(*bar));
  EXPECT_GT(buttons[0]->x(), buttons[1]->x());  // the first is outermost
  bar->addDefaultBackBtn();
  bar->addDefaultBackBtn();
  EXPECT_EQ(BarApi::navItem(*bar)->leftBarButtonItems().size(), 1);
  int backs = 0;
  bar->backButtonCallBack([&] { ++backs; });
  drv::tap(BarApi::backButton(*bar));
  EXPECT_EQ(backs, 1);

  bar->setNavigationBarWithColor(QColor(10, 20, 30));
  drv::processEvents();
  // Row 10 lies above the title, which starts at 20, so the sample hits bare background.
  EXPECT_EQ(w->grab().toImage().pixelColor(300, 10), QColor(10, 20, 30));
  EXPECT_EQ(ZEVNavigationBar::imageWithColor(Qt::red).size(), QSizeF(1, 1));
}
