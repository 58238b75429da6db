// The brand page: sections, the set-top-box views, the index strip, search, and adding.

#include "HMAddBrandVC.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "ACLanguageUtil.h"
#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HomeTestSupport.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextInput.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// Keeps the order and the duplicates of the input, so tests can compare row order directly and
// tapBrand can use a name's position here as its row number.
QStringList namesOf(const QList<HMIDeviceBrand>& brands) {
  QStringList n;
  for (const auto& b : brands) n << b.brand_name_en();
  return n;
}

// Fixture shared by the brand page tests. SetUp prepares the databases and starts recording
// announced devices, open() builds a page on a navigation stack, tapBrand() acts like a user
// choosing a row, and devices and storedRows() show what came of it.
class BrandPage : public ::testing::Test {
 protected:
  // The shipped database goes in before the list database is initialised. A failed ASSERT here
  // makes gtest skip the test body, so tests can rely on both being ready.
  void SetUp() override {
    irtest::installShippedDatabase();
    ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
    added = platform::core::NotificationCenter::defaultCenter().observe(
        "NOTIFICATION_ADD_BRAND_CHOOSE_END", [this](const platform::core::Notification& n) {
          devices << n.object.value<CLDevicePtr>();
        });
  }

  // The brand page of `typeId` pushed above the home page.
  HMAddBrandVC* open(qint64 typeId, const QString& profile = "375x667") {
    // The new stack is built before the old one is destroyed by the assignment. Pages, tables and
    // cells taken from an earlier open() must not be used after calling it again.
    stack = std::make_unique<hometest::Stack>(profile);
    auto type = HMGainIrData::sharedInstance().getTypeObjWithTypeId(typeId);
    // Lets a test open a type id for which the lookup finds nothing; the page then gets a made-up
    // type carrying that id.
    if (!type) type = HMIDeviceType::initWithId_zh_en_en_long(typeId, "测试", "Test", "Test");
    auto* page = new HMAddBrandVC(*type);
    stack->push(page);
    return page;
  }

  // Taps the row of `brandEn` in the section titled `section`.
  static bool tapBrand(HMAddBrandVC* page, const QString& section, const QString& brandEn) {
    // indexOf gives -1 for a title that isn't shown. Returning false here keeps that -1 from being
    // used as an index into arrayItems().
    const int s = int(page->arraySections().indexOf(section));
    if (s < 0) return false;
    // The row is looked up inside the named section because a top brand is listed twice: Sony is
    // in "#" and again in "S", at different rows.
    const int r = int(namesOf(page->arrayItems()[s]).indexOf(brandEn));
    if (r < 0) return false;
    // The scroll is not animated and its events are processed at once, so the row is on screen and
    // has a cell by the time the cell is asked for.
    page->tableView()->scrollToRowAtIndexPath({s, r}, ScrollPosition::Middle, false);
    drv::processEvents();
    TableViewCell* cell = page->tableView()->cellForRowAtIndexPath({s, r});
    // x = 60 lies outside the column where the index strip takes touches, so the tap reaches the
    // cell. Half the height works for both the 35 and the 44 point rows.
    return cell && drv::tap(cell, QPoint(60, cell->height() / 2));
  }

  // Reads the database file through the sqlite shell rather than through the DAO, so it shows what
  // really reached the disk. A row reads like "1_5:1006", with "-" in place of a null code id;
  // rows are separated by newlines, and an empty table gives "".
  static QString storedRows() {
    return irtest::sqliteShell(HMDBListDao::getDBListPath(),
                               "select brand_id || ':' || ifnull(code_id, '-') from device_list")
        .trimmed();
  }

  // Null until open() is called; a test that builds its own window must not use it.
  std::unique_ptr<hometest::Stack> stack;
  // Grows by one with each notification, so its size counts the adds announced since SetUp.
  QList<CLDevicePtr> devices;
  // Declared last and so destroyed first, before the devices list that the observer's handler
  // appends to.
  platform::core::Observation added;
};

