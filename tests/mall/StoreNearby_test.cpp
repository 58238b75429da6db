// The nearby-message list and the nearby-store list against the web-services fake, with
// a scripted geocoder and place picker, on the virtual clock: paging, pull-down, offline
// and failed pages, answers of a replaced list, the avatar and link taps; the store
// rows, a new place, back, geocoding and the picker. The message and store cells on
// their own. Screenshots of both lists with pictures and empty, at both phone sizes.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "HMNearbyMsgCell.h"
#include "HMNotificationNames.h"
#include "HMStoreCell.h"
#include "HMStoreCell2.h"
#include "HMStoreDetailVC.h"
#include "HMStoreLocalVC.h"
#include "HMStoreMsgNearVC.h"
#include "HMStoreNearVC.h"
#include "HMStoreNearbyMsgModel.h"
#include "HMStoreVC.h"
#include "MallTestSupport.h"
#include "ScheduledAnswers.h"
#include "ScriptedLocation.h"
#include "StandIn.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/ScreenProbe.h"

using namespace platform::ui;
using namespace malltest;
using accounttest::clearToasts;
using hc::fakes::RecordedRequest;
using platform::kits::GeoPosition;
using platform::kits::LocationSource;
using platform::kits::ReverseGeocoder;
using platform::kits::ReverseGeocodeResult;

namespace {

const GeoPosition kPlace{22.53, 113.93};
const GeoPosition kOtherPlace{22.5405, 113.9255};
const QString kStoreNearbyMessages = "/v1/nearby/shopmessage-list";
const QString kShops = "/v1/nearby/shop-list";
const QString kStoreNearbyDetail = "/v1/shopinfo/detail";

class StoreNearbyScriptedGeocoder : public ReverseGeocoder {
 public:
  bool reverseGeocode(const GeoPosition& at) override {
    asked << at;
    if (refuse) return false;
    ReverseGeocodeResult r;
    r.location = at;
    r.error = error;
    if (error == 0) r.address = QStringLiteral("广东省深圳市南山区%1号").arg(asked.size());
    deliverLater(r);
    return true;
  }
  QList<GeoPosition> asked;
  bool refuse = false;
  int error = 0;
};

struct StoreNearbyKits {
  QList<StoreNearbyScriptedGeocoder*> geocoders;
};

// Entries of the message list: page `page`, `count` of them, tagged `tag`.
QJsonArray messages(const QString& tag, int page, int count, int pictures = 0) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    QJsonArray pics;
    for (int k = 0; k < pictures; ++k) pics.append(QString("http://127.0.0.1:9/p%1.png").arg(k));
    out.append(QJsonObject{{"shop_code", QString("%1-%2-%3").arg(tag).arg(page).arg(i)},
                           {"shop_name", "Store " + tag},
                           {"avatar", ""},
                           {"summary", QString("Message %1-%2-%3").arg(tag).arg(page).arg(i)},
                           {"thumbnail", pics},
                           {"release_time", "2026-12-14 10:30"}});
  }
  return out;
}

// `pages` full pages of ten, then empty pages; tagged by `tag`.
hc::fakes::FakeHandler messagePages(const QString& tag, int pages) {
  return [tag, pages](const RecordedRequest& r) {
    const int page = r.query("page_index").toInt();
    return FakeAnswer::json(
        QJsonObject{{"code", 0}, {"data", messages(tag, page, page < pages ? 10 : 0)}});
  };
}

QJsonArray shops(const QString& tag, int page, int count) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    out.append(QJsonObject{{"shop_code", QString("%1-%2-%3").arg(tag).arg(page).arg(i)},
                           {"shop_name", QString("Store %1-%2-%3").arg(tag).arg(page).arg(i)},
                           {"address", "Keji Road"},
                           {"distance", 100 * i},
                           {"avatar", ""}});
  }
  return out;
}

// Pages of twenty stores around `at`'s latitude tag: "A" at kPlace, "B" elsewhere;
// `pages` full pages, then empty ones.
hc::fakes::FakeHandler shopPages(int pages, int newPlacePages = 0) {
  return [pages, newPlacePages](const RecordedRequest& r) {
    const bool here = r.query("lat").toDouble() == kPlace.latitude;
    const int page = r.query("page_index").toInt();
    const int count = page < (here ? pages : newPlacePages) ? 20 : 0;
    return FakeAnswer::json(
        QJsonObject{{"code", 0}, {"shops", shops(here ? "A" : "B", page, count)}});
  };
}

QList<qint64> pagesAsked(const hc::fakes::WebServicesFake& fake, const QString& path) {
  QList<qint64> out;
  for (const auto& r : fake.requests(path)) out << r.query("page_index").toLongLong();
  return out;
}

// Scrolls the list to its end and on, as a finger does, so its end control starts.
void scrollToEnd(TableView* t) {
  t->setContentOffset(
      QPointF(0, std::max(-t->contentInset().top, t->contentSize().height() - t->height())));
  const int x = t->width() / 2, y = t->height() - 20;
  drv::drag(t, QPoint(x, y), QPoint(x, y - 160), 10, 320);
  drv::advance(400);
}

// Pulls the list down from its top past the header.
void pullDown(TableView* t) {
  t->setContentOffset(QPointF(0, -t->contentInset().top));
  const int x = t->width() / 2;
  drv::drag(t, QPoint(x, 120), QPoint(x, 120 + 200), 10, 320);
  drv::advance(400);
}

