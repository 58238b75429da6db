// The service tab as a user meets it: in a navigation stack, against the web-services fake
// on loopback, with a scripted location source and geocoder, on the virtual clock;
// screenshots at both phone sizes.

#include "HMServiceVC.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMAppData.h"
#include "HMHomeGifHeader.h"
#include "HMLocationData.h"
#include "HMNotificationHandler.h"
#include "HMNotificationModel.h"
#include "HMRedPacketHandler.h"
#include "HMRedPacketVC.h"
#include "ScriptedLocation.h"
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "ui/QuickTaps.h"

namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;
using platform::kits::GeoPosition;
using platform::kits::LocationSource;
using platform::kits::ReverseGeocoder;
using platform::kits::ReverseGeocodeResult;
using platform::ui::AlertViewTestApi;
using platform::ui::ToastTestApi;
using namespace servicetest;

namespace {

// The two positions the scripted geocoder can name; another position gets an error from it.
const GeoPosition kHangzhou{30.27, 120.15};
const GeoPosition kNingbo{29.87, 121.54};

using hc::test::ScriptedLocation;

// A geocoder that knows one city.
class ScriptedGeocoder : public ReverseGeocoder {
 public:
  bool reverseGeocode(const GeoPosition& at) override {
    // Recorded before the lookup, so positions without a city count too; tests compare this count
    // to tell whether a position reached the geocoder at all.
    asked << at;
    ReverseGeocodeResult r;
    r.location = at;
    if (at == kHangzhou) {
      r.city = QStringLiteral("杭州市");
      r.address = QStringLiteral("浙江省杭州市西湖区");
    } else if (at == kNingbo) {
      r.city = QStringLiteral("宁波市");
      r.address = QStringLiteral("浙江省宁波市海曙区");
    } else {
      r.error = kNotFound;
    }
    // The result is handed over for later delivery, so a test has to let events run before it
    // looks at the city.
    deliverLater(r);
    return true;
  }
  QList<GeoPosition> asked;
};

// What the factories made last.
struct Kits {
  // Both pointers are borrowed. The factories give the objects away as unique_ptr, so a pointer is
  // good only while the receiver keeps its object, and the next one made replaces it.
  ScriptedLocation* location = nullptr;
  ScriptedGeocoder* geocoder = nullptr;
  // These two are copied into a location source as it is made, so a test sets them before the
  // screen that should meet them creates its source.
  bool enabled = true;
  LocationSource::AuthorizationStatus status = LocationSource::kAuthorizedWhenInUse;
};

// Builds a successful region reply. The pair {"11", "北京市"} becomes {"region_id": "11",
// "region_name": "北京市"} in data, next to a code of 0.
QJsonObject regions(std::initializer_list<std::pair<const char*, const char*>> list) {
  QJsonArray data;
  for (const auto& [id, name] : list)
    data.append(QJsonObject{{"region_id", id}, {"region_name", name}});
  return QJsonObject{{"code", 0}, {"data", data}};
}

const QString kProvince = "/region/china/province";
const QString kCity = "/region/china/city";

// Puts a new tab into a navigation stack and a window, with location, geocoding and web answers
// scripted. A test sets the stored state and kits first, calls open, then drives the screen
// through taps or its own methods. Each open replaces window, screen and nav, so pointers taken
// from an earlier one must not be used afterwards.
class ServiceTab : public ::testing::Test {
 protected:
  // A launch after an earlier one (no first-use alert) unless a test forgets it.
  void SetUp() override {
    fake.useForAllServers();
    // The running build counts as already launched. Without this entry the first located city
    // would bring up the first-use alert in the tests that do not expect it.
    platform::core::Preferences::standard().setString(
        kLastRun, platform::core::DeviceInfo::shared().appBuildNumber());
  }
  static void forgetEarlierLaunch() {
    platform::core::Preferences::standard().setObject(kLastRun, QVariant());
  }
  static inline const QString kLastRun = "USERDEFAULT_APP_LAST_RUN_VERSION";

  // The screen in a navigation stack, on the document given (none: the default).
  void open(const std::optional<QJsonObject>& doc = std::nullopt,
            const QString& profile = "375x667") {
    // The document has to be on disk before the screen is built, since the rows are checked right
    // after open.
    if (doc) writeCache(*doc);
    // The factories hold a shared copy, so they stay valid if they outlive the fixture, and they
    // see changes a test makes to kits after open.
    auto k = kits;
    LocationSource::setFactory([k] {
      auto s = std::make_unique<ScriptedLocation>();
      s->enabled = k->enabled;
      s->status = k->status;
      // Taken before the unique_ptr is returned; afterwards the test has no other way to reach the
      // object.
      k->location = s.get();
      return s;
    });
    ReverseGeocoder::setFactory([k] {
      auto g = std::make_unique<ScriptedGeocoder>();
      k->geocoder = g.get();
      return g;
    });
    // Answers Hangzhou's code for whatever position is asked; a test that needs the code to depend
    // on the position scripts this path again after open.
    fake.on("/v1/location", FakeAnswer::json(QJsonObject{
                                {"code", 0}, {"data", QJsonObject{{"region_code", "330100"}}}}));
    fake.on(kProvince, FakeAnswer::json(regions({{"11", "北京市"}, {"33", "浙江省"}})));
    // Province 11 has one city and any other id gets the two of Zhejiang, so the length of the
    // city list shows which province was answered.
    fake.on(kCity, [](const RecordedRequest& r) {
      if (r.query("regionid") == "11") return FakeAnswer::json(regions({{"110100", "北京市"}}));
      return FakeAnswer::json(regions({{"330100", "杭州市"}, {"330200", "宁波市"}}));
    });
    window = hc::test::shownWindow(profile);
    screen = new HMServiceVC;
    nav = new platform::ui::NavigationController(screen);
    window->setRootViewController(nav);
    drv::processEvents();
    hc::test::processEvents();
  }

