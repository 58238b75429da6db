// The store map screens against the web-services fake with a scripted location source,
// geocoder and route search, on the virtual clock: the store detail with its walking
// route, follow key, call and share; the full-screen route; the detail's views; the place
// picker. Screenshots at both phone sizes.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "ACLanguageUtil.h"
#include "HMCallPrompt.h"
#include "HMLocalView.h"
#include "HMPlugInShare.h"
#include "HMStoreDetailBannerView.h"
#include "HMStoreDetailVC.h"
#include "HMStoreInfoVC.h"
#include "HMStoreLocalVC.h"
#include "HMStoreLocationCheck.h"
#include "HMStoreMapVC.h"
#include "MallTestSupport.h"
#include "RouteAnnotation.h"
#include "ScriptedLocation.h"
#include "platform/ui/Navigation.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
using namespace malltest;
using platform::kits::GeoPosition;
using platform::kits::LocationSource;
using platform::kits::MapPoint;
using platform::kits::ReverseGeocoder;
using platform::kits::ReverseGeocodeResult;
using platform::kits::RouteSearch;
using platform::kits::RouteStep;
using platform::kits::WalkingRouteLine;
using platform::kits::WalkingRouteResult;

namespace {

QString storeMapText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

const GeoPosition kStore{22.53, 113.93};
const GeoPosition kUser{22.5405, 113.9255};
const QString kStoreMapDetail = "/v1/shopinfo/detail";
const QString kFollow = "/v1/shop-follow/follow";
const QString kIsFollow = "/v1/shop-follow/isfollow";
const QString kReport = "/v1/point/actionrpt";

using hc::test::ScriptedLocation;

class StoreMapScriptedGeocoder : public ReverseGeocoder {
 public:
  bool reverseGeocode(const GeoPosition& at) override {
    asked << at;
    ReverseGeocodeResult r;
    r.location = locatedAt ? *locatedAt : at;
    r.address = QStringLiteral("广东省深圳市南山区科技园%1号").arg(asked.size());
    deliverLater(r);
    return true;
  }
  QList<GeoPosition> asked;
  std::optional<GeoPosition> locatedAt;
};

// What the route search answers next.
struct RouteScript {
  bool send = true;
  WalkingRouteResult result;
  int error = 0;
  int searches = 0;
};

class ScriptedRoutes : public RouteSearch {
 public:
  explicit ScriptedRoutes(std::shared_ptr<RouteScript> s) : script(std::move(s)) {}
  bool walkingSearch(const GeoPosition&, const GeoPosition&) override {
    ++script->searches;
    if (!script->send) return false;
    deliverLater(script->result, script->error);
    return true;
  }
  std::shared_ptr<RouteScript> script;
};

struct StoreMapKits {
  QList<ScriptedLocation*> locations;
  QList<StoreMapScriptedGeocoder*> geocoders;
  bool enabled = true;
  LocationSource::AuthorizationStatus status = LocationSource::kAuthorizedWhenInUse;
  std::optional<GeoPosition> locatedAt;
  std::shared_ptr<RouteScript> routes = std::make_shared<RouteScript>();
};

// A walking route of `directions.size()` steps from the user to the store, each step
// with `pointsPerStep` points.
WalkingRouteResult route(const QList<int>& directions, int pointsPerStep = 3) {
  WalkingRouteLine line{kUser, kStore, {}};
  const int n = int(directions.size());
  for (int i = 0; i < n; ++i) {
    RouteStep s;
    const double t0 = double(i) / n, t1 = double(i + 1) / n;
    const auto at = [&](double t) {
      return GeoPosition{kUser.latitude + (kStore.latitude - kUser.latitude) * t,
                         kUser.longitude + (kStore.longitude - kUser.longitude) * t};
    };
    s.entrance = at(t0);
    s.entraceInstruction = QStringLiteral("第%1段").arg(i + 1);
    s.direction = directions[i];
    for (int k = 0; k < pointsPerStep; ++k) {
      s.points << platform::kits::mapPointForCoordinate(
          at(t0 + (t1 - t0) * k / std::max(1, pointsPerStep - 1)));
    }
    line.steps << s;
  }
  return WalkingRouteResult{{line}};
}

QList<std::shared_ptr<RouteAnnotation>> marks(MapView* map) {
  QList<std::shared_ptr<RouteAnnotation>> out;
  for (const auto& a : map->annotations()) {
    if (auto r = std::dynamic_pointer_cast<RouteAnnotation>(a)) out << r;
  }
  return out;
}
QList<int> types(MapView* map) {
  QList<int> out;
  for (const auto& m : marks(map)) out << m->type;
  std::sort(out.begin(), out.end());
  return out;
}

QJsonObject detailAnswer(const QString& tel = "0755-8888 1234") {
  return QJsonObject{{"code", 0},
                     {"shop_info", QJsonObject{{"shop_code", "S1"},
                                               {"shop_name", "家伴体验店（科技园店）"},
                                               {"address", "深圳市南山区科技园南区 8 号"},
                                               {"contact_tel", tel},
                                               {"lat", kStore.latitude},
                                               {"lng", kStore.longitude},
                                               {"pics", QJsonArray()}}}};
}

class StoreScreens : public ::testing::Test {
 protected:
  void SetUp() override { open("375x667"); }
  void TearDown() override { uninstall(); }
  void uninstall() {
    LocationSource::setFactory({});
    ReverseGeocoder::setFactory({});
    RouteSearch::setFactory({});
  }

