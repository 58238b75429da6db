#include <gtest/gtest.h>

#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/TabBar.h"

using namespace platform::ui;
using hc::test::RecordingVC;
using hc::test::take;
namespace drv = platform::ui::testing;

TEST(NavigationController, PushAndPopRunTheLifecycleInOrderOnTheClockAndFreePoppedPages) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* a = new RecordingVC("A", &log);
  auto* nav = new NavigationController(a);
  w->setRootViewController(nav);
  EXPECT_EQ(take(log), QStringList({"A:load", "A:willAppear", "A:didAppear"}));

  QPointer<RecordingVC> b = new RecordingVC("B", &log);
  nav->pushViewController(b, true);
  EXPECT_EQ(take(log), QStringList({"B:load", "A:willDisappear", "B:willAppear"}));
  EXPECT_EQ(nav->topViewController(), b);
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(take(log), QStringList({"A:didDisappear", "B:didAppear"}));
  EXPECT_EQ(b->view()->geometry(), nav->view()->rect());
  EXPECT_EQ(b->navigationController(), nav);

  QPointer<RecordingVC> c = new RecordingVC("C", &log);
  nav->pushViewController(c, false);
  take(log);
  // Back to the root in one step: the stack changes at once, the pages go after the slide.
  const auto popped = nav->popToRootViewControllerAnimated(true);
  EXPECT_EQ(popped, QList<ViewController*>({b.data(), c.data()}));
  EXPECT_EQ(nav->viewControllers(), QList<ViewController*>({a}));
  EXPECT_EQ(take(log), QStringList({"C:willDisappear", "A:willAppear"}));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(take(log), QStringList({"C:didDisappear", "A:didAppear"}));
  EXPECT_TRUE(b.isNull());
  EXPECT_TRUE(c.isNull());

  // Pop to a given page and a plain pop.
  auto* d = new RecordingVC("D", &log);
  auto* e = new RecordingVC("E", &log);
  auto* f = new RecordingVC("F", &log);
  nav->pushViewController(d, false);
  nav->pushViewController(e, false);
  nav->pushViewController(f, false);
  EXPECT_EQ(nav->popToViewController(d, false), QList<ViewController*>({e, f}));
  EXPECT_EQ(nav->popViewControllerAnimated(false), d);
  EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
  EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST(NavigationController, BarShowsTheTopItemAndHidesWithAnimation) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new RecordingVC("Root", &log);
  root->setTitle("Home");
  auto* nav = new NavigationController(root);
  w->setRootViewController(nav);
  NavigationBar* bar = nav->navigationBar();
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 375, 64));
  EXPECT_EQ(drv::find<QWidget>("Home", bar), static_cast<QWidget*>(bar->titleLabel()));
  EXPECT_FALSE(bar->backButton()->isVisible());

  auto* page = new RecordingVC("Page", &log);
  auto* titleView = new QWidget;
  titleView->resize(100, 30);
  page->navigationItem()->setTitleView(titleView);
  auto* right = new QWidget;
  right->resize(40, 30);
  page->navigationItem()->setRightBarButtonItem(new BarButtonItem(right));
  nav->pushViewController(page, false);
  EXPECT_EQ(titleView->geometry(), QRect((375 - 100) / 2, 20 + 7, 100, 30));
  EXPECT_EQ(right->geometry(), QRect(375 - 16 - 40, 27, 40, 30));
  EXPECT_TRUE(bar->backButton()->isVisible());  // the platform's back button

  // The platform back button pops; with a custom left item it goes away.
  page->navigationItem()->setLeftBarButtonItem(new BarButtonItem(new QWidget));
  EXPECT_FALSE(bar->backButton()->isVisible());
  page->navigationItem()->setLeftBarButtonItems({});
  drv::tap(bar->backButton());
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(nav->topViewController(), root);

  // An opaque bar keeps the page below it; a translucent one lies over it.
  bar->setTranslucent(false);
  EXPECT_EQ(root->view()->geometry(), QRect(0, 64, 375, 667 - 64));
  bar->setTranslucent(true);
  EXPECT_EQ(root->view()->geometry(), QRect(0, 0, 375, 667));

  nav->setNavigationBarHidden(true, true);
  drv::advance(NavigationController::kBarHideDurationMs / 2);
  EXPECT_LT(bar->y(), 0);
  EXPECT_GT(bar->y(), -64);
  drv::advance(NavigationController::kBarHideDurationMs);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_FALSE(bar->isVisible());
}

