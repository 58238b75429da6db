// The hot activities (row heights from the pictures' proportions, active and ended rows,
// the activity page of an active row, failures, pulls and reused rows) and the two web
// pages of the activity service.

#include "HMHotVC.h"

#include <gtest/gtest.h>

#include "ActivityServicesFake.h"
#include "HMHardActivityVC.h"
#include "HMHotActivityCell.h"
#include "HMPageRegistry.h"
#include "HMTolvekBuyVC.h"
#include "PointsTestSupport.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageCache.h"

using namespace pointstest;
using hc::fakes::ActivityServicesFake;
using hc::fakes::FakeAnswer;
using platform::net::Reachability;
using platform::ui::IndexPath;
using platform::ui::Toast;

namespace {

// The answers a test sets with `on` and the requests it counts are both keyed by these paths. The
// first serves the activity list, the second the page that both web views load.
const QString kHot = ActivityServicesFake::kHotPath;
const QString kHardware = ActivityServicesFake::kHardwarePath;

// The web-ad page as the action table's registry makes it, recording what it was given.
void registerWebAdProbe() {
  // A plain ViewController is registered under the page's name, and each setter stores what it
  // receives as a dynamic property. A test can then read the address and title back without a web
  // view loading anything.
  HMPageRegistry::sharedInstance().registerPage(
      "HMWebAdVC",
      [] {
        auto* page = new ViewController;
        page->setObjectName("HMWebAdVC");
        return page;
      },
      {{"web_url",
        [](ViewController* p, const QJsonValue& v) { p->setProperty("web_url", v.toString()); }},
       {"web_title", [](ViewController* p, const QJsonValue& v) {
          p->setProperty("web_title", v.isNull() ? QString("<none>") : v.toString());
        }}});
}

// Gives null when the cell at that row is of another class, so the loop over the rows asserts the
// result before using it.
HMHotActivityCell* hotRow(HMHotVC* page, int index) {
  return qobject_cast<HMHotActivityCell*>(page->hotTableView()->cellForRowAtIndexPath({0, index}));
}

// Equal components also hold for black and white, so the answer only means something once the
// picture itself has been drawn. That is why pictures are waited for before their colour is read.
bool grey(const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); }

// The colour of a row's picture near its top left corner.
QColor pictureColour(HMHotActivityCell* cell) {
  // The view is rendered afresh for each call, so the pixel is what is drawn now, whichever image
  // the cell was last given.
  return cell->hotImageView()->grab().toImage().pixelColor(12, 12);
}

bool picturesLoaded() {
  // The count is also zero before any download has begun, so this belongs after the wait for the
  // rows, whose cells start the downloads.
  return hc::test::waitUntil(
      [] { return platform::ui::ImageCache::shared().downloadsInFlight() == 0; });
}

// The default answers and the web-ad page are in place before any page is opened. A test that
// needs another list overrides the answer for kHot between making the stage and calling open().
struct HotStage : Stage {
  explicit HotStage(const QString& profile = "375x667") : Stage(profile) {
    ActivityServicesFake::serve(fake);
    registerWebAdProbe();
  }
  // Pushing the page is enough to start its first request; the tests call requestDatas() only for
  // later loads.
  HMHotVC* open() {
    auto* page = new HMHotVC;
    push(page);
    return page;
  }
  // Returns at once if the count is already n, so it can't show that a reload to the same number
  // of rows has happened. Such reloads are awaited by another sign, for example the row's state.
  bool rows(HMHotVC* page, int n) {
    return hc::test::waitUntil([&] { return page->hotTableView()->numberOfRowsInSection(0) == n; });
  }
};

}  // namespace

// A usable size gives width × second ÷ first + 20: "16*9" is 320 × 9 / 16 + 20 = 200, and "640*0"
// leaves just the 20. For "750*300" the proportion gives 128 + 20, the same 148 as the fallback,
// so the 16:9 cases are the ones that tell the two paths apart. The exponents are not cut to a
// plain 1 either: that would give about 20.4 for "750*1e30" and 96020 for "1e-40*300".
TEST(HMHotVC, RowHeightsFollowThePicturesProportions) {
  struct Case {
    const char* size;  // null: no "size"
    qreal height;
  };
  // On a 320-point screen: 0.4 × 320 + 20 = 148 whenever there is no usable proportion.
  for (const Case& c :
       {Case{"750*300", 148}, Case{"", 148}, Case{"0*300", 148}, Case{nullptr, 148},
        Case{"750x300", 148}, Case{"-750*300", 148}, Case{"750*-300", 148}, Case{"abc*300", 148},
        Case{"16*9", 200}, Case{"640*0", 20}, Case{" 32*18px", 200}, Case{"750*1e30", 148},
        Case{"1e-40*300", 148}, Case{"inf*300", 148}}) {
    SCOPED_TRACE(c.size ? c.size : "(none)");
    QJsonObject item{{"title", "t"}};
    // A null size leaves the key out altogether, which is a different input from the empty string
    // tested beside it.
    if (c.size) item["size"] = c.size;
    EXPECT_DOUBLE_EQ(HMHotVC::rowHeightForItem(item, 320), c.height);
  }
  // A size that is a number and not a string takes the fallback too: 0.4 × 375 + 20 = 170.
  EXPECT_DOUBLE_EQ(HMHotVC::rowHeightForItem(QJsonObject{{"size", 7}}, 375), 170);
}

