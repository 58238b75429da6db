/*
 * Checks the first-launch guide, the animated refresh header and the pictures that the guides
 * show. The guide is driven by swipes on its scroll view, whose final offset decides the current
 * page and whether the page dots or the enter button is visible. The header is attached to a plain
 * scroll view and watched frame by frame. The picture test works on pixels alone and looks for
 * text without reading it.
 */
#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "HMHomeGifHeader.h"
#include "HMIndicatorVC.h"
#include "TestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
// Stands in for the app behind the guide and counts how often it is asked to move on to the main
// screen.
struct GuideHost : QObject, HMIndicatorVCDelegate {
  int calls = 0;
  void showMainVCFromIndicator() override { ++calls; }
};
}  // namespace

TEST(FirstLaunchGuide, ShowsTheEnterButtonOnlyOnTheThirdPage) {
  auto window = hc::test::shownWindow("375x667");
  auto* guide = new HMIndicatorVC;
  GuideHost host;
  guide->setDelegate(&host);
  window->setRootViewController(guide);
  drv::processEvents();
  ScrollView* pages = guide->scrollview();
  EXPECT_EQ(pages->contentSize(), QSizeF(3 * 375, 667));
  EXPECT_EQ(guide->pages()[0]->image().name(), "appstore_one.png");
  EXPECT_TRUE(guide->pageControl()->isVisible());
  EXPECT_FALSE(guide->startButton()->isVisible());
  // Integer division gives 375 / 2 = 187, so the button starts at 87; its top is at 667 - 45 =
  // 622, flush with the bottom.
  EXPECT_EQ(guide->startButton()->geometry(), QRect(375 / 2 - 100, 667 - 45, 200, 45));

  struct Step {
    int dx;
    int page;
  };
  // The steps run on from each other. The third swipes past the last page and must stay on page 2;
  // the fourth goes back, so the button has to hide again, and the fifth returns to it.
  const Step steps[] = {{-1, 1}, {-1, 2}, {-1, 2}, {1, 1}, {-1, 2}};
  for (const auto& s : steps) {
    drv::swipe(pages, QPoint(200, 300), s.dx, 0);
    // Gives the paging animation time to settle before the offset is read.
    drv::advance(500);
    SCOPED_TRACE(s.page);
    EXPECT_EQ(pages->contentOffset(), QPointF(375.0 * s.page, 0));
    EXPECT_EQ(guide->pageControl()->currentPage(), s.page);
    EXPECT_EQ(guide->startButton()->isVisible(), s.page == 2);
    EXPECT_EQ(guide->pageControl()->isVisible(), s.page != 2);
  }
  // The last step left the guide on page 2, the one place where the button can be tapped.
  ASSERT_TRUE(drv::tap(guide->startButton()));
  EXPECT_EQ(host.calls, 1);
}

TEST(FirstLaunchGuide, ASwipeEndingBetweenPagesSettlesOnThePageAtOrBeforeIt) {
  auto window = hc::test::shownWindow("320x480");
  auto* guide = new HMIndicatorVC;
  window->setRootViewController(guide);
  drv::processEvents();
  // The 480-point-high screen gets the pictures with the _4 suffix.
  EXPECT_EQ(guide->pages()[2]->image().name(), "appstore_three_4.png");
  // An offset of 1.7 pages is 544. The page number is rounded down, so the guide settles at 320 on
  // page 1, although page 2 is nearer.
  guide->scrollview()->setContentOffset(QPointF(320 * 1.7, 0));
  guide->scrollViewDidEndDecelerating(*guide->scrollview());
  EXPECT_EQ(guide->scrollview()->contentOffset(), QPointF(320, 0));
  EXPECT_EQ(guide->pageControl()->currentPage(), 1);
}

TEST(HomeGifHeader, LoopsTwelveFramesAndHidesItsTexts) {
  auto window = hc::test::shownWindow("375x667");
  auto* list = new ScrollView;
  window->setRootWidget(list);
  drv::processEvents();
  int runs = 0;
  auto* header = new HMHomeGifHeader([&] { ++runs; });
  header->attachTo(list);
  const QList<RefreshState> states{RefreshState::Idle, RefreshState::Pulling,
                                   RefreshState::Refreshing};
  // The three states share one set of twelve frames, so the animation looks the same while pulling
  // and while loading.
  for (RefreshState s : states) {
    const auto images = header->images(s);
    ASSERT_EQ(images.size(), 12);
    EXPECT_EQ(images.first().name(), "home_loading_01");
    EXPECT_EQ(images.last().name(), "home_loading_12");
    EXPECT_FALSE(ImageTestApi::isPlaceholder(images.last()));
  }
  EXPECT_FALSE(header->stateLabel()->isVisible());
  EXPECT_FALSE(header->lastUpdatedTimeLabel()->isVisible());

  header->beginRefreshing();
  drv::advance(300);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(header->isAnimating());
  // Keeps the current frame to compare with the one shown 100 ms later; a different image proves
  // that the loop is moving, not just flagged as running.
  const Image first = header->gifView()->image();
  drv::advance(100);
  EXPECT_FALSE(header->gifView()->image() == first);
  header->endRefreshing();
  // No time passes before this check: the animation must stop as soon as refreshing ends.
  EXPECT_FALSE(header->isAnimating());
}

// The guide pages (the first-launch guide's and the login guide's) carry their words
// below the picture: a caption row crosses many letters, where a placeholder bar is one
// run of colour.
TEST(GuidePages, ShowTheirWordsBelowThePicture) {
  QStringList names;
  for (const char* page : {"appstore_one", "appstore_two", "appstore_three"}) {
    names << QString("%1.png").arg(page) << QString("%1_4.png").arg(page);
  }
  for (int i = 1; i <= 6; ++i) {
    names << QString("login_0%1@3x.png").arg(i) << QString("login_0%1@2x.png").arg(i);
  }
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const Image picture = Image::named(name);
    ASSERT_FALSE(picture.isNull());
    const QImage shown = picture.pixmap().toImage();
    // The most changes between ground and ink along one row of the lower part.
    int most = 0;
    // Scans rows from 55% to 85% of the height, where the caption is expected. At a height of 667
    // these are rows 366 to 565.
    for (int y = shown.height() * 55 / 100; y < shown.height() * 85 / 100; ++y) {
      // The background is sampled afresh near the left edge of each row, so a ground that changes
      // colour down the picture does not count as ink.
      const QColor ground = shown.pixelColor(2, y);
      bool ink = false;
      int changes = 0;
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        // The three channel differences are added up, so a shade that is 40 off in each gives 120
        // and still counts as ground. This keeps soft edges and faint gradients from adding
        // changes.
        const bool now = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                             std::abs(c.blue() - ground.blue()) >
                         120;
        // A stroke counts twice, once on entering and once on leaving it.
        if (now != ink) ++changes;
        ink = now;
      }
      most = std::max(most, changes);
    }
    // Sixteen changes mean about eight separate strokes in one row, whereas a solid bar gives only
    // two.
    EXPECT_GE(most, 16) << "no caption below the picture";
  }
  // These runs assert nothing; they only save a picture of the guide at each size.
  for (const char* profile : {"375x667", "320x568"}) {
    auto window = hc::test::shownWindow(profile);
    auto* guide = new HMIndicatorVC;
    window->setRootViewController(guide);
    drv::processEvents();
    drv::screenshot(QString("first_launch_guide_%1").arg(profile));
  }
}