  void open(const QString& profile) {
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    shell = std::make_unique<Shell>(profile);
    shell->stackOverHome();
    auto k = kits;
    LocationSource::setFactory([k] {
      auto s = std::make_unique<ScriptedLocation>();
      s->enabled = k->enabled;
      s->status = k->status;
      k->locations << s.get();
      return s;
    });
    ReverseGeocoder::setFactory([k] {
      auto g = std::make_unique<StoreMapScriptedGeocoder>();
      g->locatedAt = k->locatedAt;
      k->geocoders << g.get();
      return g;
    });
    RouteSearch::setFactory([k] { return std::make_unique<ScriptedRoutes>(k->routes); });
    services.fake.on(kStoreMapDetail, FakeAnswer::json(detailAnswer()));
    services.fake.on(kIsFollow, FakeAnswer::json(QJsonObject{{"code", 0}, {"is_friend", 0}}));
    services.fake.on(kFollow, FakeAnswer::json(QJsonObject{{"code", 0}}));
    services.fake.on(kReport, FakeAnswer::json(QJsonObject{{"code", 0}}));
  }

  // Presents `vc` in a stack of its own over the home page.
  void present(ViewController* vc) {
    shell->top()->presentViewController(new NavigationController(vc), true);
    drv::advance(ViewController::kPresentDurationMs + 50);
  }

  HMStoreDetailVC* openDetail() {
    detail = new HMStoreDetailVC("S1", kUser);
    present(detail);
    EXPECT_TRUE(waitFor([&] { return !detail->infoView()->labelTitle()->text().isEmpty(); }));
    drv::processEvents();
    return detail;
  }

  Services services;
  std::unique_ptr<Shell> shell;
  std::shared_ptr<StoreMapKits> kits = std::make_shared<StoreMapKits>();
  QPointer<HMStoreDetailVC> detail;
};

}  // namespace

TEST_F(StoreScreens, DetailDrawsTheWalkingRouteFittedWithTurnedStepMarks) {
  struct Case {
    QList<int> directions;
    QList<int> types;  // sorted
  };
  for (const Case& c : {Case{{3}, {0, 1, 4}}, Case{{0, 3, 6}, {0, 1, 4, 4, 4}}}) {
    kits->routes->result = route(c.directions);
    openDetail();
    MapView* map = detail->mapView();
    EXPECT_EQ(types(map), c.types);
    // One line over the points of every step, the map fitted to it with room for the
    // marks at its ends and zoomed out 0.3: every mark shows whole.
    ASSERT_EQ(map->overlays().size(), 1);
    const auto line = map->overlays().first();  // overlays() answers a copy of the list
    EXPECT_EQ(line->pointCount(), 3 * c.directions.size());
    const double zoom = map->zoomLevel();
    const auto box = platform::kits::boundingRect(line->points());
    for (const MapPoint& corner :
         {box.origin, MapPoint{box.origin.x + box.width, box.origin.y + box.height}}) {
      const QPointF p = map->pointForMapPoint(corner);
      EXPECT_TRUE(QRectF(map->rect()).adjusted(-1, -1, 1, 1).contains(p));
    }
    for (const auto& m : marks(map)) {
      EXPECT_TRUE(map->rect().contains(map->viewForAnnotation(m)->geometry())) << m->type;
    }
    map->setVisibleMapRect(box);
    EXPECT_LE(zoom, map->zoomLevel() - 0.3 + 1e-9);

    // A direction of 3 turns the step's icon by 90°: its arrow points east.
    for (const auto& m : marks(map)) {
      if (m->type != RouteAnnotation::kRouteNode || m->degree != 90) continue;
      const QImage icon = map->viewForAnnotation(m)->image().pixmap(QSizeF(), 2).toImage();
      ASSERT_EQ(icon.size(), QSize(40, 40));
      EXPECT_GT(icon.pixelColor(28, 20).red(), 200);  // the arrow's white, east of centre
      EXPECT_LT(icon.pixelColor(20, 10).red(), 100);  // no arrow to the north
    }
    const auto all = marks(map);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const auto& m) { return m->degree == 90; }));
    detail->onBackClicked();
    drv::advance(ViewController::kPresentDurationMs + 50);
  }
}

