// The video detail page with the TV fake at 127.0.0.2: the play command a push sends,
// names, the share-marker cut, device types, a busy push bar, the way through the TV
// search screen when no TV is connected, the push bar sliding with the browser's report,
// the search mode's address, and screenshots at both phone sizes.

#include <gtest/gtest.h>

#include "ContentServicesFake.h"
#include "HMRoqMediaDetailVC.h"
#include "HMRoqSearchVC.h"
#include "LocalMediaFixture.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "ZEVPushBtn.h"
#include "ZEVWebView.h"
#include "platform/core/Settings.h"
#include "platform/ui/Overlay.h"
#include "platform/web/WebView.h"

using hc::fakes::WebServicesFake;
using platform::ui::ToastTestApi;
using namespace localmedia;

namespace {

// Fixture for the tests below. present() overwrites the inherited window, root and nav, so a test
// may call it again, and the page from the latest call is the one to examine.
class VideoDetailTest : public LocalMediaTest {
 protected:
  // The page presented in its own stack over a root page, as the catalogue does.
  HMRoqMediaDetailVC* present(HMRoqMediaDetailVC* detail, const QString& profile = "375x667") {
    // The window, root and outer stack must be in place, with events processed, before root
    // presents anything. The page then gets a navigation controller of its own, and the clock
    // moves 50 ms past the presentation time so that callers see a settled screen.
    window = hc::test::shownWindow(profile);
    root = new platform::ui::ViewController;
    nav = new platform::ui::NavigationController(root);
    window->setRootViewController(nav);
    drv::processEvents();
    root->presentViewController(new platform::ui::NavigationController(detail), true);
    drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
    return detail;
  }
  // With an empty url the page has no address from the catalogue, and the test sets one on the web
  // view itself.
  static HMRoqMediaDetailVC* titled(const QString& url) {
    return new HMRoqMediaDetailVC(ZEVMediaModel::initWithDictionary(
        QJsonObject{{"videoName", "Catalogue title"}, {"episodeEpisodeUrl", url}}));
  }
  // The detail page's search screen, when it shows one.
  HMRoqSearchVC* searchScreen(HMRoqMediaDetailVC* detail) const {
    // The page's own navigation controller presents the search screen inside another stack, so the
    // lookup goes through both. qobject_cast passes null through, so the result is null when
    // nothing is presented and also when some other screen is on top.
    auto* stack = qobject_cast<platform::ui::NavigationController*>(
        detail->navigationController()->presentedViewController());
    return stack ? qobject_cast<HMRoqSearchVC*>(stack->topViewController()) : nullptr;
  }
};

}  // namespace

