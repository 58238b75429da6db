// The stores screen against the web-services fake and a chat kit with scripted
// conversations: the followed list and its order by unread chats, the red dots, the badge
// of new nearby messages, the location check, the rows' taps and their events, the
// nearby screen's place coming back once, and the chat login. Screenshots at both sizes.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "ChatViewController.h"
#include "HMNotificationNames.h"
#include "HMStoreCell.h"
#include "HMStoreCell1.h"
#include "HMStoreLocationCheck.h"
#include "HMStoreMsgNearVC.h"
#include "HMStoreNearVC.h"
#include "HMStoreVC.h"
#include "MallTestSupport.h"
#include "ScriptedChatKit.h"
#include "ScriptedLocation.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/ReverseGeocoder.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
using namespace malltest;
using platform::kits::ChatConversation;
using platform::kits::GeoPosition;
using platform::kits::LocationSource;
using platform::kits::ReverseGeocoder;
using platform::kits::ReverseGeocodeResult;

namespace {

// The paths are the keys under which answers are scripted in the fake; the count of requests to
// the followed list also tells a test when a reload has been asked for.
const QString kFollowed = "/v1/shop-follow/list";
const QString kNewMessages = "/v1/nearby/is_new_message";

// Writes each position it is asked about into a list owned by the fixture, not by the geocoder, so
// the count covers every instance the factory makes. The reply is the same address whatever the
// position.
class CountingGeocoder : public ReverseGeocoder {
 public:
  explicit CountingGeocoder(QList<GeoPosition>* asked) : asked_(asked) {}
  bool reverseGeocode(const GeoPosition& at) override {
    *asked_ << at;
    ReverseGeocodeResult r;
    r.location = at;
    r.address = QStringLiteral("广东省深圳市南山区科技园");
    // The answer goes out through deliverLater and not from inside this call, so tests wait for
    // the address to appear instead of reading it at once.
    deliverLater(r);
    return true;
  }

 private:
  QList<GeoPosition>* asked_;
};

// The account is what ties a store to a chat conversation; an empty one makes a store that cannot
// open a chat.
QJsonObject store(const QString& code, const QString& name, const QString& account) {
  return QJsonObject{{"shop_code", code},     {"shop_name", name}, {"follow_time", "2026-01-01"},
                     {"im_account", account}, {"avatar", ""},      {"pics", QJsonArray()}};
}

// Code 0 marks an accepted answer. A test that wants a refusal builds its own answer with code 1
// and no shops.
FakeAnswer followed(const QJsonArray& shops) {
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"shops", shops}});
}