  // Passes a missing row on as null, so that the tap or the assertion fails in the test and not in
  // here.
  HMSevHud* tile(HMSevBannerBase* row, int index) { return row ? row->hudAtIndex(index) : nullptr; }
  // Lets the geocoder's and the region service's answers arrive.
  void settle() {
    hc::test::processEvents();
    // Compares the total count of location requests with expectedLocations. It is 0 by default, so
    // a test that expects a request must set it or this wait ends at once.
    hc::test::waitUntil([&] { return fake.count("/v1/location") >= expectedLocations; }, 2000);
    hc::test::processEvents();
  }
  // The tab on a first use with a known position: the alerts it shows.
  QList<platform::ui::AlertView*> openForFirstUse(const std::optional<QJsonObject>& doc,
                                                  const QString& profile = "375x667") {
    // The position is stored and the earlier launch forgotten before open, because the screen
    // meets both while it starts. The alerts are read only after the geocoder and the region
    // service have had time to answer.
    HMLocationData::sharedInstance().setCoordinate(kHangzhou);
    expectedLocations = 1;
    forgetEarlierLaunch();
    open(doc, profile);
    settle();
    return AlertViewTestApi::visibleAlerts();
  }
  QString buttonTitle() const { return screen->rightBtn()->title(); }
  std::optional<HMRegionInfo> storedCity() const {
    return HMAppData::sharedInstance().currentCity();
  }

  WebServicesFake fake;
  std::shared_ptr<Kits> kits = std::make_shared<Kits>();
  std::unique_ptr<platform::ui::Window> window;
  HMServiceVC* screen = nullptr;
  platform::ui::NavigationController* nav = nullptr;
  int expectedLocations = 0;
};

// Tests rely on the order here: the grid row stands between tile rows, the movie row comes before
// the last, "moments" is tile 2 of the first row, and "clean" and "store" are tiles 0 and 3 of the
// first flow row.
const QJsonArray kGridBetween{
    row("QXMultiEntryLine", {item("a"), item("b"), item("moments"), item("d")}),
    row("QXGridView"),
    row("QXFlowView", {item("clean"), item("repair"), item("install"), item("store"), item("e")}),
    row("QXFlowView", {item("f")}),
    row("QXSingleEntryLineMovie", {item("movie")}),
    row("QXMultiEntryLine", {item("g")})};

// Gives -1 when the table has no cell for the section, so a row that was never built is not
// mistaken for one with 0 lines.
int linesIn(platform::ui::TableView* table, int section) {
  platform::ui::TableViewCell* cell = table->cellForRowAtIndexPath({section, 0});
  return cell ? int(cell->findChildren<QWidget*>("serviceRowLine").size()) : -1;
}

}  // namespace

TEST_F(ServiceTab, RowsFollowTheDocumentWithLinesBetweenTileRows) {
  // Needed for the count of 6 below: until a review answer of false is stored, the movie row is
  // left out.
  HMAppData::sharedInstance().setBAppInReview(false);
  ActionLog log;
  open(document(3, kGridBetween));
  platform::ui::TableView* table = screen->tableView();
  ASSERT_EQ(screen->datas().size(), 6);
  // The grid row keeps its section but takes no height, so section numbers still match the places
  // in the document.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height(), 0);  // the grid row
  EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}).height(), 225);
  EXPECT_EQ(linesIn(table, 0), 0);  // the first row
  EXPECT_EQ(linesIn(table, 2), 1);  // flow after the grid row
  EXPECT_EQ(linesIn(table, 3), 0);  // flow after flow
  EXPECT_EQ(linesIn(table, 5), 0);  // multi-entry after the movie row

  // A tile's action runs through the registry's runner with the tab as host.
  table->scrollToRowAtIndexPath({0, 0}, platform::ui::ScrollPosition::Top, false);
  drv::processEvents();
  ASSERT_TRUE(drv::tap(tile(screen->sevBanner(), 0)));
  ASSERT_EQ(log.ran->size(), 1);
  EXPECT_EQ(log.ran->at(0).id, 6);
  EXPECT_EQ(log.ran->at(0).host, screen);
}

// Without a stored answer the tab behaves as if the review were still running: five of the
// document's six rows remain.
TEST_F(ServiceTab, TheMovieRowWaitsForTheStoreReviewAnswer) {
  open(document(3, kGridBetween));  // no review answer stored yet
  QStringList types;
  for (const QJsonObject& r : screen->datas()) types << r.value("type").toString();
  EXPECT_FALSE(types.contains("QXSingleEntryLineMovie"));
  EXPECT_EQ(types.size(), 5);
}