// One connected page is reused for all the cases, so each push must pick up the state and web view
// values as they are at the click.
TEST_F(VideoDetailTest, APushSendsThePagesPlayCommand) {
  connectTv(3);
  HMRoqMediaDetailVC* detail = present(titled(""));
  ZEVWebView* web = detail->m_zevWeb();
  ASSERT_TRUE(web);
  struct Case {
    const char* what;
    int deviceType;
    QString title;
    QString page;
    QString name, url, preUrl;
  };
  const Case cases[] = {
      {"untitled youku page", 3, "", "http://v.youku.com/v_show/id_1.html", "优酷视频",
       "http://v.youku.com/v_show/id_1.html", "http://v.youku.com/v_show/id_1.html"},
      {"a site already named a video site", 3, "", "http://v.qq.com/x/1.html", "腾讯视频",
       "http://v.qq.com/x/1.html", "http://v.qq.com/x/1.html"},
      {"share marker cut, device type 2", 2, "My Show",
       "https://127.0.0.1:9/p/1.html?ptag=content.example.com&from=share", "My Show", "null",
       "https://127.0.0.1:9/p/1.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state().setM_deviceType(c.deviceType);
    web->setM_url(c.page);
    web->setM_title(c.title);
    web->setM_resID(QString("42"));
    web->setM_curSegment(QString("3"));
    web->setM_source(QString("src"));
    // The count is taken before the click so that the wait ends on this case's command. Without
    // it, back() could return the previous case's command, or be called on an empty list.
    const size_t before = plays(fake).size();
    detail->pushBtnClick();
    ASSERT_TRUE(waitUntil([&] { return plays(fake).size() == before + 1; }));
    // The whole object is compared, so a missing or additional key fails too. The values 42, 3 and
    // src set above must come back as mediaID, childId and source, and flags travel as strings,
    // not booleans.
    const QJsonObject expected{{"url", c.url},
                               {"preUrl", c.preUrl},
                               {"mediaType", ZEVMessageCodec::getMediaType(22)},
                               {"extra", "1"},
                               {"name", c.name},
                               {"parseStatus", "0"},
                               {"phone", "true"},
                               {"mediaID", "42"},
                               {"childId", "3"},
                               {"isOnline", "1"},
                               {"content_providers", ZEVMessageCodec::getMediaProvider(0)},
                               {"source", "src"},
                               {"needHistory", "true"}};
    EXPECT_EQ(plays(fake).back(), expected);
    EXPECT_TRUE(ToastTestApi::visibleTexts().contains("已推送"));
  }

  // Busy, or a page that is no web page: nothing is sent; the second says so.
  const size_t before = plays(fake).size();
  // The busy flag is cleared again right after the click, so that the next refusal can only come
  // from the address.
  detail->pushBtn()->setM_isLoad(true);
  detail->pushBtnClick();
  detail->pushBtn()->setM_isLoad(false);
  EXPECT_FALSE(ToastTestApi::visibleTexts().contains(HMRoqMediaDetailVC::kNotPushable));
  web->setM_url("itms-apps://apps.example.com/app/id000000000");
  detail->pushBtnClick();
  // Let pending work run before counting, otherwise a command sent by mistake might not have
  // arrived yet.
  settle();
  EXPECT_EQ(plays(fake).size(), before);
  // It shows once the "已推送" before it has gone.
  bool said = false;
  // Looks every 100 ms for up to 6 seconds, checking before each step so that a message already on
  // screen counts.
  for (int i = 0; i < 60 && !said; ++i) {
    said = ToastTestApi::visibleTexts().contains(HMRoqMediaDetailVC::kNotPushable);
    drv::advance(100);
  }
  EXPECT_TRUE(said);
}

TEST_F(VideoDetailTest, WithoutATvThePushWaitsForTheSearchScreensConnection) {
  HMRoqMediaDetailVC* detail = present(titled(""));
  detail->m_zevWeb()->setM_url("http://v.youku.com/v_show/id_9.html");

  // Closed without connecting: nothing is pushed, even once a TV is connected later.
  detail->pushBtnClick();
  // The search screen slides in like any presented page, so it is looked up only after the
  // presentation time has passed.
  drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
  HMRoqSearchVC* search = searchScreen(detail);
  ASSERT_TRUE(search);
  search->onNavBackClicked();
  drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
  EXPECT_FALSE(searchScreen(detail));
  // Connecting now must not revive the push that was given up when the screen closed.
  connectTv(3);
  settle();
  EXPECT_TRUE(plays(fake).empty());

  // Connected through the screen: it dismisses and the push goes out.
  connect_.reset();
  // Back to the unconnected state, so that the next click takes the way through the search screen
  // again.
  state().setM_isConnected(false);
  detail->pushBtnClick();
  drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
  search = searchScreen(detail);
  ASSERT_TRUE(search);
  // The device points at the fake's host, so the connection started by the screen reaches the same
  // fake whose plays are counted.
  auto device = std::make_shared<ZEVDevModel>();
  device->setM_spName("Living room");
  device->setM_spIp(fake.host());
  device->setM_spType(3);
  device->setM_isNewDEService(true);
  search->startConnectWithDevice(device);
  // The order follows the flow: first the connection, then time for the screen to dismiss, then
  // the command. One play is expected in total, as the abandoned push added none.
  ASSERT_TRUE(waitUntil([] { return state().m_isConnected(); }));
  drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
  ASSERT_TRUE(waitUntil([&] { return plays(fake).size() == 1; }));
  // The name follows the youku address, not the "Catalogue title" the page was created with.
  EXPECT_EQ(plays(fake).back().value("name").toString(), "优酷视频");
  EXPECT_FALSE(searchScreen(detail));
}

TEST_F(VideoDetailTest, ThePushBarSlidesWithTheBrowsersReportAndShowsItsBusyState) {
  HMRoqMediaDetailVC* detail = present(titled(""));
  ZEVWebView* web = detail->m_zevWeb();
  ZEVPushBtn* bar = detail->pushBtn();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 375, 40));
  web->setM_isCanPush(true);
  drv::advance(HMRoqMediaDetailVC::kSlideInMs + 20);
  // The bar moves down from 0 to 64, and the web view gives up 40 at its top, the bar's height,
  // leaving 667 - 40 = 627.
  EXPECT_EQ(bar->geometry(), QRect(0, 64, 375, 40));
  EXPECT_EQ(web->geometry(), QRect(0, 40, 375, 667 - 40));
  web->setM_isShowPushLoading(true);
  drv::advance(300);
  EXPECT_TRUE(bar->m_isLoad());
  web->setM_isShowPushLoading(false);
  drv::advance(300);
  EXPECT_FALSE(bar->m_isLoad());
  web->setM_isCanPush(false);
  // Sliding out has its own duration; afterwards both views must be back at their starting
  // geometry.
  drv::advance(HMRoqMediaDetailVC::kSlideOutMs + 20);
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 375, 40));
  EXPECT_EQ(web->geometry(), QRect(0, 0, 375, 667));
  // The title follows the browser's.
  web->setM_title("Reported");
  EXPECT_EQ(detail->hmNavigation()->titleView()->text(), "Reported");
}