TEST(HMHotVC, ShowsActiveAndEndedRowsAndOpensOnlyActiveOnes) {
  logIn();
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    HotStage s(profile);
    HMHotVC* page = s.open();
    EXPECT_EQ(page->hmNavigation()->titleView()->text(), L("SEV_HOT"));
    ASSERT_TRUE(s.rows(page, 4));
    ASSERT_TRUE(picturesLoaded());
    // Runs what is still queued after the last download, before rectangles and pixels are read.
    drv::processEvents();
    const qreal width = s.window->width();
    // Rows 0 and 2 are expected by proportion and rows 1 and 3 by the fallback factor. Both come
    // to 170 at width 375 and 148 at 320; the comparison for doubles absorbs the rounding between
    // the two formulas.
    struct Row {
      int index;
      bool ended;
      qreal height;
    };
    for (const Row& r : {Row{0, false, width * 300 / 750 + 20}, Row{1, false, 0.4 * width + 20},
                         Row{2, true, width * 300 / 750 + 20}, Row{3, false, 0.4 * width + 20}}) {
      SCOPED_TRACE(r.index);
      EXPECT_DOUBLE_EQ(page->hotTableView()->rectForRowAtIndexPath({0, r.index}).height(),
                       r.height);
      HMHotActivityCell* cell = hotRow(page, r.index);
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->isExpired(), r.ended);
      EXPECT_EQ(cell->expiredLable()->text(), L(r.ended ? "ACTIVITY_END" : "ACTIVITY_ACTIVE"));
      // Comparing two booleans checks both directions at once: an active row must have this colour
      // and an ended one must not. The title and the picture are checked the same way.
      EXPECT_EQ(cell->expiredLable()->textColor() == QColor(182, 18, 26), !r.ended);
      EXPECT_EQ(cell->titleLable()->textColor() == QColor(Qt::black), !r.ended);
      EXPECT_EQ(grey(pictureColour(cell)), r.ended);
    }
    drv::screenshot(QString("points_hot_list_%1").arg(profile), s.window.get());
  }

  // The stages of the loop are gone with their windows, so the taps need a page of their own.
  HotStage s;
  HMHotVC* page = s.open();
  ASSERT_TRUE(s.rows(page, 4));
  // An ended row opens nothing; an active one the web-ad page at its address, untitled.
  ASSERT_TRUE(drv::tap(hotRow(page, 2)));
  s.settle();
  EXPECT_EQ(s.top(), page);
  ASSERT_TRUE(drv::tap(hotRow(page, 0)));
  s.settle();
  ASSERT_EQ(s.top()->objectName(), "HMWebAdVC");
  EXPECT_EQ(s.top()->property("web_url").toString(), s.url("/hot/page/1.html"));
  EXPECT_EQ(s.top()->property("web_title").toString(), "<none>");
}