QByteArray codeSetFile(const QString& id, const QString& key) {
  // One key, "1", with a single code that is itself an array of numbers. The explicit QJsonValue
  // makes that inner array one element of the outer one, instead of letting the braces be read as
  // a copy of it.
  const QJsonObject keys{
      {"1", QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}}}}};
  // The caller picks the sealing key, which lets the same content serve as an importable file or
  // as one the import rejects.
  return irtest::serverSeal(QJsonObject{{"id", id}, {"protocal", 0}, {"data", keys}}, key);
}

}  // namespace

TEST_F(BrandPage, SectionsComeFromEnglishInitialsOrFromPinyinInSimplifiedChinese) {
  HMAddBrandVC* page = open(1);
  EXPECT_EQ(page->labNavTitle()->text(), "Choose a brand");
  // "#" holds the top brands; after it come just the letters that have a brand, so A and B are
  // absent.
  EXPECT_EQ(page->arraySections(), QStringList({"#", "C", "H", "K", "L", "P", "S", "T", "X"}));
  // The top brands first, in their order, and again under their letters.
  EXPECT_EQ(namesOf(page->arrayItems()[0]),
            QStringList({"Sony", "Samsung", "Hisense", "TCL", "Skyworth", "Changhong", "LG",
                         "Haier", "Konka", "Philips"}));
  // Index 6 is "S". Sharp appears here but not among the top brands, and the order within a letter
  // is not alphabetical.
  EXPECT_EQ(namesOf(page->arrayItems()[6]), QStringList({"Sony", "Samsung", "Sharp", "Skyworth"}));
  EXPECT_TRUE(page->arrayContentsZH().isEmpty());
  // Counts a brand once even if it has two rows: the ten top brands plus Panasonic, Sharp, Toshiba
  // and Xiaomi make 14.
  EXPECT_EQ(page->arrayContentsEN().size(), 14);
  EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 0}), 35);
  auto* header = page->tableView()->headerViewForSection(0);
  ASSERT_TRUE(header);
  EXPECT_EQ(drv::visibleText(header->findChild<Label*>()), "Popular brands");
  TableViewCell* cell = page->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "AddBrandEN");
  EXPECT_EQ(cell->textLabel()->text(), "Sony");
  drv::screenshot("add_brand_en_375x667", stack->window.get());

  // The language is switched before the second page is built, so its title, sections and cells are
  // all made in Chinese.
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  page = open(1, "320x568");
  EXPECT_EQ(page->labNavTitle()->text(), "选择品牌");
  const QStringList sections = page->arraySections();
  // Skyworth (创维, chuang) files under C; LG and TCL by their own letters.
  const auto section = [&](const QString& en) {
    // Starts at 1 to skip "#". Otherwise a top brand such as Sony would be found there and its
    // letter would go unchecked.
    for (int s = 1; s < sections.size(); ++s) {
      if (namesOf(page->arrayItems()[s]).contains(en)) return sections[s];
    }
    // A brand found under no letter gives an empty string, which fails the comparison instead of
    // reading out of range.
    return QString();
  };
  EXPECT_EQ(section("Skyworth"), "C");
  EXPECT_EQ(section("Sony"), "S");     // 索尼
  EXPECT_EQ(section("Toshiba"), "D");  // 东芝
  EXPECT_EQ(section("Philips"), "F");  // 飞利浦
  EXPECT_EQ(section("Sharp"), "X");    // 夏普
  EXPECT_EQ(section("LG"), "L");
  EXPECT_EQ(section("TCL"), "T");
  EXPECT_EQ(page->arrayContentsZH().size(), 14);
  EXPECT_EQ(page->zhToEnMap().value("索尼"), "Sony");
  EXPECT_EQ(page->enToZhMap().value("Sony"), "索尼");
  // The map is keyed by the name on display, so this page needs the Chinese one; an English page
  // is asked for "Xiaomi".
  EXPECT_EQ(page->deviceMap().value("创维").brand_id(), "1_11");
  // Taller than the 35 of the English page; the cell used here shows the Chinese name and the
  // English one.
  EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 0}), 44);
  cell = page->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "AddBrandZH");
  EXPECT_EQ(cell->textLabel()->text(), "索尼");
  EXPECT_EQ(cell->detailTextLabel()->text(), "Sony");
  drv::screenshot("add_brand_zh-Hans_320x568", stack->window.get());
}