TEST(NavigationController, PlatformEdgeSwipePopsOnlyPagesShowingThePlatformBackButton) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* nav = new NavigationController(new RecordingVC("Root", &log));
  w->setRootViewController(nav);
  auto* page = new RecordingVC("Page", &log);
  nav->pushViewController(page, false);

  page->navigationItem()->setLeftBarButtonItem(new BarButtonItem(new QWidget));
  drv::drag(nav->view(), QPoint(5, 300), QPoint(200, 300));
  drv::advance(400);
  EXPECT_EQ(nav->topViewController(), page);

  page->navigationItem()->setLeftBarButtonItems({});
  nav->interactivePopGestureRecognizer()->setEnabled(false);
  drv::drag(nav->view(), QPoint(5, 300), QPoint(200, 300));
  drv::advance(400);
  EXPECT_EQ(nav->topViewController(), page);

  nav->interactivePopGestureRecognizer()->setEnabled(true);
  drv::drag(nav->view(), QPoint(60, 300), QPoint(300, 300));  // not from the edge
  drv::advance(400);
  EXPECT_EQ(nav->topViewController(), page);
  drv::drag(nav->view(), QPoint(5, 300), QPoint(200, 300));
  drv::advance(400);
  EXPECT_EQ(nav->viewControllers().size(), 1);
}

// A stack that goes while a page slides in (its screen closed mid-animation) leaves
// nothing to run when the slide ends (under the address sanitizer this was a use after
// free).
TEST(NavigationController, GoingWhileAPageSlidesInEndsQuietly) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* nav = new NavigationController(new RecordingVC("A", &log));
  w->setRootViewController(nav);
  int shown = 0;
  nav->didShowViewController = [&](ViewController*) { ++shown; };
  nav->pushViewController(new RecordingVC("B", &log), true);
  drv::advance(NavigationController::kPushDurationMs / 2);
  w->setRootViewController(new RecordingVC("Other", &log));
  delete nav;
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(shown, 0);
}

namespace {
// A key on `page` that runs `action` on each tap, counting the taps that reached it.
Button* countingKey(ViewController* page, QPoint at, int* taps, std::function<void()> action) {
  auto* key = new Button(page->view());
  key->setGeometry(QRect(at, QSize(200, 44)));
  key->show();
  QObject::connect(key, &Control::touchUpInside, [taps, action] {
    ++*taps;
    if (action) action();
  });
  return key;
}
}  // namespace

// While the pages of a stack slide no tap reaches the stack: quick taps on a key that
// pushes push one page, taps on the page sliding away press nothing there, the bar's back
// key and Escape pop nothing, and a press under way when a slide begins is not a tap.
// The app's own moves still run, a pop then a push in one go among them; once the page
// stands it takes taps again.
TEST(NavigationController, TapsWhileThePagesSlideReachNothingInTheStack) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new RecordingVC("Root", &log);
  auto* nav = new NavigationController(root);
  w->setRootViewController(nav);
  int rootTaps = 0;
  Button* add = countingKey(root, {20, 200}, &rootTaps, [&] {
    nav->pushViewController(new RecordingVC(QString("Form%1").arg(rootTaps), &log), true);
  });
  for (int i = 0; i < 3; ++i) drv::tap(add);
  EXPECT_EQ(rootTaps, 1);
  EXPECT_EQ(nav->viewControllers().size(), 2);
  QTest::keyClick(w.get(), Qt::Key_Escape);
  drv::tap(nav->navigationBar()->backButton());
  EXPECT_EQ(nav->viewControllers().size(), 2) << "a pop asked while the form slid in";
  drv::advance(NavigationController::kPushDurationMs);
  ViewController* form = nav->topViewController();
  EXPECT_EQ(form->objectName(), "Form1");

  // Popped: the form slides away; a tap on its key presses nothing.
  int formTaps = 0;
  Button* save = countingKey(form, {20, 300}, &formTaps, {});
  drv::tap(nav->navigationBar()->backButton());
  EXPECT_EQ(nav->viewControllers().size(), 1);
  drv::tap(save);
  EXPECT_EQ(formTaps, 0);
  drv::advance(NavigationController::kPushDurationMs);
  drv::tap(add);
  EXPECT_EQ(rootTaps, 2) << "the root takes taps once it stands";
  drv::advance(NavigationController::kPushDurationMs);

  // A press on the root's key, then the app pushes (an answer came): the release is no tap.
  nav->popViewControllerAnimated(false);
  const int before = rootTaps;
  const QPoint at = add->mapTo(w.get(), add->rect().center());
  QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at);
  nav->pushViewController(new RecordingVC("Answer", &log), true);
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(rootTaps, before);
  EXPECT_EQ(nav->topViewController()->objectName(), "Answer");

  // The app's own pop then push, asked while a slide runs, both run.
  nav->popViewControllerAnimated(true);
  nav->pushViewController(new RecordingVC("Next", &log), true);
  EXPECT_EQ(nav->topViewController()->objectName(), "Next");
  EXPECT_EQ(nav->viewControllers().size(), 2);
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(w->goBack()) << "Escape goes back once the page stands";
}