TEST_F(ServiceTab, ARefreshEndsTheSpinnerAndRebuildsOnlyForANewDocument) {
  open(document(3, kGridBetween));
  auto* header = screen->tableView()->findChild<HMHomeGifHeader*>();
  ASSERT_TRUE(header);
  // Plays one pull to refresh from start to end. The clock is moved past the header's animation
  // before the request is awaited, and the spinner must stop whatever the answer holds.
  const auto pull = [&](const FakeAnswer& answer) {
    fake.on("/servicepage/get", answer);
    const int before = fake.count("/servicepage/get");
    header->beginRefreshing();
    hc::test::advance(platform::ui::RefreshComponent::kFastAnimationMs + 50);
    EXPECT_TRUE(fake.waitForCount("/servicepage/get", before + 1));
    EXPECT_TRUE(hc::test::waitUntil([&] { return !header->isRefreshing(); }, 3000));
  };
  pull(FakeAnswer::json(QJsonObject{{"code", 0}, {"action", 1}}));
  // Still the five rows of the document opened, the movie row being held back; a reply without a
  // new document leaves them alone.
  EXPECT_EQ(screen->datas().size(), 5);
  // Action 2 without a document used to leave the spinner running.
  pull(FakeAnswer::json(QJsonObject{{"code", 0}, {"action", 2}}));
  EXPECT_EQ(screen->datas().size(), 5);
  pull(FakeAnswer::json(QJsonObject{
      {"code", 0}, {"action", 2}, {"data", document(4, {row("QXFlowView", {item("x")})})}}));
  EXPECT_EQ(screen->datas().size(), 1);
  EXPECT_EQ(screen->tableView()->numberOfSections(), 1);
}

TEST_F(ServiceTab, RedFlagsShowDotsOnTheirTilesAndTappingChecksTheRecord) {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  auto& flags = HMNotificationHandler::sharedInstance();
  // Before any row exists nothing happens.
  screen = new HMServiceVC;
  center.post(HMNotificationFormRedFlagsOfCleanServiceActivity);
  delete screen;

  ActionLog log;
  // The dots go to the row views made last: one of each kind here.
  open(document(3, {kGridBetween[0], kGridBetween[2]}));
  // The clean-service flag belongs to flow tile 0 and the store flag to tile 3. Tile 1 stays
  // without a dot, which shows that the flags do not spread over the row.
  center.post(HMNotificationFormRedFlagsOfCleanServiceActivity);
  center.post(HMNotificationFormRedFlagsOfStoreMessages);
  center.post(HMNotificationFormRedFlagsOfOrders);  // not this tab's
  HMSevBanner2* flow = screen->sevBanner2();
  ASSERT_TRUE(flow);
  ASSERT_EQ(flow->huds().size(), 5);
  EXPECT_TRUE(tile(flow, 0)->badgeView()->isVisible());
  EXPECT_FALSE(tile(flow, 1)->badgeView()->isVisible());
  EXPECT_TRUE(tile(flow, 3)->badgeView()->isVisible());

  const HMNotificationModel record(1001, "2024-06-01 08:00:00", false);
  // The record is stored before the flag is posted, so the tap finds one to mark. Afterwards the
  // dot is gone, the action has run once, and the stored record reads as checked.
  flags.saveLatestHandledRedFlags_forKey(record, HMNotificationFormRedFlagsOfMoments);
  center.post(HMNotificationFormRedFlagsOfMoments);
  HMSevBanner* multi = screen->sevBanner();
  ASSERT_TRUE(multi);
  ASSERT_TRUE(tile(multi, 2)->badgeView()->isVisible());
  ASSERT_TRUE(drv::tap(tile(multi, 2)));
  EXPECT_EQ(log.ran->size(), 1);
  EXPECT_FALSE(tile(multi, 2)->badgeView()->isVisible());
  ASSERT_TRUE(flags.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfMoments));
  EXPECT_TRUE(
      flags.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfMoments)->modelChecked());
  // A flagged tile without a stored record stores none.
  ASSERT_TRUE(drv::tap(tile(flow, 0)));
  // The tap on the clean tile also runs its action, but marking must not create a record where
  // none was stored.
  EXPECT_FALSE(flags.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfCleanServiceActivity));
}

TEST_F(ServiceTab, APositionBecomesTheCityAndItsRegionCode) {
  expectedLocations = 1;
  open(document(3, kGridBetween));
  ASSERT_TRUE(kits->location);
  EXPECT_EQ(kits->location->starts, 1);
  kits->location->moveTo(kHangzhou);
  settle();
  // The button shows the name without its final 市, while the stored city keeps the full name.
  EXPECT_EQ(buttonTitle(), "杭州");
  // The title comes from the geocoder alone, but the city is stored only with its region code,
  // which takes another request; hence the separate wait.
  ASSERT_TRUE(hc::test::waitUntil([&] { return storedCity().has_value(); }));
  EXPECT_EQ(*storedCity(), (HMRegionInfo{"330100", "杭州市"}));
  const auto r = fake.last("/v1/location");
  EXPECT_EQ(r->query("lat").toDouble(), 30.27);
  EXPECT_EQ(r->query("lng").toDouble(), 120.15);
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());  // not a first use
}

