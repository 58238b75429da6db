// The card list screen against the warranty fake: start-up with and without a token and
// local cards, refusals, reloads, opening, scanning, deleting, the large row's buttons
// and links; the card rows; the list views and the demo user list.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>

#include "../platform/ui/UiTestSupport.h"
#include "HMIRSharedFunction.h"
#include "HMPageRegistry.h"
#include "HMWarrantyPages.h"
#include "MEPopView.h"
#include "PropertyViewController.h"
#include "SmallCategories.h"
#include "TestSupport.h"
#include "VEZApi.h"
#include "VSCreateZevCardViewController.h"
#include "VSInvoiceScreens.h"
#include "VSListView.h"
#include "VSLookVEZMesViewController.h"
#include "VSNavigationViewController.h"
#include "VSUserListView.h"
#include "VSUserLogicManager.h"
#include "WarrantyServicesFake.h"
#include "WarrantyTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WarrantyServicesFake;
using hc::fakes::WebServicesFake;
using warrantytest::kAppKey;
using warrantytest::kDay;
using warrantytest::tips;

namespace {

// A warranty fake of its own for one case of a table: the sample user, the product "1C1"
// without a model, the stored token of `user`.
struct CardListCase {
  // Cases build this inside their loop body, so canned answers and request counts start afresh
  // each time and an answer set for one case cannot reach the next. The fixture's own fake, and
  // helpers that read it such as paths() and sent(), do not describe a case run this way.
  explicit CardListCase(const QString& user = "1") {
    fake.useForAllServers();
    service.seedSampleUser();
    service.addProduct(
        {{"fullgcode", "1C1"}, {"pinpai", "诺瓦"}, {"leixing", "冷柜"}, {"xinghao", ""}});
    // The token is issued by this case's own service, so the screen starts with one that this
    // service knows.
    VEZApi::registerAppToken(service.issueToken(user));
  }
  // The order of these two members matters: the service is constructed on the fake, so the fake
  // must be built before it and destroyed after it.
  WebServicesFake fake;
  WarrantyServicesFake service{fake, kAppKey};
};

const QString kCardListTokenPath = QStringLiteral("/method/v1/gettoken.ashx");
const QString kCardListPath = QStringLiteral("/method/V1/queryVez.ashx");
const QString kCardListDeletePath = QStringLiteral("/method/V1/deleteVez.ashx");
const QString kCardListProductPath = QStringLiteral("/method/V1/getProductInfo.ashx");

// Builds a record that exists only on the device. Its model repeats the id ("L1" gives "L-L1"),
// and the purchase date is in seconds: 1704067200 is 2024-01-01 08:00 in Shanghai.
VSPropertySaveModelPtr cardListLocalCard(const QString& id, const QString& type) {
  auto card = VSPropertySaveModel::create();
  card->setBxkid(id);
  card->setPinpai("诺瓦");
  card->setLeixing(type);
  card->setXinghao("L-" + id);
  card->setWy("2");
  card->setBuy_date_long("1704067200");
  return card;
}

// "yyyy-MM-ddTHH:mm:ss" in Shanghai, `days` before the test clock's now.
QString cardListCreatedDaysAgo(double days) {
  // The days are multiplied as a double and the result is kept in 64 bits: 89 days are
  // 7,689,600,000 ms, more than a 32-bit integer holds.
  const qint64 ms = hc::test::clock().nowMs() - qint64(days * double(kDay));
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone("Asia/Shanghai"))
      .toString("yyyy-MM-ddTHH:mm:ss");
}

// Comparing the result with a list of one title also proves that no second alert is open.
QStringList cardListAlertTitles() {
  QStringList out;
  for (AlertView* a : AlertViewTestApi::visibleAlerts()) out << a->title();
  return out;
}

// Presses a button of the last visible alert. The ASSERT macros return from this helper only, so
// after a failure here the calling test goes on with its next line.
void cardListClickAlert(int index) {
  const auto alerts = AlertViewTestApi::visibleAlerts();
  ASSERT_FALSE(alerts.isEmpty());
  ASSERT_TRUE(drv::tap(alerts.last()->buttonAtIndex(index)));
  drv::processEvents();
}

// The card list with the large rows in place of the compact ones.
class CardListLargeRows : public PropertyViewController {
 public:
  std::optional<VSClass> wy_cellClass() override { return VS_CLASS(PropertyCell); }
};