class StoreNearby : public ::testing::Test {
 protected:
  void SetUp() override { open("375x667"); }
  void TearDown() override {
    ReverseGeocoder::setFactory({});
    LocationSource::setFactory({});
    setOffline(false);
  }

  void open(const QString& profile) {
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    shell = std::make_unique<Shell>(profile);
    shell->stackOverHome();
    auto k = kits;
    ReverseGeocoder::setFactory([k] {
      auto g = std::make_unique<StoreNearbyScriptedGeocoder>();
      k->geocoders << g.get();
      return g;
    });
    LocationSource::setFactory([] { return std::make_unique<hc::test::ScriptedLocation>(); });
    services.fake.on(
        kStoreNearbyDetail,
        FakeAnswer::json(QJsonObject{{"code", 0},
                                     {"shop_info", QJsonObject{{"shop_code", "S1"},
                                                               {"shop_name", "Store"},
                                                               {"lat", kPlace.latitude},
                                                               {"lng", kPlace.longitude}}}}));
  }

  HMStoreMsgNearVC* openMessages(int expectRows = 10) {
    auto* vc = new HMStoreMsgNearVC(kPlace);
    shell->push(vc);
    drv::advance(400);
    EXPECT_TRUE(waitFor([&] { return vc->msgArray().size() == expectRows; }));
    EXPECT_TRUE(waitFor([&] { return !vc->refreshHeader()->isRefreshing(); }));
    drv::advance(RefreshHeader::kSlowAnimationMs + 50);
    return vc;
  }

  HMStoreNearVC* openStores(int expectRows = 20) {
    auto* vc = new HMStoreNearVC(kPlace);
    shell->push(vc);
    EXPECT_TRUE(waitFor([&] { return vc->arrayNearItem().size() == expectRows; }));
    drv::processEvents();
    return vc;
  }

  ViewController* front() { return frontViewController(shell->window->rootViewController()); }

  Services services;
  std::unique_ptr<Shell> shell;
  std::shared_ptr<StoreNearbyKits> kits = std::make_shared<StoreNearbyKits>();
};

// --- The nearby-message list ---------------------------------------------------------

TEST_F(StoreNearby, MessagesPageOnAtTheEndAndAPullDownStartsOver) {
  services.fake.on(kStoreNearbyMessages, messagePages("A", 3));
  HMStoreMsgNearVC* vc = openMessages();
  EXPECT_EQ(vc->labNavTitle()->text(), "附近门店消息");
  auto first = services.fake.last(kStoreNearbyMessages);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->query("page_index"), "0");
  EXPECT_EQ(first->query("page_size"), "10");
  EXPECT_EQ(first->query("lat").toDouble(), kPlace.latitude);
  EXPECT_EQ(first->query("lng").toDouble(), kPlace.longitude);

  for (int page : {1, 2}) {
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(waitFor([&] { return vc->msgArray().size() == 10 * (page + 1); })) << page;
    EXPECT_EQ(vc->msgArray().last().msgSummary(), QString("Message A-%1-9").arg(page));
  }
  // An empty page leaves the list; the next load asks the page after it.
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return !vc->refreshFooter()->isRefreshing(); }));
  EXPECT_EQ(vc->msgArray().size(), 30);
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(services.fake.waitForCount(kStoreNearbyMessages, 5));
  EXPECT_EQ(pagesAsked(services.fake, kStoreNearbyMessages), (QList<qint64>{0, 1, 2, 3, 4}));
  ASSERT_TRUE(waitFor([&] { return !vc->refreshFooter()->isRefreshing(); }));

  // A tap on the status bar brings the list back to its top.
  ASSERT_GT(vc->tableView()->contentOffset().y(), 0);
  drv::tap(shell->window.get(), QPoint(200, 8));
  drv::advance(500);
  EXPECT_EQ(vc->tableView()->contentOffset().y(), -HMStoreMsgNearVC::kTopInset);

  // A pull-down asks page 0 again and replaces the whole list.
  services.fake.on(kStoreNearbyMessages, messagePages("B", 1));
  pullDown(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return vc->msgArray().size() == 10; }));
  EXPECT_EQ(vc->msgArray().first().msgSummary(), "Message B-0-0");
  EXPECT_EQ(vc->currentPageIndex(), 0);
  EXPECT_EQ(pagesAsked(services.fake, kStoreNearbyMessages).last(), 0);
  EXPECT_FALSE(vc->isBeginRefresh());
}