TEST_F(BrandPage, NamesWithoutALetterGoToOtherAndEmptyNamesAreLeftOut) {
  auto& dao = HMDBIrDao::sharedIrDao();
  // The code list is stored as JSON text, an array of code ids.
  const QString codes = R"(["1001"])";
  ASSERT_TRUE(dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area("8_1", 8, "3M", {},
                                                                              codes, {}));
  ASSERT_TRUE(dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area("8_2", 8, "", "空",
                                                                              codes, {}));
  ASSERT_TRUE(dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area("8_3", 8, "Émile", {},
                                                                              codes, {}));
  ASSERT_TRUE(dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area("8_4", 8, "alpha", {},
                                                                              codes, {}));
  // Opened after the inserts, so the page is built from the four new rows. Brand 8_2 has a Chinese
  // name but an empty English one, and the English page drops it.
  HMAddBrandVC* page = open(8);
  // "alpha" files under the capital A. "Émile" goes to "other" because sectioning does not reduce
  // É to E, although the search below does.
  EXPECT_EQ(page->arraySections(), QStringList({"A", "other"}));
  EXPECT_EQ(namesOf(page->arrayItems()[1]), QStringList({"3M", "Émile"}));
  EXPECT_EQ(page->arrayContentsEN(), QStringList({"3M", "Émile", "alpha"}));
  // English search ignores case and diacritics.
  EXPECT_EQ(page->filteredNames("EMI"), QStringList({"Émile"}));
  // The text may stand anywhere in the name: "m" matches the end of "3M" and the second letter of
  // "Émile", but nothing in "alpha".
  EXPECT_EQ(page->filteredNames("m"), QStringList({"3M", "Émile"}));
  // Empty text finds nothing rather than the whole list.
  EXPECT_EQ(page->filteredNames(""), QStringList());
}

TEST_F(BrandPage, SetTopBoxesSwitchBetweenAllBrandsAndBrandsByArea) {
  for (const QString profile : {"375x667", "320x568"}) {
    HMAddBrandVC* page = open(2, profile);
    const int w = platform::core::DeviceInfo::shared().profile().width;
    const int h = platform::core::DeviceInfo::shared().profile().height;
    SegmentedControl* seg = page->segmentControl();
    EXPECT_TRUE(seg->isVisible());
    // The switch sits 6 below the navigation bar, which ends at 64, and runs from 70 to 110. The
    // list starts another 6 lower, at 116, which leaves it 551 high on a 667 screen.
    EXPECT_EQ(seg->geometry(), QRect(5, 70, w - 10, 40));
    EXPECT_EQ(seg->tintColor(), QColor(182, 18, 26));
    EXPECT_EQ(seg->titleForSegmentAtIndex(1), "By area");
    EXPECT_EQ(page->tableView()->geometry(), QRect(0, 116, w, h - 116));
    EXPECT_EQ(page->curIndex(), 0);
    // Xiaomi has no area, so its presence in the map tells which of the two lists is loaded.
    EXPECT_TRUE(page->deviceMap().contains("Xiaomi"));  // no area
    drv::screenshot("add_brand_stb_by_brand_" + profile, stack->window.get());

    drv::tap(seg, seg->rectForSegment(1).center().toPoint());
    EXPECT_EQ(page->curIndex(), 1);
    EXPECT_FALSE(page->deviceMap().contains("Xiaomi"));
    EXPECT_TRUE(page->deviceMap().contains("Huawei"));
    // The table must have been reloaded along with the page's data; a stale section count would
    // not match.
    EXPECT_EQ(page->tableView()->numberOfSections(), int(page->arraySections().size()));
    drv::screenshot("add_brand_stb_by_area_" + profile, stack->window.get());
    // A second tap on the selected segment must not toggle back to the first list.
    drv::tap(seg, seg->rectForSegment(1).center().toPoint());  // already selected
    EXPECT_EQ(page->curIndex(), 1);
    drv::tap(seg, seg->rectForSegment(0).center().toPoint());
    EXPECT_EQ(page->curIndex(), 0);
    EXPECT_TRUE(page->deviceMap().contains("Xiaomi"));
  }
  // Other types have no switch; the list starts below the navigation bar.
  HMAddBrandVC* page = open(3);
  EXPECT_FALSE(page->segmentControl()->isVisible());
  EXPECT_EQ(page->segmentControl()->geometry().size(), QSize(0, 0));
  EXPECT_EQ(page->tableView()->geometry(), QRect(0, 64, 375, 667 - 64));
}