// SetUp scripts a normal world: location allowed, three followed stores, three new nearby
// messages. A test changes what it needs before calling open(), because the screen starts its chat
// login, location and requests from there.
class StoresScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    auto kit = std::make_unique<ScriptedChatKit>();
    // The raw pointer is taken before the move, since the unique_ptr is null afterwards. The
    // installed kit owns the object; the fixture only scripts and inspects it.
    chat = kit.get();
    platform::kits::ChatKit::install(std::move(kit));
    auto* asked = &geocoded;
    ReverseGeocoder::setFactory([asked] { return std::make_unique<CountingGeocoder>(asked); });
    auto status = locationStatus;
    // The status is read when a source is created, not when the factory is set, so a test can
    // still change it between SetUp and open().
    LocationSource::setFactory([status, this] {
      auto l = std::make_unique<hc::test::ScriptedLocation>();
      l->status = *status;
      // The caller of the factory owns the source. The list keeps plain pointers, good only while
      // that owner holds the source, so tests can move the place and read the start and stop
      // counts.
      locations << l.get();
      return l;
    });
    // The accounts have a capital letter on purpose: conversations scripted in lower case must
    // still find their store.
    services.fake.on(kFollowed,
                     followed({store("S1", "Store A", "shopA"), store("S2", "Store B", "shopB"),
                               store("S3", "Store C", "shopC")}));
    services.fake.on(kNewMessages,
                     FakeAnswer::json(QJsonObject{
                         {"code", 0}, {"isTrue", true}, {"msgNumber", 3}, {"areacode", "440305"}}));
    auto& user = HMUserData::sharedInstance();
    user.setSh_hx_account(QStringLiteral("user1"));
    user.setSh_hx_passwd(QStringLiteral("pw"));
  }
  // The factories capture this fixture and a pointer to its list. Left in place, they would write
  // into a destroyed fixture when a later user asked for a source or a geocoder.
  void TearDown() override {
    ReverseGeocoder::setFactory({});
    LocationSource::setFactory({});
  }

  // Returns before the answers are sure to have arrived, so tests wait for the list or the badge.
  // Calling it again replaces the shell, after which the earlier screen's pointer must not be
  // used.
  HMStoreVC* open(const QString& profile = "375x667") {
    shell = std::make_unique<Shell>(profile);
    shell->stackOverHome();
    auto* vc = new HMStoreVC;
    shell->push(vc);
    drv::advance(300);
    drv::processEvents();
    return vc;
  }

  // Covered by another page and shown again (it disappears and appears).
  void reappear() {
    // Coming back makes the screen ask for the followed list again: after open() and one
    // reappear() the fake has counted two requests.
    shell->nav->pushViewController(new ViewController, false);
    drv::advance(NavigationController::kPushDurationMs + 10);
    shell->nav->popViewControllerAnimated(false);
    drv::advance(NavigationController::kPushDurationMs + 10);
  }

  // Reads the order from the screen's data and not from the cells, so it holds even before the
  // table has laid out its rows.
  QStringList names(HMStoreVC* vc) {
    QStringList out;
    for (const auto& s : vc->arrayAttention()) out << s.shop_name();
    return out;
  }
  // Section 1 holds the followed stores and section 0 the two menu rows. The cast gives null for a
  // missing cell or one of the other type, so tests assert the result before using it.
  HMStoreCell1* storeRow(HMStoreVC* vc, int row) {
    return qobject_cast<HMStoreCell1*>(vc->tableView()->cellForRowAtIndexPath({1, row}));
  }
  HMStoreCell* menuRow(HMStoreVC* vc, int row) {
    return qobject_cast<HMStoreCell*>(vc->tableView()->cellForRowAtIndexPath({0, row}));
  }

  Services services;
  std::unique_ptr<Shell> shell;
  ScriptedChatKit* chat = nullptr;
  QList<GeoPosition> geocoded;
  std::shared_ptr<LocationSource::AuthorizationStatus> locationStatus =
      std::make_shared<LocationSource::AuthorizationStatus>(LocationSource::kAuthorizedWhenInUse);
  QList<hc::test::ScriptedLocation*> locations;
};