// The region code of a position comes from the region service; its answers may come
// late. Once a city was picked by hand no answer applies (the button shows the picked
// city, and other screens read the stored one); otherwise only the answer for the latest
// position does, whatever the order the answers come in.
TEST_F(ServiceTab, OnlyTheLatestPositionsRegionCodeAppliesAndNoneAfterAPickByHand) {
  // Hangzhou's code comes a second late, Ningbo's at once.
  auto answerLater = [&] {
    // The request carries only the position, so the latitude decides which city is meant and
    // whether its answer is held back for 1000 ms.
    fake.on("/v1/location", [](const RecordedRequest& r) {
      const bool hangzhou = r.query("lat").toDouble() == kHangzhou.latitude;
      FakeAnswer a = FakeAnswer::json(QJsonObject{
          {"code", 0}, {"data", QJsonObject{{"region_code", hangzhou ? "330100" : "330200"}}}});
      if (hangzhou) a.delayMs = 1000;
      return a;
    });
  };
  struct Case {
    const char* name;
    std::function<void(int asked)> meanwhile;  // while Hangzhou's answer is out
    HMRegionInfo stored;
  };
  const Case cases[] = {
      {"a newer position answers first",
       [&](int asked) {
         // The second position is sent while the first answer is still held back, so two requests
         // are out and the later one is answered first.
         kits->location->moveTo(kNingbo);
         ASSERT_TRUE(fake.waitForCount("/v1/location", asked + 2));
         ASSERT_TRUE(hc::test::waitUntil([&] { return storedCity().has_value(); }));
       },
       {"330200", "宁波市"}},
      {"the city is picked by hand",
       [&](int) {
         screen->selectedRightBtn();
         ASSERT_TRUE(hc::test::waitUntil(
             [&] { return screen->pickerView() && screen->pickerView()->isVisible(); }));
         // Row 0 in both columns: the first province and its first city, both named 北京市.
         screen->pickerView_didSelectItems(screen->pickerView(), {0, 0});
         EXPECT_EQ(buttonTitle(), "北京");
       },
       {"110100", "北京市"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The app data is shared between the rows. A city left over from the row before would satisfy
    // the waits for a stored city at once and prove nothing.
    HMAppData::sharedInstance().setCurrentCity(std::nullopt);
    open(document(3, kGridBetween));
    // Has to follow open, which scripts the same path with an immediate answer.
    answerLater();
    const int asked = fake.count("/v1/location");
    kits->location->moveTo(kHangzhou);
    ASSERT_TRUE(fake.waitForCount("/v1/location", asked + 1));
    // An ASSERT that fails inside the lambda leaves only the lambda, so the checks below still run
    // in that case.
    c.meanwhile(asked);
    // Lets Hangzhou's late answer come in. Only now does the comparison mean something: the stored
    // city must survive an answer that arrives after it was set.
    hc::test::advance(1000);
    ASSERT_TRUE(hc::test::settleRequests());
    ASSERT_TRUE(storedCity().has_value());
    EXPECT_EQ(*storedCity(), c.stored);
  }
}

TEST_F(ServiceTab, DeniedLocationShowsUnknownAndKeepsTheStoredCity) {
  HMAppData::sharedInstance().setCurrentCity(HMRegionInfo{"310100", "上海市"});
  kits->status = LocationSource::kAuthorizationDenied;
  open(document(3, kGridBetween));
  EXPECT_EQ(buttonTitle(), "未知");
  // With permission denied the source is made but never started, and the city stored earlier is
  // kept rather than cleared.
  EXPECT_EQ(kits->location->starts, 0);
  hc::test::processEvents();
  EXPECT_EQ(*storedCity(), (HMRegionInfo{"310100", "上海市"}));

  // The other way to have no position: permission is given but location is switched off. The
  // factories share kits, so the second screen meets the new values.
  kits->status = LocationSource::kAuthorizedAlways;
  kits->enabled = false;
  screen = new HMServiceVC;
  nav->pushViewController(screen, false);
  drv::processEvents();
  EXPECT_EQ(buttonTitle(), "未知");
}

TEST_F(ServiceTab, ThePickerSetsTheCityAndLocationStaysDetachedAfterwards) {
  open(document(3, kGridBetween));
  ASSERT_TRUE(drv::tap(screen->rightBtn()));
  // The button is off while the region lists are on their way, which keeps a second tap from
  // starting the same requests again; it comes back with the picker.
  EXPECT_FALSE(screen->rightBtn()->isEnabled());
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return screen->pickerView() && screen->pickerView()->isVisible(); }));
  EXPECT_TRUE(screen->rightBtn()->isEnabled());
  EXPECT_EQ(screen->province().size(), 2);
  EXPECT_EQ(fake.last(kCity)->query("regionid"), "11");  // the cities of the first province
  drv::advance(400);
  drv::screenshot("service_picker_375x667");

  // Beijing (a municipality): the button shows the province.
  screen->pickerView_didSelectItems(screen->pickerView(), {0, 0});
  EXPECT_EQ(buttonTitle(), "北京");
  EXPECT_EQ(*storedCity(), (HMRegionInfo{"110100", "北京市"}));
  EXPECT_TRUE(HMServiceVC::cityPickedByHand());

  // Another province: its city.
  screen->selectedRightBtn();
  // Waits for the button, not for the picker, since the button coming back is the sign that the
  // lists have been answered.
  ASSERT_TRUE(hc::test::waitUntil([&] { return screen->rightBtn()->isEnabled(); }));
  platform::ui::PickerView* wheel = screen->pickerView()->pickerView();
  wheel->selectRow(1, 0);
  // The wheel was moved from code, so the test makes the call that a user's turn would cause. The
  // arguments are row 1 in component 0, the province column, and they start the request for its
  // cities.
  screen->didSelectRow(*wheel, 1, 0);
  ASSERT_TRUE(hc::test::waitUntil([&] { return screen->city().size() == 2; }));
  // Province row 1 is Zhejiang and city row 1 is Ningbo; for an ordinary province the button names
  // the city.
  screen->pickerView_didSelectItems(screen->pickerView(), {1, 1});
  EXPECT_EQ(buttonTitle(), "宁波");
  EXPECT_EQ(*storedCity(), (HMRegionInfo{"330200", "宁波市"}));

  // Coming back: positions no longer reach the tab.
  screen->beginAppearanceTransition(false, false);
  screen->endAppearanceTransition();
  screen->beginAppearanceTransition(true, false);
  screen->endAppearanceTransition();
  const int asked = int(kits->geocoder->asked.size());
  kits->location->moveTo(kHangzhou);
  hc::test::processEvents();
  // Comparing the geocoder's count is stricter than comparing the title: the position is not even
  // looked up, instead of being looked up and then ignored.
  EXPECT_EQ(kits->geocoder->asked.size(), asked);
  EXPECT_EQ(buttonTitle(), "宁波");
}