TEST(HMHotVC, FailuresToastKeepTheListAndEndTheSpinner) {
  logIn();
  HotStage s;
  // Set before open(), since the first request goes out as the page appears. The delay keeps that
  // request unanswered long enough to see the spinner.
  s.fake.on(kHot, FakeAnswer::json(
                      QJsonObject{{"code", 0},
                                  {"data", ActivityServicesFake::hotActivities(s.fake.baseUrl())}})
                      .after(5000));
  HMHotVC* page = s.open();
  ASSERT_TRUE(s.fake.waitForCount(kHot, 1));
  EXPECT_TRUE(Toast::activityFor(page->view()));  // the first load shows the spinner
  drv::advance(5000);
  ASSERT_TRUE(s.rows(page, 4));
  EXPECT_FALSE(Toast::activityFor(page->view()));

  struct Case {
    const char* name;
    FakeAnswer answer;
  };
  // The "status 500" body is a valid success with an empty list. If the status were ignored, the
  // table would drop to no rows and the check for four would fail. The refusal's own "busy" is not
  // shown: all four cases expect the same text.
  const QList<Case> cases = {
      {"refused", FakeAnswer::json(QJsonObject{{"code", 5}, {"msg", "busy"}})},
      {"refused without a message", FakeAnswer::json(QJsonObject{{"code", 5}})},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray()}}, 500)},
      {"transport failure", FakeAnswer::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.fake.on(kHot, c.answer);
    page->requestDatas();
    EXPECT_TRUE(Toast::activityFor(page->view()));
    ASSERT_TRUE(hc::test::waitUntil([&] { return toasts().contains("数据请求失败！"); }));
    EXPECT_FALSE(Toast::activityFor(page->view()));
    EXPECT_EQ(page->hotTableView()->numberOfRowsInSection(0), 4);
    // The extra 300 ms covers the fade. The toast has to be gone before the next case, or that
    // case's wait would be met by the old one.
    drv::advance(1000 + 300);  // shown for a second, then gone
    EXPECT_TRUE(toasts().isEmpty());
  }

  // A pull shows no spinner; its answer ends the pull.
  s.fake.on(kHot, FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray()}}).after(5000));
  const int before = s.fake.count(kHot);
  page->refreshHeader()->beginRefreshing();
  // The header's block, which sends the request, runs only after the opening animation, so the
  // clock has to pass it before a request can be expected.
  drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
  ASSERT_TRUE(s.fake.waitForCount(kHot, before + 1));
  EXPECT_FALSE(Toast::activityFor(page->view()));
  EXPECT_TRUE(page->refreshHeader()->isRefreshing());
  drv::advance(5000);
  ASSERT_TRUE(s.rows(page, 0));
  drv::advance(500);
  EXPECT_FALSE(page->refreshHeader()->isRefreshing());

  // Offline: the pull ends at once with the network toast; nothing is sent.
  Reachability::shared().simulate(Reachability::Status::NotReachable);
  page->refreshHeader()->beginRefreshing();
  drv::advance(500);
  EXPECT_FALSE(page->refreshHeader()->isRefreshing());
  EXPECT_TRUE(toasts().contains(L("TOAST_NETWORK_CANNOT_WORK")));
  EXPECT_FALSE(Toast::activityFor(page->view()));
  // Still the one request of the earlier pull; the offline pull added none.
  EXPECT_EQ(s.fake.count(kHot), before + 1);
}

TEST(HMHotVC, AReusedRowShowsItsOwnStateAndALatePictureGreysOnlyItsItem) {
  logIn();
  HotStage s;
  const QString late = "/late/picture.png";
  s.fake.on(late,
            FakeAnswer::text(ActivityServicesFake::png(750, 300, {229, 115, 90}), 200, "image/png")
                .after(5000));
  // Builds a one-row list in which only the status (2 ended, 1 active), the title that repeats it
  // and the picture vary. The row count therefore stays at one and the same row is filled again.
  auto list = [&](int status, const QString& picture) {
    return FakeAnswer::json(
        QJsonObject{{"code", 0},
                    {"data", QJsonArray{QJsonObject{{"title", QString("status %1").arg(status)},
                                                    {"thumbnail_url", s.url(picture)},
                                                    {"target_url", s.url("/hot/page/1.html")},
                                                    {"status", status},
                                                    {"size", "750*300"}}}}});
  };
  // Ended, then active on the same row with the same (cached) picture.
  s.fake.on(kHot, list(2, "/hot/picture/1.png"));
  HMHotVC* page = s.open();
  ASSERT_TRUE(s.rows(page, 1));
  ASSERT_TRUE(picturesLoaded());
  ASSERT_TRUE(hotRow(page, 0)->isExpired());
  s.fake.on(kHot, list(1, "/hot/picture/1.png"));
  page->requestDatas();
  // The row count is one before and after, so the change of state is the sign that the new list
  // has arrived.
  ASSERT_TRUE(hc::test::waitUntil([&] { return !hotRow(page, 0)->isExpired(); }));
  EXPECT_EQ(hotRow(page, 0)->expiredLable()->text(), L("ACTIVITY_ACTIVE"));
  EXPECT_FALSE(grey(pictureColour(hotRow(page, 0))));

  // Ended while its picture is on the way, then active before it lands: the picture
  // that lands leaves the active item in colour.
  s.fake.on(kHot, list(2, late));
  page->requestDatas();
  // The picture must be on its way before the list changes; otherwise the landing of a picture
  // asked for by an ended item would not be tested.
  ASSERT_TRUE(s.fake.waitForCount(late, 1));
  EXPECT_TRUE(hotRow(page, 0)->isExpired());  // styled at once, not when the picture lands
  s.fake.on(kHot, list(1, late));
  const int asked = s.fake.count(kHot);
  page->requestDatas();
  ASSERT_TRUE(s.fake.waitForCount(kHot, asked + 1));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !hotRow(page, 0)->isExpired(); }));
  // Passes the picture's delay, so it lands on a row whose item has become active in the meantime.
  drv::advance(5000);
  ASSERT_TRUE(picturesLoaded());
  drv::processEvents();
  EXPECT_FALSE(hotRow(page, 0)->isExpired());
  EXPECT_FALSE(grey(pictureColour(hotRow(page, 0))));
}

