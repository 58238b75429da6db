// The TV-assistant home and a category page as a user meets them: opened through the
// page registry in a navigation stack, against the web-services fake on loopback, on the
// virtual clock; the home's list cache and default; screenshots at both phone sizes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "ContentServicesFake.h"
#include "HMFile.h"
#include "HMPageRegistry.h"
#include "HMRoqHomeBanner.h"
#include "HMRoqHomeHandler.h"
#include "HMRoqHomeListView.h"
#include "HMRoqHomeVC.h"
#include "HMRoqMediaDetailVC.h"
#include "HMRoqMediaVC.h"
#include "HMRoqPages.h"
#include "HMRoqRButton.h"
#include "HMRoqSearchDB.h"
#include "HMSevAdView.h"
#include "TestSupport.h"
#include "TvFake.h"
#include "ZEVCurState.h"
#include "ZEVMediaCollectionCell.h"
#include "ZEVTVRqRemoteViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Navigation.h"

namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using hc::test::waitUntil;
using platform::net::Reachability;
using platform::ui::ToastTestApi;

namespace {

const QString kSuffix = "points.example.test";
const QString kCatalogueScreensClientId = "client-test";

QJsonObject entry(int type, const QString& id, const QString& name, const QString& pic = "pic") {
  return QJsonObject{
      {"media_type", type}, {"pic_url", pic}, {"category_id", id}, {"category_name", name}};
}

const QJsonArray kServerList{entry(1, "4", "电影", "roq_home_film"),
                             entry(1, "10065", "综艺", "http://127.0.0.1:9/none.png"),
                             entry(2, "0", "本地", "roq_home_local"),
                             entry(1, "5", "电视剧", "roq_home_drama")};

struct Screens {
  explicit Screens(const QString& profile = "375x667", bool wifi = false)
      : window(hc::test::shownWindow(profile)) {
    fake.useForAllServers();
    hc::fakes::serveCatalogue(fake, kCatalogueScreensClientId);
    hc::fakes::serveRoqHome(fake, kSuffix, kServerList);
    Reachability::shared().simulate(wifi ? Reachability::Status::ViaWiFi
                                         : Reachability::Status::ViaWWAN);
    root = new platform::ui::ViewController;
    nav = new platform::ui::NavigationController(root);
    window->setRootViewController(nav);
    HMRoqPages::registerPages();
    drv::processEvents();
  }
  template <typename T = platform::ui::ViewController>
  T* top() const {
    return qobject_cast<T*>(nav->topViewController());
  }
  // Opens a registered page as the action table does, and lets the push end.
  platform::ui::ViewController* open(const QString& className) {
    platform::ui::ViewController* page =
        HMPageRegistry::sharedInstance().pageWithClassName(className);
    if (!page) return nullptr;
    nav->pushViewController(page, true);
    drv::advance(platform::ui::NavigationController::kPushDurationMs + 50);
    return page;
  }
  HMRoqHomeListView* list(HMRoqHomeVC* home) const {
    return home->view()->findChild<HMRoqHomeListView*>();
  }
  WebServicesFake fake;
  std::unique_ptr<platform::ui::Window> window;
  platform::ui::ViewController* root;
  platform::ui::NavigationController* nav;
};

// Counts the posts of one notification while it lives.
struct Counter {
  explicit Counter(const QString& name)
      : observation(platform::core::NotificationCenter::defaultCenter().observe(
            name, [this](const auto&) { ++count; })) {}
  int count = 0;
  platform::core::Observation observation;
};

}  // namespace