TEST_F(StoreNearby, MessagesOfflineEndTheControlAtOnceAndFailuresToast) {
  services.fake.on(kStoreNearbyMessages, messagePages("A", 5));
  HMStoreMsgNearVC* vc = openMessages();
  clearToasts();

  // Offline: the pull-down and the end control end at once, with a toast; nothing is sent.
  setOffline(true);
  const int sent = services.fake.count(kStoreNearbyMessages);
  pullDown(vc->tableView());
  EXPECT_FALSE(vc->refreshHeader()->isRefreshing());
  EXPECT_EQ(toasts(), QStringList{"网络不可用，请检查网络"});
  scrollToEnd(vc->tableView());
  EXPECT_FALSE(vc->refreshFooter()->isRefreshing());
  EXPECT_EQ(services.fake.count(kStoreNearbyMessages), sent);
  EXPECT_EQ(vc->currentPageIndex(), 0);
  setOffline(false);
  clearToasts();

  // Refused and failed further pages: the toast, the list kept, the page asked again.
  auto failing = std::make_shared<int>(0);
  services.fake.on(kStoreNearbyMessages,
                   [failing, pages = messagePages("A", 5)](const RecordedRequest& r) {
                     if (*failing == 1) return FakeAnswer::json(QJsonObject{{"code", 1}});
                     if (*failing == 2) return FakeAnswer::dropped();
                     return pages(r);
                   });
  for (const auto& [mode, text] : {std::pair{1, "获取数据失败"}, std::pair{2, "网络超时"}}) {
    const char* toast = text;
    SCOPED_TRACE(toast);
    *failing = mode;
    const int before = services.fake.count(kStoreNearbyMessages);
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QString::fromUtf8(toast)); }));
    EXPECT_FALSE(vc->refreshFooter()->isRefreshing());
    EXPECT_EQ(vc->msgArray().size(), 10);
    EXPECT_EQ(vc->currentPageIndex(), 0);
    EXPECT_EQ(services.fake.requests(kStoreNearbyMessages).value(before).query("page_index"), "1");
    clearToasts();
  }
  // The next load asks page 1, which was never shown.
  *failing = 0;
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return vc->msgArray().size() == 20; }));
  EXPECT_EQ(pagesAsked(services.fake, kStoreNearbyMessages).last(), 1);
  EXPECT_EQ(vc->msgArray().last().msgSummary(), "Message A-1-9");
}

TEST_F(StoreNearby, MessagesDropTheAnswersOfAListAPullDownReplaced) {
  services.fake.on(kStoreNearbyMessages, messagePages("A", 5));
  HMStoreMsgNearVC* vc = openMessages();
  // Page 1 answers late; a pull-down meanwhile starts a new list.
  services.fake.queue(
      kStoreNearbyMessages,
      FakeAnswer::json(QJsonObject{{"code", 0}, {"data", messages("A", 1, 10)}}).after(5000));
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(services.fake.waitForCount(kStoreNearbyMessages, 2));
  services.fake.on(kStoreNearbyMessages, messagePages("B", 5));
  vc->refreshNearbyMsgs();
  ASSERT_TRUE(waitFor([&] { return vc->msgArray().value(0).msgSummary() == "Message B-0-0"; }));
  EXPECT_FALSE(vc->refreshFooter()->isRefreshing());
  // The late page is written now; the new list's page 1 is asked after it.
  drv::advance(5100);
  drv::processEvents();
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return vc->msgArray().size() == 20; }));
  drv::processEvents();
  EXPECT_EQ(vc->msgArray().size(), 20);
  for (const auto& m : vc->msgArray()) EXPECT_TRUE(m.msgSummary().startsWith("Message B-"));
  EXPECT_EQ(vc->currentPageIndex(), 1);
}

// Pages 0 and 1 shown, then a pull-down and the end of the list before either answers,
// with the answers in both orders: the end of the list waits for page 0 and then asks
// page 1 of the new list. A pull-down that fails keeps the pages shown and their count:
// the next load asks page 2.
TEST_F(StoreNearby, MessagesAPullDownAndALoadLoseAndRepeatNothingInAnyOrder) {
  struct Case {
    const char* what;
    bool firstPageFails;
    qint64 firstPageMs, furtherMs;
    QStringList shown;  // the pages of the list at the end, as "tag-page"
    qint64 pageIndex;
    QList<qint64> asked;
  };
  const QList<Case> cases = {
      {"page 0 answers sooner", false, 1000, 2000, {"B-0", "B-1"}, 1, {0, 1}},
      {"page 1's delay is shorter", false, 2000, 1000, {"B-0", "B-1"}, 1, {0, 1}},
      {"page 0 is refused", true, 1000, 2000, {"A-0", "A-1", "A-2"}, 2, {0, 2}},
  };
  struct Schedule {
    QString tag = "A";
    bool firstPageFails = false;
    qint64 firstPageMs = 0, furtherMs = 0;
  };
  auto schedule = std::make_shared<Schedule>();
  hc::test::ScheduledAnswers answers(services.fake);
  answers.on(
      kStoreNearbyMessages,
      [schedule](const RecordedRequest& r) {
        const int page = r.query("page_index").toInt();
        if (page == 0 && schedule->firstPageFails)
          return FakeAnswer::json(QJsonObject{{"code", 1}});
        return FakeAnswer::json(
            QJsonObject{{"code", 0}, {"data", messages(schedule->tag, page, 10)}});
      },
      [schedule](const RecordedRequest& r, int) {
        return r.query("page_index") == "0" ? schedule->firstPageMs : schedule->furtherMs;
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *schedule = Schedule{};
    HMStoreMsgNearVC* vc = openMessages();
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(answers.runAll(500));
    ASSERT_EQ(vc->msgArray().size(), 20);

    // The list the server holds now; unchanged when it refuses page 0.
    *schedule =
        Schedule{c.firstPageFails ? "A" : "B", c.firstPageFails, c.firstPageMs, c.furtherMs};
    const qsizetype before = services.fake.requests(kStoreNearbyMessages).size();
    vc->refreshHeader()->beginRefreshing();
    drv::advance(RefreshComponent::kFastAnimationMs);
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(answers.runAll(500));

    QStringList shown;
    for (const auto& m : vc->msgArray()) {
      const QString page = m.msgSummary().section(' ', 1).section('-', 0, 1);
      if (!shown.contains(page)) shown << page;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(vc->msgArray().size(), 10 * c.shown.size());
    EXPECT_EQ(vc->currentPageIndex(), c.pageIndex);
    EXPECT_EQ(pagesAsked(services.fake, kStoreNearbyMessages).mid(before), c.asked);
    EXPECT_FALSE(vc->refreshHeader()->isRefreshing());
    EXPECT_FALSE(vc->refreshFooter()->isRefreshing());
    clearToasts();
  }
}

TEST_F(StoreNearby, MessageAvatarPresentsItsStoreAndOnlyWebLinksOpen) {
  services.fake.on(kStoreNearbyMessages, [](const RecordedRequest&) {
    QJsonArray data = messages("A", 0, 3);
    QJsonObject second = data[1].toObject();
    second["summary"] = "特价 http://127.0.0.1:9/offer/1.html 详情";
    data[1] = second;
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}});
  });
  Opened opened;
  HMStoreMsgNearVC* vc = openMessages(3);
  auto* cell = static_cast<HMNearbyMsgCell*>(vc->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);

  // A link of the text.
  LinkLabel* text = cell->msgSummary();
  ASSERT_EQ(text->links().size(), 1);
  std::optional<QPoint> onLink;
  for (int x = 0; x < text->width() && !onLink; x += 4) {
    if (text->linkAt(QPointF(x, text->height() / 2.0))) onLink = QPoint(x + 2, text->height() / 2);
  }
  ASSERT_TRUE(onLink);
  ASSERT_TRUE(drv::tap(text, *onLink));
  EXPECT_EQ(opened.urls, QStringList{"http://127.0.0.1:9/offer/1.html"});
  // Only web addresses with a host open.
  for (const char* url : {"javascript:alert(1)", "tel:10086", "file:///etc/passwd", "http:///x"}) {
    vc->shouldEnterWebViewForCell_withURL(cell, QUrl(QString::fromLatin1(url)));
  }
  EXPECT_EQ(opened.urls.size(), 1);

  // The avatar presents the detail of the row's store, at the screen's point.
  ASSERT_TRUE(drv::tap(cell->storeAvatar()));
  drv::advance(ViewController::kPresentDurationMs + 50);
  auto* detail = qobject_cast<HMStoreDetailVC*>(front());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->shop_code(), "A-0-1");
  EXPECT_EQ(detail->coordinateUser(), kPlace);
  EXPECT_TRUE(qobject_cast<NavigationController*>(detail->navigationController()));
}

