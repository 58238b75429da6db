// The service tab's row views and tiles, and the city button: placement, heights, red
// dots, taps and name shortening, at the 375-point screen width.

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QJsonDocument>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMLocationBtn.h"
#include "HMSevBannerBase.h"
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "platform/ui/ImageView.h"

namespace drv = platform::ui::testing;
using namespace servicetest;

namespace {

// Shows row views in one window and collects the actions their tiles hand out, so a test can tap a
// tile and then read what was sent. A test builds its entries with item() or flowItem(), passes a
// new row to show(), and then checks tile frames, labels and dots through hudAtIndex(). Rows
// become children of the window and go with it. The action list is shared by the rows shown
// through one Row, so its counts add up over them. Tests that need just geometry or text call the
// static functions directly and show no row.
struct Row {
  explicit Row(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {}
  // Shows a row view in the window at the given height.
  template <typename T>
  T* show(T* row, int height) {
    // The order matters: QWidget::setParent hides the widget, so show() has to come after it.
    // Without show() the isVisible() checks on dots and marks would fail, since a child is visible
    // only when its parents are.
    row->setParent(window.get());
    row->setGeometry(0, 100, window->width(), height);
    row->onActionBlock([this](const HMServerActionObj& a) { actions << a; });
    row->show();
    drv::processEvents();
    return row;
  }
  std::unique_ptr<platform::ui::Window> window;
  QList<HMServerActionObj> actions;
};

// Lays extra over the sample item. QJsonObject::insert replaces a key that is already there, so a
// value in extra wins over the one from item().
QJsonObject flowItem(const QString& title, const QJsonObject& extra = {}) {
  QJsonObject i = item(title);
  for (auto it = extra.begin(); it != extra.end(); ++it) i.insert(it.key(), it.value());
  return i;
}

// The frame is relative to the tile's parent, not to the window. The tile is dereferenced
// unchecked, so the index must be one that has a tile.
QRect frameOf(const HMSevBannerBase* row, int index) { return row->hudAtIndex(index)->geometry(); }

}  // namespace

TEST(FlowRow, FiveItemsFillTwoColumnsInOrder) {
  Row r;
  QJsonArray items;
  for (int i = 0; i < 5; ++i) items.append(flowItem(QString::number(i)));
  // Five items at two a line need three lines, and 3 x 75 = 225.
  EXPECT_EQ(HMSevBanner2::getSevBanner2HeightWith(items), 225);
  auto* row = r.show(new HMSevBanner2(items), 225);
  // The line is i / 2, so the top is (i / 2) * 75: item 3 gives 75 and item 4 gives 150.
  const int tops[] = {0, 0, 75, 75, 150};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const QRect f = frameOf(row, i);
    EXPECT_EQ(f.top(), tops[i]);
    EXPECT_EQ(f.height(), 75);
    if (i % 2 == 0) {
      EXPECT_EQ(f.left(), 0);
    } else {
      // QRect::right() is left + width - 1, so 1 is added to get the real edge at 375.
      EXPECT_EQ(f.right() + 1, 375);
    }
    // Half of 375 is 187.5, which an integer QRect cannot hold; 187 and 188 both pass.
    EXPECT_NEAR(f.width(), 187.5, 0.5);
  }
}