TEST_F(ServiceTab, ALateCityListForAnotherProvinceIsDropped) {
  open(document(3, kGridBetween));
  screen->selectedRightBtn();
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return screen->pickerView() && screen->pickerView()->isVisible(); }));
  // Zhejiang's cities come late; the user has moved back to Beijing by then.
  fake.on(kCity, [](const RecordedRequest& r) {
    if (r.query("regionid") == "11") return FakeAnswer::json(regions({{"110100", "北京市"}}));
    FakeAnswer late = FakeAnswer::json(regions({{"330100", "杭州市"}, {"330200", "宁波市"}}));
    late.delayMs = 1000;
    return late;
  });
  platform::ui::PickerView* wheel = screen->pickerView()->pickerView();
  const int before = fake.count(kCity);
  wheel->selectRow(1, 0);
  screen->didSelectRow(*wheel, 1, 0);
  // Moving back only after Zhejiang's request has gone out makes sure both requests are in flight
  // and the older one is answered last.
  ASSERT_TRUE(fake.waitForCount(kCity, before + 1));
  wheel->selectRow(0, 0);
  screen->didSelectRow(*wheel, 0, 0);
  ASSERT_TRUE(fake.waitForCount(kCity, before + 2));
  // Beijing's list has one entry and Zhejiang's two, so a size of 1 means the current province has
  // been answered.
  ASSERT_TRUE(hc::test::waitUntil([&] { return screen->city().size() == 1; }));
  hc::test::advance(1500);
  // The condition never holds, so this waits out its full time. Nothing visible marks the arrival
  // of a dropped answer, so time is given for it to do harm before the check.
  hc::test::waitUntil([] { return false; }, 300);
  EXPECT_EQ(screen->city(), (QList<HMRegionInfo>{{"110100", "北京市"}}));
}