TEST_F(BrandPage, TheIndexStripOffersEveryLetterAndJumpsToShownSections) {
  HMAddBrandVC* page = open(1);
  IndexStrip* strip = page->indexView();
  TableView* table = page->tableView();
  // "#", the 26 letters and "other" make 28, whichever sections the page has.
  EXPECT_EQ(strip->indexTitles().size(), 28);
  EXPECT_EQ(strip->indexTitles().first(), "#");
  EXPECT_EQ(strip->indexTitles().last(), "other");
  // The strip is laid over the whole table, which is why the end of this test checks that touches
  // outside its titles get through.
  EXPECT_EQ(strip->geometry(), table->geometry());

  const auto tapTitle = [&](const QString& t) {
    drv::tap(strip, strip->titleCenter(int(strip->indexTitles().indexOf(t))).toPoint());
  };
  tapTitle("C");
  const int c = int(page->arraySections().indexOf("C"));
  // The section's first row comes to rest below its pinned header.
  const qreal want = table->rectForHeaderInSection(c).top();
  // Guards the next check: a section starting beyond the maximum offset would be stopped early,
  // and the offset could not equal its header's top.
  ASSERT_LT(want, table->maximumOffset().y());
  EXPECT_EQ(table->contentOffset().y(), want);
  EXPECT_EQ(table->headerViewForSection(c)->geometry().top(), want);
  // A title without a section leaves the list where the previous tap put it, still at C.
  tapTitle("Q");  // no brands under Q
  EXPECT_EQ(table->contentOffset().y(), want);
  tapTitle("X");  // the last rows: as far as the list scrolls
  EXPECT_EQ(table->contentOffset().y(), table->maximumOffset().y());

  // While a finger moves along the strip the title under it grows.
  const QPoint h = strip->titleCenter(int(strip->indexTitles().indexOf("H"))).toPoint();
  QTest::mousePress(strip, Qt::LeftButton, {}, h);
  // Two points are enough for a real move with the button held while staying on the "H" title.
  QTest::mouseMove(strip, h + QPoint(0, 2));
  EXPECT_TRUE(strip->isTouched());
  EXPECT_EQ(strip->indexTitles().value(strip->highlightedIndex()), "H");
  drv::screenshot("add_brand_index_touched", stack->window.get());
  QTest::mouseRelease(strip, Qt::LeftButton, {}, h);
  EXPECT_FALSE(strip->isTouched());
  // H may lie too near the end to reach the top, so the expected offset is capped at the table's
  // maximum.
  const int hs = int(page->arraySections().indexOf("H"));
  EXPECT_EQ(table->contentOffset().y(),
            std::min(table->rectForHeaderInSection(hs).top(), table->maximumOffset().y()));

  // Outside its column the strip lets taps through to the list.
  table->setContentOffset(table->minimumOffset(), false);
  drv::processEvents();
  TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  // The point must belong to this window before the next check means anything; some other window
  // on top would also not be the strip.
  EXPECT_EQ(QApplication::widgetAt(first->mapToGlobal(QPoint(60, 10)))->window(),
            stack->window.get());
  EXPECT_NE(QApplication::widgetAt(first->mapToGlobal(QPoint(60, 10))), strip);
}

