// My points and the exchange record: the history lists against the points service's fake
// (refresh, pull-up, offline, a stalled request, the record's empty state), the history
// row, the tiles and the rules page.

#include <gtest/gtest.h>

#include <optional>

#include "CreditWebViewController.h"
#include "HMIntegralCell.h"
#include "HMIntegralHandler.h"
#include "HMIntegralRecordVC.h"
#include "HMIntegralRuleVC.h"
#include "HMMyIntegralVC.h"
#include "PointsTestSupport.h"
#include "platform/kits/Analytics.h"
#include "platform/net/Reachability.h"

using namespace pointstest;
using hc::fakes::FakeAnswer;
using platform::net::Reachability;

namespace {

const QString kPointsHistoryPagesDetail = "/v1/point/detail";

// Drags the list down past its header from its top, as a user pulls to refresh.
void pullDown(platform::ui::TableView* table) {
  table->setContentOffset(QPointF(0, 0));
  const int x = table->width() / 2;
  drv::drag(table, QPoint(x, 20), QPoint(x, 20 + 160), 10, 320);
  drv::advance(300);
}

// Drags the list up past its footer, from its end.
void pullUp(platform::ui::TableView* table) {
  table->setContentOffset(
      QPointF(0, std::max<qreal>(0, table->contentSize().height() - table->height())));
  const int x = table->width() / 2, y = table->height() - 20;
  drv::drag(table, QPoint(x, y), QPoint(x, y - 160), 10, 320);
  drv::advance(300);
}

// Waits until the page's indicators are down and the list has slid back.
bool settled(HMIntegralHistoryVC* page) {
  auto turning = [](platform::ui::RefreshComponent* indicator) {
    return indicator && indicator->isRefreshing();
  };
  const bool ok = hc::test::waitUntil(
      [&] { return !turning(page->refreshHeader()) && !turning(page->refreshFooter()); });
  drv::advance(platform::ui::RefreshHeader::kSlowAnimationMs + 50);
  return ok;
}

QList<qint64> ids(const QList<HMIntegralDetailModel>& list) {
  QList<qint64> out;
  for (const auto& d : list) out << d.detailID;
  return out;
}

int pointsHistoryPagesEventCount(const QString& id, const QString& type = {}) {
  int n = 0;
  for (const auto& e : platform::kits::Analytics::shared().events()) {
    if (e.id == id && (type.isNull() || e.attributes.value("type").toString() == type)) ++n;
  }
  return n;
}

FakeAnswer history(const QJsonArray& items) {
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", items}});
}

QJsonObject entry(qint64 id, qint64 action, qint64 credit, const QString& reason) {
  return QJsonObject{{"detail_id", id},
                     {"action_id", action},
                     {"obtain_time", "2024-05-0" + QString::number(id % 9 + 1) + " 10:00:00"},
                     {"msg", reason},
                     {"credit", credit},
                     {"kind", 2}};
}

}  // namespace

TEST(HMMyIntegralVC, RefreshReplacesAndPullUpAsksAfterTheLastEntry) {
  logIn();
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    HMIntegralHandler::sharedInstance().integralModel().setCurrentIntegral(s.points.total());
    auto* page = new HMMyIntegralVC;
    s.push(page);
    EXPECT_EQ(page->labNavTitle()->text(), L("MORE_MY_INTEGRAL"));
    EXPECT_EQ(page->integralLabel()->text(), QString::number(s.points.total()));
    ASSERT_TRUE(settled(page));
    const QList<QJsonObject> all = s.points.history(0);
    ASSERT_EQ(page->dataArray().size(), 10);
    EXPECT_EQ(page->dataArray().first().detailID, all.first().value("detail_id").toInteger());
    EXPECT_EQ(s.fake.last(kPointsHistoryPagesDetail)->query("detail_id"), "0");
    EXPECT_EQ(s.fake.last(kPointsHistoryPagesDetail)->query("kind"), "0");
    drv::screenshot(QString("points_my_points_%1").arg(profile), s.window.get());
    if (QString(profile) != "375x667") continue;

    // Pulling up asks for the entries after the last one and appends them.
    const qint64 last = page->dataArray().last().detailID;
    pullUp(page->tableView());
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(s.fake.last(kPointsHistoryPagesDetail)->query("detail_id"), QString::number(last));
    EXPECT_EQ(page->dataArray().size(), all.size());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), all.size());

    // Pulling down asks for the newest page again, which replaces the list.
    pullDown(page->tableView());
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(s.fake.last(kPointsHistoryPagesDetail)->query("detail_id"), "0");
    EXPECT_EQ(page->dataArray().size(), 10);

    // On an empty list pulling up asks for the newest page (detail id 0).
    s.fake.queue(kPointsHistoryPagesDetail, history({}));
    pullDown(page->tableView());
    ASSERT_TRUE(settled(page));
    ASSERT_TRUE(page->dataArray().isEmpty());
    page->loadMoreIntegralDetails();
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 10; }));
    EXPECT_EQ(s.fake.last(kPointsHistoryPagesDetail)->query("detail_id"), "0");
  }
}