// Each test gets fresh fakes, but the token, the local card list and the URL opener live in
// process-wide objects. SetUp puts the local list and the opener into a known state. It leaves the
// stored token alone, so a test that depends on having or lacking one registers it before show().
class CardList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake takes over the servers before any screen exists, so that the first request a screen
    // makes already goes to it.
    fake.useForAllServers();
    service.seedSampleUser();
    hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
    VEZApi::registerAppKey_userID(kAppKey, QStringLiteral("1"));
    // The local list is a shared instance. Without this, cards stored by an earlier test would
    // appear as soon as a screen opens.
    VSUserLogicManager::shareInstance().vs_replacePropertyInfos({});
    HMWarrantyPages::registerPages();
    // The opener records the addresses instead of opening them. It captures the fixture, which
    // dies after the test, so TearDown has to take it out again.
    HMIRSharedFunction::setUrlOpener([this](const QString& u) { opened << u; });
  }
  void TearDown() override {
    // Some tests end with an alert still open, for instance after a screenshot. Closing it here
    // without animation keeps it out of the next test's visibleAlerts().
    for (AlertView* a : AlertViewTestApi::visibleAlerts())
      a->dismissWithClickedButtonIndex(0, false);
    drv::processEvents();
    HMIRSharedFunction::setUrlOpener({});
  }

  // Puts a screen of type T on a fresh window and returns it without waiting for its requests, so
  // a test can look at the state before the first answer. Call settle() to get the state after it.
  template <typename T = PropertyViewController>
  T* show(const QString& profile = "375x667") {
    // Assigning the new window destroys the one from an earlier call. Treat screen pointers from
    // that call as dead and fetch the current screen from the return value or top().
    window = hc::test::shownWindow(profile);
    // A plain screen lies under the tested one, so that a test can pop the tested screen and the
    // navigation still has something to show.
    nav = new VSNavigationViewController(new VSBaseViewController);
    nav->navigationBar()->setBarTintColor(QColor(195, 40, 41));
    window->setRootViewController(nav);
    auto* screen = new T;
    nav->pushViewController(screen, false);
    drv::processEvents();
    return screen;
  }
  static bool loading(ViewController* screen) { return warrantytest::loading(screen); }
  // Runs the clock until no request is under way and the screen has handled the last
  // answer (seen twice, so that an answer posted to the main queue has run).
  static bool settle(ViewController* screen) {
    drv::advance(400);  // the refresh header starts after its animation
    // A single quiet look is not enough, because an answer may have arrived and not yet been
    // handled. With one request open the count runs 0, then 1 and 2 on the next quiet looks; a
    // reload started in between sets it back to 0. A call therefore moves the clock by at least
    // 400 + 2 * 50 = 500 ms, which counts against tips that time out.
    int quiet = 0;
    return hc::test::waitUntil([&] {
      drv::advance(50);
      quiet =
          platform::net::HttpClient::shared().inFlight() == 0 && !loading(screen) ? quiet + 1 : 0;
      return quiet >= 2;
    });
  }
  // Reads the ids from the screen's records, not from the table. Tests that care about the table
  // compare numberOfRowsInSection as well, since the two could drift apart.
  static QStringList rows(PropertyViewController* s) {
    QStringList out;
    for (const auto& card : s->vezArray()) out << card->bxkid();
    return out;
  }
  // Reads the ids from the shared store, which outlives the screen, so it can still be checked
  // after the screen is gone.
  static QStringList local() {
    QStringList out;
    for (const auto& card : VSUserLogicManager::shareInstance().userDataInfo()->userPropertyInfos())
      out << card->bxkid();
    return out;
  }
  QStringList paths() const {
    QStringList out;
    for (const auto& r : fake.requests()) out << r.path;
    return out;
  }
  QJsonObject sent(const QString& path) { return warrantytest::sentPara(fake, path); }
  ViewController* top() const { return nav->viewControllers().last(); }
  static TableViewCell* row(PropertyViewController* s, int r) {
    return s->tableView()->cellForRowAtIndexPath({0, r});
  }

  // Declared before the service for the same reason as in CardListCase: the service refers to it.
  WebServicesFake fake;
  WarrantyServicesFake service{fake, kAppKey};
  QStringList opened;
  std::unique_ptr<Window> window;
  // Not owned by the fixture. It is null until show() has run, so top() must not be called
  // earlier, and it changes with each show().
  VSNavigationViewController* nav = nullptr;
};

}  // namespace

// ---- start-up ----

TEST_F(CardList, WithoutATokenTheTokenComesFirstAndIsStored) {
  // A null token takes the place of whatever an earlier test stored, which forces the token
  // request.
  VEZApi::registerAppToken(QString());
  auto* screen = show();
  ASSERT_TRUE(settle(screen));
  ASSERT_FALSE(paths().isEmpty());
  EXPECT_EQ(paths().first(), kCardListTokenPath);
  EXPECT_TRUE(paths().contains(kCardListPath));
  // Issuing again for the same user has to give the same token, otherwise this comparison could
  // not hold.
  EXPECT_EQ(VEZApi::token(), service.issueToken("1"));
  EXPECT_EQ(screen->token(), VEZApi::token());
  EXPECT_EQ(sent(kCardListPath).value("token").toString(), VEZApi::token());
  EXPECT_EQ(rows(screen), (QStringList{"BXK0002", "BXK0001"}));
  // The answer goes to the shared store as well as to the screen, in the same order.
  EXPECT_EQ(local(), rows(screen));
  EXPECT_FALSE(screen->tishilabel()->isVisible());
}

TEST_F(CardList, StoredTokenShowsTheLocalCardsAtOnceThenTheServers) {
  VEZApi::registerAppToken(service.issueToken("1"));
  VSUserLogicManager::shareInstance().vs_replacePropertyInfos({cardListLocalCard("L1", "电视"),
                                                               cardListLocalCard("L2", "空调"),
                                                               cardListLocalCard("L3", "冰箱")});
  auto* screen = show();
  // Read before settle(), and the ids belong to no server card, so these rows can only come from
  // the local store.
  EXPECT_EQ(rows(screen), (QStringList{"L1", "L2", "L3"}));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_FALSE(screen->tishilabel()->isVisible());
  ASSERT_TRUE(settle(screen));
  // The server's list replaces the local cards and is not merged with them: none of L1 to L3 is
  // left.
  EXPECT_EQ(rows(screen), (QStringList{"BXK0002", "BXK0001"}));
  EXPECT_EQ(local(), rows(screen));
  EXPECT_FALSE(paths().contains(kCardListTokenPath));
}

TEST_F(CardList, WithoutLocalCardsTheMessageShowsUntilTheListComes) {
  VEZApi::registerAppToken(service.issueToken("1"));
  auto* screen = show();
  EXPECT_TRUE(screen->tishilabel()->isVisible());
  EXPECT_EQ(screen->tishilabel()->text(), PropertyViewController::kEmptyMessage);
  // Right after show() the request may have been sent already, or the refresh header may still be
  // in its animation. Either state is right here.
  EXPECT_TRUE(paths().contains(kCardListPath) || loading(screen));
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(rows(screen).size(), 2);
  EXPECT_FALSE(screen->tishilabel()->isVisible());
}

// What a list answer does to three local cards.
TEST_F(CardList, ListAnswersAgainstLocalCards) {
  // Only an answer that succeeds may change the cards: an empty one clears both the rows and the
  // store, while a refusal or a dropped connection leaves both as they were.
  const struct {
    const char* name;
    std::optional<FakeAnswer> answer;  // none: the service's own
    QString token;
    QStringList rows;
    bool message;
    QStringList local;
    QString tip;
  } cases[] = {
      {"an empty answer", std::nullopt, "wt-9", {}, true, {}, ""},
      {"a refusal",
       FakeAnswer::json(QJsonObject{{"code", 0}, {"msg", "token过期"}}),
       "wt-1",
       {"L1", "L2", "L3"},
       false,
       {"L1", "L2", "L3"},
       "token过期"},
      {"a transport error",
       FakeAnswer::dropped(),
       "wt-1",
       {"L1", "L2", "L3"},
       false,
       {"L1", "L2", "L3"},
       ""},
  };
  for (const auto& c : cases) {
    // The token column is not registered as it stands; it only chooses the user whose token
    // CardListCase issues.
    SCOPED_TRACE(c.name);
    CardListCase each(c.token == "wt-9" ? "9" : "1");  // user "9" has no cards
    if (c.answer) each.fake.on(kCardListPath, *c.answer);
    // The store has to be filled before show(), because the screen takes its first rows from it
    // when it opens.
    VSUserLogicManager::shareInstance().vs_replacePropertyInfos({cardListLocalCard("L1", "电视"),
                                                                 cardListLocalCard("L2", "空调"),
                                                                 cardListLocalCard("L3", "冰箱")});
    auto* screen = show();
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(rows(screen), c.rows);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows.size());
    EXPECT_EQ(screen->tishilabel()->isVisible(), c.message);
    EXPECT_EQ(local(), c.local);
    // A refusal shows the server's own message, while a dropped connection shows no tip.
    EXPECT_EQ(tips(screen), c.tip.isEmpty() ? QStringList() : QStringList{c.tip});
    // The name is turned into a QString so that the texts are compared and not the two pointers.
    if (QString(c.name) == "an empty answer") {
      drv::advance(600);
      drv::screenshot("warranty_list_empty_375x667");
      // This replaces the window, so the screen variable is no longer used below and top() stands
      // in for it.
      show("320x568");
      ASSERT_TRUE(settle(top()));
      drv::advance(600);
      drv::screenshot("warranty_list_empty_320x568");
    }
  }
}