// While a presented page slides in or out, no tap reaches it or the screen under it: a
// second tap on the key that presents it presents nothing more, and a second tap on the
// key that closed it (as a quick double tap lands) does not act again.
TEST(ModalPresentation, NoTapReachesAPageSlidingInOrOutNorTheScreenUnderIt) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new RecordingVC("Root", &log);
  w->setRootViewController(root);
  int opens = 0, closes = 0;
  QPointer<ViewController> page;
  Button* open = countingKey(root, {20, 100}, &opens, [&] {
    page = new RecordingVC("Page", &log);
    root->presentViewController(page, true);
  });
  drv::tap(open);
  drv::tap(open);
  EXPECT_EQ(opens, 1);
  ASSERT_TRUE(page);
  Button* done =
      countingKey(page, {20, 400}, &closes, [&] { page->dismissViewControllerAnimated(true); });
  drv::tap(done);
  EXPECT_EQ(closes, 0) << "tapped while sliding in";
  drv::advance(ViewController::kPresentDurationMs);
  drv::tap(done);
  drv::tap(done);
  EXPECT_EQ(closes, 1);
  drv::tap(open);
  EXPECT_EQ(opens, 1) << "the screen under a page sliding away took a tap";
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  drv::tap(open);
  EXPECT_EQ(opens, 2);
  drv::advance(ViewController::kPresentDurationMs);
}

TEST(ModalPresentation, PresentsOverTheWindowAndDismissesTheWholeStackWithCompletions) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new RecordingVC("Root", &log);
  w->setRootViewController(root);
  take(log);

  auto* m1 = new RecordingVC("M1", &log);
  auto* modalNav = new NavigationController(m1);
  int presented = 0;
  root->presentViewController(modalNav, true, [&] { ++presented; });
  EXPECT_EQ(presented, 0);
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(take(log), QStringList({"M1:load", "Root:willDisappear", "M1:willAppear",
                                    "M1:didAppear", "Root:didDisappear"}));
  EXPECT_EQ(root->presentedViewController(), modalNav);
  EXPECT_EQ(modalNav->view()->geometry(), w->rect());

  QPointer<RecordingVC> m2 = new RecordingVC("M2", &log);
  modalNav->pushViewController(m2, false);
  // A page pushed inside a presented stack counts as presented.
  EXPECT_EQ(m2->presentingViewController(), root);
  EXPECT_EQ(root->presentingViewController(), nullptr);

  QPointer<NavigationController> gone(modalNav);
  int dismissed = 0;
  m2->dismissViewControllerAnimated(true, [&] { ++dismissed; });
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(gone.isNull());
  EXPECT_TRUE(m2.isNull());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(log.contains("Root:didAppear"));

  // Nothing presented: the completion still runs.
  root->dismissViewControllerAnimated(true, [&] { ++dismissed; });
  EXPECT_EQ(dismissed, 2);
}