TEST(HMRoqHomeHandler, RepliesFillTheCacheAndReadsFallBackToTheDefault) {
  WebServicesFake fake;
  fake.useForAllServers();
  const QList<HMRoqHomeCategoryModel> defaults = HMRoqHomeHandler::getLocalDatas();
  ASSERT_GE(defaults.size(), 2);
  EXPECT_EQ(HMRoqHomeHandler::getCategoryDatas().size(), defaults.size());  // first launch

  struct Case {
    const char* what;
    FakeAnswer answer;
    bool success;
    int records;  // read afterwards; -1: the default list
  };
  const QJsonArray withHole{entry(1, "4", "电影"),
                            QJsonObject{{"media_type", 1}, {"pic_url", "p"}, {"category_id", "9"}},
                            entry(2, "0", "本地")};
  const Case cases[] = {
      {"two records", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", withHole}}), true, 2},
      {"code 1 keeps the cache", FakeAnswer::json(QJsonObject{{"code", 1}, {"data", QJsonArray{}}}),
       false, 2},
      {"no code", FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}}), false, 2},
      {"data not an array", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", "x"}}), false, 2},
      {"transport failure", FakeAnswer::dropped(), false, 2},
      {"an empty array is stored; the default shows",
       FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}), true, -1},
  };
  for (const Case& c : cases) {
    fake.on("/filmvideo/program/list", c.answer);
    std::optional<bool> result;
    bool hadError = false;
    HMRoqHomeHandler::roqRequestListdataWithBlock([&](bool ok, const auto& error) {
      result = ok;
      hadError = error.has_value();
    });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); })) << c.what;
    EXPECT_EQ(*result, c.success) << c.what;
    EXPECT_EQ(hadError, QString(c.what) == "transport failure") << c.what;
    const auto read = HMRoqHomeHandler::getCategoryDatas();
    if (c.records < 0) {
      EXPECT_EQ(read.size(), defaults.size()) << c.what;
    } else {
      ASSERT_EQ(read.size(), c.records) << c.what;
      // The record without a name is left out; the others keep their order.
      EXPECT_EQ(read[0].category_name(), "电影") << c.what;
      EXPECT_EQ(read[1].media_type(), 2) << c.what;
    }
  }
  // The cache file is the list as it came, compact, in Documents/roq_category.
  const auto cached = HMFile::sharedInstance().readCacheMessageDirectory_fileName(
      "roq_category", "roq_category.json");
  ASSERT_TRUE(cached);
  EXPECT_EQ(*cached, "[]");
}

TEST(HMRoqHomeHandler, TheQueryIsSignedThenRepeatedUnsigned) {
  WebServicesFake fake;
  fake.useForAllServers();
  hc::fakes::serveRoqHome(fake, kSuffix, kServerList);
  std::optional<bool> result;
  HMRoqHomeHandler::roqRequestListdataWithBlock([&](bool ok, const auto&) { result = ok; });
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);  // the fake checks the signature and the unsigned copy
  const auto r = fake.last("/filmvideo/program/list");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->queryKeys().count("uid"), 2);
  EXPECT_EQ(HMRoqHomeHandler::getCategoryDatas().size(), 4);
}

TEST(HMRoqHomeVC, ListsTheCategoriesAndOpensWhatEachNames) {
  Screens s("320x568");
  auto* localMedia = new int(0);
  HMPageRegistry::sharedInstance().registerPage("HMLocalMediaMainVC", [localMedia] {
    ++*localMedia;
    return new platform::ui::ViewController;
  });
  auto* home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
  ASSERT_TRUE(home);
  EXPECT_EQ(home->labNavTitle()->text(), "影视互动");
  // The server's list arrives and the table reads it again.
  ASSERT_TRUE(s.fake.waitForCount("/filmvideo/program/list", 1));
  ASSERT_TRUE(waitUntil([&] { return home->datas().size() == 4; }));
  drv::processEvents();
  HMRoqHomeListView* list = s.list(home);
  ASSERT_TRUE(list);
  // Four records at 320 wide: 3 × 5 + 4 × 77.5.
  EXPECT_DOUBLE_EQ(HMRoqHomeListView::getRoqHomeListViewHeightWith(home->datas()), 325);
  EXPECT_EQ(list->height(), 325);
  const auto buttons = list->buttons();
  ASSERT_EQ(buttons.size(), 4);
  EXPECT_EQ(buttons[0]->width(), 310);
  // "10065" shows its placeholder until its picture loads (it never does here).
  EXPECT_EQ(buttons[1]->image().name(), "roq_home_entertainment");
  drv::screenshot("tv_catalogue_home_320x568");

  // Type 2: the local media page.
  ASSERT_TRUE(drv::tap(buttons[2]));
  drv::advance(400);
  EXPECT_EQ(*localMedia, 1);
  s.nav->popViewControllerAnimated(false);
  drv::advance(400);
  // Type 1: the category page with the record's id and name.
  ASSERT_TRUE(drv::tap(s.list(home)->buttons()[0]));
  drv::advance(400);
  auto* page = s.top<HMRoqMediaVC>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->model().m_mediaCategoryId(), "4");
  EXPECT_EQ(page->model().m_mediaCategoryName(), "电影");
  s.nav->popViewControllerAnimated(false);
  drv::advance(400);
  // Type 1 without an id, and another type: nothing.
  const qsizetype depth = s.nav->viewControllers().size();
  HMRoqHomeCategoryModel noId;
  noId.setMedia_type(1);
  noId.setCategory_name("x");
  home->handlerMediaListClickedWith(noId);
  HMRoqHomeCategoryModel other;
  other.setMedia_type(3);
  other.setCategory_id("1");
  other.setCategory_name("y");
  home->handlerMediaListClickedWith(other);
  drv::advance(400);
  EXPECT_EQ(s.nav->viewControllers().size(), depth);
  delete localMedia;
}