TEST_F(CardList, RefusedTokenLeavesTheTableEmptyAndSaysWhy) {
  VEZApi::registerAppToken(QString());
  // With the token refused there is nothing to ask the list with. The message for an empty list
  // stays hidden too, since the screen has not learned that the user has no cards; the tip gives
  // the reason instead.
  fake.on(kCardListTokenPath, FakeAnswer::json(QJsonObject{{"code", 0}, {"msg", "appkey无效"}}));
  auto* screen = show();
  ASSERT_TRUE(settle(screen));
  EXPECT_TRUE(rows(screen).isEmpty());
  EXPECT_FALSE(screen->tishilabel()->isVisible());
  EXPECT_EQ(tips(screen), QStringList{"appkey无效"});
  EXPECT_FALSE(paths().contains(kCardListPath));
  EXPECT_TRUE(VEZApi::token().isEmpty());
}

// ---- opening ----

TEST_F(CardList, ReloadNoticeRowTapAddAndShots) {
  VEZApi::registerAppToken(service.issueToken("1"));
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* screen = show(profile);
    ASSERT_TRUE(settle(screen));
    drv::advance(600);
    drv::screenshot("warranty_list_" + profile);
    // The count runs on through both profiles, so the notice is measured against a fresh base.
    // Exactly one more request also means that the screen of the previous pass no longer reacts to
    // the notice.
    const int lists = fake.count(kCardListPath);
    platform::core::NotificationCenter::defaultCenter().post(kNotificationReloadBxk);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(fake.count(kCardListPath), lists + 1);

    ASSERT_TRUE(drv::tap(row(screen, 1)));
    drv::advance(400);
    auto* detail = qobject_cast<VSLookVEZMesViewController*>(top());
    ASSERT_TRUE(detail);
    // Both sides are record pointers, so this checks that the detail screen was handed the list's
    // own record and not an equal copy.
    EXPECT_EQ(detail->PrModel(), screen->vezArray().at(1));
    // The list has to be on top again before its add button can be tapped.
    nav->popViewControllerAnimated(false);
    drv::processEvents();
    ASSERT_TRUE(drv::tap(screen->addButton()));
    drv::advance(400);
    EXPECT_TRUE(qobject_cast<VSCreateZevCardViewController*>(top()));
  }
}

TEST_F(CardList, ActionSixOpensTheList) {
  // The page is looked up by class name, which works because SetUp registered the pages. No
  // navigation controller adopts it here, so the test owns it.
  std::unique_ptr<ViewController> page(
      HMPageRegistry::sharedInstance().pageWithClassName("PropertyViewController"));
  EXPECT_TRUE(qobject_cast<PropertyViewController*>(page.get()));
}

// ---- scanning ----