TEST_F(VideoDetailTest, SearchModeOpensTheSearchSiteWithTheWordsAsOneValue) {
  platform::core::Settings::shared().override("videoBrowser.videoSearchSite",
                                              "https://videosearch.example.com");
  // Each reserved character must be escaped to stay inside q: a bare & would start another
  // parameter, # would start the fragment and + could be read as a space. 猫 becomes its three
  // UTF-8 bytes, %E7%8C%AB.
  EXPECT_EQ(HMRoqMediaDetailVC::searchAddressFor("a&b=c #猫+"),
            "https://videosearch.example.com/m/y/video?q=a%26b%3Dc%20%23%E7%8C%AB%2B");
  // A loopback address replaces the site before the page is created, because presenting it opens
  // the search address.
  platform::core::Settings::shared().override("videoBrowser.videoSearchSite", "http://127.0.0.1:9");
  HMRoqMediaDetailVC* detail = present(HMRoqMediaDetailVC::initWithSearchText("猫"));
  EXPECT_EQ(detail->searchText(), std::optional<QString>("猫"));
  EXPECT_EQ(detail->hmNavigation()->titleView()->text(), "加载中...");
  EXPECT_EQ(detail->m_zevWeb()->m_url(), "http://127.0.0.1:9/m/y/video?q=%E7%8C%AB");
  EXPECT_TRUE(detail->m_zevWeb()->isVisible());

  // Empty search text opens no address at all, so the web view stays hidden and the title is empty
  // instead of "加载中...".
  HMRoqMediaDetailVC* empty = present(HMRoqMediaDetailVC::initWithSearchText(""));
  EXPECT_EQ(empty->m_zevWeb()->m_url(), "");
  EXPECT_FALSE(empty->m_zevWeb()->isVisible());
  EXPECT_EQ(empty->hmNavigation()->titleView()->text(), "");
}

TEST_F(VideoDetailTest, ScreenshotsWithThePushBar) {
  connectTv(3);
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    // The web fake lives for one pass of the loop, so each screen size starts with its own server
    // and page.
    WebServicesFake web;
    web.useForAllServers();
    hc::fakes::serveCatalogue(web,
                              platform::core::Settings::shared().string("keys.contentServiceId"));
    hc::fakes::serveVideoPages(web, "content.example.com");
    HMRoqMediaDetailVC* detail = present(titled(web.baseUrl() + "/pages/video.html"), profile);
    // Here the test does not set the flag itself: it waits for the loaded page to be reported as
    // pushable, then lets the bar finish sliding before the picture is taken.
    ASSERT_TRUE(waitUntil([&] { return detail->m_zevWeb()->m_isCanPush(); }));
    drv::advance(HMRoqMediaDetailVC::kSlideInMs + 20);
    ASSERT_TRUE(waitUntil([&] { return !detail->m_zevWeb()->m_uiWebView()->isLoading(); }));
    drv::advance(2100);  // the "已推送" toasts of earlier steps, if any, are gone
    EXPECT_EQ(detail->pushBtn()->y(), 64);
    QWidget* top = detail->view()->window();
    // The strip starts at 104, which is the bar's 64 plus its height of 40, so the wait is for the
    // page's content and not for the bar.
    EXPECT_TRUE(hc::test::waitUntilPainted(top, QRect(0, 104, top->width(), 200)));
    drv::screenshot("video_detail_" + profile);
    // The window goes before the web fake, which is destroyed at the end of the pass, so the page
    // does not outlive its server.
    window.reset();
  }
}