TEST_F(StoreScreens, DetailRouteFailuresDrawNothingAndClearWhatWasThere) {
  kits->routes->result = route({1, 2});
  openDetail();
  MapView* map = detail->mapView();
  ASSERT_EQ(types(map).size(), 4);

  // An error clears marks and lines; so does a success without routes.
  for (const auto& [result, error] :
       {std::pair{route({1}), 3}, std::pair{WalkingRouteResult{}, 0}}) {
    kits->routes->result = route({1, 2});
    kits->routes->error = 0;
    detail->onWalkSearch();
    drv::processEvents();
    ASSERT_EQ(types(map).size(), 4);
    kits->routes->result = result;
    kits->routes->error = error;
    detail->onWalkSearch();
    drv::processEvents();
    EXPECT_TRUE(map->annotations().isEmpty());
    EXPECT_TRUE(map->overlays().isEmpty());
  }

  // A search that cannot be sent says so.
  kits->routes->send = false;
  detail->onWalkSearch();
  EXPECT_TRUE(toasts().contains("路线检索失败"));
}

TEST_F(StoreScreens, FollowKeyWaitsForItsAnswerAndReportsFollowingOnce) {
  kits->routes->result = route({1});
  openDetail();
  Button* key = detail->btnAttention();
  EXPECT_EQ(key->title(), storeMapText("STORE_DETAIL_ATTENTION_OK"));

  // Two quick taps send one request; the state becomes what was sent.
  services.fake.on(kFollow, FakeAnswer::json(QJsonObject{{"code", 0}}).after(500));
  drv::tap(key);
  EXPECT_TRUE(detail->isFollowRequestRunning());
  EXPECT_FALSE(key->isEnabled());
  detail->onAttentionClicked();                         // a second tap that got through
  ASSERT_TRUE(services.fake.waitForCount(kFollow, 1));  // the hold starts on arrival
  drv::advance(600);
  ASSERT_TRUE(waitFor([&] { return !detail->isFollowRequestRunning(); }));
  EXPECT_EQ(services.fake.requests(kFollow).size(), 1);
  EXPECT_EQ(services.fake.last(kFollow)->query("action"), "follow");
  EXPECT_TRUE(detail->isAttention());
  EXPECT_EQ(key->title(), storeMapText("STORE_DETAIL_ATTENTION_CANCEL"));
  ASSERT_TRUE(waitFor([&] { return services.fake.requests(kReport).size() == 1; }));
  EXPECT_TRUE(services.fake.last(kReport)->body.contains("25"));

  // Unfollowing: the title goes back, nothing is reported; a refusal changes nothing.
  services.fake.on(kFollow, FakeAnswer::json(QJsonObject{{"code", 0}}));
  drv::advance(1000);  // apart from the last tap
  drv::tap(key);
  ASSERT_TRUE(waitFor([&] { return !detail->isFollowRequestRunning() && !detail->isAttention(); }));
  EXPECT_EQ(services.fake.last(kFollow)->query("action"), "cancel");
  EXPECT_EQ(key->title(), storeMapText("STORE_DETAIL_ATTENTION_OK"));
  services.fake.on(kFollow, FakeAnswer::json(QJsonObject{{"code", 9}}));
  drv::advance(1000);
  drv::tap(key);
  ASSERT_TRUE(waitFor([&] { return !detail->isFollowRequestRunning(); }));
  EXPECT_FALSE(detail->isAttention());
  EXPECT_TRUE(key->isEnabled());
  drv::advance(1000);
  drv::processEvents();
  EXPECT_EQ(services.fake.requests(kReport).size(), 1);
}