// --- The message and store cells -------------------------------------------------------

TEST_F(StoreNearby, MessageCellLaysOutFromTheTextDownAndSizesItself) {
  auto* host = new QWidget(shell->window.get());
  host->setGeometry(0, 0, 375, 667);
  host->show();
  auto* cell = new HMNearbyMsgCell(TableViewCellStyle::Default, "id", host);
  cell->resize(375, 300);
  cell->show();

  struct Case {
    int pictures;
    bool withThumbnailKey;
  };
  for (const Case& c : {Case{0, true}, Case{0, false}, Case{1, true}, Case{5, true}}) {
    SCOPED_TRACE(c.pictures);
    QJsonObject item = messages("A", 0, 1, c.pictures)[0].toObject();
    if (!c.withThumbnailKey) item.remove("thumbnail");
    const HMStoreNearbyMsg m = HMStoreNearbyMsg::fromAnswerItem(item);
    EXPECT_EQ(m.msgPicsUrl().size(), c.pictures);
    cell->setModel(m);
    const qreal h = cell->autoHeightForWidth(375);
    const QRect text = cell->msgSummary()->geometry();
    const QRect grid = cell->picContainerView()->geometry();
    const QRect time = cell->timeStamp()->geometry();
    EXPECT_EQ(text.top(), 15 + 18 + 10);
    EXPECT_EQ(text.width(), 375 - 70 - 10);
    if (c.pictures == 0) {
      EXPECT_EQ(time.top(), text.bottom() + 1 + 10);
    } else {
      EXPECT_EQ(grid.top(), text.bottom() + 1 + 10);
      EXPECT_GT(grid.height(), 0);
      EXPECT_EQ(time.top(), grid.bottom() + 1 + 10);
    }
    EXPECT_EQ(h, time.bottom() + 1 + 15);
    EXPECT_GT(time.height(), 0);
  }

  // A longer text takes more lines and a taller cell; the measuring cell agrees.
  HMStoreNearbyMsg longer = HMStoreNearbyMsg::fromAnswerItem(messages("A", 0, 1)[0].toObject());
  longer.setMsgSummary(QString(200, QChar(u'字')));
  cell->setModel(longer);
  const qreal tall = cell->autoHeightForWidth(375);
  EXPECT_GT(cell->msgSummary()->height(), 3 * 16);
  TemplateCellHeight<HMNearbyMsgCell> heights(
      [] { return new HMNearbyMsgCell(TableViewCellStyle::Default, "t"); });
  EXPECT_EQ(heights.heightForWidth(375, [&](HMNearbyMsgCell& c) { c.setModel(longer); }), tall);

  // An empty avatar shows the placeholder; a name over 300 points is cut to one line.
  HMStoreNearbyMsg named = longer;
  named.setShopAvatar("");
  named.setShopName(QString(60, QChar(u'店')));
  cell->setModel(named);
  EXPECT_EQ(cell->storeAvatar()->image().name(), "store_avatar2");
  EXPECT_EQ(cell->storeName()->width(), 300);
  EXPECT_EQ(cell->storeName()->height(), 18);
  EXPECT_TRUE(cell->storeName()->displayedText().endsWith(QChar(0x2026)));

  // Without a delegate, taps do nothing.
  EXPECT_FALSE(cell->delegate());
  drv::tap(cell->storeAvatar());
  cell->shouldEnterStoreDetail();
  emit cell->msgSummary()->linkTapped(QUrl("http://127.0.0.1:9/"));

  // The holder starts empty.
  EXPECT_TRUE(HMStoreNearbyMsgModel().nearbyMsgs().isEmpty());
}