TEST_F(CardList, ScannedCodes) {
  // The prefix comes from the settings, so the codes below follow the configuration. What comes
  // after it is the product code: prefix + "1C1" asks for the product that CardListCase adds
  // without a model.
  const QString prefix = platform::core::Settings::shared().string("warranty.productQrPrefix");
  const struct {
    const char* name;
    QString text;
    std::optional<FakeAnswer> answer;
    QString alert;    // the question before the creation screen
    QString xinghao;  // of the record handed on; null: no creation screen
    QString tip;
  } cases[] = {
      {"a known product", prefix + "01TV55A1000001", std::nullopt, "", "55A1", ""},
      {"an empty model", prefix + "1C1", std::nullopt, PropertyViewController::kManualQuestion, "",
       ""},
      {"a record that does not read", prefix + "X",
       FakeAnswer::json(QJsonObject{{"code", 1}, {"data", "?"}}), "", "", ""},
      {"a refusal", prefix + "X", FakeAnswer::json(QJsonObject{{"code", 0}}), "", QString(),
       PropertyViewController::kNoCodeInfo},
      {"another code", "http://elsewhere.test/1", std::nullopt, "", QString(),
       PropertyViewController::kUnknownCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CardListCase each;
    if (c.answer) each.fake.on(kCardListProductPath, *c.answer);
    auto* screen = show();
    ASSERT_TRUE(settle(screen));
    // Taken after the list has settled, so that a request caused by the scan would show up as a
    // difference.
    const int products = each.fake.count(kCardListProductPath);
    // The scanner's callback is called directly, with no scan view, so no camera is needed.
    screen->ScanQrView_ScanResult(nullptr, c.text);
    if (c.text.startsWith("http://elsewhere")) {
      // Nothing asked; the tip stays 1.2 s.
      EXPECT_EQ(each.fake.count(kCardListProductPath), products);
      EXPECT_EQ(tips(screen), QStringList{c.tip});
      // 1100 ms after the scan the tip is still there; 600 ms later, at 1700 ms, its 1.2 s are
      // over.
      drv::advance(1100);
      EXPECT_EQ(tips(screen), QStringList{c.tip});
      drv::advance(600);
      EXPECT_TRUE(tips(screen).isEmpty());
      EXPECT_EQ(top(), screen);
      continue;
    }
    ASSERT_TRUE(settle(screen));
    if (!c.alert.isEmpty()) {
      EXPECT_EQ(cardListAlertTitles(), QStringList{c.alert});
      EXPECT_EQ(top(), screen);
      // Button 1 agrees to fill in the card by hand. Until it is pressed the list stays on top.
      cardListClickAlert(1);
    }
    drv::advance(400);
    auto* create = qobject_cast<VSCreateZevCardViewController*>(top());
    // Null and empty differ here. The empty model "" is not null, so the creation screen is
    // expected with a blank model; QString() is null, so no creation screen may open.
    EXPECT_EQ(create != nullptr, !c.xinghao.isNull());
    if (create) {
      EXPECT_EQ(create->savetype(), "扫码");
      ASSERT_TRUE(create->SanZevModel());
      EXPECT_EQ(create->SanZevModel()->xinghao(), c.xinghao);
    }
    if (!c.tip.isEmpty()) {
      EXPECT_EQ(tips(screen), QStringList{c.tip});
    }
  }
}

// ---- deleting ----

TEST_F(CardList, DeletingByLongPressWithinNinetyDays) {
  VEZApi::registerAppToken(service.issueToken("1"));
  const struct {
    const char* name;
    QString rtime;
    bool deletable;
  } cases[] = {{"89 days", cardListCreatedDaysAgo(89), true},
               {"91 days", cardListCreatedDaysAgo(91), false},
               {"no creation time", QString(), true},
               {"a short time", "2020-01-01", true}};
  // The counter gives the cards the ids D1 to D4, and the second loop counts again in the same
  // order, so each case finds its own card.
  int n = 0;
  for (const auto& c : cases) {
    QJsonObject card{{"bxkid", QString("D%1").arg(++n)},
                     {"pinpai", "德澜"},
                     {"leixing", "电视"},
                     {"xinghao", "X"},
                     {"wy", "1"},
                     {"usrid", "1"}};
    // For a null time the key is left out altogether, which is not the same as sending an empty
    // one.
    if (!c.rtime.isNull()) card.insert("rtime", c.rtime);
    service.addCard("1", card);
  }
  n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* screen = show();
    ASSERT_TRUE(settle(screen));
    const QString id = QString("D%1").arg(++n);
    // The position is looked up each time, because the sample cards share the list and earlier
    // cases have already removed some rows.
    const int at = int(rows(screen).indexOf(id));
    ASSERT_GE(at, 0);
    const int deletes = fake.count(kCardListDeletePath);
    ASSERT_TRUE(drv::longPress(row(screen, at)->contentView(), 600));
    const QString expected = c.deletable ? PropertyViewController::kDeleteTitle
                                         : PropertyViewController::kDeleteRefusedTitle;
    EXPECT_EQ(cardListAlertTitles(), QStringList{expected});
    if (QString(c.name) == "91 days") drv::screenshot("warranty_list_delete_refused_375x667");
    if (QString(c.name) == "89 days") drv::screenshot("warranty_list_delete_375x667");
    if (!c.deletable) {
      // The refusal is an alert of its own, and closing it must not send a delete. The card stays
      // on the server, so D2 is still listed in the later cases.
      cardListClickAlert(0);
      EXPECT_EQ(fake.count(kCardListDeletePath), deletes);
      continue;
    }
    cardListClickAlert(1);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(fake.count(kCardListDeletePath), deletes + 1);
    // Several deletes go to the same fake in this loop, so the id shows that this case's card was
    // asked for and not an earlier one.
    EXPECT_EQ(sent(kCardListDeletePath).value("bxkid").toString(), id);
    EXPECT_EQ(sent(kCardListDeletePath).value("token").toString(), screen->token());
    EXPECT_FALSE(rows(screen).contains(id));
    EXPECT_FALSE(local().contains(id));
    // The table must agree with the records after a row is taken out; a difference would make it
    // ask for a row that has no card.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), rows(screen).size());
  }
  // The confirmation at the small size.
  auto* screen = show("320x568");
  ASSERT_TRUE(settle(screen));
  // Any row will do for the picture. The alert is left open and TearDown closes it.
  ASSERT_TRUE(drv::longPress(row(screen, 0)->contentView(), 600));
  drv::screenshot("warranty_list_delete_320x568");
}

// A delete crossing a pull-down's list in either order: a list asked before the delete was
// applied never brings the card back, and a list that replaced the records before the
// delete's answer does not keep it either (the card goes by its id). Leaving the screen
// before the delete's answer still takes the card out of the local list. A list asked
// before the delete and answered after it is asked again.
TEST_F(CardList, ADeleteCrossingAListAnswerOrTheScreensEndStaysDeleted) {
  VEZApi::registerAppToken(service.issueToken("1"));
  // A delete that succeeds removes the card from the fake service, so each case needs D1 put back
  // before the next one starts.
  const auto addD1 = [&] {
    service.addCard("1", QJsonObject{{"bxkid", "D1"},
                                     {"pinpai", "德澜"},
                                     {"leixing", "电视"},
                                     {"xinghao", "X"},
                                     {"wy", "1"},
                                     {"usrid", "1"}});
  };
  addD1();
  const struct {
    const char* name;
    qint64 listHoldMs;    // -1: no pull-down
    qint64 deleteHoldMs;
    bool leave;           // back to the screen under it before the delete's answer
    // Counted from the moment the screen has settled, so the first list is not included. In the
    // first case these are the pull-down and the repeat that follows its outdated answer; in the
    // last case there is none.
    int listsAsked;
  } cases[] = {
      {"the older list answers after the delete", 2000, 0, false, 2},
      {"the list answers before the delete", 1000, 2000, false, 1},
      {"the screen left before the delete answers", -1, 2000, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VSUserLogicManager::shareInstance().vs_replacePropertyInfos({});
    // A QPointer turns null when the screen is destroyed. The case that leaves the screen uses
    // this to know that it is really gone before the answer comes.
    QPointer<PropertyViewController> screen = show();
    ASSERT_TRUE(settle(screen));
    const QStringList before = rows(screen);
    ASSERT_TRUE(before.contains("D1"));
    QStringList after = before;
    after.removeAll("D1");
    const int lists = fake.count(kCardListPath), deletes = fake.count(kCardListDeletePath);
    if (c.listHoldMs >= 0) {
      fake.holdAnswers(c.listHoldMs);
      screen->vp_refresh();
      // The list request must have reached the fake before the hold time is changed below, so that
      // it is held for its own time and not for the delete's.
      ASSERT_TRUE(fake.waitForCount(kCardListPath, lists + 1));
    }
    fake.holdAnswers(c.deleteHoldMs);
    // Called directly, without the long press and the question, so that the two requests follow
    // each other with no waiting in between.
    screen->deleteVEZ(screen->vezArray().at(int(before.indexOf("D1"))));
    ASSERT_TRUE(fake.waitForCount(kCardListDeletePath, deletes + 1));
    // Later requests, such as a list asked again, are answered without delay; the two already
    // under way are the ones being timed.
    fake.holdAnswers(0);
    if (c.leave) {
      nav->popViewControllerAnimated(false);
      drv::processEvents();
      ASSERT_TRUE(hc::test::waitUntil([&] { return !screen; }));
    }
    // The held answers, one at a time in the order of their times.
    std::vector<qint64> dues;
    // Leaves out -1 (no pull-down) and 0 (answered at once). The three cases give {2000}, {1000,
    // 2000} and {2000}.
    for (qint64 ms : {c.listHoldMs, c.deleteHoldMs})
      if (ms > 0) dues.push_back(ms);
    std::sort(dues.begin(), dues.end());
    auto& client = platform::net::HttpClient::shared();
    // Answers that are not held must be in before the clock moves. In the first case the delete
    // finishes here, and only the older list remains open.
    ASSERT_TRUE(hc::test::waitUntil([&] { return client.inFlight() == int(dues.size()); }));
    qint64 now = 0;
    for (size_t i = 0; i < dues.size(); ++i) {
      // Advances by the difference to the previous time, since the times count from one start:
      // 1000 and 2000 become two steps of 1000 ms. Moving 2000 ms at once would make both answers
      // due together and lose their order.
      hc::test::advance(dues[i] - now);
      now = dues[i];
      ASSERT_TRUE(
          hc::test::waitUntil([&] { return client.inFlight() == int(dues.size() - i - 1); }));
      // Lets the screen handle this answer before the next one falls due.
      drv::processEvents();
    }
    // In the case that leaves the screen there is nothing to ask any more, and only the shared
    // store below can show the result.
    if (screen) {
      ASSERT_TRUE(settle(screen));
      EXPECT_EQ(rows(screen), after);
      EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), after.size());
    }
    EXPECT_EQ(local(), after);
    EXPECT_EQ(fake.count(kCardListPath) - lists, c.listsAsked);
    addD1();  // for the next case
  }
}

