// The paged ad banner: its size, its pages and dots, the 5-second turn, swipes, taps and
// their analytics event, and the web pages it asks the registry for.

#include "HMSevAdView.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "../platform/ui/UiTestSupport.h"
#include "HMPageRegistry.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "ui/TestDriver.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Encodes a plain 640x320 picture as PNG in memory, so the fake server can answer with real image
// bytes and no file on disk is needed.
QByteArray bannerPng(const QColor& colour) {
  QImage image(640, 320, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Each picture item carries action target 4. With the default size "1*2" a 375-wide banner is
// 187.5 high.
QJsonObject pic(const QString& url, int clickable = 1, const QJsonObject& args = {},
                const QString& size = "1*2") {
  return QJsonObject{{"type", "pic"},
                     {"url", url},
                     {"clickable", clickable},
                     {"size", size},
                     {"action", QJsonObject{{"target", 4}, {"args", args}}}};
}

// A banner at the top of a shown window, with its taps and swipe ends recorded.
struct Banner {
  // The size is asked for only once the window is shown with its profile, and both blocks are
  // registered before show(), so no tap or swipe end goes unrecorded.
  explicit Banner(const QList<QJsonObject>& items, const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    auto* host = new ViewController;
    window->setRootViewController(host);
    setBackgroundColor(host->view(), Qt::white);
    const QSizeF size = HMSevAdView::getAdBannerSizeWith(items);
    // The casts drop the fraction: a height of 187.5 gives a view 187 high, which is why later
    // checks use 375 / 2 in whole numbers.
    view =
        new HMSevAdView(QRect(0, 64, int(size.width()), int(size.height())), items, host->view());
    view->addBannerClickedBlock([this](const HMServerActionObj& a) { taps << a; });
    view->addBannerEndDecelerationBlock([this] {
      ++swipeEnds;
      swipeEndMs = hc::test::clock().nowMs();
    });
    view->show();
    drv::processEvents();
  }
  QWidget* page(int i) const { return drv::find(QString("sevAdPage%1").arg(i), view); }
  std::unique_ptr<Window> window;
  HMSevAdView* view;
  QList<HMServerActionObj> taps;
  int swipeEnds = 0;
  // Test clock time of the latest swipe end; the turn test measures its 5 s from here.
  qint64 swipeEndMs = 0;
};

// Counts over the whole shared analytics log, not per banner; each comparison adds 1 when the id
// matches.
int clickEvents() {
  int n = 0;
  for (const auto& e : platform::kits::Analytics::shared().events()) {
    n += e.id == "id_ad_image_action_clicked";
  }
  return n;
}

}  // namespace

// A size "a*b" gives height = width * a / b: at 375 wide, "2*5" gives 375 * 2 / 5 = 150. A missing
// or unusable size, or an empty list, falls back to half the width, 187.5.
TEST(HMSevAdView, HeightFollowsTheFirstItemsSize) {
  platform::core::DeviceInfo::shared().setProfile(
      *platform::core::DeviceInfo::profileNamed("375x667"));
  struct Case {
    const char* name;
    QList<QJsonObject> items;
    double height;
  } cases[] = {
      {"empty list", {}, 187.5},
      {"1*2", {pic("", 1, {}, "1*2")}, 187.5},
      {"2*5, second item ignored", {pic("", 1, {}, "2*5"), pic("", 1, {}, "1*1")}, 150},
      {"missing size", {QJsonObject{{"type", "pic"}}}, 187.5},
      {"no *", {pic("", 1, {}, "640x320")}, 187.5},
      {"b is 0", {pic("", 1, {}, "1*0")}, 187.5},
      {"not numbers", {pic("", 1, {}, "a*b")}, 187.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QSizeF size = HMSevAdView::getAdBannerSizeWith(c.items);
    EXPECT_EQ(size.width(), 375);
    EXPECT_DOUBLE_EQ(size.height(), c.height);
  }
}

TEST(HMSevAdView, PagesTurnEveryFiveSecondsAndASwipeRestartsTheWait) {
  {
    // A single page has nothing to turn to: no dots, and a full interval moves neither the page
    // nor the offset.
    Banner one({pic("")});
    EXPECT_FALSE(one.view->pageControl()->isVisible());
    drv::advance(HMSevAdView::kBannerIntervalMs);
    EXPECT_EQ(one.view->currentPage(), 0);
    EXPECT_EQ(one.view->scrollview()->contentOffset(), QPointF(0, 0));
  }
  Banner b({pic(""), pic(""), pic("")});
  ASSERT_TRUE(b.view->pageControl()->isVisible());
  EXPECT_EQ(b.view->pageControl()->numberOfPages(), 3);
  drv::advance(HMSevAdView::kBannerIntervalMs);
  EXPECT_EQ(b.view->currentPage(), 1);
  drv::advance(1000);

  // The user swipes to the third page: the next turn comes 5 s after the swipe ends.
  const int w = b.view->width();
  drv::swipe(b.view, QPoint(w - 40, 40), -1, 0, w / 2);
  // Steps the clock by 20 ms, for 2 s at the most, until the block reports that the swipe has come
  // to rest.
  for (int i = 0; i < 100 && b.swipeEnds == 0; ++i) drv::advance(20);
  ASSERT_EQ(b.swipeEnds, 1);
  ASSERT_EQ(b.view->currentPage(), 2);
  // The loop may notice the end some milliseconds late, so that time is taken off. If 15 ms have
  // passed, the clock advances by the interval less 16, landing 1 ms before the turn is due.
  drv::advance(HMSevAdView::kBannerIntervalMs - 1 - (hc::test::clock().nowMs() - b.swipeEndMs));
  EXPECT_EQ(b.view->currentPage(), 2);
  drv::advance(1);
  // The last millisecond brings the turn, and from the third page it wraps to the first.
  EXPECT_EQ(b.view->currentPage(), 0);
  // currentPage changes as soon as the turn starts; the offset gets there only when the scroll
  // animation ends.
  drv::advance(ScrollView::kScrollAnimationMs);
  EXPECT_EQ(b.view->scrollview()->contentOffset(), QPointF(0, 0));

  b.view->stopBannerTimer();
  drv::advance(HMSevAdView::kBannerIntervalMs * 3);
  EXPECT_EQ(b.view->currentPage(), 0);
}

TEST(HMSevAdView, TapsHandTheActionToTheHost) {
  const QJsonObject withUrl{{"url", "http://h/a"}, {"open", "in"}};
  // Four cases by index: clickable with a url, clickable without one, a url but not clickable, and
  // an item of another type.
  Banner b({pic("", 1, withUrl), pic("", 1, {{"open", "in"}}), pic("", 0, withUrl),
            QJsonObject{{"type", "other"}}});
  ASSERT_TRUE(drv::tap(b.page(0)));
  ASSERT_EQ(b.taps.size(), 1);
  EXPECT_EQ(b.taps[0].targetId(), 4);
  EXPECT_EQ(b.taps[0].args, withUrl);
  EXPECT_EQ(clickEvents(), 1);
  const auto events = platform::kits::Analytics::shared().events();
  EXPECT_EQ(events.back().attributes.value("type").toString(), "http://h/a");
  EXPECT_EQ(events.back().attributes.size(), 1);

  // Without "url": the host's block runs, no event.
  b.view->setPage(1);
  // The page must have finished scrolling into view before it can be tapped.
  drv::advance(ScrollView::kScrollAnimationMs);
  ASSERT_TRUE(drv::tap(b.page(1)));
  EXPECT_EQ(b.taps.size(), 2);
  EXPECT_EQ(clickEvents(), 1);
  // Not clickable: inert.
  b.view->setPage(2);
  drv::advance(ScrollView::kScrollAnimationMs);
  drv::tap(b.page(2));
  // Direct calls bypass the touch handling, so clickBanner itself has to turn down the unclickable
  // item and the one of another type.
  b.view->clickBanner(2);
  b.view->clickBanner(3);
  EXPECT_EQ(b.taps.size(), 2);
  EXPECT_EQ(clickEvents(), 1);
}

TEST(HMSevAdView, AnEmptyListShowsThePlaceholder) {
  Banner b({});
  EXPECT_EQ(b.view->height(), 375 / 2);
  auto* placeholder = drv::find<ImageView>("sevAdPlaceholder", b.view);
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->geometry(), QRect(0, 0, 375, 375 / 2));
  EXPECT_FALSE(b.view->pageControl()->isVisible());
  drv::advance(HMSevAdView::kBannerIntervalMs * 2);
  EXPECT_EQ(b.view->currentPage(), 0);
}

TEST(HMSevAdView, WebPagesComeFromTheRegisteredMakerForWebAddressesOnly) {
  QStringList made;
  // The maker has to be registered before the banner is built, because the pages are requested
  // during its construction and show().
  HMPageRegistry::sharedInstance().setBannerWebPageMaker([&](const QUrl& url, QWidget* parent) {
    made << url.toString();
    return new QWidget(parent);
  });
  Banner b({QJsonObject{{"type", "web"}, {"url", "https://h/page"}},
            QJsonObject{{"type", "web"}, {"url", "file:///etc/passwd"}},
            QJsonObject{{"type", "web"}, {"url", "javascript:alert(1)"}}});
  // Three web items but one call: the file and javascript addresses never reach the maker.
  EXPECT_EQ(made, QStringList({"https://h/page"}));
  ASSERT_TRUE(b.page(0));
  EXPECT_EQ(b.page(0)->geometry(), QRect(0, 0, 375, 187));
}

TEST(HMSevAdView, PicturesLoadOverThePlaceholder) {
  WebServicesFake fake;
  const QColor colours[] = {QColor(182, 18, 26), QColor(30, 110, 200)};
  for (int i = 0; i < 2; ++i)
    fake.on(QString("/b%1.png").arg(i), FakeAnswer::text(bannerPng(colours[i]), 200, "image/png"));
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    Banner b({pic(fake.baseUrl() + "/b0.png"), pic(fake.baseUrl() + "/b1.png"),
              pic("file:///etc/hosts")},
             profile);
    auto* first = qobject_cast<ImageView*>(b.page(0));
    ASSERT_TRUE(first);
    // The placeholder also counts as an image, so the wait goes on until the name is no longer
    // "serv_ad1".
    ASSERT_TRUE(hc::test::waitUntil([&] {
      drv::processEvents();
      return !first->image().isNull() && first->image().name() != "serv_ad1";
    }));
    drv::screenshot("sev_ad_banner_" + profile, b.window.get());
    // The fake outlives both rounds, so a count of 1 in the second means that banner showed its
    // picture without another request.
    EXPECT_EQ(fake.count("/b0.png"), 1);
  }
}