TEST_F(StoresScreen, UnreadChatsComeFirstLastConversationOnTopAndCarryTheDot) {
  // A before B in the kit's list, both unread; C read; a stranger unread.
  chat->list = {
      ScriptedChatKit::conversation("shopa", 2), ScriptedChatKit::conversation("shopB", 1),
      ScriptedChatKit::conversation("shopC", 0), ScriptedChatKit::conversation("stranger", 4)};
  HMStoreVC* vc = open();
  ASSERT_TRUE(waitFor([&] { return vc->arrayAttention().size() == 3; }));
  // The fake sends A, B, C. Taking the unread chats in the kit's order and putting each in front
  // gives A, B, C after shopa, then B, A, C after shopB. The stranger matches no store and adds no
  // row.
  EXPECT_EQ(names(vc), (QStringList{"Store B", "Store A", "Store C"}));
  ASSERT_TRUE(storeRow(vc, 0) && storeRow(vc, 1) && storeRow(vc, 2));
  EXPECT_EQ(storeRow(vc, 0)->title()->text(), "Store B");
  EXPECT_FALSE(storeRow(vc, 0)->marker()->isHidden());
  EXPECT_FALSE(storeRow(vc, 1)->marker()->isHidden()) << "shopa matches shopA";
  EXPECT_TRUE(storeRow(vc, 2)->marker()->isHidden());
  EXPECT_TRUE(storeRow(vc, 2)->line()->isHidden());
  EXPECT_FALSE(storeRow(vc, 0)->line()->isHidden());
  // The dictionary's key is the account in lower case, so shopA is found under shopa.
  EXPECT_EQ(vc->dicAttention().value("shopa").shop_code(), "S1");

  // A later list without A: A is gone although its chat is unread.
  services.fake.on(kFollowed,
                   followed({store("S2", "Store B", "shopB"), store("S3", "Store C", "Shop01")}));
  // Appended after shopB, which is still unread, so Store C with its new account has to end above
  // Store B.
  chat->list << ScriptedChatKit::conversation("shop01", 1);
  reappear();
  ASSERT_TRUE(waitFor([&] { return vc->arrayAttention().size() == 2; }));
  EXPECT_EQ(names(vc), (QStringList{"Store C", "Store B"})) << "shop01 matches Shop01";
  EXPECT_FALSE(vc->dicAttention().contains("shopa"));
  EXPECT_FALSE(storeRow(vc, 0)->marker()->isHidden());

  // A changed chat list reorders at once.
  chat->list = {ScriptedChatKit::conversation("shop01", 0),
                ScriptedChatKit::conversation("shopB", 0)};
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_UPDATE_HUANXIN_LIST);
  drv::processEvents();
  // Both unread counts are now zero, and the dots go without waiting for a new answer from the
  // services.
  EXPECT_TRUE(storeRow(vc, 0)->marker()->isHidden());
  EXPECT_TRUE(storeRow(vc, 1)->marker()->isHidden());
}

TEST_F(StoresScreen, AnEmptyListShowsItsHeaderAloneAndFailuresKeepTheRows) {
  services.fake.on(kFollowed, followed({store("S1", "Store A", "shopA")}));
  HMStoreVC* vc = open();
  ASSERT_TRUE(waitFor([&] { return vc->arrayAttention().size() == 1; }));
  TableView& t = *vc->tableView();
  EXPECT_EQ(vc->heightForHeaderInSection(t, 1), 23);
  EXPECT_EQ(vc->heightForFooterInSection(t, 0), 23);
  // The test calls the delegate method itself, so the returned view is its own to delete.
  std::unique_ptr<QWidget> titled(vc->viewForHeaderInSection(t, 1));
  auto* label = titled->findChild<Label*>("storeAttentionTitle");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "我关注的门店");
  EXPECT_EQ(label->x(), 20);
  // Qt's bottom() is top plus height minus one, hence the added 1. The label must end at 15, which
  // leaves 8 of the 23 free beneath it.
  EXPECT_EQ(label->geometry().bottom() + 1, 23 - 8);

  // A refused list keeps what is shown.
  services.fake.on(kFollowed, FakeAnswer::json(QJsonObject{{"code", 1}}));
  reappear();
  // A refusal changes nothing visible, so the test waits for the second request, then gives its
  // answer time to arrive before checking that the row is still there.
  ASSERT_TRUE(waitFor([&] { return services.fake.count(kFollowed) == 2; }));
  drv::advance(100);
  EXPECT_EQ(vc->arrayAttention().size(), 1);

  // An empty list: the section's header stays, without its title.
  services.fake.on(kFollowed, followed({}));
  reappear();
  ASSERT_TRUE(waitFor([&] { return vc->arrayAttention().isEmpty(); }));
  EXPECT_EQ(vc->numberOfRowsInSection(t, 1), 0);
  std::unique_ptr<QWidget> header(vc->viewForHeaderInSection(t, 1));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->height(), 23);
  EXPECT_TRUE(header->findChildren<Label*>().isEmpty());
}