// A follow the shop server accepts after the detail was closed still earns its points.
TEST_F(StoreScreens, AFollowAcceptedAfterTheDetailClosedStillReportsIt) {
  kits->routes->result = route({1});
  openDetail();
  QPointer<HMStoreDetailVC> page = detail;
  services.fake.on(kFollow, FakeAnswer::json(QJsonObject{{"code", 0}}).after(1000));
  drv::tap(detail->btnAttention());
  ASSERT_TRUE(services.fake.waitForCount(kFollow, 1));
  detail->onBackClicked();
  drv::advance(ViewController::kPresentDurationMs + 50);
  ASSERT_TRUE(waitFor([&] { return !page; }));
  drv::advance(1000);
  ASSERT_TRUE(waitFor([&] { return services.fake.requests(kReport).size() == 1; }));
  EXPECT_TRUE(services.fake.last(kReport)->body.contains("25"));
}

// The follow state asked when the detail appears may answer after a follow tap was
// sent: "not followed" then tells the state before the tap, and the key keeps what the
// follow made of it, whichever of the two answers comes first. A state asked after the
// follow (the detail appearing again) applies.
TEST_F(StoreScreens, AFollowStateAskedBeforeAFollowTapDoesNotUndoIt) {
  kits->routes->result = route({1});
  struct Order {
    const char* name;
    qint64 followAfterMs;  // the state answers after 1000 ms
  };
  for (const Order o :
       {Order{"the follow answers first", 0}, Order{"the state answers first", 2000}}) {
    SCOPED_TRACE(o.name);
    services.fake.on(kIsFollow,
                     FakeAnswer::json(QJsonObject{{"code", 0}, {"is_friend", 0}}).after(1000));
    services.fake.on(kFollow, FakeAnswer::json(QJsonObject{{"code", 0}}).after(o.followAfterMs));
    const int asked = services.fake.requests(kIsFollow).size();
    openDetail();
    ASSERT_TRUE(services.fake.waitForCount(kIsFollow, asked + 1));
    drv::tap(detail->btnAttention());
    ASSERT_TRUE(services.fake.waitForCount(kFollow, 1));
    drv::advance(std::max<qint64>(o.followAfterMs, 1000) + 100);
    ASSERT_TRUE(waitFor([&] { return !detail->isFollowRequestRunning(); }));
    ASSERT_TRUE(hc::test::settleRequests());
    EXPECT_TRUE(detail->isAttention());
    EXPECT_EQ(detail->btnAttention()->title(), storeMapText("STORE_DETAIL_ATTENTION_CANCEL"));

    // Asked again after the follow (a page over the detail closes): the server's word
    // counts.
    services.fake.on(kIsFollow, FakeAnswer::json(QJsonObject{{"code", 0}, {"is_friend", 0}}));
    detail->presentViewController(new ViewController, false);
    drv::advance(50);
    detail->dismissViewControllerAnimated(false);
    drv::advance(50);
    ASSERT_TRUE(waitFor([&] { return !detail->isAttention(); }));
    services.fake.clearRequests();
    detail->onBackClicked();
    drv::advance(ViewController::kPresentDurationMs + 50);
  }
}

// The number key asks the call prompt about the shop's number as written; only its 确定
// dials (the number's dial characters), and never in the prompt's first second.
TEST_F(StoreScreens, TheCallOpensOnlyANumberAndOnlyAfterThePrompt) {
  struct Case {
    QString tel;
    QString opened;  // empty: nothing
  };
  for (const Case& c : {Case{"0755-8888 1234", "tel://0755-8888 1234"},
                        Case{"+86 755 86001234", "tel://+86 755 86001234"}, Case{"", ""},
                        Case{"400;rm -rf", ""}, Case{"123?sms=1", ""}, Case{"---", ""}}) {
    EXPECT_EQ(HMStoreDetailVC::telephoneUrl(c.tel), c.opened) << c.tel.toStdString();
  }
  Opened opened;
  services.fake.on(kStoreMapDetail, FakeAnswer::json(detailAnswer("0755-8888 1234")));
  openDetail();
  drv::tap(detail->infoView()->labelTelephone());
  EXPECT_TRUE(opened.urls.isEmpty());
  const auto alerts = AlertViewTestApi::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->message(), "确定要拨打0755-8888 1234吗？");
  drv::tap(alerts[0]->buttonAtIndex(1));
  EXPECT_TRUE(opened.urls.isEmpty());
  drv::advance(HMCallPrompt::kConfirmDelayMs);
  ASSERT_TRUE(drv::tap(alerts[0]->buttonAtIndex(1)));
  EXPECT_EQ(opened.urls, QStringList{"tel:075588881234"});
}