TEST_F(CardList, RefusedDeleteKeepsTheCard) {
  VEZApi::registerAppToken(service.issueToken("1"));
  // The code 0 marks a refusal, and its message is what the tip must show.
  fake.on(kCardListDeletePath, FakeAnswer::json(QJsonObject{{"code", 0}, {"msg", "删除失败"}}));
  auto* screen = show();
  ASSERT_TRUE(settle(screen));
  screen->deleteVEZ(screen->vezArray().first());
  ASSERT_TRUE(settle(screen));
  // The two sample cards have to survive in the rows and in the store: a card may go only when the
  // server agrees.
  EXPECT_EQ(rows(screen).size(), 2);
  EXPECT_EQ(local().size(), 2);
  EXPECT_EQ(tips(screen), QStringList{"删除失败"});
}

// ---- the large rows' buttons and links ----

TEST_F(CardList, LargeRowButtonsAndShots) {
  VEZApi::registerAppToken(service.issueToken("1"));
  // The empty phone number leads to the tip and the invoice link to the invoice screen. The test
  // relies on this card being listed first.
  service.addCard("1", {{"bxkid", "P1"},
                        {"pinpai", "诺瓦"},
                        {"leixing", "冰箱"},
                        {"xinghao", "B"},
                        {"wy", "1"},
                        {"after_salephone", ""},
                        {"fapiao", "http://127.0.0.1:9/f.jpg"}});
  for (const QString profile : {"375x667", "320x568"}) {
    auto* screen = show<CardListLargeRows>(profile);
    ASSERT_TRUE(settle(screen));
    drv::advance(600);
    drv::screenshot("warranty_list_large_rows_" + profile);
  }
  auto* screen = show<CardListLargeRows>();
  ASSERT_TRUE(settle(screen));
  auto* first = qobject_cast<PropertyCell*>(row(screen, 0));
  ASSERT_TRUE(first);
  EXPECT_EQ(screen->vezArray().first()->bxkid(), "P1");
  ASSERT_TRUE(drv::tap(first->phoneButton()));
  EXPECT_EQ(tips(screen), QStringList{PropertyViewController::kNoNumber});
  drv::advance(2500);
  // The booking links name "app://" addresses, which the system does not open here.
  ASSERT_TRUE(drv::tap(first->baoxiuButton()));
  ASSERT_TRUE(drv::tap(first->yywxButton()));
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_TRUE(drv::tap(first->fapiaoButton()));
  drv::advance(400);
  auto* invoice = qobject_cast<VSfpViewController*>(top());
  ASSERT_TRUE(invoice);
  EXPECT_EQ(invoice->fpstr(), "http://127.0.0.1:9/f.jpg");
}

TEST_F(CardList, BookingLinksEncodeEachValueOnce) {
  auto card = VSPropertySaveModel::create();
  card->setUsrid("7");
  card->setPinpai("诺瓦");
  card->setLeixing("商显");
  // The model holds characters that mean something in a query. Left unencoded, "&" would start a
  // new field and "=" would split a value.
  card->setXinghao("A&B=C 电");
  const QString query = PropertyViewController::getURLStr(card);
  // "%25" is an encoded percent sign, the trace of encoding twice: "&" becomes "%26" and then
  // "%2526".
  EXPECT_FALSE(query.contains("%25"));
  // 17 separators make 18 fields. An unencoded "&" from the model would raise the count to 18.
  EXPECT_EQ(query.count('&'), 17);
  const QUrlQuery items(query);
  EXPECT_EQ(items.queryItemValue("xinghao", QUrl::FullyDecoded), "A&B=C 电");
  EXPECT_EQ(items.queryItemValue("pinpaiCode"), "1");
  EXPECT_EQ(items.queryItemValue("leixingCode"), "A");
  // QUrlQuery gives an empty text both for an empty value and for a missing field; the separator
  // count above is what pins the number of fields.
  EXPECT_EQ(items.queryItemValue("gcode"), "");
  EXPECT_EQ(PropertyViewController::cardWebLink("/yuyueRepair.aspx?"),
            "app://card.warranty.test/yuyueRepair.aspx?");
  // Without a card the query still carries its 12 fields.
  const QUrlQuery remote(PropertyViewController::remoteQuery(nullptr));
  EXPECT_EQ(remote.queryItems().size(), 12);
  // Open only what the system knows: an http link of the same form would open.
  const QString http = "http://127.0.0.1:9/yuyueRepair.aspx?" + query;
  HMIRSharedFunction::openUrl(http);
  EXPECT_EQ(opened, QStringList{http});
}