// Done while a new province's cities are on their way takes nothing: the old province's
// cities have left the column, so no city of one province is stored under another; the
// sheet stays up and says why.
TEST_F(ServiceTab, DoneWhileTheCitiesOfAMovedProvinceLoadTakesNothing) {
  open(document(3, kGridBetween));
  screen->selectedRightBtn();
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return screen->pickerView() && screen->pickerView()->isVisible(); }));
  // Stores a known city first, so that "takes nothing" can be checked against a value that must
  // not change.
  screen->pickerView_didSelectItems(screen->pickerView(), {0, 0});
  ASSERT_EQ(*storedCity(), (HMRegionInfo{"110100", "北京市"}));
  screen->selectedRightBtn();
  ASSERT_TRUE(hc::test::waitUntil([&] { return screen->rightBtn()->isEnabled(); }));
  drv::advance(400);
  // Scripted only after the sheet has loaded, so that the delay hits the province change and not
  // the opening of the sheet.
  fake.on(kCity, [](const RecordedRequest&) {
    FakeAnswer late = FakeAnswer::json(regions({{"330100", "杭州市"}, {"330200", "宁波市"}}));
    late.delayMs = 1000;
    return late;
  });
  HMPickerView* sheet = screen->pickerView();
  platform::ui::PickerView* wheel = sheet->pickerView();
  const int before = fake.count(kCity);
  wheel->selectRow(1, 0);
  screen->didSelectRow(*wheel, 1, 0);
  // Checked at once, before the answer can come: the column is emptied when the province changes,
  // not when the new cities arrive. Otherwise Done could pair row 1, Zhejiang, with a city of
  // Beijing.
  EXPECT_EQ(wheel->numberOfRowsInComponent(1), 0);
  ASSERT_TRUE(fake.waitForCount(kCity, before + 1));
  sheet->pickerDoneClicked();
  drv::advance(400);
  EXPECT_EQ(*storedCity(), (HMRegionInfo{"110100", "北京市"}));
  EXPECT_EQ(buttonTitle(), "北京");
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(HMServiceVC::kRegionIncompleteText));
  EXPECT_TRUE(sheet->isVisible());
  // Once they came, Done takes the new province's city and closes the sheet.
  hc::test::advance(1500);
  ASSERT_TRUE(hc::test::waitUntil([&] { return wheel->numberOfRowsInComponent(1) == 2; }));
  // Only the wheel is moved and didSelectRow is not called, so Done has to read the chosen city
  // from the wheel itself.
  wheel->selectRow(1, 1);
  sheet->pickerDoneClicked();
  EXPECT_EQ(*storedCity(), (HMRegionInfo{"330200", "宁波市"}));
  EXPECT_EQ(buttonTitle(), "宁波");
  drv::advance(400);
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ServiceTab, RegionFailuresSayWhyAndGiveTheButtonBack) {
  open(document(3, kGridBetween));
  struct Case {
    const char* what;
    FakeAnswer province, city;
  };
  // The requests run one after the other, provinces first, so the rows break either step. When the
  // provinces fail, the answer scripted for the cities plays no part.
  const Case cases[] = {
      {"provinces: transport", FakeAnswer::dropped(), FakeAnswer::json(regions({}))},
      {"provinces: refused", FakeAnswer::json(QJsonObject{{"code", 3}}),
       FakeAnswer::json(regions({}))},
      {"cities: transport", FakeAnswer::json(regions({{"33", "浙江省"}})), FakeAnswer::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kProvince, c.province);
    fake.on(kCity, c.city);
    screen->selectedRightBtn();
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return ToastTestApi::visibleTexts().contains(HMServiceVC::kRegionFailedText); }));
    EXPECT_TRUE(screen->rightBtn()->isEnabled());
    // The waiting indicator must be gone as well, or the tab would look busy after the failure was
    // reported.
    EXPECT_FALSE(platform::ui::Toast::activityFor(screen->view()));
    // Gives the toast time to go; the next row waits for the same text and would otherwise find
    // this one.
    hc::test::advance(2000);
  }
  // Offline: a toast and nothing asked.
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::NotReachable);
  // Counted after the connection is set to unreachable, so the comparison at the end covers just
  // the tap made offline.
  const int asked = fake.count(kProvince);
  screen->selectedRightBtn();
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(
      ACLanguageUtil::sharedInstance().localizedStringForKey("TOAST_NETWORK_CANNOT_WORK")));
  hc::test::processEvents();
  EXPECT_EQ(fake.count(kProvince), asked);
}

TEST_F(ServiceTab, TheFirstUseAlertOffersThePickerAndATapOutsideClosesIt) {
  const auto alerts = openForFirstUse(document(3, kGridBetween));
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->title(),
            ACLanguageUtil::sharedInstance().localizedStringForKey("SEV_LOCATION") + "杭州市");
  drv::screenshot("service_first_use_alert_375x667");
  // A tap inside the box keeps it; a tap on the ground around closes it, running nothing.
  drv::tap(alerts[0], QPoint(alerts[0]->width() / 2, alerts[0]->height() / 2));
  drv::advance(400);
  // The tap in the middle of the alert's view lands inside the box, so the alert must still be up
  // after the closing animation would have run.
  EXPECT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
  ASSERT_TRUE(screen->recognizerTap());
  // The recogniser sits on the alert's window, not on the tab, which is how it hears taps beside
  // the box.
  EXPECT_EQ(screen->recognizerTap()->view(), alerts[0]->window());
  drv::tap(alerts[0], QPoint(10, 100));
  drv::advance(400);
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
  // The window no longer listens for taps behind an alert.
  EXPECT_TRUE(!screen->recognizerTap() || !screen->recognizerTap()->view());
  // Closing by a tap outside differs from the button: no picker is opened, yet the first use is
  // over and the question is not put again.
  EXPECT_FALSE(screen->pickerView());
  EXPECT_FALSE(screen->firstUse());
  // Only the first located city asks.
  kits->location->moveTo(kHangzhou);
  hc::test::processEvents();
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
}

TEST_F(ServiceTab, TheFirstUseAlertsFirstButtonOpensThePicker) {
  const auto alerts = openForFirstUse(document(3, kGridBetween));
  ASSERT_EQ(alerts.size(), 1);
  // The button at index 0 is the one that leads to the picker.
  ASSERT_TRUE(drv::tap(alerts[0]->buttonAtIndex(0)));
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return screen->pickerView() && screen->pickerView()->isVisible(); }));
}