TEST_F(StoresScreen, TheBadgeShowsTheCountThroughReloadsUntilRowOneIsTapped) {
  HMStoreVC* vc = open();
  // The badge and the list come from separate requests and may arrive in either order, so each
  // gets its own wait.
  ASSERT_TRUE(waitFor([&] { return vc->badgeShown(); }));
  ASSERT_TRUE(waitFor([&] { return vc->arrayAttention().size() == 3; }));
  drv::processEvents();
  EXPECT_EQ(vc->badgeCount(), 3);
  ASSERT_TRUE(menuRow(vc, 1));
  EXPECT_FALSE(menuRow(vc, 1)->marker()->isHidden());
  EXPECT_EQ(menuRow(vc, 1)->marker()->title(StateNormal), "3");
  EXPECT_TRUE(menuRow(vc, 0)->marker()->isHidden());
  EXPECT_EQ(menuRow(vc, 0)->title()->text(), "附近的门店");
  EXPECT_EQ(menuRow(vc, 1)->title()->text(), "附近门店消息");
  EXPECT_EQ(menuRow(vc, 0)->imageV()->image().name(), "store_near_mendian");
  EXPECT_TRUE(menuRow(vc, 1)->line()->isHidden());

  // A reload (the chat list changed) keeps the badge.
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_UPDATE_HUANXIN_LIST);
  drv::processEvents();
  EXPECT_FALSE(menuRow(vc, 1)->marker()->isHidden());

  auto& analytics = platform::kits::Analytics::shared();
  // The analytics object is shared by the whole process; clearing it first leaves only the events
  // of the tap below.
  analytics.clear();
  ASSERT_TRUE(drv::tap(menuRow(vc, 1)));
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_FALSE(vc->badgeShown());
  auto* messages = qobject_cast<HMStoreMsgNearVC*>(shell->top());
  ASSERT_TRUE(messages);
  EXPECT_EQ(messages->currentCoordinate(), vc->currentCoordinate());
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].id, "id_store_fujindexiaoxi");
  EXPECT_EQ(analytics.events()[0].attributes, (QVariantMap{{"type", "门店主页"}}));
  messages->onBackBtnClicked();
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_TRUE(menuRow(vc, 1)->marker()->isHidden());
}

TEST_F(StoresScreen, WithoutLocationTheAlertShowsAtOnceAndOnTheRowsButStoresStillOpen) {
  *locationStatus = LocationSource::kAuthorizationDenied;
  HMStoreVC* vc = open();
  auto alerts = AlertViewTestApi::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->title(), QString::fromUtf8(HMStoreLocationCheck::kAlertTitle));
  // Each alert is dismissed before the next step, so a later count of one means that a new alert
  // was shown.
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  // The source is created to learn the status but is not started when location is denied.
  EXPECT_EQ(locations.first()->starts, 0);
  ASSERT_TRUE(waitFor([&] { return vc->arrayAttention().size() == 3; }));
  drv::processEvents();

  auto& analytics = platform::kits::Analytics::shared();
  analytics.clear();
  ASSERT_TRUE(drv::tap(menuRow(vc, 0)));
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(shell->top(), vc);
  alerts = AlertViewTestApi::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1);
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  // With location allowed this tap would lead on to another screen; here nothing may be presented,
  // and the alert shows again.
  drv::tap(vc->localView());
  drv::advance(ViewController::kPresentDurationMs + 50);
  EXPECT_FALSE(vc->presentedViewController());
  ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
  AlertViewTestApi::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
  // Neither blocked tap may report an event. The list is not cleared again, so the single event
  // expected below belongs to the store's row.
  EXPECT_TRUE(analytics.events().empty());

  // A followed store opens its chat; one without a chat account opens nothing.
  ASSERT_TRUE(drv::tap(storeRow(vc, 0)));
  drv::advance(NavigationController::kPushDurationMs + 50);
  auto* chatVc = qobject_cast<ChatViewController*>(shell->top());
  ASSERT_TRUE(chatVc);
  // The chat gets the account as the services spelled it, not the lower-case form used for
  // matching.
  EXPECT_EQ(chatVc->chatter(), "shopA");
  EXPECT_EQ(chatVc->attentionObj().shop_name(), "Store A");
  EXPECT_EQ(chatVc->currentCoordinate(), vc->currentCoordinate());
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].id, "id_store_guanzhudemendian");
  EXPECT_EQ(analytics.events()[0].attributes, (QVariantMap{{"shop_name", "Store A"}}));
  chatVc->onBackBtnClicked();
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(shell->top(), vc);

  services.fake.on(kFollowed, followed({store("S9", "No chat", "")}));
  reappear();
  // Waiting for the name, not the count, makes sure the tap below lands on the new store's row.
  ASSERT_TRUE(waitFor([&] { return names(vc) == QStringList{"No chat"}; }));
  drv::processEvents();
  ASSERT_TRUE(drv::tap(storeRow(vc, 0)));
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(shell->top(), vc);
}