TEST(HMRoqHomeVC, ConnectionToastsAndOneAutomaticConnectionPerRun) {
  Screens s;
  Counter cancels("NOTIFICATION_CANCEL_CONNECT");
  auto* home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
  ASSERT_TRUE(home);
  // No Wi-Fi at the automatic connection: "disconnected" half a second later.
  EXPECT_EQ(cancels.count, 1);
  EXPECT_FALSE(ToastTestApi::visibleTexts().contains("设备已断开连接"));
  drv::advance(500);
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("设备已断开连接"));
  ToastTestApi::runOut();  // the next toast would wait its turn
  // Every change while shown makes a toast and refreshes the TV button.
  ZEVCurState::sharedManager().setM_isConnected(true);
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("设备已连接"));
  EXPECT_EQ(home->rightBtn()->title(), "操控板");
  ToastTestApi::runOut();
  ZEVCurState::sharedManager().setM_isConnected(true);
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("设备已连接"));
  ToastTestApi::runOut();
  // A second home in the same run starts no automatic connection; while it covers the
  // first, only it makes toasts.
  auto* second = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
  ASSERT_TRUE(second);
  drv::advance(600);
  EXPECT_EQ(cancels.count, 1);
  ZEVCurState::sharedManager().setM_isConnected(false);
  EXPECT_EQ(ToastTestApi::visibleTexts().count("设备已断开连接"), 1);
  EXPECT_EQ(second->rightBtn()->title(), "未连接");
}

// The remembered TV at 127.0.0.2 goes away and comes back, with the home shown once or
// twice (the first home gone with its page on back).
class HMRoqHomeTvAway : public ::testing::TestWithParam<int> {
 protected:
  // The TV answers nothing (keep-alive, search, connect), or everything again.
  void answer(bool on) {
    tv.setAnswerAlive(on);
    tv.setAnswerSearch(on);
    tv.setConnectAnswer(on ? hc::test::TvFake::ConnectAnswer::Accept
                           : hc::test::TvFake::ConnectAnswer::Silent);
  }
  hc::test::TvFake tv{hc::test::TvFake::Dialect::New, "127.0.0.2"};
};