TEST_F(BrandPage, AHeaderStaysPinnedWhileItsSectionScrollsUnderIt) {
  for (const QString profile : {"375x667", "320x568"}) {
    HMAddBrandVC* page = open(1, profile);
    TableView* table = page->tableView();
    // Half-way through the top brands: their header stays at the list's top.
    const QRectF top = table->rectForSection(0);
    table->setContentOffset(QPointF(0, top.top() + 100), false);
    drv::processEvents();
    // The same header widget is used for the later checks, so it has to stay alive while its
    // section is scrolled.
    QWidget* header = table->headerViewForSection(0);
    // Header geometry is in content coordinates: to look fixed on screen, its top has to move
    // along with the offset.
    EXPECT_EQ(header->geometry().top(), int(top.top() + 100));
    // Near the section's end the next header pushes it up.
    table->setContentOffset(QPointF(0, top.bottom() - 10), false);
    drv::processEvents();
    // QRect::bottom() is top + height - 1, so 1 is added to get the true edge; QRectF::bottom()
    // needs no such correction. With 10 points of the section left, the header's edge meets the
    // section's end.
    EXPECT_EQ(header->geometry().bottom() + 1, int(top.bottom()));
    table->setContentOffset(QPointF(0, top.top() + 100), false);
    drv::processEvents();
    drv::screenshot("add_brand_pinned_header_" + profile, stack->window.get());
  }
}

TEST_F(BrandPage, EnglishSearchFindsNamesContainingTheText) {
  HMAddBrandVC* page = open(1);
  SearchBar* bar = page->searchController()->searchBar();
  EXPECT_EQ(bar->placeholder(), "Search brands");
  drv::type(bar->textField(), "SON");
  // Typing three characters counts as one search click.
  EXPECT_EQ(platform::kits::Analytics::shared().count("id_brand_search_click"), 1);
  TableView* results = page->searchController()->searchResultsTableView();
  ASSERT_TRUE(results->isVisible());
  EXPECT_FALSE(page->indexView()->isVisible());  // the results cover the list and its strip
  // "SON" matches the start of Sony and the middle of Panasonic, regardless of case.
  EXPECT_EQ(page->arrayFilters(), QStringList({"Sony", "Panasonic"}));
  EXPECT_EQ(results->numberOfRowsInSection(0), 2);
  EXPECT_EQ(results->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "Panasonic");
  drv::screenshot("add_brand_search_en", stack->window.get());

  // A result tap adds that brand, like a tap in the list.
  drv::tap(results->cellForRowAtIndexPath({0, 1}));
  ASSERT_EQ(devices.size(), 1);
  EXPECT_EQ(devices[0]->devBrand().brand_id(), "1_4");
  EXPECT_EQ(platform::kits::Analytics::shared().count("id_brand_search_add_success"), 1);
  // Lets the pop animation finish, so the navigation stack can be checked in its final state with
  // just the home page left.
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(stack->nav->viewControllers(), QList<ViewController*>({stack->home}));
}

TEST_F(BrandPage, ChineseSearchFindsPinyinInitialsFullPinyinCharactersAndEnglishNames) {
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  HMAddBrandVC* page = open(1, "320x568");
  // Results and expectations are both sorted, so these checks cover which names are found and not
  // their order.
  const auto found = [&](const QString& text) {
    QStringList f = page->filteredNames(text);
    f.sort();
    return f;
  };
  const auto sorted = [](QStringList l) {
    l.sort();
    return l;
  };
  EXPECT_EQ(found("sx"), sorted({"三星", "松下"}));  // san xing, song xia
  EXPECT_EQ(found("sanxing"), QStringList({"三星"}));
  EXPECT_EQ(found("XM"), QStringList({"小米"}));
  // Full pinyin matches from its beginning: hai xin and hai er.
  EXPECT_EQ(found("hai"), sorted({"海信", "海尔"}));
  EXPECT_EQ(found("索"), QStringList({"索尼"}));
  EXPECT_EQ(found("sony"), QStringList({"索尼"}));  // through its English name
  // A brand listed under its Latin name in Chinese too is found and returned by that name.
  EXPECT_EQ(found("lg"), QStringList({"LG"}));
  EXPECT_EQ(found(""), QStringList());

  SearchBar* bar = page->searchController()->searchBar();
  drv::type(bar->textField(), "xm");
  TableView* results = page->searchController()->searchResultsTableView();
  ASSERT_EQ(results->numberOfRowsInSection(0), 1);
  TableViewCell* cell = results->cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(cell->reuseIdentifier(), "AddBrandZH");
  EXPECT_EQ(cell->textLabel()->text(), "小米");
  EXPECT_EQ(cell->detailTextLabel()->text(), "Xiaomi");
  drv::screenshot("add_brand_search_zh-Hans", stack->window.get());

  // Cancel brings the list back.
  drv::tap(bar->cancelButton());
  EXPECT_FALSE(results->isVisible());
  EXPECT_TRUE(bar->text().isEmpty());
  EXPECT_TRUE(page->indexView()->isVisible());
}