// Heights come from counted places, two to a line of 75. One big and two plain items make 2 + 1 +
// 1 = 4 places, so 150; a single plain item still takes a whole line. The later item would make
// three places and 150, so the expected 75 shows that it is left out.
TEST(FlowRow, HeightCountsBigItemsTwiceAndOnlyItemsInTheirVersionWindow) {
  struct Case {
    const char* what;
    QJsonArray items;
    qreal height;
  };
  const QJsonObject big = flowItem("big", {{"tag", "big"}});
  const QJsonObject later = flowItem("later", {{"start_version", 30}, {"end_version", -1}});
  const Case cases[] = {
      {"one big and two plain", {big, flowItem("a"), flowItem("b")}, 150},
      {"one plain", {flowItem("a")}, 75},
      {"an item of a later version is not counted", {flowItem("a"), flowItem("b"), later}, 75},
      {"none", {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HMSevBanner2::getSevBanner2HeightWith(c.items), c.height) << c.what;
  }
}

// The valid codes show how the digits work at a width of 375. The third divides the width, the
// second and fourth are top and height in units of 75, and a first digit of 1 puts the tile
// against the right edge. So "1031" is 375 / 3 = 125 wide and starts at 375 - 125 = 250, and
// "0122" starts at 75 and is 150 high.
TEST(FlowRow, PositionCodesPlaceTilesAndAnythingElseTakesTheDefault) {
  struct Case {
    // A QJsonValue rather than a string, because the last case passes the number 12, which must
    // fall back to the default as well.
    QJsonValue position;
    int index;
    QRectF frame;
  };
  const Case cases[] = {
      {"0122", 0, {0, 75, 187.5, 150}},
      {"1021", 0, {187.5, 0, 187.5, 75}},
      {"0011", 0, {0, 0, 375, 75}},
      {"1031", 0, {250, 0, 125, 75}},
      // Not four digits, or a column digit of 0: the default by index.
      {"12", 3, {187.5, 75, 187.5, 75}},
      {"01a1", 2, {0, 75, 187.5, 75}},
      {"1101", 1, {187.5, 0, 187.5, 75}},
      {"01221", 0, {0, 0, 187.5, 75}},
      {12, 0, {0, 0, 187.5, 75}},
  };
  auto window = hc::test::shownWindow("375x667");
  for (const Case& c : cases) {
    EXPECT_EQ(HMSevBanner2::frameForItem(flowItem("x", {{"position", c.position}}), c.index),
              c.frame)
        << c.position.toVariant().toString().toStdString();
  }
}

TEST(FlowRow, TileContentFollowsTheItem) {
  Row r;
  const QJsonArray items{
      flowItem("hex", {{"backgroundColor", "#1A2B3C"}, {"sub_title", "dyn"}, {"newstatus", true}}),
      flowItem("no hash", {{"backgroundColor", "1A2B3C"}}),
      flowItem("short", {{"backgroundColor", "#1A2B"}}),
      flowItem(
          "big",
          {{"tag", "big"}, {"placeholder", "sev_clean"}, {"icon", "http://127.0.0.1:9/x.png"}})};
  // Three plain items and one big one count as five places, which is three lines or 225.
  auto* row = r.show(new HMSevBanner2(items), 225);
  const auto colour = [&](int i) { return platform::ui::backgroundColor(row->hudAtIndex(i)); };
  EXPECT_EQ(colour(0), QColor(0x1A, 0x2B, 0x3C));
  // No colour may show either as an invalid colour or as a fully transparent one, so both are
  // accepted.
  EXPECT_FALSE(colour(1).isValid() && colour(1).alpha() > 0);
  EXPECT_FALSE(colour(2).isValid() && colour(2).alpha() > 0);
  EXPECT_EQ(row->hudAtIndex(0)->labelDynamic()->text(), "dyn");
  EXPECT_TRUE(row->hudAtIndex(0)->imageNewV()->isVisible());
  EXPECT_FALSE(row->hudAtIndex(1)->imageNewV()->isVisible());
  // The tag "big" selects another tile class, not just a larger frame.
  EXPECT_TRUE(qobject_cast<HMSevHud4*>(row->hudAtIndex(3)));
  // The placeholder shows until the icon loads (here: never).
  EXPECT_FALSE(row->hudAtIndex(3)->imageV()->image().isNull());
  EXPECT_EQ(row->hudAtIndex(3)->imageV()->image().name(), "sev_clean");
}

// Four entries get 375 / 4 = 93.75 each, so the last starts at 281.25. With one dropped the rest
// get 375 / 3 = 125 and the last starts at 250. Indexes for dots and tiles count the kept entries,
// so "d" moves from 3 to 2.
TEST(MultiEntryRow, KeptItemsShareTheWidthAndDotsFollowTheKeptIndex) {
  Row r;
  QJsonArray items{item("a"), item("b"), item("c"), item("d")};
  auto* four = r.show(new HMSevBanner(items), HMSevBanner::kHeight);
  ASSERT_EQ(four->huds().size(), 4);
  EXPECT_NEAR(frameOf(four, 3).left(), 281.25, 0.5);
  EXPECT_NEAR(frameOf(four, 3).width(), 93.75, 0.5);

  // The window 20 to 27 ends just below 28, the version that VersionWindowsOfEntries treats as
  // inside, so this entry is dropped.
  QJsonObject dropped = item("dropped");
  dropped.insert("start_version", 20);
  dropped.insert("end_version", 27);
  items[1] = dropped;
  auto* three = r.show(new HMSevBanner(items), HMSevBanner::kHeight);
  ASSERT_EQ(three->huds().size(), 3);
  EXPECT_EQ(three->arrayData()[2].value("title").toString(), "d");
  EXPECT_NEAR(frameOf(three, 2).left(), 250, 0.5);
  EXPECT_NEAR(frameOf(three, 2).width(), 125, 0.5);
  three->showBadgeOnHudWiewAtIndex(2);
  three->showBadgeOnHudWiewAtIndex(7);  // no such tile: nothing
  EXPECT_TRUE(three->hudAtIndex(2)->badgeView()->isVisible());
  EXPECT_FALSE(three->hudAtIndex(1)->badgeView()->isVisible());
  EXPECT_EQ(three->hudAtIndex(2)->labelName()->text(), "d");
}

TEST(Rows, ATappedTileWithADotHandsItsActionOnceAndHidesTheDot) {
  Row r;
  // The second and third arguments come back from a tap as the target id and the "clzName"
  // argument.
  QJsonArray items{item("a", 6, "A"), item("b", 101, "B")};
  QJsonObject noAction{{"title", "none"}};
  items.append(noAction);
  auto* row = r.show(new HMSevBanner2(items), 150);
  QList<int> tapped;
  // The tile callback runs beside the action callback that show() installed; one tap must reach
  // each of them once.
  row->onTileTapped([&](int i) { tapped << i; });
  row->showBadgeOnHudWiewAtIndex(1);
  ASSERT_TRUE(drv::tap(row->hudAtIndex(1)));
  drv::processEvents();
  ASSERT_EQ(r.actions.size(), 1);
  EXPECT_EQ(r.actions[0].targetId(), 101);
  EXPECT_EQ(r.actions[0].arg("clzName").toString(), "B");
  EXPECT_FALSE(row->hudAtIndex(1)->badgeView()->isVisible());
  EXPECT_EQ(tapped, QList<int>{1});
  // An item without an action: action id 0, no arguments.
  ASSERT_TRUE(drv::tap(row->hudAtIndex(2)));
  ASSERT_EQ(r.actions.size(), 2);
  EXPECT_EQ(r.actions[1].targetId(), 0);
  EXPECT_FALSE(r.actions[1].args);
}

TEST(Rows, SingleEntryRowsShowTheirFirstKeptItemOrNothing) {
  Row r;
  QJsonObject later = item("later");
  later.insert("start_version", 30);
  later.insert("end_version", -1);
  auto* empty = r.show(new HMSevBanner3(QJsonArray{later}), 75);
  EXPECT_TRUE(empty->huds().isEmpty());
  // The result of the tap is not checked, since there is no tile to hit. What counts is that
  // neither this nor a click with a null tile adds an action.
  drv::tap(empty);
  empty->onHudClicked(nullptr);
  EXPECT_TRUE(r.actions.isEmpty());

  // The first entry is outside its version window, so the row must skip it and take "film"; the
  // third entry is kept out because the row has a single tile.
  auto* movie =
      r.show(new HMSevBanner4(QJsonArray{later, item("film", 6, "HMRoqHomeVC"), item("x")}), 75);
  ASSERT_EQ(movie->huds().size(), 1);
  EXPECT_TRUE(qobject_cast<HMSevHud5*>(movie->huds()[0]));
  EXPECT_EQ(movie->huds()[0]->geometry(), movie->rect());
  ASSERT_TRUE(drv::tap(movie->huds()[0]));
  ASSERT_EQ(r.actions.size(), 1);
  EXPECT_EQ(r.actions[0].arg("clzName").toString(), "HMRoqHomeVC");
}

// The pictures the single-entry and movie rows of the shipped document and of the local
// stand-in's are drawn for their place, so they show at their own size (the stand-in's
// rows named the flow row's 75 x 75 tiles, which shrank to a mark of about 10 points).
TEST(Rows, SingleEntryPicturesAreMadeForTheirPlace) {
  // A file that cannot be opened yields an empty object and so no rows; the count at the end of
  // the test then fails as well.
  const auto read = [](const QString& path) {
    QFile f(hc::test::sourceDir() + path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object();
  };
  const QJsonObject standIn = read("/tools/webservices-fake/answers.json");
  // The bundled file is the document itself, while the fake's answers are keyed by path, with the
  // document under "json" and "data".
  const QJsonObject documents[] = {read("/resources/bundle/server_dynamic.json"),
                                   standIn["/servicepage/get"]["json"]["data"].toObject()};
  int rows = 0;
  for (int d = 0; d < 2; ++d) {
    Row r;
    int shown = 0;
    for (const QJsonValue& v : documents[d]["items"].toArray()) {
      const QString type = v["type"].toString();
      const QJsonArray items = v["items"].toArray();
      if (type != "QXSingleEntryLine" && type != "QXSingleEntryLineMovie") continue;
      SCOPED_TRACE(items[0]["title"].toString().toStdString());
      HMSevBanner3* row =
          type == "QXSingleEntryLine" ? new HMSevBanner3(items) : new HMSevBanner4(items);
      r.show(row, HMSevBanner3::kHeight);
      // show() puts each row at top 100, so the rows are moved apart here, 2 points between them,
      // to be seen together in the screenshot.
      row->move(0, 20 + shown++ * (HMSevBanner3::kHeight + 2));
      ASSERT_EQ(row->huds().size(), 1);
      platform::ui::ImageView* picture = row->huds()[0]->imageV();
      ASSERT_TRUE(picture);
      // Equal sizes mean the picture is drawn unscaled in its view.
      EXPECT_EQ(picture->image().size().toSize(), picture->size())
          << items[0]["icon"].toString().toStdString();
      ++rows;
    }
    drv::processEvents();
    drv::screenshot(
        d == 0 ? "service_single_entry_rows_default" : "service_single_entry_rows_stand_in",
        r.window.get());
  }
  // Keeps the loop from passing without having checked anything, for instance if the type names in
  // the documents changed.
  EXPECT_GE(rows, 7);
}

// Both bounds are inclusive and the version in force is 28: a start of 28 shows and 29 does not,
// an end of 28 shows and 27 does not. A bound of -1 is open, but a missing one is not: with just
// one of the two present the entry is hidden, while with neither it shows. Bounds written as digit
// strings count as numbers.
TEST(Rows, VersionWindowsOfEntries) {
  struct Case {
    QJsonValue start, end;
    bool shown;
  };
  const Case cases[] = {
      {QJsonValue::Undefined, QJsonValue::Undefined, true},
      {30, QJsonValue::Undefined, false},
      {QJsonValue::Undefined, 28, false},
      {-1, 28, true},
      {20, 27, false},
      {28, -1, true},
      {29, -1, false},
      {-1, -1, true},
      {"20", "30", true},
  };
  for (const Case& c : cases) {
    QJsonObject entry;
    // Undefined stands for an absent key, which has to stay different from -1.
    if (!c.start.isUndefined()) entry.insert("start_version", c.start);
    if (!c.end.isUndefined()) entry.insert("end_version", c.end);
    EXPECT_EQ(HMSevBannerBase::isValidEntry(entry), c.shown)
        << c.start.toVariant().toString().toStdString() << "/"
        << c.end.toVariant().toString().toStdString();
  }
}

// One suffix is cut, so the name ending in 自治州 loses just its last character, while 自治区 and 地区 go
// as a whole. A name that is nothing but the suffix stays, as it would otherwise become empty.
TEST(HMLocationBtn, NamesAreShortenedAndTheButtonFitsItsTitle) {
  struct Case {
    QString name, shown;
  };
  const Case cases[] = {
      {"杭州市", "杭州"},
      {"北京市", "北京"},
      {"延边朝鲜族自治州", "延边朝鲜族自治"},
      {"阿里地区", "阿里"},
      {"锡林郭勒盟", "锡林郭勒"},
      {"内蒙古自治区", "内蒙古"},
      {"未知", "未知"},
      {"市", "市"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HMLocationBtn::pretreatmentString(c.name), c.shown) << c.name.toStdString();
  }
  auto window = hc::test::shownWindow("375x667");
  HMLocationBtn* b = HMLocationBtn::initHMLocationBtn(window.get());
  EXPECT_EQ(b->size(), QSize(60, 40));
  b->setHMLocationBtnTittle("北京市");
  EXPECT_EQ(b->title(), "北京");
  // Makes sure the measured width is a real one before the next check builds on it; a width of 0
  // would agree with a 20-point button.
  EXPECT_GT(HMLocationBtn::titleWidth("北京"), 10);
  EXPECT_EQ(b->width(), int(std::ceil(HMLocationBtn::titleWidth("北京") + 20)));
  EXPECT_EQ(b->height(), 40);
  EXPECT_EQ(b->titleFont().pointSizeF(), platform::ui::font("Helvetica Neue", 15).pointSizeF());
}

// Before a city is known the 60-point button says it is locating: the whole word beside
// the icon in every language ("Locating" was cut).
TEST(HMLocationBtn, TheLocatingTitleFitsBesideTheIconInEveryLanguage) {
  // The language belongs to a shared instance, so the old one is kept and set again at the end;
  // otherwise later tests would run in the last language of the loop.
  auto& lang = ACLanguageUtil::sharedInstance();
  const QString before = lang.currentLanguage();
  auto window = hc::test::shownWindow("375x667");
  for (const char* language : {"en", "zh-Hans", "zh-Hant"}) {
    lang.setLanguage(language);
    HMLocationBtn* b = HMLocationBtn::initHMLocationBtn(window.get());
    EXPECT_EQ(b->size(), QSize(60, 40)) << language;
    const QString title = lang.localizedStringForKey("SEV_LOCATIONING");
    EXPECT_EQ(b->title(), title) << language;
    // Half a point is allowed here and in the edge checks below for rounding between text metrics
    // and layout.
    EXPECT_GE(b->titleRect().width() + 0.5, QFontMetricsF(b->titleFont()).horizontalAdvance(title))
        << language;
    EXPECT_GE(b->titleRect().left(), b->imageRect().right() - 0.5) << language;
    EXPECT_LE(b->titleRect().right(), 60.5) << language;
    // Each language needs a new button, because the title under test is the one the button is
    // created with.
    delete b;
  }
  lang.setLanguage(before);
}