TEST_F(CardList, ScanChoiceOffersTheRemoteOnlyForTagOne) {
  auto* screen = show();
  ASSERT_TRUE(settle(screen));
  auto product = VSSanZevModel::create();
  product->setXinghao("55A1");
  screen->setToken(QString());
  // Tag 2 gives two buttons. With an empty token, choosing button 1 leads to the tip about the
  // token.
  screen->ScanGetMessage_tagNum_withScanModel("t", 2, product);
  ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
  EXPECT_EQ(AlertViewTestApi::visibleAlerts().last()->numberOfButtons(), 2);
  cardListClickAlert(1);
  EXPECT_EQ(tips(screen), QStringList{PropertyViewController::kBadToken});
  screen->setToken("wt-1");
  // Tag 1 adds a third button at index 2, and that is the one that opens the remote's creation
  // screen.
  screen->ScanGetMessage_tagNum_withScanModel("t", 1, product);
  EXPECT_EQ(AlertViewTestApi::visibleAlerts().last()->numberOfButtons(), 3);
  cardListClickAlert(2);
  drv::advance(400);
  // The class is compared by its meta-object name, so the test does not need that screen's type.
  EXPECT_EQ(QString::fromLatin1(top()->metaObject()->className()),
            "VSDravellCreatCardViewController");
}

// ---- rows ----

TEST(CardRows, CompactRowShowsTheCardAndReportsOnePress) {
  // These tests do not use the CardList fixture, so they set the time zone the days are counted in
  // themselves.
  hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
  struct Presses : QObject, VSPropertyCellDelegate::LongPress {
    void longPress_PropertyCell(TableViewCell*) override { ++n; }
    int n = 0;
  } presses;
  // No table adopts this cell, so the test owns it; the delegate is declared first and so outlives
  // it.
  std::unique_ptr<VSPropertyCell> cell(vs::make<VSPropertyCell>(TableViewCellStyle::Default, ""));
  cell->resize(375, 100);
  cell->setDelegate(&presses);
  auto card = cardListLocalCard("R", "电视");
  card->setWy("0");
  // An empty picture address must fall back to the default image.
  card->setProduct_img("");
  cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(card), 375);
  // Too wide for one line at 80 points: the number keeps its "天" on the second line.
  EXPECT_EQ(cell->zhibao()->text(), "离质保结束\n0天");
  EXPECT_EQ(cell->propertyIcon()->image(), Image::named("vez_image_default"));
  EXPECT_EQ(cell->propertyName()->text(), "电视");
  EXPECT_EQ(VSPropertyCell::wy_height(), 100);
  cell->show();
  // The press lasts three seconds, far longer than the 600 ms that are enough in the delete test,
  // and still must be reported once only.
  ASSERT_TRUE(drv::longPress(cell->contentView(), 3000));
  EXPECT_EQ(presses.n, 1);
}

// A row's days left show whole however many there are: a count too long for the label
// shrinks the text until each line fits (it was cut at both sides).
TEST(CardRows, TheDaysLeftShowWholeInACompactRow) {
  auto window = hc::test::shownWindow("320x568");
  // The counts have 5, 10 and 15 digits; the last two do not fit into a 32-bit integer.
  for (const char* wy : {"99999", "9999999999", "999999999999999"}) {
    SCOPED_TRACE(wy);
    auto* cell = vs::make<VSPropertyCell>(TableViewCellStyle::Default, "");
    cell->setParent(window.get());
    cell->setGeometry(0, 100, 320, 100);
    auto card = cardListLocalCard("R", "电视");
    card->setWy(wy);
    cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(card), 320);
    cell->show();
    drv::processEvents();
    EXPECT_EQ(cell->zhibao()->text(), "离质保结束\n" + card->JDKzhiBaoOverRemainder() + "天");
    // Centred lines that fit leave the label's first and last columns bare.
    Label* days = cell->zhibao();
    QImage picture(days->size(), QImage::Format_RGB32);
    // The picture starts with undefined pixels, so it is filled first; otherwise leftovers could
    // count as ink.
    picture.fill(Qt::white);
    days->render(&picture);
    int ink = 0;
    for (const int x : {0, picture.width() - 1}) {
      // A pixel darker than grey 160 counts as text. Only the outermost columns are looked at,
      // because a line too wide for the label would run into them.
      for (int y = 0; y < picture.height(); ++y) ink += qGray(picture.pixel(x, y)) < 160 ? 1 : 0;
    }
    EXPECT_EQ(ink, 0);
    drv::screenshot(QStringLiteral("warranty_card_row_long_%1_320x568").arg(QString(wy).size()),
                    window.get());
    // Deleting the cell takes it off the window, so it is neither in the next picture nor deleted
    // a second time with the window.
    delete cell;
  }
}