TEST_F(StoreNearby, StoreCellsShowTheirBadgeAndDistances) {
  auto* host = new QWidget(shell->window.get());
  host->setGeometry(0, 0, 375, 667);
  host->show();
  auto& menu = *new HMStoreCell(TableViewCellStyle::Default, "menu", host);
  menu.resize(375, 60);
  menu.show();
  EXPECT_EQ(menu.marker()->title(), "3");
  EXPECT_EQ(menu.marker()->geometry().right() + 1 + menu.contentView()->x(), 375 - 35);
  EXPECT_EQ(menu.imageV()->geometry(), QRect(20, (60 - 37) / 2, 37, 37));
  EXPECT_EQ(menu.line()->geometry().bottom(), 59);
  EXPECT_EQ(menu.accessoryType(), AccessoryType::DisclosureIndicator);

  struct Case {
    qint64 metres;
    const char* text;
  };
  for (const Case& c :
       {Case{999, "999m"}, Case{1000, "1.0km"}, Case{2345, "2.3km"}, Case{0, "0m"}}) {
    EXPECT_EQ(HMStoreNearVC::distanceText(c.metres), QString::fromLatin1(c.text));
  }
  auto& row = *new HMStoreCell2(TableViewCellStyle::Default, "row", host);
  row.setGeometry(0, 100, 375, 68);
  row.show();
  EXPECT_EQ(row.imageV()->size(), QSize(55, 55));
  EXPECT_EQ(row.distance()->geometry().right() + 1, 375 - 10);
  EXPECT_LT(row.title()->geometry().bottom(), 34);
  EXPECT_GT(row.subTitle()->geometry().top(), 34);
}

// --- The nearby-store list -------------------------------------------------------------

TEST_F(StoreNearby, StoresPageOnAndANewPlaceStartsOverAtPageZero) {
  services.fake.on(kShops, shopPages(5, 1));
  HMStoreNearVC* vc = openStores();
  EXPECT_EQ(vc->labNavTitle()->text(), "附近的门店");
  for (int page : {1, 2}) {
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(waitFor([&] { return vc->arrayNearItem().size() == 20 * (page + 1); }));
  }
  EXPECT_EQ(vc->currentPage(), 2);
  vc->tableView()->setContentOffset(QPointF(0, 0));
  drv::processEvents();
  auto* row = static_cast<HMStoreCell2*>(vc->tableView()->cellForRowAtIndexPath({0, 3}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->title()->text(), "Store A-0-3");
  EXPECT_EQ(row->subTitle()->text(), "Keji Road");
  EXPECT_EQ(row->distance()->text(), "300m");

  // A new place: page 0 there replaces the rows; the next load asks page 1.
  vc->onResultOfChooseCoordinate(kOtherPlace);
  ASSERT_TRUE(waitFor([&] { return vc->arrayNearItem().value(0).shop_code() == "B-0-0"; }));
  EXPECT_EQ(vc->arrayNearItem().size(), 20);
  const auto asked = services.fake.last(kShops);
  EXPECT_EQ(asked->query("page_index"), "0");
  EXPECT_EQ(asked->query("lat").toDouble(), kOtherPlace.latitude);
  EXPECT_EQ(kits->geocoders.last()->asked.last(), kOtherPlace);
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return vc->refreshFooter()->state() == RefreshState::NoMoreData; }));
  EXPECT_EQ(services.fake.last(kShops)->query("page_index"), "1");
  EXPECT_EQ(vc->arrayNearItem().size(), 20);

  // Back hands the new place to the stores screen.
  QVariantMap posted;
  auto seen = platform::core::NotificationCenter::defaultCenter().observe(
      NOTIFICATION_STORE_NEAR_BACK, [&](const auto& n) { posted = n.userInfo; });
  vc->onBackBtnClicked();
  EXPECT_EQ(posted.value("latitude").toDouble(), kOtherPlace.latitude);
  EXPECT_EQ(posted.value("longitude").toDouble(), kOtherPlace.longitude);
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(shell->top()->objectName(), "home");
}