TEST_F(StoreScreens, BlankMapTapNeedsLocationThenOpensTheFullMapAndBackRedrawsTheDetail) {
  kits->routes->result = route({1, 2, 3});
  kits->status = LocationSource::kAuthorizationDenied;
  openDetail();
  const int detailAsks = int(services.fake.requests(kStoreMapDetail).size());
  drv::tap(detail->mapView(), QPoint(40, 40));
  drv::advance(MapView::kDoubleTapMs + 10);
  auto alerts = AlertViewTestApi::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->title(), QString::fromUtf8(HMStoreLocationCheck::kAlertTitle));
  EXPECT_EQ(alerts[0]->message(), QString::fromUtf8(HMStoreLocationCheck::kAlertMessage));
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0),
            QString::fromUtf8(HMStoreLocationCheck::kAlertButton));
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  drv::processEvents();
  EXPECT_FALSE(detail->navigationController()->presentedViewController());

  // Allowed: the full map over the detail.
  kits->locations.last()->status = LocationSource::kAuthorizedWhenInUse;
  drv::tap(detail->mapView(), QPoint(40, 40));
  drv::advance(MapView::kDoubleTapMs + ViewController::kPresentDurationMs + 50);
  auto* nav = qobject_cast<NavigationController*>(
      detail->navigationController()->presentedViewController());
  ASSERT_TRUE(nav);
  auto* full = qobject_cast<HMStoreMapVC*>(nav->topViewController());
  ASSERT_TRUE(full);
  EXPECT_EQ(full->coordinateMendian(), kStore);
  EXPECT_EQ(full->coordinateUser(), kUser);

  // Back: the detail asks for the store and its follow state again and redraws.
  const int searches = kits->routes->searches;
  kits->routes->result = route({4, 5});
  full->onBackBtnClicked();
  drv::advance(ViewController::kPresentDurationMs + 50);
  ASSERT_TRUE(waitFor([&] { return kits->routes->searches > searches; }));
  drv::processEvents();
  EXPECT_EQ(services.fake.requests(kStoreMapDetail).size(), detailAsks + 1);
  EXPECT_GE(services.fake.requests(kIsFollow).size(), 2);
  EXPECT_EQ(types(detail->mapView()), (QList<int>{0, 1, 4, 4}));

  // The share key opens the panel over the window.
  drv::tap(drv::find("storeShare"));
  ASSERT_TRUE(detail->pluginShare());
  EXPECT_TRUE(detail->pluginShare()->shareView()->isVisible());
  // The plug-in and its panel go with the page.
  const QPointer<HMPlugInShare> share = detail->pluginShare();
  const QPointer<HMShareView> panel = share->shareView();
  detail->dismissViewControllerAnimated(false);
  drv::processEvents();
  drv::processEvents();
  EXPECT_FALSE(detail);
  EXPECT_FALSE(share);
  EXPECT_FALSE(panel);
}

TEST_F(StoreScreens, FullMapDrawsEndMarksForOneStepKeepsTheViewForEmptyStepsAndClearsOldRoutes) {
  kits->routes->result = route({1});
  auto* full = new HMStoreMapVC(kStore, kUser);
  present(full);
  drv::processEvents();
  MapView* map = full->mapView();
  EXPECT_EQ(types(map), (QList<int>{0, 1, 4}));

  full->onGetWalkingRouteResult(route({2, 9}), 0);
  EXPECT_EQ(types(map), (QList<int>{0, 1, 4, 4}));
  ASSERT_EQ(map->overlays().size(), 1);
  EXPECT_EQ(map->overlays().first()->pointCount(), 6);

  // Steps without points: the old marks go, the view stays.
  const auto before = map->visibleMapRect();
  full->onGetWalkingRouteResult(route({2, 9}, 0), 0);
  EXPECT_EQ(map->visibleMapRect(), before);
  EXPECT_EQ(types(map), (QList<int>{0, 1, 4, 4}));
  ASSERT_EQ(map->overlays().size(), 1);
  EXPECT_EQ(map->overlays().first()->pointCount(), 0);

  kits->routes->send = false;
  full->onWalkSearch();
  EXPECT_TRUE(toasts().contains("路线检索失败"));
}