TEST_F(BrandPage, ChineseSearchWithoutChineseNamesWarnsAndStillSearchesEnglish) {
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  auto& dao = HMDBIrDao::sharedIrDao();
  ASSERT_TRUE(dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area("8_1", 8, "Bose", {},
                                                                              R"(["7002"])", {}));
  HMAddBrandVC* page = open(8);
  EXPECT_EQ(page->filteredNames("bo"), QStringList({"Bose"}));
  // The warning is raised by filteredNames() itself, even though the English match is still
  // returned.
  ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
  EXPECT_EQ(AlertViewTestApi::visibleAlerts()[0]->title(), "提示");
  EXPECT_EQ(AlertViewTestApi::visibleAlerts()[0]->message(), "数据源不能为空");
  page->filteredNames("bos");
  EXPECT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);  // one at a time
  // Closes the alert, which would otherwise still be up when the test ends.
  AlertViewTestApi::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
}

TEST_F(BrandPage, TapsLessThanASecondApartAddOnce) {
  // The page as the window's root: an add does not leave it.
  auto window = hc::test::shownWindow();
  // Dereferenced without the fallback open() has, so type 1 must exist in the shipped database.
  auto* page = new HMAddBrandVC(*HMGainIrData::sharedInstance().getTypeObjWithTypeId(1));
  window->setRootViewController(page);
  drv::processEvents();
  ASSERT_TRUE(tapBrand(page, "#", "Sony"));
  EXPECT_EQ(devices.size(), 1);
  drv::advance(600);
  ASSERT_TRUE(tapBrand(page, "#", "Sony"));
  drv::advance(600);
  // This is 1200 ms after the accepted tap but 600 ms after the ignored one, so the waiting time
  // restarts with an ignored tap as well.
  ASSERT_TRUE(tapBrand(page, "#", "Sony"));  // 0.6 s after an ignored tap: ignored too
  EXPECT_EQ(devices.size(), 1);
  drv::advance(1000);
  // A full second after the last tap is enough for the next one to count.
  ASSERT_TRUE(tapBrand(page, "S", "Sharp"));
  EXPECT_EQ(devices.size(), 2);
  EXPECT_EQ(storedRows(), "1_1:1001\n1_5:1006");
}

TEST_F(BrandPage, ABrandIsAddedStoredAndHandedToTheRemoteTabWithoutNetworkWhenItsCodeSetIsHere) {
  WebServicesFake fake;
  // Routes the app's servers to the fake, so a download attempt would show up in requests() below.
  fake.useForAllServers();
  HMAddBrandVC* page = open(1);
  ASSERT_TRUE(tapBrand(page, "S", "Sharp"));
  ASSERT_EQ(devices.size(), 1);
  const CLDevicePtr d = devices[0];
  EXPECT_EQ(d->devBrand().brand_id(), "1_5");
  EXPECT_EQ(d->code_id(), "1006");
  EXPECT_EQ(d->showName(), "Sharp TV");
  EXPECT_EQ(storedRows(), "1_5:1006");
  // Looks the remote up again by its id, to show that the shared list has it too and not just the
  // notification.
  EXPECT_EQ(HMGainListData::sharedInstance().getDeviceWithRemoteID(d->remoteID())->showName(),
            "Sharp TV");
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(stack->nav->viewControllers(), QList<ViewController*>({stack->home}));
  // Other requests are allowed; just the code set path must be absent.
  for (const auto& r : fake.requests()) EXPECT_FALSE(r.path.startsWith("/duro/code_set/"));
}