TEST_F(ServiceTab, TheRedPacketButtonShowsWhileItsRecordIsCurrent) {
  const qint64 now = nowSeconds();
  struct Case {
    const char* what;
    QJsonObject record;
    bool hidden;
  };
  // A record needs a url to show the button. With both ticks at -1 it has no time limit, and
  // otherwise now must lie after the start: at start == now the button is still hidden. This
  // differs from the layout document's window, which includes its start.
  const Case cases[] = {
      {"none", {}, true},
      {"no url", QJsonObject{{"start_tick", -1}, {"end_tick", -1}}, true},
      {"always", QJsonObject{{"url", "https://a.example/r"}, {"start_tick", -1}, {"end_tick", -1}},
       false},
      {"running",
       QJsonObject{{"url", "https://a.example/r"}, {"start_tick", now - 5}, {"end_tick", now + 5}},
       false},
      {"at its start",
       QJsonObject{{"url", "https://a.example/r"}, {"start_tick", now}, {"end_tick", now + 5}},
       true},
      {"over",
       QJsonObject{{"url", "https://a.example/r"}, {"start_tick", now - 9}, {"end_tick", now - 5}},
       true},
  };
  // Sets the clock to a whole second, so that "at its start" means exact equality and not a
  // fraction of a second later.
  hc::test::clock().setNowMs(now * 1000);
  for (const Case& c : cases) {
    HMRedPacketHandler::hm_setRedpacketInfoWith(c.record);
    EXPECT_EQ(HMRedPacketHandler::hm_redpacketShouldHidden(), c.hidden) << c.what;
  }
  // Row 2 is the record without a time limit, so the button stays up however far the clock moves
  // below. It is set before open, so that the tab finds it when it starts.
  HMRedPacketHandler::hm_setRedpacketInfoWith(cases[2].record);
  open(document(3, kGridBetween));
  ASSERT_TRUE(screen->redPacket()->isVisible());
  ASSERT_TRUE(drv::tap(screen->redPacket()));
  drv::advance(platform::ui::NavigationController::kPushDurationMs + 50);
  auto* page = qobject_cast<HMRedPacketVC*>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->url(), "https://a.example/r");
}

// The red packet, when offered, lies over nothing the tab shows (texts, pictures,
// controls, the bar's title and city) at both phone sizes; a tap on it still opens the
// red-packet page.
TEST_F(ServiceTab, TheRedPacketLiesOverNothing) {
  HMRedPacketHandler::hm_setRedpacketInfoWith(
      QJsonObject{{"url", "https://a.example/r"}, {"start_tick", -1}, {"end_tick", -1}});
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    HMAppData::sharedInstance().setCurrentCity(HMRegionInfo{"330100", "杭州市"});
    open(std::nullopt, profile);
    drv::advance(300);
    platform::ui::Button* packet = screen->redPacket();
    ASSERT_TRUE(packet && packet->isVisible());
    QWidget* top = window.get();
    // Gives the part of a widget that can be seen, in window coordinates, by cutting its rectangle
    // with each holder's. A label 40 high starting at 600 in a holder that ends at 620 counts with
    // its upper 20 only, and one scrolled out of view comes out empty and overlaps nothing.
    const auto inWindow = [top](const QWidget* w) {
      QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
      for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());  // what its holders clip away
      }
      return r;
    };
    const QRect at = inWindow(packet);
    EXPECT_TRUE(top->rect().contains(at));
    for (QWidget* w : top->findChildren<QWidget*>()) {
      // Leaves out what cannot count as covered: hidden widgets, the button and its own parts, and
      // its holders, which enclose it and would always overlap.
      if (!w->isVisible() || w == packet || packet->isAncestorOf(w) || w->isAncestorOf(packet)) {
        continue;
      }
      auto* label = qobject_cast<platform::ui::Label*>(w);
      auto* picture = qobject_cast<platform::ui::ImageView*>(w);
      // Only what a user would miss counts: a label with text, an image view with a picture, or a
      // control. Plain backgrounds and empty labels may lie under the button.
      const bool content = (label && !label->text().isEmpty()) ||
                           (picture && !picture->image().isNull()) ||
                           qobject_cast<platform::ui::Control*>(w);
      if (content && inWindow(w).intersects(at)) {
        // Records the failure without leaving the loop, so one run names each widget that is
        // covered.
        ADD_FAILURE() << "over " << w->metaObject()->className() << " "
                      << w->objectName().toStdString() << " "
                      << (label ? label->text().toStdString() : std::string());
      }
    }
    drv::screenshot("service_tab_red_packet_" + profile);
    ASSERT_TRUE(drv::tap(packet));
    drv::advance(platform::ui::NavigationController::kPushDurationMs + 50);
    EXPECT_TRUE(qobject_cast<HMRedPacketVC*>(nav->topViewController()));
    // The window goes before the next profile opens its own, so the two sizes are never shown at
    // the same time.
    window.reset();
  }
}