TEST_F(StoreScreens, TheFullMapFitsTheRouteAndItsMarksBelowItsTranslucentBar) {
  kits->routes->result = route({1, 2, 3});
  auto* full = new HMStoreMapVC(kStore, kUser);
  present(full);
  drv::processEvents();
  MapView* map = full->mapView();
  ASSERT_EQ(map->overlays().size(), 1);
  NavigationBar* bar = full->navigationController()->navigationBar();
  ASSERT_TRUE(bar->isTranslucent());
  ASSERT_EQ(bar->window(), map->window());
  const int barBottom =
      map->mapFrom(map->window(), bar->mapTo(bar->window(), QPoint(0, bar->height()))).y();
  ASSERT_GT(barBottom, 0);  // the bar lies over the map's top
  const QRectF below = QRectF(map->rect()).adjusted(0, barBottom, 0, 0);
  for (const MapPoint& p : map->overlays().first()->points()) {
    EXPECT_TRUE(below.contains(map->pointForMapPoint(p)));
  }
  for (const auto& m : marks(map)) {
    const QRect shown = map->viewForAnnotation(m)->geometry();
    EXPECT_GE(shown.top(), barBottom) << m->type;
    EXPECT_TRUE(below.contains(shown)) << m->type;
  }
}

TEST_F(StoreScreens, DetailViewsBannerPagesAndTheLocationBar) {
  auto* host = new QWidget(shell->window.get());
  host->setGeometry(0, 0, 375, 400);
  host->show();
  auto* banner = new HMStoreDetailBannerView(QRect(0, 0, 375, 187), host);
  banner->show();
  banner->setDataWithArray({});
  EXPECT_EQ(banner->scrollview()->contentSize().width(), 0);
  EXPECT_EQ(banner->pageControl()->numberOfPages(), 0);
  EXPECT_EQ(banner->scrollview()->contentView()->findChildren<ImageView*>().size(), 1);

  auto* three = new HMStoreDetailBannerView(QRect(0, 200, 375, 187), host);
  three->show();
  three->setDataWithArray(
      {"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png", "http://127.0.0.1:9/c.png"});
  EXPECT_EQ(three->scrollview()->contentSize().width(), 3 * 375);
  EXPECT_EQ(three->pageControl()->numberOfPages(), 3);
  for (int k : {1, 2}) {
    three->scrollview()->setContentOffset(QPointF(k * 375 - k, 0));
    three->scrollViewDidEndDecelerating(*three->scrollview());
    EXPECT_EQ(three->pageControl()->currentPage(), k);
  }
  three->setPageScroll();
  EXPECT_EQ(three->pageControl()->currentPage(), 0);

  for (int width : {320, 375}) {
    auto* bar = new HMLocalView(host);
    bar->setGeometry(0, 0, width, 44);
    bar->show();
    EXPECT_EQ(bar->address()->text(), "请选择您的地址");
    EXPECT_EQ(bar->address()->width(), width - 74);
  }
  HMStoreInfoVC empty;  // an empty page
  EXPECT_TRUE(empty.view());
}