// However often the home was shown, the link's time-out closes the remote and the home's
// button says 未连接; the automatic reconnect finds the TV when it answers again, and
// the button and a toast say so.
TEST_P(HMRoqHomeTvAway, TheHomeFollowsTheLinkAndTheTvIsFoundAgain) {
  const int shown = GetParam();
  Screens s("375x667", /*wifi=*/true);
  platform::net::NetworkFacts::shared().simulate(
      {platform::net::Ipv4Entry{"127.0.0.1", "255.0.0.0"}, QString("HomeNet")});
  tv.setDeviceInfo({{"name", "Living room"}, {"deviceType", "AndroidTV"}});
  tv.answerDeviceQueries("AndroidTV");
  ASSERT_TRUE(hc::test::TvFake::startGroup({&tv}));
  HMRoqSearchDB::sharedInstance().db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.2", 3,
                                                                  true);
  ZEVCurState& state = ZEVCurState::sharedManager();

  // Shown, it connects by itself; shown again after back, the second home has the link.
  QPointer<HMRoqHomeVC> home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
  ASSERT_TRUE(home);
  ASSERT_TRUE(waitUntil([&] { return state.m_isConnected(); }));
  for (int i = 1; i < shown; ++i) {
    QPointer<HMRoqHomeVC> earlier = home;
    s.nav->popViewControllerAnimated(true);
    drv::advance(platform::ui::NavigationController::kPushDurationMs + 50);
    ASSERT_TRUE(waitUntil([&] { return earlier.isNull(); }));
    home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
    ASSERT_TRUE(home);
  }
  EXPECT_EQ(home->rightBtn()->title(), "操控板");
  ASSERT_TRUE(drv::tap(home->rightBtn()));
  drv::advance(1000);
  ASSERT_TRUE(s.top<ZEVTVRqRemoteViewController>());
  ToastTestApi::runOut();

  // The TV goes away: about 11 s after its last keep-alive answer the link ends once,
  // the remote closes and the home says 未连接.
  answer(false);
  std::vector<bool> states;
  platform::core::Observation watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_CONNECTSTATECHANGE",
      [&](const auto&) { states.push_back(state.m_isConnected()); });
  for (int i = 0; i < 15 && state.m_isConnected(); ++i) drv::advance(1000);
  EXPECT_FALSE(state.m_isConnected());
  EXPECT_EQ(states, std::vector<bool>{false});
  drv::advance(1000);
  ASSERT_TRUE(home) << "the home went with the link";
  EXPECT_EQ(s.top(), home.data());
  EXPECT_EQ(home->rightBtn()->title(), "未连接");

  // It answers again: the reconnect's search (started at the time-out) finds it at its
  // next pass.
  answer(true);
  drv::advance(2000);
  ASSERT_TRUE(waitUntil([&] { return state.m_isConnected(); }));
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
  EXPECT_EQ(home->rightBtn()->title(), "操控板");
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("设备已连接"));
  ASSERT_TRUE(drv::tap(home->rightBtn()));
  drv::advance(1000);
  EXPECT_TRUE(s.top<ZEVTVRqRemoteViewController>());
}

INSTANTIATE_TEST_SUITE_P(ShownOnceOrTwice, HMRoqHomeTvAway, ::testing::Values(1, 2));

TEST(HMRoqHomeVC, WithoutNetworkItToastsAndAsksNothing) {
  Screens s;
  Reachability::shared().simulate(Reachability::Status::NotReachable);
  auto* home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
  ASSERT_TRUE(home);
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(
      ACLanguageUtil::sharedInstance().localizedStringForKey("TOAST_NETWORK_CANNOT_WORK")));
  drv::advance(1000);
  EXPECT_EQ(s.fake.count("/filmvideo/program/list"), 0);
  // The default list shows.
  EXPECT_EQ(home->datas().size(), HMRoqHomeHandler::getLocalDatas().size());
  // Not a registered name: nothing.
  EXPECT_FALSE(HMPageRegistry::sharedInstance().pageWithClassName("QWidget"));
  EXPECT_FALSE(HMPageRegistry::sharedInstance().pageForAction(101, {{"categoryId", "4"}}));
}