TEST(CardRows, LargeRowMarkerFollowsTheDaysItShows) {
  hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
  // The builder has to be registered before loadNib can make the cell by name.
  PropertyCell::registerNib();
  const qint64 now = hc::test::clock().nowMs();
  const struct {
    const char* name;
    QString wy, yanbao, bought;
    bool inWarranty;
  } cases[] = {
      // 1 year bought 2 years ago, 2 more years extended: in warranty by the shown days.
      {"extended warranty", "1", "2", QString::number((now - 730 * kDay) / 1000), true},
      // No purchase date: the warranty runs from now.
      {"no purchase date", "1", "", "", true},
      {"ended", "1", "", QString::number((now - 800 * kDay) / 1000), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> built(vs::loadNib("PropertyCell"));
    auto* cell = qobject_cast<PropertyCell*>(built.get());
    ASSERT_TRUE(cell);
    auto card = cardListLocalCard("M", "电视");
    card->setWy(c.wy);
    card->setYanBaoTime(c.yanbao);
    card->setBuy_date_long(c.bought);
    cell->wy_updateUIWithModel(QVariant::fromValue(card));
    EXPECT_EQ(cell->lastDays()->text(), card->JDKzhiBaoOverRemainder() + "天");
    // The cell is never shown, so isVisible() would be false for its labels in any case.
    // isHidden() tells whether the cell itself hid them.
    EXPECT_EQ(!cell->lastDays()->isHidden(), c.inWarranty);
    EXPECT_EQ(!cell->weidaoqi()->isHidden(), c.inWarranty);
    EXPECT_EQ(!cell->guobao()->isHidden(), !c.inWarranty);
    EXPECT_EQ(cell->fapiaoButton()->backgroundImage(StateNormal), Image::named("XY4_62"));
  }
  EXPECT_EQ(PropertyCell::wy_height(), 180);
}

// ---- list views ----

namespace {

// Opens the two class hooks of the list view as plain fields, so a test can choose row and header
// classes without a subclass per case. While a field is unset its hook returns no value.
class CardListRowsView : public VSListView {
 public:
  std::optional<QList<VSClass>> wy_mutCellClasses() override { return classes; }
  std::optional<VSClass> wy_sectionClass() override { return header; }
  std::optional<QList<VSClass>> classes;
  std::optional<VSClass> header;
};

// Records calls as text so they compare easily: tapping model "b" in section 0, row 1 gives
// "b:0:1".
struct CardListTaps : QObject,
                      VSListViewDelegate::ListDidSelectedRow,
                      VSListViewDelegate::DeleteListView {
  void listView_didSelectedRowWithData_atIndexPath(VSListView*, const QVariant& m,
                                                   IndexPath p) override {
    taps << QString("%1:%2:%3").arg(m.toString()).arg(p.section).arg(p.row);
  }
  void vp_deleteListView_atIndexPath(VSListView*, IndexPath p) override {
    deletes << QString("%1:%2").arg(p.section).arg(p.row);
  }
  QStringList taps, deletes;
};

}  // namespace

TEST(ListViews, SectionsHeightsTapsAndDeletes) {
  std::unique_ptr<CardListRowsView> list(vs::make<CardListRowsView>());
  list->resize(320, 400);
  CardListTaps taps;
  list->setDelegate(&taps);
  list->classes = QList<VSClass>{VS_CLASS(VSTestCell1), VS_CLASS(VSTestCell2)};
  // Three sections against two row classes. The middle one holds a text instead of a list and must
  // count as having no rows.
  list->dataSource = {QVariant(QVariantList{"a", "b"}), QVariant("not a list"),
                      QVariant(QVariantList{"c"})};
  TableView& t = *list->tableView();
  EXPECT_EQ(list->numberOfRowsInSection(t, 1), 0);
  EXPECT_EQ(list->heightForRowAtIndexPath(t, {1, 0}), 0);
  EXPECT_EQ(list->heightForRowAtIndexPath(t, {0, 1}), 44);
  // The third section has no row class: an empty row, 0 high.
  EXPECT_EQ(list->wm_cellIndentifyAtIndexPath({2, 0}), "");
  EXPECT_EQ(list->heightForRowAtIndexPath(t, {2, 0}), 0);
  // Called directly and not by the table, so the returned cell belongs to the test.
  std::unique_ptr<TableViewCell> empty(list->cellForRowAtIndexPath(t, {2, 0}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->textLabel()->text().isEmpty());

  list->didSelectRowAtIndexPath(t, {0, 1});
  EXPECT_EQ(taps.taps, QStringList{"b:0:1"});
  // Deleting informs only, with editing on.
  list->commitEditingStyle(t, CellEditingStyle::Delete, {0, 0});
  // With editing off, the same call that informs the delegate further down does nothing.
  EXPECT_TRUE(taps.deletes.isEmpty());
  EXPECT_EQ(list->titleForDeleteConfirmationButtonForRowAtIndexPath(t, {0, 0}), "");
  list->isCanEdit = true;
  EXPECT_TRUE(list->canEditRowAtIndexPath(t, {0, 0}));
  EXPECT_EQ(list->titleForDeleteConfirmationButtonForRowAtIndexPath(t, {0, 0}), "删除");
  list->commitEditingStyle(t, CellEditingStyle::Delete, {0, 0});
  EXPECT_EQ(taps.deletes, QStringList{"0:0"});
  // The row count is unchanged: the list leaves the removal of the data to its delegate.
  EXPECT_EQ(list->numberOfRowsInSection(t, 0), 2);

  // A header list shorter than the sections: later headers get no model, and a class
  // that sizes itself by model gets 0 without models.
  list->header = VS_CLASS(VSProperSection);
  list->sectionViewDataSource = {QVariant("h0")};
  EXPECT_EQ(list->heightForHeaderInSection(t, 2), 10);
  QWidget* h2 = list->viewForHeaderInSection(t, 2);
  ASSERT_TRUE(h2);
  // The header made for a section can be found again by its number, as the same view and not a new
  // one.
  EXPECT_EQ(list->vs_findHeaderViewForSection(2), h2);
  list->sectionViewDataSource.clear();
  EXPECT_EQ(list->heightForHeaderInSection(t, 0), 0);
}

TEST(ListViews, TheIndexAndItsLetter) {
  std::unique_ptr<CardListRowsView> list(vs::make<CardListRowsView>());
  list->resize(320, 480);
  list->show();
  TableView& t = *list->tableView();
  EXPECT_TRUE(list->sectionIndexTitlesForTableView(t).isEmpty());
  // With the index switched off a letter leads nowhere, and the view for the large letter is not
  // even made.
  EXPECT_EQ(list->sectionForSectionIndexTitle(t, "C", 2), -1);
  EXPECT_FALSE(list->indexTitleView());
  list->isNeedSearchIndex = true;
  EXPECT_EQ(list->sectionIndexTitlesForTableView(t).size(), 26);
  EXPECT_EQ(list->sectionForSectionIndexTitle(t, "C", 2), 2);
  ASSERT_TRUE(list->indexTitleView());
  EXPECT_TRUE(list->indexTitleView()->isVisible());
  EXPECT_EQ(list->indexTitleLabel()->text(), "C");
  const QRect r = list->indexTitleView()->geometry();
  // The letter sits in the middle of the 320 by 480 list.
  EXPECT_NEAR(r.center().x(), 160, 1);
  EXPECT_NEAR(r.center().y(), 240, 1);
  drv::advance(300);
  EXPECT_EQ(list->sectionForSectionIndexTitle(t, "D", 3), 3);
  // 750 ms after the first tap. Had the second tap not restarted the wait, the first one's fade
  // would have run from 500 to 700 ms and the letter would be gone by now.
  drv::advance(450);
  EXPECT_TRUE(list->indexTitleView()->isVisible());
  EXPECT_DOUBLE_EQ(alpha(list->indexTitleView()), 1.0);
  drv::advance(150);  // the fade started 0.5 s after the second tap
  EXPECT_TRUE(list->indexTitleView()->isVisible());
  EXPECT_LT(alpha(list->indexTitleView()), 1.0);
  // The second tap came at 300 ms, so the fade runs from 800 to 1000 ms. The look before was at
  // 900 ms, halfway through; this one is at 1050 ms.
  drv::advance(150);  // the 0.2 s fade is over
  EXPECT_FALSE(list->indexTitleView()->isVisible());
  // An unknown title leads to 26, one past the last letter's 25, although the index passed in is
  // 0. The search sign leads to no section.
  EXPECT_EQ(list->sectionForSectionIndexTitle(t, "?", 0), 26);
  EXPECT_EQ(list->sectionForSectionIndexTitle(t, vs::feed::kIndexSearch, 0), -1);
}

TEST(ListViews, RowsFromABuilderOrFromCode) {
  std::unique_ptr<CardListRowsView> list(vs::make<CardListRowsView>());
  list->classes = QList<VSClass>{VS_CLASS(VSTestCell2)};
  list->dataSource = {QVariant(QVariantList{"x"})};
  TableView& t = *list->tableView();
  std::unique_ptr<TableViewCell> coded(list->cellForRowAtIndexPath(t, {0, 0}));
  EXPECT_NE(coded->objectName(), "fromNib");
  // A registered builder takes precedence over constructing the class in code. The object name is
  // the only mark that tells the two cells apart.
  UIView::registerViewXib("VSTestCell2", [] {
    auto* c = new VSTestCell2(TableViewCellStyle::Default, "VSTestCell2");
    c->setObjectName("fromNib");
    return c;
  });
  std::unique_ptr<TableViewCell> built(list->cellForRowAtIndexPath(t, {0, 0}));
  // The registration is shared by the whole process, so it is taken back before the checks; later
  // tests would otherwise get cells from this builder.
  UIView::registerViewXib("VSTestCell2", {});
  EXPECT_EQ(built->objectName(), "fromNib");
  EXPECT_EQ(built->textLabel()->text(), "x");
}

TEST(ListViews, PropertyListPassesLongPressesOn) {
  struct Zv : QObject, PropertyZvViewDelegate::LongPress {
    void Zv_longPress_PropertyCell(TableViewCell*) override { ++n; }
    int n = 0;
  } zv;
  std::unique_ptr<VSPropertyZvView> list(vs::make<VSPropertyZvView>());
  list->setPropertyZvViewDelegate(&zv);
  list->dataSource = {QVariant(QVariantList{QVariant::fromValue(cardListLocalCard("Z", "电视"))})};
  std::unique_ptr<TableViewCell> cell(list->cellForRowAtIndexPath(*list->tableView(), {0, 0}));
  ASSERT_TRUE(qobject_cast<VSPropertyCell*>(cell.get()));
  // A press travels in two steps: the cell reports to the list, which is its delegate, and the
  // list passes it on to its own delegate. This checks the first link, and the direct call below
  // the second.
  EXPECT_EQ(qobject_cast<VSPropertyCell*>(cell.get())->delegate(), list.get());
  list->longPress_PropertyCell(cell.get());
  EXPECT_EQ(zv.n, 1);
}

TEST(DemoUserList, GreyAndClearRowsWithTheirTexts) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto window = hc::test::shownWindow(profile);
    auto* screen = new VSUserCenterViewController;
    auto* nav = new VSNavigationViewController(screen);
    window->setRootViewController(nav);
    drv::advance(400);
    VSUserListView* list = screen->listView();
    EXPECT_EQ(list->delegate(), screen);
    TableView& t = *list->tableView();
    EXPECT_EQ(list->numberOfRowsInSection(t, 0), 4);
    EXPECT_EQ(list->numberOfRowsInSection(t, 1), 2);
    EXPECT_EQ(list->heightForRowAtIndexPath(t, {0, 3}), 44);
    EXPECT_EQ(list->heightForRowAtIndexPath(t, {1, 0}), 60);
    auto* first = qobject_cast<VSTestCell1*>(t.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textLabel()->text(), "11");
    // A pixel near the corner shows the row's background, clear of the text.
    EXPECT_EQ(first->grab().toImage().pixelColor(2, 2), QColor(Qt::lightGray));
    auto* second = qobject_cast<VSTestCell2*>(t.cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->textLabel()->text(), "22");
    EXPECT_EQ(list->cellNameClasses.size(), 2);
    // Section 1 is 60 high even for an empty text; a third section has no row class.
    list->dataSource = {QVariant(QVariantList{"11"}), QVariant(QVariantList{""}),
                        QVariant(QVariantList{"31"})};
    EXPECT_EQ(list->heightForRowAtIndexPath(t, {1, 0}), 60);
    EXPECT_EQ(list->heightForRowAtIndexPath(t, {2, 0}), 0);
    // The original texts are put back and loaded again, so that the screenshot does not show the
    // data used for the height checks.
    list->dataSource = {QVariant(QVariantList{"11", "12", "13", "14"}),
                        QVariant(QVariantList{"21", "22"})};
    list->vs_reloadData();
    drv::advance(100);
    drv::screenshot("warranty_demo_user_list_" + profile);
  }
}

