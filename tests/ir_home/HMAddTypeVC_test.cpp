// The appliance type grid.

#include "HMAddTypeVC.h"

#include <gtest/gtest.h>

#include "ACLanguageUtil.h"
#include "HMAddBrandVC.h"
#include "HomeTestSupport.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Answers null unless the cell holds exactly one label. A reused cell that kept the last row's
// label would hold two, so the callers' null checks catch leftovers as well as a missing part.
Label* labelOf(CollectionViewCell* cell) {
  const auto labels = cell->contentView()->findChildren<Label*>();
  return labels.size() == 1 ? labels.first() : nullptr;
}

// Keeps the same rule as labelOf for the button: none or several both come back as null.
Button* buttonOf(CollectionViewCell* cell) {
  const auto buttons = cell->contentView()->findChildren<Button*>();
  return buttons.size() == 1 ? buttons.first() : nullptr;
}

}  // namespace

TEST(HMAddTypeVC, TheGridShowsEveryPackagedTypeWithItsIconAndName) {
  irtest::installShippedDatabase();
  struct Case {
    const char* profile;
    const char* language;
    // The left and right section inset expected at this width: 20 points on the 375-point phone, 0
    // on the 320-point one, where three 100-point cells leave just 20 points over.
    qreal side;
  };
  for (const Case& c :
       {Case{"375x667", "en", 20}, Case{"320x568", "zh-Hans", 0}, Case{"375x667", "zh-Hant", 20}}) {
    SCOPED_TRACE(c.language);
    // The language sits in a shared object, so it is set before the page is built and its texts
    // are looked up.
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    hometest::Stack s(c.profile);
    auto* page = new HMAddTypeVC;
    s.push(page);
    EXPECT_EQ(page->labNavTitle()->text(),
              ACLanguageUtil::sharedInstance().localizedStringForKey("LEFT_CHOOSE_TYPE"));
    CollectionView* grid = page->collectionView();
    ASSERT_EQ(grid->numberOfItemsInSection(0), 12);
    QList<qint64> ids;
    for (const HMIDeviceType& t : page->items()) ids << t.type_id();
    // There is no 8 or 10 in the list, so row and type id drift apart: row 6 is type 7, but row 7
    // is type 9 and row 11 is type 14. Code that worked the id out as row + 1 would pass for the
    // first seven rows and then fail.
    EXPECT_EQ(ids, QList<qint64>({1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14}));

    const auto insets = page->insetForSectionAtIndex(*grid, 0).value();
    EXPECT_EQ(insets, (EdgeInsets{20, c.side, 0, c.side}));

    CollectionViewCell* first = grid->cellForItemAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    Button* icon = buttonOf(first);
    ASSERT_TRUE(icon);
    // The icon is centred in the 100-point cell: (100 - 68.5) / 2 = 15.75. toRect() then rounds to
    // whole pixels, as a widget's geometry has to be.
    EXPECT_EQ(icon->geometry(), QRectF(15.75, 0, 68.5, 68.5).toRect());
    EXPECT_EQ(icon->backgroundImage(StateNormal).name(), "add_type_01_n");
    EXPECT_EQ(icon->backgroundImage(StateHighlighted).name(), "add_type_01_h");
    EXPECT_FALSE(ImageTestApi::isPlaceholder(icon->backgroundImage(StateNormal)));
    EXPECT_EQ(labelOf(first)->geometry(), QRect(0, 75, 100, 20));
    // The Chinese name is expected for zh-Hans alone; the zh-Hant round expects the same "TV" as
    // English.
    EXPECT_EQ(labelOf(first)->text(), QString(c.language) == "zh-Hans" ? "电视" : "TV");
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 0})->x(), int(c.side));
    drv::screenshot(QString("add_type_%1_%2").arg(c.profile, c.language), s.window.get());
  }
}

TEST(HMAddTypeVC, ReusedCellsCarryTheirOwnTypeOnly) {
  irtest::installShippedDatabase();
  hometest::Stack s("320x480");
  auto* page = new HMAddTypeVC;
  s.push(page);
  CollectionView* grid = page->collectionView();
  // Every reload hands the cells out again, each time to any row.
  for (int round = 0; round < 3; ++round) {
    // Rounds 0 and 2 reload at the top and round 1 at the furthest offset, so cells have a chance
    // to come back for other rows than they had.
    grid->setContentOffset(QPointF(0, round % 2 ? grid->maximumOffset().y() : 0), false);
    grid->reloadData();
    drv::processEvents();
    for (IndexPath p : grid->indexPathsForVisibleItems()) {
      CollectionViewCell* cell = grid->cellForItemAtIndexPath(p);
      ASSERT_TRUE(buttonOf(cell) && labelOf(cell)) << p.row;  // one set of parts, no leftovers
      const qint64 id = page->items().at(p.row).type_id();
      EXPECT_EQ(buttonOf(cell)->backgroundImage(StateNormal).name(),
                QString("add_type_%1_n").arg(id, 2, 10, QChar('0')));
      // The tag carries the row while the image name carries the type id padded to two digits: row
      // 7 has tag 7 but "add_type_09_n". Mixing the two up shows from row 7 on.
      EXPECT_EQ(tag(buttonOf(cell)), p.row);
    }
  }
  // The last round leaves the offset at 0, so the twelfth item has to be in view with the grid at
  // its top, even on this short screen.
  EXPECT_TRUE(grid->indexPathsForVisibleItems().contains(IndexPath{0, 11}));
}

TEST(HMAddTypeVC, ATapOpensTheBrandPageAndBackEndsTheAddFlow) {
  irtest::installShippedDatabase();
  hometest::Stack s;
  auto* page = new HMAddTypeVC;
  s.push(page);
  int ended = 0;
  auto obs = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_ADD_BACK_OR_COMPLETE", [&](const auto&) { ++ended; });

  // The number in the button's name follows the type id, not the row: type 3 sits in row 2, and
  // the brand page must receive type 3.
  ASSERT_TRUE(drv::tap("typeButton_3"));
  drv::advance(NavigationController::kPushDurationMs);
  auto* brands = qobject_cast<HMAddBrandVC*>(s.nav->topViewController());
  ASSERT_TRUE(brands);
  EXPECT_EQ(brands->deviceType().type_id(), 3);
  EXPECT_EQ(brands->deviceType().name_en(), "AC");

  // Back from the brand page returns here; back from here returns home.
  drv::tap(HMMoreChildBaseTestApi::backButton(*brands));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(s.nav->topViewController(), page);
  // Going back one step inside the flow must not announce its end; the count rises when the type
  // page itself is left.
  EXPECT_EQ(ended, 0);
  drv::tap(HMMoreChildBaseTestApi::backButton(*page));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(s.nav->viewControllers(), QList<ViewController*>({s.home}));
  EXPECT_EQ(ended, 1);
}

// Quick taps on a type open one brand page (they stacked one per tap).
TEST(HMAddTypeVC, QuickTapsOnATypeOpenOneBrandPage) {
  irtest::installShippedDatabase();
  hometest::Stack s;
  auto* page = new HMAddTypeVC;
  s.push(page);
  CollectionViewCell* first = page->collectionView()->cellForItemAtIndexPath({0, 0});
  ASSERT_TRUE(first && buttonOf(first));
  // Three taps must add one page. The check after it makes sure that this page is the brand page,
  // which the count alone would not tell.
  EXPECT_EQ(hc::test::pagesOfQuickTaps(s.nav, buttonOf(first), 3), 1);
  EXPECT_TRUE(qobject_cast<HMAddBrandVC*>(s.nav->topViewController()));
}