// Every return to the store detail asks for the detail again, and its pictures take the
// place of the banner's earlier ones: after three returns the banner holds one picture
// view per picture, as after the first answer (it held eight for two pictures).
TEST_F(StoreScreens, ReturningToTheDetailReplacesTheBannersPictures) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    uninstall();
    shell.reset();
    open(profile);
    kits->routes->result = route({1});
    QJsonObject answer = detailAnswer();
    QJsonObject shop = answer["shop_info"].toObject();
    shop["pics"] = QJsonArray{"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png"};
    answer["shop_info"] = shop;
    services.fake.on(kStoreMapDetail, FakeAnswer::json(answer));
    openDetail();
    const auto pictures = [&] {
      return detail->imageBanner()->scrollview()->contentView()->findChildren<ImageView*>(
          "storeBannerPicture");
    };
    EXPECT_EQ(pictures().size(), 2);
    // Goes to a page above the detail and back, and waits for the detail's new answer.
    const auto returnToDetail = [&] {
      QPointer<ImageView> shown = pictures().value(0);
      NavigationController* nav = detail->navigationController();
      nav->pushViewController(new ViewController, false);
      drv::processEvents();
      nav->popViewControllerAnimated(false);
      EXPECT_TRUE(waitFor([&] { return shown.isNull(); }));
      drv::processEvents();
    };
    for (int back = 1; back <= 3; ++back) {
      SCOPED_TRACE(back);
      returnToDetail();
      EXPECT_EQ(pictures().size(), 2);
      EXPECT_EQ(detail->imageBanner()->pageControl()->numberOfPages(), 2);
    }
    drv::screenshot(QStringLiteral("store_detail_banner_returned_%1").arg(profile));
    // A detail without pictures shows the one placeholder alone.
    services.fake.on(kStoreMapDetail, FakeAnswer::json(detailAnswer()));
    returnToDetail();
    EXPECT_EQ(pictures().size(), 1);
    EXPECT_EQ(detail->imageBanner()->pageControl()->numberOfPages(), 0);
  }
}

// The place picker's map and the store detail's turn the user's mark with the phone's
// heading, and keep the heading while the position moves; a heading before any position
// waits for one.
TEST_F(StoreScreens, TheUsersMarkTurnsWithThePhonesHeading) {
  const GeoPosition fix{22.5305, 113.9305};
  struct Screen {
    const char* name;
    std::function<MapView*()> open;
  };
  const Screen screens[] = {
      {"place picker",
       [&] {
         auto* picker = new HMStoreLocalVC(GeoPosition{22.60, 113.90});
         present(picker);
         return picker->mapView();
       }},
      {"store detail",
       [&] {
         kits->routes->result = route({1});
         return openDetail()->mapView();
       }},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    MapView* map = s.open();
    ASSERT_TRUE(map);
    ScriptedLocation* loc = kits->locations.last();
    loc->turnTo(45);
    EXPECT_FALSE(map->userLocation().has_value());
    loc->moveTo(fix);
    ASSERT_TRUE(map->userLocation().has_value());
    EXPECT_EQ(map->userLocation()->heading, 45.0);
    loc->turnTo(90);
    EXPECT_EQ(map->userLocation()->position, fix);
    EXPECT_EQ(map->userLocation()->heading, 90.0);
    loc->moveTo(kStore);
    EXPECT_EQ(map->userLocation()->position, kStore);
    EXPECT_EQ(map->userLocation()->heading, 90.0);
    shell->top()->dismissViewControllerAnimated(false);
    drv::advance(ViewController::kPresentDurationMs + 50);
  }
}