TEST(HMRoqMediaVC, LoadsTheCategoryPagesThroughTheContentService) {
  Screens s;
  platform::ui::ViewController* page = HMPageRegistry::sharedInstance().pageForAction(
      101, {{"categoryId", "4"}, {"categoryName", "电影"}});
  ASSERT_TRUE(page);
  s.nav->pushViewController(page, true);
  drv::advance(400);
  auto* vc = qobject_cast<HMRoqMediaVC*>(page);
  ASSERT_TRUE(vc);
  EXPECT_EQ(vc->labNavTitle()->text(), "电影");
  ASSERT_TRUE(waitUntil([&] { return vc->mediaView()->subCateNameArr().size() == 3; }));
  EXPECT_FALSE(platform::ui::Toast::activityFor(vc->mediaView()));
  // The chain loads "全部", "大陆" and "美国", one after another.
  ASSERT_TRUE(waitUntil([&] { return vc->mediaView()->mediaAllSourceDic().size() == 3; }));
  drv::processEvents();
  ZEVMediaCollectionView* grid = vc->mediaView()->gridAt(0);
  ASSERT_TRUE(grid);
  ASSERT_FALSE(grid->models().isEmpty());
  EXPECT_EQ(grid->models().first().m_mediaName(), "电影 p1");
  drv::screenshot("tv_catalogue_category_375x667");
  // A tap on a poster presents the detail page in its own stack.
  auto* cell = grid->girdView()->cellForItemAtIndexPath(platform::ui::IndexPath::forItem(0, 0));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(drv::tap(cell));
  drv::advance(400);
  auto* presented =
      qobject_cast<platform::ui::NavigationController*>(s.nav->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_TRUE(qobject_cast<HMRoqMediaDetailVC*>(presented->topViewController()));
}

TEST(HMRoqMediaVC, AnEmptyCategoryIdStopsTheIndicator) {
  Screens s;
  ZEVMediaCategoryModel model;
  model.setM_mediaCategoryName("空");
  auto* vc = new HMRoqMediaVC(model);
  s.nav->pushViewController(vc, true);
  drv::advance(400);
  ASSERT_TRUE(waitUntil([&] { return !platform::ui::Toast::activityFor(vc->mediaView()); }));
  EXPECT_TRUE(vc->mediaView()->subCateNameArr().isEmpty());
}

TEST(CatalogueScreens, Screenshots) {
  for (const QString profile : {"375x667", "320x568"}) {
    Screens s(profile);
    auto* home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitUntil([&] { return home->datas().size() == 4; }));
    drv::advance(2600);
    drv::screenshot("tv_catalogue_home_" + profile);

    auto* page = HMPageRegistry::sharedInstance().pageForAction(
        101, {{"categoryId", "4"}, {"categoryName", "电影"}});
    s.nav->pushViewController(page, true);
    drv::advance(400);
    auto* vc = qobject_cast<HMRoqMediaVC*>(page);
    ASSERT_TRUE(waitUntil([&] { return vc->mediaView()->mediaAllSourceDic().size() == 3; }));
    drv::advance(100);
    drv::screenshot("tv_catalogue_category_" + profile);

    ASSERT_TRUE(drv::tap(vc->mediaView()->filterButton()));
    drv::advance(400);
    drv::screenshot("tv_catalogue_filter_" + profile);
    vc->mediaView()->tapGesture();
    drv::advance(400);

    // An empty page: the catalogue answers no videos.
    s.fake.on("/c/getVideoListByFilterId",
              FakeAnswer::json(QJsonObject{{"result", 1}, {"data", QJsonArray{}}}));
    vc->mediaView()->gridAt(0)->ZEVMediaCollectionRefreshData();
    ASSERT_TRUE(waitUntil([&] { return vc->mediaView()->gridAt(0)->errorImgView()->isVisible(); }));
    drv::advance(2000);
    drv::screenshot("tv_catalogue_empty_" + profile);
  }
}

// The home's top banner shows what the shell's provider gives (the ad list's catalogue
// banners); without items the row has no height.
TEST(HMRoqHomeVC, TheTopBannerShowsTheProvidersItems) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    Screens s(profile);
    QImage picture(640, 320, QImage::Format_RGB32);
    picture.fill(QColor(30, 110, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    s.fake.on("/ad/tv-1.png", FakeAnswer::text(png, 200, "image/png"));
    const QString url = s.fake.baseUrl() + "/ad/tv-1.png";
    int asked = 0;
    HMRoqBannerSource::shared().setProvider([&] {
      ++asked;
      return QList<QJsonObject>{
          QJsonObject{{"type", "pic"}, {"url", url}, {"clickable", 1}, {"size", "320*640"},
                      {"action", QJsonObject{{"target", 4}, {"args", QJsonObject()}}}},
          QJsonObject{{"type", "pic"}, {"url", url}, {"clickable", 1}, {"size", "320*640"}}};
    });
    auto* home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitUntil([&] { return home->datas().size() == 4; }));
    auto* banner = home->view()->findChild<HMSevAdView*>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->height(), s.window->rootWidget()->width() / 2);
    ASSERT_TRUE(waitUntil([&] { return s.fake.count("/ad/tv-1.png") > 0; }));
    drv::advance(600);
    ASSERT_TRUE(waitUntil([&] {
      drv::processEvents();
      const QImage shot = banner->grab().toImage();
      return shot.pixelColor(10, 10) == QColor(30, 110, 200);
    }));
    drv::screenshot("tv_home_banner_" + profile);
    EXPECT_EQ(asked, 1) << "read once, when the list first needs it";
  }
  Screens s;
  HMRoqBannerSource::shared().setProvider({});
  auto* home = qobject_cast<HMRoqHomeVC*>(s.open("HMRoqHomeVC"));
  ASSERT_TRUE(home);
  EXPECT_FALSE(home->view()->findChild<HMSevAdView*>());
}