// The default document as the tab shows it, every row type, at both phone sizes.
TEST_F(ServiceTab, ScreenshotsOfTheDefaultDocument) {
  for (const QString profile : {"375x667", "320x568"}) {
    // Lets the movie row in, which the list of expected types below includes.
    HMAppData::sharedInstance().setBAppInReview(false);
    HMAppData::sharedInstance().setCurrentCity(HMRegionInfo{"330100", "杭州市"});
    HMLocationData::sharedInstance().setCoordinate(kHangzhou);
    open(std::nullopt, profile);
    // The default document has to be loaded for the row types to mean anything, so the test stops
    // here if there is none.
    ASSERT_TRUE(HMServerHandler::sharedInstance().dynamicObj());
    QStringList types;
    for (const QJsonObject& r : screen->datas()) types << r.value("type").toString();
    for (const char* type : {"QXBanner", "QXMultiEntryLine", "QXGridView", "QXFlowView",
                             "QXSingleEntryLine", "QXSingleEntryLineMovie"}) {
      EXPECT_TRUE(types.contains(type)) << type;
    }
    hc::test::processEvents();
    drv::advance(300);
    drv::screenshot("service_tab_" + profile);
    // The offset that shows the end of the table is the content's height less the visible height:
    // a content of 1000 in a table 600 high gives 400.
    screen->tableView()->setContentOffset(
        QPointF(0, screen->tableView()->contentSize().height() - screen->tableView()->height()));
    drv::processEvents();
    drv::screenshot("service_tab_bottom_" + profile);
    // The picker test takes the same picture at 375x667, so only the small size is needed here.
    if (profile == "320x568") {
      screen->selectedRightBtn();
      ASSERT_TRUE(hc::test::waitUntil(
          [&] { return screen->pickerView() && screen->pickerView()->isVisible(); }));
      drv::advance(400);
      drv::screenshot("service_picker_320x568");
    }
    window.reset();
  }
}

// In English, before a city is known: the city button's "Locating" whole beside its icon.
TEST_F(ServiceTab, ScreenshotsWhileLocatingInEnglish) {
  auto& lang = ACLanguageUtil::sharedInstance();
  // The language lives in a shared instance, so it is put back at the end. The checks in the loop
  // use EXPECT, which does not leave the test, so that last line is reached even if one fails.
  const QString before = lang.currentLanguage();
  lang.setLanguage("en");
  for (const QString profile : {"375x667", "320x568"}) {
    open(std::nullopt, profile);
    drv::advance(300);
    // No position has been sent and no city picked, so the title is still the one shown while
    // locating.
    EXPECT_EQ(buttonTitle(), "Locating");
    drv::screenshot("service_tab_locating_en_" + profile);
    window.reset();
  }
  lang.setLanguage(before);
}

TEST_F(ServiceTab, FirstUseAlertAtTheSmallSize) {
  // The helper's alert must be up before the picture is taken; the behaviour of the alert is
  // checked at the larger size.
  ASSERT_EQ(openForFirstUse(std::nullopt, "320x568").size(), 1);
  drv::screenshot("service_first_use_alert_320x568");
}

// The tab's banner row with two pictures served: the pictures over the placeholder, page
// dots, the next page 5 s later; at both phone sizes.
TEST_F(ServiceTab, TheBannerRowShowsItsPictures) {
  const QColor colours[] = {QColor(40, 150, 120), QColor(30, 110, 200)};
  for (int i = 0; i < 2; ++i) {
    // The picture has the proportion that the size "2*5" announces: 640 * 2 / 5 = 256. Each is one
    // flat colour stored as PNG, which loses nothing, so a single pixel can tell later which
    // picture is shown.
    QImage image(640, 256, QImage::Format_RGB32);
    image.fill(colours[i]);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    fake.on(QString("/banner/%1.png").arg(i), FakeAnswer::text(png, 200, "image/png"));
  }
  QJsonArray banner;
  for (int i = 0; i < 2; ++i) {
    // The url is built from the fake's own base address, so the pictures are fetched from the
    // paths scripted above.
    banner << QJsonObject{{"type", "pic"},
                          {"url", fake.baseUrl() + QString("/banner/%1.png").arg(i)},
                          {"clickable", 1},
                          {"size", "2*5"},
                          {"action", QJsonObject{{"target", 6}, {"args", QJsonObject{{"clzName", "HMRoqHomeVC"}}}}}};
  }
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    open(document(3, {row("QXBanner", banner), kGridBetween[0]}), profile);
    HMSevAdView* ad = screen->adView();
    ASSERT_TRUE(ad);
    // Height follows from width by the size "2*5": 375 * 2 / 5 = 150 at the larger profile and 320
    // * 2 / 5 = 128 at the smaller.
    EXPECT_EQ(ad->height(), window->rootWidget()->width() * 2 / 5);
    // The picture arrives over the network after the row is built, so the row is drawn again and
    // again until the pixel at (10, 10) has the first picture's colour in place of the
    // placeholder's.
    ASSERT_TRUE(hc::test::waitUntil([&] {
      drv::processEvents();
      return ad->grab().toImage().pixelColor(10, 10) == colours[0];
    }));
    EXPECT_TRUE(ad->pageControl()->isVisible());
    drv::screenshot("service_tab_banner_" + profile);
    // One interval plus 400 ms for the slide to finish. That is less than two intervals, so the
    // row is on its second page, index 1, and has not come round to the first again.
    drv::advance(HMSevAdView::kBannerIntervalMs + 400);
    EXPECT_EQ(ad->currentPage(), 1);
    window.reset();
  }
}