// A screen that dismisses itself while it is still sliding in (a search that finds what
// it looked for at once), and one presented while another slides out: each waits for the
// transition under way, and the window ends showing the right screen.
TEST(ModalPresentation, TransitionsAskedForDuringAnotherWaitForItsEnd) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new RecordingVC("Root", &log);
  w->setRootViewController(root);
  take(log);

  QPointer<RecordingVC> search = new RecordingVC("Search", &log);
  QStringList order;
  root->presentViewController(search, true, [&] { order << "presented"; });
  drv::advance(ViewController::kPresentDurationMs / 3);
  root->dismissViewControllerAnimated(true, [&] { order << "dismissed"; });
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_EQ(order, QStringList({"presented"}));
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_EQ(order, QStringList({"presented", "dismissed"}));
  EXPECT_TRUE(search.isNull());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(root->view()->isVisible());
  EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);

  QPointer<RecordingVC> first = new RecordingVC("First", &log);
  root->presentViewController(first, false);
  first->dismissViewControllerAnimated(true);
  QPointer<RecordingVC> second = new RecordingVC("Second", &log);
  root->presentViewController(second, true);
  EXPECT_EQ(root->presentedViewController(), first);  // still sliding out
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(root->presentedViewController(), second);
  drv::advance(ViewController::kPresentDurationMs);
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(second->view()->isVisible());
  EXPECT_EQ(second->appearance(), ViewController::Appearance::Appeared);
  EXPECT_FALSE(root->view()->isVisible());

  // A screen waiting to be presented whose presenter goes is freed with it.
  QPointer<RecordingVC> host = new RecordingVC("Host", &log);
  second->dismissViewControllerAnimated(true);
  QPointer<RecordingVC> orphan = new RecordingVC("Orphan", &log);
  ASSERT_FALSE(second.isNull());
  second->presentViewController(orphan, true);
  drv::advance(ViewController::kPresentDurationMs);
  drv::advance(0);
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(orphan.isNull());
  delete host.data();
}

// A page that goes with its presenter while it slides in or out still ends its turn: the
// next screen the window is asked to present comes up.
TEST(ModalPresentation, APageGoneWhileItSlidesStillEndsItsTurn) {
  for (const bool dismissing : {false, true}) {
    SCOPED_TRACE(dismissing ? "sliding out" : "sliding in");
    auto w = hc::test::shownWindow();
    QStringList log;
    auto* root = new RecordingVC("Root", &log);
    w->setRootViewController(root);
    QPointer<RecordingVC> page = new RecordingVC("Page", &log);
    root->presentViewController(page, !dismissing);
    if (dismissing) root->dismissViewControllerAnimated(true);
    drv::advance(ViewController::kPresentDurationMs / 3);
    // The root is replaced (a login rebuilds it): the page goes with its presenter.
    auto* next = new RecordingVC("Next", &log);
    w->setRootViewController(next);
    drv::advance(0);
    EXPECT_TRUE(page.isNull());
    QPointer<RecordingVC> after = new RecordingVC("After", &log);
    next->presentViewController(after, true);
    drv::advance(2 * ViewController::kPresentDurationMs);
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(next->presentedViewController(), after);
    EXPECT_EQ(after->appearance(), ViewController::Appearance::Appeared);
  }
}

