// The TV screens' own navigation bar: its parts, the stack's bar hidden and shown around
// it (without animation between two such screens), and the back and right actions.

#include "ZEVCustomNavBarViewController.h"

#include <QEvent>

#include "TvRemoteTestSupport.h"
#include "platform/ui/Image.h"

using namespace platform::ui;
using namespace tvremote;

namespace {

// Records where the stack's bar was moved to.
class MoveLog : public QObject {
 public:
  explicit MoveLog(QWidget* bar) { bar->installEventFilter(this); }
  std::vector<int> ys;
  // Whether the bar passed through a position between shown and hidden.
  bool slid() const {
    for (int y : ys) {
      if (y > -NavigationBar::kHeight && y < 0) return true;
    }
    return false;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Move) ys.push_back(static_cast<QWidget*>(o)->y());
    return false;
  }
};

}  // namespace

TEST(ZEVCustomNavBarViewController, BuildsItsOwnBarTitleAndBackButton) {
  Opener opener("320x568");
  auto* screen = new ZEVCustomNavBarViewController;
  screen->setTitle("电视遥控");
  opener.nav->pushViewController(screen, false);
  drv::advance(NavigationController::kBarHideDurationMs);  // the stack's bar slides away
  EXPECT_EQ(screen->m_navBar()->geometry(), QRect(0, 0, 320, 64));
  EXPECT_FALSE(screen->m_navBar()->isTranslucent());
  EXPECT_EQ(screen->m_navBar()->barTintColor(), QColor(Qt::white));
  EXPECT_EQ(screen->m_lblTitle()->geometry(), QRect(40, 20, 240, 44));
  EXPECT_EQ(screen->m_lblTitle()->text(), "电视遥控");
  EXPECT_EQ(screen->m_lblTitle()->parentWidget(), screen->view());
  EXPECT_EQ(screen->title(), "");  // the platform's own title is left alone
  EXPECT_EQ(screen->m_btnBack()->geometry(), QRect(15, 20, 44, 44));
  EXPECT_FALSE(ImageTestApi::isPlaceholder(screen->m_btnBack()->image()));
  EXPECT_EQ(screen->m_btnRight(), nullptr);
  EXPECT_TRUE(opener.nav->isNavigationBarHidden());

  // Each right button stays; the last is the one kept.
  int rights = 0;
  screen->rightButtonCallBack([&] { ++rights; });
  screen->showDefaultRightButton();
  ZEVAlphaButton* first = screen->m_btnRight();
  screen->showDefaultRightButton();
  EXPECT_NE(screen->m_btnRight(), first);
  EXPECT_EQ(screen->m_btnRight()->geometry(), QRect(320 - 54, 20, 44, 44));
  EXPECT_EQ(screen->m_btnRight()->currentTitle(), "设备");
  EXPECT_EQ(first->parentWidget(), screen->view());
  ASSERT_TRUE(drv::tap(screen->m_btnRight()));
  ASSERT_TRUE(drv::tap(first));
  EXPECT_EQ(rights, 2);
  drv::screenshot("tv_own_bar_320x568", opener.window.get());
}

TEST(ZEVCustomNavBarViewController, BarHiddenWithoutFlickerBetweenTwoOwnBarScreens) {
  Opener opener;
  MoveLog log(opener.nav->navigationBar());
  auto* lower = new ZEVCustomNavBarViewController;
  opener.nav->pushViewController(lower, true);
  drv::advance(NavigationController::kPushDurationMs);
  // From a plain page: the stack's bar slides away.
  EXPECT_TRUE(log.slid());
  EXPECT_TRUE(opener.nav->isNavigationBarHidden());
  EXPECT_EQ(opener.nav->navigationBar()->y(), -NavigationBar::kHeight);

  log.ys.clear();
  auto* upper = new ZEVCustomNavBarViewController;
  opener.nav->pushViewController(upper, true);
  drv::advance(NavigationController::kPushDurationMs);
  // Onto another own-bar screen: hidden at once, never sliding into view.
  EXPECT_FALSE(log.slid());
  EXPECT_TRUE(opener.nav->isNavigationBarHidden());
  EXPECT_TRUE(lower->showNavBarWhenDisappear());

  log.ys.clear();
  opener.nav->popViewControllerAnimated(true);
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_FALSE(log.slid());
  EXPECT_TRUE(opener.nav->isNavigationBarHidden());
  EXPECT_EQ(opener.nav->navigationBar()->y(), -NavigationBar::kHeight);

  // Back to the plain page: the bar slides in again.
  log.ys.clear();
  ASSERT_TRUE(drv::tap(lower->m_btnBack()));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(log.slid());
  EXPECT_FALSE(opener.nav->isNavigationBarHidden());
  EXPECT_EQ(opener.nav->navigationBar()->y(), 0);
  EXPECT_EQ(opener.nav->topViewController(), opener.page);
}

TEST(ZEVCustomNavBarViewController, BarStaysHiddenWhenAskedBeforePresenting) {
  Opener opener;
  auto* screen = new ZEVCustomNavBarViewController;
  opener.nav->pushViewController(screen, false);
  drv::processEvents();
  screen->setShowNavBarWhenDisappear(false);
  auto* cover = new ViewController;
  opener.nav->pushViewController(cover, false);
  EXPECT_TRUE(opener.nav->isNavigationBarHidden());
  opener.nav->popViewControllerAnimated(false);
  EXPECT_TRUE(screen->showNavBarWhenDisappear());  // set again by the appearance
}

TEST(ZEVCustomNavBarViewController, BackWhenPresentedDismissesAndCallsBack) {
  Opener opener;
  auto* screen = new ZEVCustomNavBarViewController;
  int backs = 0;
  bool presentingAtCallback = false;
  screen->backButtonCallBack([&] {
    ++backs;
    presentingAtCallback = opener.isPresenting();
  });
  opener.page->presentViewController(screen, false);
  QPointer<ZEVCustomNavBarViewController> guard(screen);
  ASSERT_TRUE(drv::tap(screen->m_btnBack()));
  EXPECT_EQ(backs, 1);
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_FALSE(opener.isPresenting());
  EXPECT_TRUE(guard.isNull());
}