TEST_F(StoresScreen, LogsInToTheChatAndTakesTheNearbyPlaceBackOnce) {
  HMStoreVC* vc = open();
  EXPECT_TRUE(chat->calls.contains("login:user1"));
  EXPECT_TRUE(chat->calls.contains("nickname:" + HMUserData::sharedInstance().sh_Nickname()));
  ASSERT_EQ(locations.size(), 1);
  EXPECT_EQ(locations.first()->starts, 1);

  // A location update moves the place; the address follows.
  const GeoPosition moved{22.54, 113.95};
  locations.first()->moveTo(moved);
  drv::processEvents();
  EXPECT_EQ(vc->currentCoordinate(), moved);
  ASSERT_TRUE(
      waitFor([&] { return vc->localView()->address()->text() == "广东省深圳市南山区科技园"; }));

  // Appearing twice, then the nearby stores hand back their place: one geocoding.
  reappear();
  EXPECT_EQ(locations.first()->stops, 1);
  // The second round matters: if each appearance added another observer without removing the last,
  // the notification below would be handled more than once and the geocoding count would rise by
  // more than one.
  reappear();
  // Taken after both appearances, so that any geocoding they caused is not counted against the
  // notification.
  const int before = int(geocoded.size());
  const GeoPosition back{22.6, 114.0};
  platform::core::NotificationCenter::defaultCenter().post(
      NOTIFICATION_STORE_NEAR_BACK, QVariant(),
      {{"latitude", back.latitude}, {"longitude", back.longitude}});
  // Checked with no event processing in between: the place must be taken over while the
  // notification is being posted.
  EXPECT_EQ(vc->currentCoordinate(), back);
  EXPECT_EQ(int(geocoded.size()), before + 1);

  // The picker's answer too.
  const GeoPosition picked{22.7, 114.1};
  // Calls the screen's callback directly, without opening the picker, and checks only that the
  // picked place was sent to be geocoded.
  vc->onResultOfChooseCoordinate(picked);
  EXPECT_EQ(geocoded.last(), picked);
}

TEST_F(StoresScreen, Screenshots) {
  // One unread chat, so the pictures show a red dot and a store moved to the top.
  chat->list = {ScriptedChatKit::conversation("shopC", 1)};
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    HMStoreVC* vc = open(profile);
    // The list, the badge and the address arrive separately; a picture taken before all three are
    // in would differ from run to run.
    ASSERT_TRUE(waitFor([&] { return vc->arrayAttention().size() == 3 && vc->badgeShown(); }));
    ASSERT_TRUE(
        waitFor([&] { return vc->localView()->address()->text() == "广东省深圳市南山区科技园"; }));
    drv::advance(500);
    drv::processEvents();
    drv::screenshot("stores_screen_" + QString::fromLatin1(profile));
  }
}

}  // namespace