TEST(HMMyIntegralVC, OfflineOrStalledTheIndicatorStops) {
  logIn();
  Stage s;
  // Offline: the network toast, the indicator down, no list, the stored total.
  HMIntegralHandler::sharedInstance().integralModel().setCurrentIntegral(77);
  Reachability::shared().simulate(Reachability::Status::NotReachable);
  auto* offline = new HMMyIntegralVC;
  s.push(offline);
  drv::advance(300);
  EXPECT_TRUE(toasts().contains(L("TOAST_NETWORK_CANNOT_WORK")));
  EXPECT_FALSE(offline->refreshHeader()->isRefreshing());
  EXPECT_TRUE(offline->dataArray().isEmpty());
  EXPECT_EQ(offline->integralLabel()->text(), "77");
  EXPECT_EQ(s.fake.count(kPointsHistoryPagesDetail), 0);
  Reachability::shared().simulate(Reachability::Status::ViaWiFi);
  s.nav->popToRootViewControllerAnimated(false);
  s.settle();

  // A request the server leaves unanswered ends with the points handler's time-out (its
  // description kept the indicator running for good).
  s.fake.on(kPointsHistoryPagesDetail, FakeAnswer::stalled());
  auto* stalled = new HMMyIntegralVC;
  s.push(stalled);
  ASSERT_TRUE(s.fake.waitForCount(kPointsHistoryPagesDetail, 1));
  EXPECT_TRUE(stalled->refreshHeader()->isRefreshing());
  drv::advance(10'000);
  ASSERT_TRUE(settled(stalled));
  EXPECT_TRUE(stalled->dataArray().isEmpty());
}

// The two tiles' circles stay inside the screen with room at its edges and beside the
// picture at every phone size (on 320 points they touched or left the edges): 100 points
// wide where the three fit, narrower where they do not.
// My points asks for its history, and the user opens the exchange record before the
// answer came, then comes back: each page hears its own answer, so My points' indicator
// comes down with its list, and pulling down again refreshes it (before, the record page
// took the one handler delegate and My points spun for good).
TEST(HMMyIntegralVC, ItsHistoryAnswerReachesItAfterTheExchangeRecordCameAndWent) {
  logIn();
  Stage s;
  s.fake.holdAnswers(500);
  auto* page = new HMMyIntegralVC;
  s.push(page);
  ASSERT_TRUE(s.fake.waitForCount(kPointsHistoryPagesDetail, 1));
  ASSERT_TRUE(page->refreshHeader()->isRefreshing());
  ASSERT_TRUE(drv::tap(page->btnRecord()));
  s.settle();
  auto* record = qobject_cast<HMIntegralRecordVC*>(s.top());
  ASSERT_TRUE(record);
  ASSERT_TRUE(s.fake.waitForCount(kPointsHistoryPagesDetail, 2));
  s.nav->popToViewController(page, true);
  s.settle();
  s.fake.holdAnswers(0);
  drv::advance(500);
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(page->dataArray().size(), 10);
  for (const auto& d : page->dataArray()) EXPECT_GT(d.deltaIntagral, 0);

  // Pulling down asks again and ends again.
  pullDown(page->tableView());
  ASSERT_TRUE(s.fake.waitForCount(kPointsHistoryPagesDetail, 3));
  ASSERT_TRUE(settled(page));
  EXPECT_EQ(page->dataArray().size(), 10);
}

TEST(HMMyIntegralVC, TheTilesCirclesStayInsideTheScreen) {
  logIn();
  const struct {
    const char* profile;
    int tileWidth;
  } sizes[] = {{"320x480", 81}, {"320x568", 81}, {"375x667", 100}, {"414x736", 100}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.profile);
    Stage s(c.profile);
    auto* page = new HMMyIntegralVC;
    s.push(page);
    const int w = s.window->width();
    const QWidget* picture = drv::find("integralPicture", page->view());
    ASSERT_TRUE(picture);
    const QRect medal(picture->mapTo(s.window.get(), QPoint(0, 0)), picture->size());
    for (HMHudView* tile : {page->btnMall(), page->btnRecord()}) {
      SCOPED_TRACE(tile->objectName().toStdString());
      EXPECT_EQ(tile->width(), c.tileWidth);
      const QWidget* circle = drv::find("hudIcon", tile);
      ASSERT_TRUE(circle);
      const QRect r(circle->mapTo(s.window.get(), QPoint(0, 0)), circle->size());
      EXPECT_GE(r.left(), HMMyIntegralVC::kMinGap);
      EXPECT_LE(r.right() + 1, w - HMMyIntegralVC::kMinGap);
      EXPECT_FALSE(r.adjusted(-HMMyIntegralVC::kMinGap + 1, 0, HMMyIntegralVC::kMinGap - 1, 0)
                       .intersects(medal));
    }
    drv::screenshot(QString("points_my_points_tiles_%1").arg(c.profile), s.window.get());
  }
}