// The edge-swipe plug-in a screen makes each time it appears goes with the screen (the
// one it replaces at once).
TEST_F(CardList, EdgeSwipePlugInsGoWithTheirScreens) {
  // A generic lambda, because the three screens have different types and plugInBack() is called on
  // each. It hands the screen to the navigation, and the caller must not use the pointer after the
  // last pop.
  const auto check = [&](auto* screen) {
    show<VSBaseViewController>();
    nav->pushViewController(screen, false);
    drv::advance(400);
    const QPointer<HMPlugInBack> first = screen->plugInBack();
    ASSERT_TRUE(first);
    // Covering the screen and uncovering it makes it appear a second time, which is when the
    // plug-in is replaced.
    nav->pushViewController(new VSBaseViewController, false);
    nav->popViewControllerAnimated(false);
    drv::advance(400);
    const QPointer<HMPlugInBack> last = screen->plugInBack();
    ASSERT_TRUE(last);
    EXPECT_FALSE(first);
    // This pop ends the screen itself, and the waits after it let a deferred deletion run before
    // the plug-in is checked.
    nav->popViewControllerAnimated(false);
    drv::advance(400);
    drv::processEvents();
    EXPECT_FALSE(last);
  };
  {
    SCOPED_TRACE("card list");
    check(new PropertyViewController);
  }
  {
    SCOPED_TRACE("card creation");
    check(new VSCreateZevCardViewController);
  }
  {
    SCOPED_TRACE("card detail");
    auto* detail = new VSLookVEZMesViewController;
    auto card = VSPropertySaveModel::create();
    card->setXinghao("NV-55U8");
    detail->setPrModel(card);
    check(detail);
  }
}