TEST(TabBarController, SelectsSilentlyInCodeAndThroughTheHooksOnTapsAndShowsBadges) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* tabs = new TabBarController;
  auto* one = new RecordingVC("One", &log);
  auto* two = new RecordingVC("Two", &log);
  one->tabBarItem()->setTitle("one");
  two->tabBarItem()->setTitle("two");
  two->tabBarItem()->setTag(7);
  tabs->setViewControllers({one, two});
  w->setRootViewController(tabs);
  QStringList hooks;
  tabs->shouldSelectViewController = [&](ViewController* vc) {
    hooks << "should:" + vc->objectName();
    return true;
  };
  tabs->didSelectViewController = [&](ViewController* vc) { hooks << "did:" + vc->objectName(); };
  take(log);

  tabs->setSelectedIndex(1);
  EXPECT_TRUE(hooks.isEmpty());
  EXPECT_EQ(take(log), QStringList({"One:willDisappear", "Two:load", "Two:willAppear",
                                    "One:didDisappear", "Two:didAppear"}));
  drv::tap(tabs->tabBar(), tabs->tabBar()->itemRect(0).center());
  EXPECT_EQ(hooks, QStringList({"should:One", "did:One"}));
  EXPECT_EQ(tabs->selectedViewController(), one);
  EXPECT_EQ(tabs->tabBar()->geometry(), QRect(0, 667 - 49, 375, 49));

  two->tabBarItem()->setBadgeValue("3");
  const QImage img = w->grab().toImage();
  bool red = false;
  const QRect item = tabs->tabBar()->itemRect(1).translated(0, 667 - 49);
  for (int x = item.left(); x < item.right(); ++x) {
    for (int y = item.top(); y < item.top() + 20; ++y)
      red |= img.pixelColor(x, y) == QColor(255, 59, 48);
  }
  EXPECT_TRUE(red);

  tabs->setTabBarHidden(true);
  EXPECT_FALSE(tabs->tabBar()->isVisible());
  EXPECT_EQ(one->view()->geometry(), w->rect());
  tabs->setTabBarHidden(false);
  EXPECT_TRUE(tabs->tabBar()->isVisible());
}