TEST_F(StoreNearby, StoresEmptyFirstPageFailuresAndAReplacedPlace) {
  // An empty page 0: no rows, no more to load.
  services.fake.on(kShops, shopPages(0));
  HMStoreNearVC* vc = openStores(0);
  ASSERT_TRUE(waitFor([&] { return vc->refreshFooter()->state() == RefreshState::NoMoreData; }));

  // A failed further page ends the control with its toast and is asked again.
  services.fake.on(kShops, shopPages(3));
  vc->onResultOfChooseCoordinate(kPlace);
  ASSERT_TRUE(waitFor([&] { return vc->arrayNearItem().size() == 20; }));
  clearToasts();
  auto failing = std::make_shared<int>(0);
  services.fake.on(kShops, [failing, pages = shopPages(3)](const RecordedRequest& r) {
    if (*failing == 1) return FakeAnswer::json(QJsonObject{{"code", 1}});
    if (*failing == 2) return FakeAnswer::dropped();
    return pages(r);
  });
  for (const auto& [mode, text] : {std::pair{1, "获取数据失败"}, std::pair{2, "网络超时"}}) {
    const char* toast = text;
    SCOPED_TRACE(toast);
    *failing = mode;
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QString::fromUtf8(toast)); }));
    EXPECT_EQ(vc->refreshFooter()->state(), RefreshState::Idle);
    EXPECT_EQ(vc->currentPage(), 0);
    EXPECT_EQ(vc->arrayNearItem().size(), 20);
    clearToasts();
  }
  *failing = 0;
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return vc->arrayNearItem().size() == 40; }));
  EXPECT_EQ(services.fake.last(kShops)->query("page_index"), "1");

  // A late page of the old place does not join the new place's list.
  services.fake.queue(
      kShops, FakeAnswer::json(QJsonObject{{"code", 0}, {"shops", shops("A", 2, 20)}}).after(3000));
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return vc->refreshFooter()->isRefreshing(); }));
  services.fake.on(kShops, shopPages(0, 2));
  vc->onResultOfChooseCoordinate(kOtherPlace);
  ASSERT_TRUE(waitFor([&] { return vc->arrayNearItem().value(0).shop_code() == "B-0-0"; }));
  // The late page is written now; the new place's page 1 is asked after it.
  drv::advance(3100);
  drv::processEvents();
  scrollToEnd(vc->tableView());
  ASSERT_TRUE(waitFor([&] { return vc->arrayNearItem().size() == 40; }));
  drv::processEvents();
  EXPECT_EQ(vc->arrayNearItem().size(), 40);
  for (const auto& s : vc->arrayNearItem()) EXPECT_TRUE(s.shop_code().startsWith("B-"));
  EXPECT_EQ(vc->currentPage(), 1);
}