TEST(HMMyIntegralVC, TilesAndRulesOpenTheirPagesAndLog) {
  logIn();
  Stage s;
  auto* page = new HMMyIntegralVC;
  s.push(page);
  ASSERT_TRUE(settled(page));
  struct Case {
    std::function<QWidget*()> control;
    const char* pageClass;
    const char* event;
    const char* type;
  };
  const QList<Case> cases = {
      {[&] { return page->btnMall(); }, "CreditWebViewController", "id_integral_mall_clicked",
       "我的积分页面"},
      {[&] { return page->btnRecord(); }, "HMIntegralRecordVC", "id_integral_exchange_log_clicked",
       nullptr},
      {[&] { return page->integralRules(); }, "HMIntegralRuleVC", "id_jifen_guize_click", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageClass);
    ASSERT_TRUE(drv::tap(c.control()));
    s.settle();
    ASSERT_NE(s.top(), page);
    EXPECT_EQ(s.top()->objectName(), c.pageClass);
    EXPECT_EQ(pointsHistoryPagesEventCount(c.event, c.type ? QString(c.type) : QString()), 1);
    s.nav->popToViewController(page, false);
    s.settle();
  }
}

TEST(HMIntegralRuleVC, ShowsTheRulesAndAFailedLoadAtTheBottom) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    auto* rules = new HMIntegralRuleVC;
    s.push(rules);
    EXPECT_EQ(rules->labNavTitle()->text(), L("MORE_INTEGRAL_RULES"));
    ASSERT_TRUE(s.fake.waitForCount("/appconf/credit/rule.html", 1));
    ASSERT_TRUE(
        hc::test::waitUntil([&] { return !platform::ui::Toast::activityFor(rules->view()); }));
    ASSERT_TRUE(waitForPaint(*s.window, {s.window->width() / 2, 64 + 8},
                             QColor(hc::fakes::PointsMallFake::kOtherHeader)));
    // The page reaches the window's bottom: the tab bar is hidden under pushed pages.
    EXPECT_EQ(rules->webView()->geometry().bottom(), rules->view()->height() - 1);
    drv::screenshot(QString("points_rules_%1").arg(profile), s.window.get());
  }
  Stage s;
  s.fake.on("/appconf/credit/rule.html", FakeAnswer::dropped());
  auto* rules = new HMIntegralRuleVC;
  s.push(rules);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !toasts().isEmpty(); }));
  EXPECT_FALSE(platform::ui::Toast::activityFor(rules->view()));
  // At the bottom of the page.
  QWidget* toast = drv::find(toasts().first());
  ASSERT_TRUE(toast);
  EXPECT_GT(toast->mapTo(s.window.get(), QPoint(0, 0)).y(), s.window->height() / 2);
  drv::advance(2900);
  EXPECT_FALSE(toasts().isEmpty());
  drv::advance(400);
  EXPECT_TRUE(toasts().isEmpty());
}