TEST(SlideMenuController, OpensAndClosesBySwipeAndCallsWhileSwipesAreOn) {
  auto w = hc::test::shownWindow("320x568");
  QStringList log;
  auto* main = new RecordingVC("Main", &log);
  auto* left = new RecordingVC("Left", &log);
  auto* slide = new SlideMenuController(main, left);
  w->setRootViewController(slide);
  EXPECT_EQ(slide->leftVisibleWidth(), 256);
  take(log);

  slide->openLeftMenu(true);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_TRUE(slide->isOpen());
  EXPECT_EQ(main->view()->x(), 256);
  EXPECT_EQ(take(log), QStringList({"Left:willAppear", "Left:didAppear"}));

  // A tap on the uncovered main view closes the menu.
  drv::tap(main->view(), QPoint(20, 200));
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_FALSE(slide->isOpen());
  EXPECT_EQ(main->view()->x(), 0);

  drv::swipe(main->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_TRUE(slide->isOpen());
  drv::swipe(main->view(), QPoint(40, 300), -1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_FALSE(slide->isOpen());

  slide->setPanEnabled(false);
  drv::swipe(main->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_FALSE(slide->isOpen());
}

namespace {
// Answers the container's question as told, counting the questions.
class MenuGate : public QObject, public SlideMenuDelegate {
 public:
  bool allow = false;
  int asked = 0;
  bool slideMenuShouldOpenLeftMenu(SlideMenuController&) override {
    ++asked;
    return allow;
  }
};
}  // namespace

// Before a swipe opens the menu the container asks its delegate: a no keeps the menu
// shut, a yes opens it; the menu key's `openLeftMenu` asks no one; a delegate gone
// answers nothing and the swipe opens as without one.
TEST(SlideMenuController, ASwipeOpensTheMenuOnlyWhenItsDelegateAgrees) {
  auto w = hc::test::shownWindow("320x568");
  QStringList log;
  auto* main = new RecordingVC("Main", &log);
  auto* slide = new SlideMenuController(main, new RecordingVC("Left", &log));
  w->setRootViewController(slide);
  auto gate = std::make_unique<MenuGate>();
  slide->setDelegate(gate.get());
  const auto swipe = [&] {
    drv::swipe(main->view(), QPoint(100, 300), 1, 0);
    drv::advance(SlideMenuController::kSlideDurationMs);
    const bool open = slide->isOpen();
    slide->closeLeftMenu(false);
    return open;
  };
  EXPECT_FALSE(swipe());
  EXPECT_GE(gate->asked, 1);
  gate->allow = true;
  EXPECT_TRUE(swipe());
  gate->allow = false;
  const int asked = gate->asked;
  slide->openLeftMenu(false);
  EXPECT_TRUE(slide->isOpen());
  EXPECT_EQ(gate->asked, asked);
  slide->closeLeftMenu(false);
  gate.reset();
  EXPECT_TRUE(swipe());
}

// A rightward drag that something inside the main view follows as its own (a dial's
// pan, a slider's thumb, a pager that scrolls sideways) leaves the menu closed; one
// that nothing there takes sideways (a list that scrolls only up and down, a dial that
// is switched off) opens it.
TEST(SlideMenuController, LeavesASidewaysDragThatAControlInsideFollows) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget* main, int* followed)> make;
    bool opens;
  };
  const auto dial = [](bool enabled) {
    return [enabled](QWidget* main, int* followed) -> QWidget* {
      auto* v = new QWidget(main);
      auto* pan = new PanGestureRecognizer([followed](GestureRecognizer&) { ++*followed; });
      pan->addToView(v);
      v->setEnabled(enabled);
      return v;
    };
  };
  const auto pager = [](QSizeF content) {
    return [content](QWidget* main, int* followed) -> QWidget* {
      auto* s = new ScrollView(main);
      s->resize(300, 300);
      s->setContentSize(content);
      QObject::connect(s, &ScrollView::contentOffsetChanged, [followed] { ++*followed; });
      return s;
    };
  };
  const Case cases[] = {
      {"dial", dial(true), false},
      {"switched-off dial", dial(false), true},
      {"slider",
       [](QWidget* main, int* followed) -> QWidget* {
         auto* s = new Slider(main);
         QObject::connect(s, &Control::valueChanged, [followed] { ++*followed; });
         return s;
       },
       false},
      {"sideways pager", pager(QSizeF(900, 300)), false},
      {"list that scrolls down", pager(QSizeF(300, 900)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = hc::test::shownWindow("320x568");
    QStringList log;
    auto* main = new RecordingVC("Main", &log);
    auto* slide = new SlideMenuController(main, new RecordingVC("Left", &log));
    w->setRootViewController(slide);
    int followed = 0;
    QWidget* inner = c.make(main->view(), &followed);
    inner->setGeometry(10, 100, 300, 300);
    inner->show();
    drv::drag(inner, QPoint(40, 150), QPoint(200, 150), 8, 160);
    drv::advance(SlideMenuController::kSlideDurationMs);
    EXPECT_EQ(slide->isOpen(), c.opens);
    EXPECT_EQ(main->view()->x(), c.opens ? slide->leftVisibleWidth() : 0);
    if (!c.opens) {
      EXPECT_GT(followed, 0) << "the control inside lost its drag";
    }
  }
}

// One swipe does one thing: a swipe that took a pushed page back to its stack's root (the
// page's own back swipe, whose leaving turns the menu's swipe on) does not open the menu
// as well; a swipe begun on the root opens it.
TEST(SlideMenuController, ASwipeThatTookAPageBackDoesNotOpenTheMenuToo) {
  auto w = hc::test::shownWindow("320x568");
  QStringList log;
  auto* root = new RecordingVC("Root", &log);
  auto* nav = new NavigationController(root);
  auto* slide = new SlideMenuController(nav, new RecordingVC("Left", &log));
  w->setRootViewController(slide);
  auto* page = new RecordingVC("Page", &log);
  nav->pushViewController(page, false);
  slide->setPanEnabled(false);  // no menu over a pushed page
  auto* back = new SwipeGestureRecognizer(
      [&](GestureRecognizer&) {
        nav->popViewControllerAnimated(false);
        slide->setPanEnabled(true);
      },
      page);
  back->direction = SwipeRight;
  back->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  back->addToView(page->view());

  drv::swipe(page->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_EQ(nav->topViewController(), root);
  EXPECT_FALSE(slide->isOpen());
  drv::swipe(root->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_TRUE(slide->isOpen());
}

// A page kept across containers: its view was hidden and taken out of the old one; the
// new container shows it (else the window shows the container's black background).
TEST(SlideMenuController, ShowsAMainPageThatLeftAnotherContainer) {
  auto w = hc::test::shownWindow("320x568");
  QStringList log;
  auto* main = new RecordingVC("Main", &log);
  auto* first = new SlideMenuController(main, new RecordingVC("Left", &log));
  w->setRootViewController(first);
  ASSERT_TRUE(main->view()->isVisible());
  main->removeFromParentViewController();
  main->setParent(w.get());
  main->view()->hide();
  main->view()->setParent(nullptr);
  w->setRootViewController(new SlideMenuController(main, new RecordingVC("Left2", &log)));
  drv::processEvents();
  EXPECT_TRUE(main->view()->isVisible());
  EXPECT_EQ(main->view()->geometry(), w->rect());
}

// The app keeps its main page across rebuilds of the root, each putting it into a new menu
// container. A container that let the page go, whether it lives on or is gone, does
// nothing on the page's drags and taps (its recognisers capture it: one left behind on
// the page ran a freed container); the container holding the page answers them.
TEST(SlideMenuController, RunsNothingOnAMainPageItLetGo) {
  auto w = hc::test::shownWindow("320x568");
  QStringList log;
  auto* main = new RecordingVC("Main", &log);
  QPointer<SlideMenuController> first = new SlideMenuController(main, new RecordingVC("L1", &log));
  w->setRootViewController(first);
  // The page leaves the container, which stays the window's root: a swipe on the page
  // (still where it showed) opens nothing.
  main->removeFromParentViewController();
  drv::swipe(main->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_FALSE(first->isOpen());

  // As the app rebuilds its root: the page goes into a new container and the old one is
  // deleted with the old root. The new one opens and closes; the old one runs nothing.
  main->setParent(w.get());
  main->view()->hide();
  main->view()->setParent(nullptr);
  auto* second = new SlideMenuController(main, new RecordingVC("L2", &log));
  w->setRootViewController(second);
  drv::advance(0);
  ASSERT_TRUE(first.isNull());
  drv::swipe(main->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_TRUE(second->isOpen());
  drv::tap(main->view(), QPoint(20, 200));
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_FALSE(second->isOpen());
}

// A page that replaced the main page: swipes and taps work on it after the page it
// replaced is gone.
TEST(SlideMenuController, OpensAndClosesOnAMainPageThatReplacedAnother) {
  auto w = hc::test::shownWindow("320x568");
  QStringList log;
  QPointer<RecordingVC> first = new RecordingVC("First", &log);
  auto* slide = new SlideMenuController(first, new RecordingVC("Left", &log));
  w->setRootViewController(slide);
  auto* next = new RecordingVC("Next", &log);
  slide->setMainViewController(next);
  drv::advance(0);
  ASSERT_TRUE(first.isNull());
  drv::swipe(next->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_TRUE(slide->isOpen());
  drv::tap(next->view(), QPoint(20, 200));
  drv::advance(SlideMenuController::kSlideDurationMs);
  EXPECT_FALSE(slide->isOpen());
}

// With the menu open, the tap on the main page's strip that closes it, and the swipe that
// closes it, press nothing on the page under them; once closed the page answers again.
TEST(SlideMenuController, TheTouchThatClosesTheMenuReachesNothingUnderIt) {
  auto w = hc::test::shownWindow("320x568");
  QStringList log;
  auto* main = new RecordingVC("Main", &log);
  auto* slide = new SlideMenuController(main, new RecordingVC("Left", &log));
  w->setRootViewController(slide);
  auto* tile = new Button(main->view());
  tile->setGeometry(0, 150, 160, 120);
  tile->show();
  int pressed = 0, touched = 0;
  QObject::connect(tile, &Control::touchDown, [&] { ++touched; });
  QObject::connect(tile, &Control::touchUpInside, [&] { ++pressed; });
  auto* picture = new QWidget(main->view());
  picture->setGeometry(0, 300, 160, 120);
  picture->show();
  int pictureTaps = 0;
  (new TapGestureRecognizer([&](GestureRecognizer&) { ++pictureTaps; }))->addToView(picture);

  for (const char* way : {"tap on the tile", "tap on the picture", "swipe over the tile"}) {
    SCOPED_TRACE(way);
    slide->openLeftMenu(false);
    if (QString(way) == "swipe over the tile") {
      drv::swipe(tile, QPoint(40, 60), -1, 0, 40);
    } else {
      drv::tap(QString(way).endsWith("tile") ? tile : picture, QPoint(20, 60));
    }
    drv::advance(SlideMenuController::kSlideDurationMs);
    EXPECT_FALSE(slide->isOpen());
    EXPECT_EQ(touched, 0);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(pictureTaps, 0);
  }
  drv::tap(tile, QPoint(20, 60));
  drv::tap(picture, QPoint(20, 60));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(pictureTaps, 1);
}