// Pages 0 and 1 of one place shown; then a new place and the end of the list, in both
// orders, before either answers, with the answers in both orders. The end of the list
// reached while the new place's page 0 is out waits for it and asks page 1 there; one
// asked before the new place is dropped. The rows are always one place's pages from 0.
TEST_F(StoreNearby, StoresANewPlaceAndALoadLoseAndRepeatNothingInAnyOrder) {
  struct Case {
    const char* what;
    bool loadFirst;
    qint64 firstPageMs, furtherMs;
    QStringList shown;
    qint64 page;
    QStringList asked;  // "lat tag:page"
  };
  const QList<Case> cases = {
      {"new place, then the end; page 0 sooner",
       false,
       1000,
       2000,
       {"B-0", "B-1"},
       1,
       {"B:0", "B:1"}},
      {"new place, then the end; page 1's delay shorter",
       false,
       2000,
       1000,
       {"B-0", "B-1"},
       1,
       {"B:0", "B:1"}},
      {"the end, then a new place; page 0 sooner", true, 1000, 2000, {"B-0"}, 0, {"A:2", "B:0"}},
      {"the end, then a new place; page 2 sooner", true, 2000, 1000, {"B-0"}, 0, {"A:2", "B:0"}},
  };
  auto delays = std::make_shared<std::pair<qint64, qint64>>(0, 0);
  hc::test::ScheduledAnswers answers(services.fake);
  answers.on(kShops, shopPages(5, 5), [delays](const RecordedRequest& r, int) {
    return r.query("page_index") == "0" ? delays->first : delays->second;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *delays = {0, 0};
    HMStoreNearVC* vc = openStores();
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(answers.runAll(500));
    ASSERT_EQ(vc->arrayNearItem().size(), 40);

    *delays = {c.firstPageMs, c.furtherMs};
    const qsizetype before = services.fake.requests(kShops).size();
    if (c.loadFirst) scrollToEnd(vc->tableView());
    vc->onResultOfChooseCoordinate(kOtherPlace);
    if (!c.loadFirst) scrollToEnd(vc->tableView());
    ASSERT_TRUE(answers.runAll(500));

    QStringList shown;
    for (const auto& store : vc->arrayNearItem()) {
      const QString page = store.shop_code().section('-', 0, 1);
      if (!shown.contains(page)) shown << page;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(vc->arrayNearItem().size(), 20 * c.shown.size());
    EXPECT_EQ(vc->currentPage(), c.page);
    QStringList asked;
    for (const auto& r : services.fake.requests(kShops).mid(before)) {
      asked << QString("%1:%2")
                   .arg(r.query("lat").toDouble() == kPlace.latitude ? "A" : "B")
                   .arg(r.query("page_index"));
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_FALSE(vc->refreshFooter()->isRefreshing());
    clearToasts();
  }
}

// Pages 0 and 1 of one place shown; then a new place whose page 0 fails (refused or
// lost), the end of the list reached while it is out or after it failed. The old place's
// rows, page count and the point they were asked around stay; the load that follows
// asks the new place's page 0 again, never page 1 there, and the list is then the new
// place's alone.
TEST_F(StoreNearby, StoresANewPlaceWhosePageZeroFailsKeepsTheOldListWhole) {
  struct Case {
    const char* what;
    FakeAnswer failure;
    const char* toast;
    bool loadWhileOut;
  };
  const QList<Case> cases = {
      {"refused, the end reached while out", FakeAnswer::json(QJsonObject{{"code", 1}}),
       "获取数据失败", true},
      {"refused, the end reached after", FakeAnswer::json(QJsonObject{{"code", 1}}), "获取数据失败",
       false},
      // A lost answer comes at once (a closed connection keeps no delay).
      {"lost, the end reached after", FakeAnswer::dropped(), "网络超时", false},
  };
  auto failNext = std::make_shared<std::optional<FakeAnswer>>();
  hc::test::ScheduledAnswers answers(services.fake);
  answers.on(
      kShops,
      [failNext, pages = shopPages(5, 5)](const RecordedRequest& r) {
        const bool newPlaceFirst =
            r.query("lat").toDouble() != kPlace.latitude && r.query("page_index") == "0";
        if (newPlaceFirst && *failNext) {
          // A closed connection is tried again by the client: it stays closed until the
          // test lets the page come.
          FakeAnswer failure = **failNext;
          if (!failure.drop) failNext->reset();
          return failure;
        }
        return pages(r);
      },
      [failNext](const RecordedRequest& r, int) -> qint64 {
        if (r.query("page_index") != "0") return 0;
        return *failNext && (*failNext)->drop ? 0 : 1000;
      });
  auto pagesShown = [](HMStoreNearVC* vc) {
    QStringList shown;
    for (const auto& store : vc->arrayNearItem()) {
      const QString page = store.shop_code().section('-', 0, 1);
      if (!shown.contains(page)) shown << page;
    }
    return shown;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HMStoreNearVC* vc = new HMStoreNearVC(kPlace);
    shell->push(vc);
    ASSERT_TRUE(answers.runAll(500));
    scrollToEnd(vc->tableView());
    ASSERT_TRUE(answers.runAll(500));
    ASSERT_EQ(pagesShown(vc), (QStringList{"A-0", "A-1"}));
    clearToasts();

    *failNext = c.failure;
    const qsizetype before = services.fake.requests(kShops).size();
    vc->onResultOfChooseCoordinate(kOtherPlace);
    if (c.loadWhileOut) {
      scrollToEnd(vc->tableView());
    } else {
      ASSERT_TRUE(answers.runAll(500));
      ASSERT_TRUE(waitFor([&] { return toasts().contains(QString::fromUtf8(c.toast)); }));
      EXPECT_EQ(pagesShown(vc), (QStringList{"A-0", "A-1"}));
      EXPECT_EQ(vc->arrayNearItem().size(), 40);
      EXPECT_EQ(vc->currentCoordinate(), kOtherPlace);
      EXPECT_EQ(vc->currentPage(), 1);
      EXPECT_FALSE(vc->refreshFooter()->isRefreshing());
      failNext->reset();
      scrollToEnd(vc->tableView());
    }
    ASSERT_TRUE(answers.runAll(500));
    EXPECT_EQ(pagesShown(vc), QStringList{"B-0"});
    EXPECT_EQ(vc->currentPage(), 0);

    scrollToEnd(vc->tableView());
    ASSERT_TRUE(answers.runAll(500));
    EXPECT_EQ(pagesShown(vc), (QStringList{"B-0", "B-1"}));
    EXPECT_EQ(vc->currentPage(), 1);
    QStringList asked;
    for (const auto& r : services.fake.requests(kShops).mid(before)) {
      asked << QString("%1:%2")
                   .arg(r.query("lat").toDouble() == kPlace.latitude ? "A" : "B")
                   .arg(r.query("page_index"));
    }
    // Page 0 there at least twice (the client tries a closed connection again), then
    // page 1 once, last.
    EXPECT_GE(asked.count("B:0"), 2);
    EXPECT_EQ(asked.count("B:1"), 1);
    EXPECT_EQ(asked.last(), "B:1");
    EXPECT_EQ(asked.count("B:0") + 1, asked.size());
    EXPECT_FALSE(vc->refreshFooter()->isRefreshing());
    shell->nav->popToRootViewControllerAnimated(false);
    drv::processEvents();
    clearToasts();
  }
}

TEST_F(StoreNearby, StoresAddressBarGeocodesOpensThePickerAndRowsOpenTheDetail) {
  services.fake.on(kShops, shopPages(1));
  HMStoreNearVC* vc = openStores();
  StoreNearbyScriptedGeocoder* geocoder = kits->geocoders.last();
  ASSERT_TRUE(
      waitFor([&] { return vc->localView()->address()->text() == "广东省深圳市南山区1号"; }));
  EXPECT_EQ(geocoder->asked, QList<GeoPosition>{kPlace});

  // A failed result keeps the last address; a search that cannot start says so.
  geocoder->error = ReverseGeocoder::kNotFound;
  vc->onResultOfChooseCoordinate(kOtherPlace);
  drv::processEvents();
  EXPECT_EQ(vc->localView()->address()->text(), "广东省深圳市南山区1号");
  clearToasts();
  geocoder->refuse = true;
  vc->onReverseGeocode(kPlace);
  EXPECT_EQ(toasts(), QStringList{"地理位置解析失败"});
  geocoder->refuse = false;
  geocoder->error = 0;

  // The bar opens the picker on the current place and logs it; its answer moves the list.
  auto& analytics = platform::kits::Analytics::shared();
  analytics.clear();
  ASSERT_TRUE(drv::tap(vc->localView()));
  drv::advance(ViewController::kPresentDurationMs + 50);
  auto* picker = qobject_cast<HMStoreLocalVC*>(front());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentCoordinate(), kOtherPlace);
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].id, "id_store_dingwei");
  EXPECT_EQ(analytics.events()[0].attributes,
            (QVariantMap{{"type", QStringLiteral("附近的门店")}}));
  picker->onMapClickedWith(kPlace);
  drv::tap(picker->btnDetermine());
  drv::advance(ViewController::kPresentDurationMs + 50);
  EXPECT_EQ(vc->currentCoordinate(), kPlace);
  ASSERT_TRUE(waitFor([&] { return vc->localView()->address()->text().startsWith("广东省"); }));
  EXPECT_NE(vc->localView()->address()->text(), "广东省深圳市南山区1号");

  // A row presents its store's detail at the list's place.
  ASSERT_TRUE(waitFor([&] { return vc->arrayNearItem().size() == 20; }));
  ASSERT_TRUE(drv::tap(vc->tableView()->cellForRowAtIndexPath({0, 2})));
  drv::advance(ViewController::kPresentDurationMs + 50);
  auto* detail = qobject_cast<HMStoreDetailVC*>(front());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->shop_code(), "A-0-2");
  EXPECT_EQ(detail->coordinateUser(), kPlace);
}