TEST(HMIntegralRecordVC, EmptyFailedAndOfflineFirstRefreshes) {
  logIn();
  struct Case {
    const char* name;
    std::optional<FakeAnswer> answer;  // none: offline
    bool emptyState;
    const char* profile = "375x667";
  };
  const QList<Case> cases = {
      {"no exchanges", history({}), true},
      {"no exchanges", history({}), true, "320x568"},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 1}}), true},
      {"offline", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.profile);
    Stage s(c.profile);
    if (c.answer) {
      s.fake.on(kPointsHistoryPagesDetail, *c.answer);
    } else {
      Reachability::shared().simulate(Reachability::Status::NotReachable);
    }
    auto* page = new HMIntegralRecordVC;
    s.push(page);
    EXPECT_EQ(page->labNavTitle()->text(), L("MORE_CONVERSION_RECORD"));
    if (c.answer) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return page->noDataLabel() != nullptr; }));
      drv::processEvents();
      EXPECT_EQ(s.fake.last(kPointsHistoryPagesDetail)->query("kind"), "2");
    } else {
      drv::advance(300);
      EXPECT_TRUE(toasts().contains(L("TOAST_NETWORK_CANNOT_WORK")));
      Reachability::shared().simulate(Reachability::Status::ViaWiFi);
    }
    EXPECT_EQ(page->noDataLabel() != nullptr, c.emptyState);
    EXPECT_EQ(page->tableView() == nullptr, c.emptyState);
    if (!c.emptyState) {
      ASSERT_TRUE(page->refreshHeader());
      EXPECT_FALSE(page->refreshHeader()->isRefreshing());
      continue;
    }
    ASSERT_TRUE(page->noDataLabel() && page->mallLink());
    EXPECT_EQ(page->noDataLabel()->text(), "您还没兑换过礼品");
    EXPECT_EQ(page->mallLink()->title(), "去积分商城看看>>");
    if (QString(c.name) == "no exchanges") {
      drv::screenshot(QString("points_record_empty_%1").arg(c.profile), s.window.get());
      if (QString(c.profile) != "375x667") continue;
      // The link opens the points mall.
      ASSERT_TRUE(drv::tap(page->mallLink()));
      s.settle();
      EXPECT_TRUE(qobject_cast<CreditWebViewController*>(s.top()));
      EXPECT_EQ(pointsHistoryPagesEventCount("id_integral_mall_clicked", "兑换记录页面"), 1);
    }
  }
}

// A pull-up while the first refresh is out (the list still empty) waits for it: the
// refresh's answer shows, and only then is the page after its last entry asked for. The
// empty state shows only when that answer leaves the list empty.
TEST(HMIntegralRecordVC, APullUpDuringTheFirstRefreshWaitsForIt) {
  logIn();
  struct Case {
    const char* what;
    QJsonArray firstPage;
    QList<qint64> shown;
    QStringList asked;  // the detail ids asked for, in order
  };
  const QList<Case> cases = {
      {"three exchanges",
       {entry(9, 9, 12, "使用语音遥控"), entry(8, 0, -30, "积分商城兑换：遥控器电池"),
        entry(7, 999, 0, "活动奖励")},
       {9, 8, 7},
       {"0", "7"}},
      {"no exchanges", {}, {}, {"0"}},
  };
  // The first page is held this long from the moment it reaches the fake; the steps
  // below count from there, wherever the push's settle left the clock.
  constexpr qint64 kHeldMs = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage s;
    std::optional<qint64> firstArrived;
    s.fake.on(kPointsHistoryPagesDetail, [&](const hc::fakes::RecordedRequest& r) {
      if (r.query("detail_id") != "0") return history({});
      if (!firstArrived) firstArrived = hc::test::clock().nowMs();
      return history(c.firstPage).after(kHeldMs);
    });
    auto* page = new HMIntegralRecordVC;
    s.push(page);
    ASSERT_TRUE(s.fake.waitForCount(kPointsHistoryPagesDetail, 1));
    ASSERT_TRUE(firstArrived);
    ASSERT_TRUE(page->refreshHeader());
    ASSERT_TRUE(page->refreshHeader()->isRefreshing());
    // The footer starts as a pull-up past it starts it, and asks once its slide is over.
    ASSERT_TRUE(page->refreshFooter());
    page->refreshFooter()->beginRefreshing();
    drv::advance(400);
    ASSERT_LT(hc::test::clock().nowMs(), *firstArrived + kHeldMs);
    ASSERT_TRUE(page->refreshHeader());
    ASSERT_TRUE(page->refreshHeader()->isRefreshing());
    EXPECT_EQ(s.fake.count(kPointsHistoryPagesDetail), 1);

    // The indicators go with the list when the empty state replaces it.
    auto turning = [](platform::ui::RefreshComponent* indicator) {
      return indicator && indicator->isRefreshing();
    };
    drv::advance(*firstArrived + kHeldMs - hc::test::clock().nowMs());
    ASSERT_TRUE(hc::test::waitUntil([&] { return !turning(page->refreshHeader()); }));
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return s.fake.count(kPointsHistoryPagesDetail) == c.asked.size(); }));
    ASSERT_TRUE(hc::test::waitUntil([&] { return !turning(page->refreshFooter()); }));
    drv::processEvents();
    QStringList asked;
    for (const auto& r : s.fake.requests(kPointsHistoryPagesDetail)) asked << r.query("detail_id");
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ids(page->dataArray()), c.shown);
    EXPECT_EQ(page->noDataLabel() != nullptr, c.shown.isEmpty());
    if (c.shown.isEmpty()) continue;
    ASSERT_TRUE(page->tableView());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), c.shown.size());
  }
}