TEST(HMHotActivityCell, GreyCopyIsEightBitGreyOrNone) {
  const QImage colour = [] {
    QImage i(30, 20, QImage::Format_RGB32);
    i.fill(QColor(200, 40, 40));
    return i;
  }();
  const platform::ui::Image source = platform::ui::Image::fromPixmap(QPixmap::fromImage(colour));
  const platform::ui::Image copy = HMHotActivityCell::getGrayImage(source);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.size(), QSizeF(30, 20));
  const QImage drawn = copy.pixmap().toImage();
  EXPECT_TRUE(grey(drawn.pixelColor(5, 5)));
  // A grey between the colour's darkest and lightest components.
  EXPECT_GT(drawn.pixelColor(5, 5).red(), 40);
  EXPECT_LT(drawn.pixelColor(5, 5).red(), 200);
  EXPECT_TRUE(HMHotActivityCell::getGrayImage(platform::ui::Image()).isNull());
  // A picture half a unit wide gives no copy, just as a null one does.
  EXPECT_TRUE(
      HMHotActivityCell::getGrayImage(platform::ui::Image::withColor(Qt::red, QSizeF(0.5, 10)))
          .isNull());
}

TEST(HMHardActivityVC, BothPagesShowTheActivityAndAFailedLoadToasts) {
  struct Page {
    // A function and not a page, because every stage needs a fresh one to push.
    std::function<HMHardActivityVC*()> make;
    QString title;
    const char* shot;
  };
  // The second page is used through the first one's type, so both go through the same checks and
  // load the same address; only the title differs.
  const QList<Page> pages = {
      {[] { return new HMHardActivityVC; }, L("MORE_HARDWARE_ACTIVITY"), "points_hardware"},
      {[] { return new HMTolvekBuyVC; }, "免费获得拓珑", "points_emitter_offer"}};
  for (const Page& p : pages) {
    for (const char* profile : {"375x667", "320x568"}) {
      SCOPED_TRACE(QString("%1 %2").arg(p.shot, profile).toStdString());
      HotStage s(profile);
      HMHardActivityVC* page = p.make();
      s.push(page);
      EXPECT_EQ(page->labNavTitle()->text(), p.title);
      ASSERT_TRUE(s.fake.waitForCount(kHardware, 1));
      ASSERT_TRUE(hc::test::waitUntil([&] { return !Toast::activityFor(page->view()); }));
      // The spinner's end alone does not prove that the page was drawn, so this waits for the
      // header colour at y = 72 in the middle of the window.
      ASSERT_TRUE(waitForPaint(*s.window, {s.window->width() / 2, 64 + 8},
                               QColor(ActivityServicesFake::kHardwareHeader)));
      // QRect::bottom() is top + height - 1, so equality with height - 1 means the web view
      // reaches the page's last row of pixels.
      EXPECT_EQ(page->webView()->geometry().bottom(), page->view()->height() - 1);
      EXPECT_TRUE(page->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer());
      drv::screenshot(QString("%1_%2").arg(p.shot, profile), s.window.get());
    }
    HotStage s;
    s.fake.on(kHardware, FakeAnswer::dropped());
    HMHardActivityVC* page = p.make();
    s.push(page);
    ASSERT_TRUE(hc::test::waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_FALSE(toasts().first().isEmpty());  // the failure's description
    EXPECT_FALSE(Toast::activityFor(page->view()));
  }
}

TEST(HMTolvekBuyVC, BackHidesTheBarThenGoesBackOneLevel) {
  HotStage s;
  auto* below = new ViewController;
  below->setObjectName("below");
  s.push(below);
  auto* offer = new HMTolvekBuyVC;
  s.push(offer);
  // The bar has to be visible here, or finding it hidden after the tap would prove nothing about
  // the back key.
  ASSERT_FALSE(s.nav->isNavigationBarHidden());
  ASSERT_TRUE(drv::tap(drv::find("nav_left_return", offer->view()->window())));
  s.settle();
  EXPECT_TRUE(s.nav->isNavigationBarHidden());
  EXPECT_EQ(s.top(), below);
  // The stage's own first page and "below" remain: three levels before the tap, two after it.
  EXPECT_EQ(s.depth(), 2);
}