// --- The stores screen's menu ----------------------------------------------------------

TEST_F(StoreNearby, StoresScreenRowsPushBothListsAtItsPlaceAndTakeThePlaceBack) {
  services.fake.on(kShops, shopPages(1, 1));
  services.fake.on(kStoreNearbyMessages, messagePages("A", 1));
  auto* stores = new HMStoreVC;
  shell->push(stores);
  stores->onResultOfChooseCoordinate(kPlace);
  auto* nearRow = static_cast<HMStoreCell*>(stores->tableView()->cellForRowAtIndexPath({0, 0}));
  auto* msgRow = static_cast<HMStoreCell*>(stores->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(nearRow && msgRow);
  EXPECT_EQ(nearRow->title()->text(), "附近的门店");
  EXPECT_EQ(nearRow->imageV()->image().name(), "store_near_mendian");
  EXPECT_EQ(msgRow->imageV()->image().name(), "store_near_msg");
  EXPECT_TRUE(nearRow->marker()->isHidden());
  EXPECT_FALSE(nearRow->line()->isHidden());
  EXPECT_TRUE(msgRow->line()->isHidden());

  // The nearby stores at the page's place; the place chosen there comes back.
  ASSERT_TRUE(drv::tap(nearRow));
  drv::advance(NavigationController::kPushDurationMs + 50);
  auto* near = qobject_cast<HMStoreNearVC*>(shell->top());
  ASSERT_TRUE(near);
  EXPECT_EQ(near->currentCoordinate(), kPlace);
  near->onResultOfChooseCoordinate(kOtherPlace);
  near->onBackBtnClicked();
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(shell->top(), stores);
  EXPECT_EQ(stores->currentCoordinate(), kOtherPlace);
  EXPECT_EQ(kits->geocoders.first()->asked.last(), kOtherPlace);

  // The nearby messages at that place.
  ASSERT_TRUE(drv::tap(stores->tableView()->cellForRowAtIndexPath({0, 1})));
  drv::advance(NavigationController::kPushDurationMs + 400);
  auto* messagesVc = qobject_cast<HMStoreMsgNearVC*>(shell->top());
  ASSERT_TRUE(messagesVc);
  EXPECT_EQ(messagesVc->currentCoordinate(), kOtherPlace);
  ASSERT_TRUE(waitFor([&] { return messagesVc->msgArray().size() == 10; }));
}

// Both lists' titles show whole in every language at both phone sizes (the English
// title of the messages was cut to "Nearby store mess…").
TEST_F(StoreNearby, TitlesShowWholeInEveryLanguage) {
  for (const char* profile : {"320x568", "375x667"}) {
    for (const char* language : {"zh-Hans", "zh-Hant", "en"}) {
      SCOPED_TRACE(QString("%1 %2").arg(profile, language).toStdString());
      shell.reset();
      open(profile);
      ACLanguageUtil::sharedInstance().setLanguage(language);
      hc::standin::serveStores(services.fake);
      HMStoreMsgNearVC* messages = openMessages();
      EXPECT_EQ(messages->labNavTitle()->displayedText(), messages->labNavTitle()->text());
      if (QString(language) == "en") drv::screenshot(QString("store_messages_en_%1").arg(profile));
      messages->onBackBtnClicked();
      drv::advance(NavigationController::kPushDurationMs + 50);
      HMStoreNearVC* stores = openStores(6);
      EXPECT_EQ(stores->labNavTitle()->displayedText(), stores->labNavTitle()->text());
    }
  }
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
}

// --- Screenshots -----------------------------------------------------------------------

TEST_F(StoreNearby, ScreenshotsOfBothListsWithPicturesAndEmpty) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    shell.reset();
    open(profile);
    const QString size = QString::fromLatin1(profile);
    hc::standin::serveStores(services.fake);

    HMStoreMsgNearVC* messagesVc = openMessages();
    EXPECT_TRUE(waitFor([&] { return services.fake.count("/store/avatar/0.png") > 0; }));
    drv::advance(500);
    drv::processEvents();
    drv::screenshot("store_messages_" + size);
    messagesVc->onBackBtnClicked();
    drv::advance(NavigationController::kPushDurationMs + 50);

    HMStoreNearVC* storesVc = openStores(6);
    EXPECT_TRUE(
        waitFor([&] { return storesVc->localView()->address()->text() != "请选择您的地址"; }));
    drv::advance(500);
    drv::processEvents();
    drv::screenshot("store_nearby_" + size);
    storesVc->onBackBtnClicked();
    drv::advance(NavigationController::kPushDurationMs + 50);

    services.fake.on(kStoreNearbyMessages, messagePages("A", 0));
    services.fake.on(kShops, shopPages(0));
    openMessages(0);
    drv::screenshot("store_messages_empty_" + size);
    openStores(0);
    drv::advance(500);
    drv::screenshot("store_nearby_empty_" + size);
  }
}

}  // namespace