TEST_F(StoreScreens, PickerTakesTheFirstFixThenTapsAndAnswersOnOk) {
  struct Answers : QObject, HMStoreLocalVCDelegate {
    void onResultOfChooseCoordinate(const GeoPosition& c) override { got << c; }
    QList<GeoPosition> got;
  };
  const GeoPosition far{22.60, 113.90};
  const GeoPosition fix{22.5305, 113.9305};

  const auto openPicker = [&](Answers* answers) {
    auto* picker = new HMStoreLocalVC(far);
    picker->setDelegate(answers, answers);
    present(picker);
    drv::processEvents();
    return QPointer<HMStoreLocalVC>(picker);
  };

  // The first fix moves the map, the pin and the choice; OK answers it.
  {
    Answers answers;
    auto picker = openPicker(&answers);
    EXPECT_EQ(picker->currentCoordinate(), far);
    EXPECT_EQ(picker->pointAnnotation()->coordinate, far);
    ScriptedLocation* loc = kits->locations.last();
    EXPECT_EQ(loc->starts, 1);  // once the map had loaded
    loc->moveTo(fix);
    drv::advance(MapView::kCenterAnimationMs + 50);
    EXPECT_EQ(picker->currentCoordinate(), fix);
    EXPECT_EQ(picker->pointAnnotation()->coordinate, fix);
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, fix.latitude, 1e-9);
    EXPECT_TRUE(picker->localView()->address()->text().startsWith("广东省深圳市南山区"));
    // A later fix moves neither.
    loc->moveTo(kStore);
    EXPECT_EQ(picker->currentCoordinate(), fix);
    drv::tap(picker->btnDetermine());
    drv::advance(ViewController::kPresentDurationMs + 50);
    EXPECT_EQ(answers.got, QList<GeoPosition>{fix});
    EXPECT_FALSE(picker);
  }

  // A tap, then go-to-my-position: OK answers the tap.
  {
    Answers answers;
    auto picker = openPicker(&answers);
    kits->locations.last()->moveTo(fix);
    drv::advance(MapView::kCenterAnimationMs + 50);
    drv::tap(picker->mapView(), QPoint(80, 120));
    drv::advance(MapView::kDoubleTapMs + 10);
    const GeoPosition tapped = picker->currentCoordinate();
    EXPECT_NE(tapped, fix);
    EXPECT_EQ(picker->pointAnnotation()->coordinate, tapped);
    drv::tap(drv::find("btnGoCurrent"));
    drv::advance(MapView::kCenterAnimationMs + 50);
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, fix.latitude, 1e-9);
    EXPECT_EQ(picker->currentCoordinate(), tapped);
    drv::tap(picker->btnDetermine());
    drv::advance(ViewController::kPresentDurationMs + 50);
    EXPECT_EQ(answers.got, QList<GeoPosition>{tapped});
  }

  // A located point apart from the tap moves the pin; OK keeps the tap.
  {
    kits->locatedAt = GeoPosition{22.5311, 113.9311};
    Answers answers;
    auto picker = openPicker(&answers);
    picker->onMapClickedWith(kStore);
    drv::processEvents();
    EXPECT_EQ(picker->pointAnnotation()->coordinate, *kits->locatedAt);
    EXPECT_EQ(picker->currentCoordinate(), kStore);
    drv::tap(picker->btnDetermine());
    drv::advance(ViewController::kPresentDurationMs + 50);
    EXPECT_EQ(answers.got, QList<GeoPosition>{kStore});
    kits->locatedAt.reset();
  }

  // Back after taps answers nothing.
  {
    Answers answers;
    auto picker = openPicker(&answers);
    picker->onMapClickedWith(kStore);
    picker->onMapClickedWith(fix);
    drv::tap(drv::find("navBack"));
    drv::advance(ViewController::kPresentDurationMs + 50);
    EXPECT_TRUE(answers.got.isEmpty());
    EXPECT_FALSE(picker);
  }
}

TEST_F(StoreScreens, ScreenshotsAtBothSizes) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    uninstall();
    shell.reset();
    open(profile);
    const QString size = QString::fromLatin1(profile);
    // The sample route from the shipped table, as the app would draw it.
    platform::kits::TableRouteSearch table;
    std::optional<WalkingRouteResult> sample;
    table.setHandler([&](const WalkingRouteResult& r, int) { sample = r; });
    table.walkingSearch(kUser, kStore);
    drv::processEvents();
    ASSERT_TRUE(sample);
    kits->routes->result = *sample;

    openDetail();
    kits->locations.last()->moveTo(kUser);
    drv::advance(500);
    drv::screenshot("store_detail_route_" + size);

    kits->locations.last()->status = LocationSource::kAuthorizedWhenInUse;
    drv::tap(detail->mapView(), QPoint(30, 30));
    drv::advance(MapView::kDoubleTapMs + ViewController::kPresentDurationMs + 400);
    ASSERT_TRUE(qobject_cast<NavigationController*>(
        detail->navigationController()->presentedViewController()));
    kits->locations.last()->moveTo(kUser);
    drv::advance(100);
    drv::screenshot("store_route_map_" + size);
    drv::tap(drv::find("navBack"));
    drv::advance(ViewController::kPresentDurationMs + 50);
    detail->onBackClicked();
    drv::advance(ViewController::kPresentDurationMs + 50);

    auto* picker = new HMStoreLocalVC(kStore);
    present(picker);
    kits->locations.last()->moveTo(GeoPosition{22.5312, 113.9285});
    drv::advance(MapView::kCenterAnimationMs + 100);
    drv::tap(picker->mapView(),
             QPoint(picker->mapView()->width() / 2 + 40, picker->mapView()->height() / 2 - 30));
    drv::advance(MapView::kDoubleTapMs + 100);
    drv::screenshot("store_location_picker_" + size);
    picker->onBackBtnClicked();
    drv::advance(ViewController::kPresentDurationMs + 50);
  }
}