// Opened again in the same session, a page whose first refresh fails shows none of the
// list an earlier opening left with the points handler (the exchange record its empty
// state); once a refresh of its own has shown a list, a failed pull-down keeps it.
TEST(HMIntegralHistoryVC, AFailedFirstRefreshShowsNoListOfAnEarlierOpening) {
  logIn();
  const struct {
    const char* what;
    bool record;
  } cases[] = {{"exchange record", true}, {"my points", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stage s;
    auto open = [&]() -> HMIntegralHistoryVC* {
      HMIntegralHistoryVC* page =
          c.record ? static_cast<HMIntegralHistoryVC*>(new HMIntegralRecordVC) : new HMMyIntegralVC;
      s.push(page);
      return page;
    };
    s.fake.on(kPointsHistoryPagesDetail,
              history({entry(9, 9, 12, "使用语音遥控"), entry(8, 0, -30, "积分商城兑换")}));
    QPointer<HMIntegralHistoryVC> first = open();
    ASSERT_TRUE(settled(first));
    ASSERT_EQ(ids(first->dataArray()), (QList<qint64>{9, 8}));
    s.fake.on(kPointsHistoryPagesDetail, FakeAnswer::text("busy", 503));
    ASSERT_TRUE(first->refreshHeader());
    first->refreshHeader()->beginRefreshing();  // as a pull past it starts it
    drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
    ASSERT_TRUE(s.fake.waitForCount(kPointsHistoryPagesDetail, 2));
    ASSERT_TRUE(settled(first));
    EXPECT_EQ(ids(first->dataArray()), (QList<qint64>{9, 8}));

    s.nav->popViewControllerAnimated(false);
    s.settle();
    HMIntegralHistoryVC* again = open();
    ASSERT_TRUE(s.fake.waitForCount(kPointsHistoryPagesDetail, 3));
    ASSERT_TRUE(settled(again));
    EXPECT_TRUE(again->dataArray().isEmpty());
    if (c.record) {
      auto* record = qobject_cast<HMIntegralRecordVC*>(again);
      ASSERT_TRUE(record);
      EXPECT_TRUE(record->noDataLabel());
      EXPECT_FALSE(record->tableView());
    } else {
      ASSERT_TRUE(again->tableView());
      EXPECT_EQ(again->tableView()->numberOfRowsInSection(0), 0);
    }
  }
}

TEST(HMIntegralRecordVC, ListsTheExchangesWithTheirBadges) {
  logIn();
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    s.fake.on(kPointsHistoryPagesDetail, history({entry(9, 9, 12, "使用语音遥控"),
                                                  entry(8, 0, -30, "积分商城兑换：遥控器电池"),
                                                  entry(7, 999, 0, "活动奖励")}));
    auto* page = new HMIntegralRecordVC;
    s.push(page);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(ids(page->dataArray()), (QList<qint64>{9, 8, 7}));
    ASSERT_TRUE(page->tableView());
    // The first row shows below the bar.
    QWidget* first = page->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mapTo(s.window.get(), QPoint(0, 0)).y(), platform::ui::NavigationBar::kHeight);
    drv::screenshot(QString("points_record_%1").arg(profile), s.window.get());
  }
  // The badge by "action_type", an unknown id green; the points with their sign.
  struct Case {
    qint64 action;
    qint64 credit;
    const char* picture;
    const char* text;
  };
  for (const Case& c :
       {Case{1, 12, "integral_orange", "+12"}, Case{22, -30, "integral_purple", "-30"},
        Case{5, 0, "integral_red", "0"}, Case{13, 5, "integral_yellow", "+5"},
        Case{15, 1, "integral_blue", "+1"}, Case{18, 3, "integral_green", "+3"},
        Case{999, 2, "integral_green", "+2"}}) {
    SCOPED_TRACE(c.action);
    HMIntegralCell cell(platform::ui::TableViewCellStyle::Default,
                        HMIntegralCell::kReuseIdentifier);
    HMIntegralDetailModel model;
    model.actionID = c.action;
    model.deltaIntagral = c.credit;
    model.createReason = "reason";
    model.createTime = "2024-05-01 10:00:00";
    cell.configureCellWithModel(model);
    EXPECT_EQ(cell.bgImage()->image().name(), c.picture);
    EXPECT_EQ(cell.deltaIntegral()->text(), c.text);
    EXPECT_EQ(cell.descLabel()->text(), "reason");
  }
}