TEST_F(BrandPage, AMissingCodeSetIsDownloadedFirstAndAFailedDownloadOrImportAddsNothing) {
  WebServicesFake fake;
  fake.useForAllServers();
  HMAddBrandVC* page = open(1);
  // Precondition of the whole test: with 1099 already present, a tap would add the brand without a
  // download.
  ASSERT_FALSE(HMGainIrData::sharedInstance().isCodeExistWithCodeId("1099"));

  // No such code set on the server (answered a little later, so the indicator shows).
  fake.on("/duro/code_set/1099", FakeAnswer::text("no such code set", 404).after(500));
  ASSERT_TRUE(tapBrand(page, "X", "Xiaomi"));
  EXPECT_TRUE(ProgressHud::hudForView(page->view()));
  drv::screenshot("add_brand_downloading", stack->window.get());
  // Checked again to show that the answer did not arrive while the screenshot was taken.
  EXPECT_TRUE(ProgressHud::hudForView(page->view()));
  ASSERT_TRUE(fake.waitForCount("/duro/code_set/1099", 1));  // the hold starts on arrival
  drv::advance(500);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !ProgressHud::hudForView(page->view()); }));
  // Also lets the one-second tap limit run out, so the next tap on Xiaomi is not ignored.
  drv::advance(1000);
  EXPECT_TRUE(devices.isEmpty());
  EXPECT_EQ(stack->nav->topViewController(), page);

  // A file sealed with the wrong key: downloaded but not imported.
  fake.on("/duro/code_set/1099", FakeAnswer::file(codeSetFile("1099", HMDBDao::storageKey()), "c"));
  ASSERT_TRUE(tapBrand(page, "X", "Xiaomi"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !ProgressHud::hudForView(page->view()); }));
  drv::advance(1000);
  EXPECT_TRUE(devices.isEmpty());
  EXPECT_EQ(storedRows(), "");

  // Same path and content as before; the download key is the one difference, and now the import
  // succeeds.
  fake.on("/duro/code_set/1099",
          FakeAnswer::file(codeSetFile("1099", HMDBDao::downloadKey()), "c"));
  ASSERT_TRUE(tapBrand(page, "X", "Xiaomi"));
  // Waits for the device rather than for the indicator to vanish, since the indicator also goes
  // away after a failure.
  ASSERT_TRUE(hc::test::waitUntil([&] { return !devices.isEmpty(); }));
  EXPECT_FALSE(ProgressHud::hudForView(page->view()));
  EXPECT_TRUE(HMGainIrData::sharedInstance().isCodeExistWithCodeId("1099"));
  EXPECT_EQ(devices[0]->code_id(), "1099");
  EXPECT_TRUE(devices[0]->model()->devCode().has_value());
  EXPECT_EQ(storedRows(), "1_14:1099");
}

TEST_F(BrandPage, ARemoteThatCannotBeStoredIsNotHandedOver) {
  // SetUp has already created the list file. It has to go first, because a directory can't be made
  // at a path taken by a file; with a directory there, SQLite can't open the database.
  QFile::remove(HMDBListDao::getDBListPath());
  QDir().mkpath(HMDBListDao::getDBListPath());  // the list cannot be written
  HMAddBrandVC* page = open(1);
  ASSERT_TRUE(tapBrand(page, "S", "Sharp"));
  EXPECT_TRUE(devices.isEmpty());
  // Had the page begun to leave, the animation would be over by now, so finding it on top proves
  // that it stayed.
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(stack->nav->topViewController(), page);
}
