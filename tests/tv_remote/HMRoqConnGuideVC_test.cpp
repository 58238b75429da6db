// The connection help page: three fixed blocks, their texts and colours, the download
// address from the settings, and cells that do not pile blocks up when reused.

#include "HMRoqConnGuideVC.h"

#include "HMRoqConnGuideCell.h"
#include "TvRemoteTestSupport.h"
#include "platform/core/Settings.h"

using namespace platform::ui;
using namespace tvremote;

namespace {

// Puts the help page on the opener's stack without animation, so its table can be read as soon as
// the events are processed. `opener` is declared before `page` because the constructor body needs
// its navigation controller.
struct GuidePage {
  explicit GuidePage(const QString& profile = "375x667") : opener(profile) {
    page = new HMRoqConnGuideVC;
    opener.nav->pushViewController(page, false);
    drv::processEvents();
  }
  // Gives the block in a section's only row, or null when the cell is missing or does not hold
  // exactly one block. Blocks piled up in a reused cell therefore fail the callers' ASSERT_TRUE
  // instead of being read as the first one found.
  HMRoqConnGuideCell* block(int section) const {
    auto* cell = page->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section));
    if (!cell) return nullptr;
    const auto blocks =
        cell->contentView()->findChildren<HMRoqConnGuideCell*>(Qt::FindDirectChildrenOnly);
    return blocks.size() == 1 ? blocks[0] : nullptr;
  }
  Opener opener;
  HMRoqConnGuideVC* page;
};

QStringList texts(const HMRoqConnGuideCell& block) {
  QStringList out;
  for (Label* l : block.labels()) out << l->attributedText().string();
  return out;
}

// The characters of `label` drawn in `color` (underlined when asked), as one text.
QString coloured(const Label& label, const QColor& color, bool underline = false) {
  const AttributedString s = label.attributedText();
  QString out;
  for (int i = 0; i < s.length(); ++i) {
    const TextAttributes a = s.attributesAt(i);
    // The underline must match exactly: a call without the third argument leaves out underlined
    // characters of the same colour. Matches from separate ranges are joined with nothing between
    // them.
    if (a.foregroundColor == color && a.underline == underline) out += s.string()[i];
  }
  return out;
}

}  // namespace

TEST(HMRoqConnGuideVC, ThreeBlocksOf65And160And130PointsWithTenPointGaps) {
  GuidePage g;
  TableView* t = g.page->tableView();
  EXPECT_EQ(g.page->labNavTitle()->text(), "连接常见问题");
  ASSERT_EQ(t->numberOfSections(), 3);
  const qreal heights[] = {65, 160, 130};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(t->numberOfRowsInSection(s), 1);
    EXPECT_EQ(t->rectForRowAtIndexPath(IndexPath::forRow(0, s)).height(), heights[s]);
    EXPECT_EQ(HMRoqConnGuideCell::getHeightWithSection(s), heights[s]);
  }
  // Sections outside 0 to 2 have no height, on either side of the range.
  EXPECT_EQ(HMRoqConnGuideCell::getHeightWithSection(3), 0);
  EXPECT_EQ(HMRoqConnGuideCell::getHeightWithSection(-1), 0);
  // The gap belongs between blocks, so nothing is left above the first. The third block then
  // starts 65 + 10 + 160 + 10 = 245 points below the top of the first.
  EXPECT_EQ(t->rectForHeaderInSection(0).height(), 0);
  for (int s = 1; s < 3; ++s) {
    EXPECT_EQ(t->rectForRowAtIndexPath(IndexPath::forRow(0, s)).top() -
                  t->rectForRowAtIndexPath(IndexPath::forRow(0, s - 1)).bottom(),
              10);
  }
  // The blocks span the page, their labels 10 points in from either side.
  HMRoqConnGuideCell* first = g.block(0);
  ASSERT_TRUE(first);
  // The first block's height adds up from its labels: 10 above, 20 for the title, 5 between, 20
  // for the second line and 10 below make 65. The labels are 375 - 2 * 10 = 355 wide.
  EXPECT_EQ(first->size(), QSize(375, 65));
  EXPECT_EQ(first->labels()[0]->geometry(), QRect(10, 10, 355, 20));
  EXPECT_EQ(first->labels()[1]->geometry(), QRect(10, 35, 355, 20));
  HMRoqConnGuideCell* second = g.block(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->labels()[2]->geometry(), QRect(10, 55, 355, 100));
  HMRoqConnGuideCell* third = g.block(2);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->labels()[2]->geometry(), QRect(10, 60, 355, 60));

  // A tap on a block does nothing.
  ASSERT_TRUE(drv::tap(first));
  // Waits as long as a push would take, so that a page opened by the tap would be found on top.
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(g.opener.nav->topViewController(), g.page);
}

// Checks nothing by itself; it leaves one picture of the page for each phone size.
TEST(HMRoqConnGuideVC, Screenshots) {
  for (const QString profile : {"375x667", "320x568"}) {
    GuidePage g(profile);
    drv::advance(NavigationController::kPushDurationMs);
    drv::screenshot("tv_conn_guide_" + profile, g.opener.window.get());
  }
}

TEST(HMRoqConnGuideVC, TextsAsWrittenWithTheirColouredRanges) {
  const QString site = HMRoqConnGuideCell::downloadSite();
  // The expected texts below are built from this same value, so they would agree even with an
  // empty address; the length check rules that out.
  ASSERT_EQ(site.size(), 22);  // the shipped address
  GuidePage g;
  HMRoqConnGuideCell* b0 = g.block(0);
  HMRoqConnGuideCell* b1 = g.block(1);
  HMRoqConnGuideCell* b2 = g.block(2);
  ASSERT_TRUE(b0 && b1 && b2);
  EXPECT_EQ(texts(*b0), QStringList({"目前已完美支持德澜、诺瓦电视",
                                     "其他品牌电视，下载安装TV版，即可支持。"}));
  EXPECT_EQ(
      texts(*b1),
      QStringList({"适配其他品牌电视", "通过U盘安装TV版到电视/盒子上",
                   "1.使用电脑登录网站" + site +
                       "下载TV版文件至U盘，安装到电视或盒子上\n2.将手机与电视连入同一局域网\n"
                       "3.重新搜索设备\n（若所不到设备，请尝试重新启动电视、盒子、路由器）"}));
  EXPECT_EQ(texts(*b2), QStringList({"连接问题", "确保手机能连接上电视",
                                     "1.检测电视是否联网\n2.将手机与电视接入同意局域网\n"
                                     "3.先充气电视，再重启路由器，使电视重新连接网络"}));

  const QColor blue(0, 0, 255), red(255, 0, 0);
  EXPECT_EQ(coloured(*b0->labels()[0], blue), "德澜、诺瓦");
  EXPECT_EQ(coloured(*b0->labels()[1], red), "安装TV版");
  // The second line's coloured words are red, so it must hold no blue ones.
  EXPECT_EQ(coloured(*b0->labels()[1], blue), "");
  EXPECT_EQ(coloured(*b1->labels()[2], blue, true), site);
  // These second lines are blue as a whole, through the label's own text colour, so they are not
  // checked by ranges as the others are.
  EXPECT_EQ(b1->labels()[1]->textColor(), blue);
  EXPECT_EQ(b2->labels()[1]->textColor(), blue);
  EXPECT_EQ(coloured(*b2->labels()[2], blue), "");
  EXPECT_EQ(b0->labels()[0]->font().pixelSize(), 15);
  EXPECT_EQ(b1->labels()[2]->font().pixelSize(), 12);
  EXPECT_TRUE(b1->labels()[0]->font().bold());
  EXPECT_EQ(b1->labels()[0]->font().pixelSize(), 17);
}

// The addresses have 15 and 33 characters, against 22 in the settings' own. A range fixed at 22
// would underline 7 characters too many for the first and stop 11 short for the second.
TEST(HMRoqConnGuideVC, TheUnderlinedRangeFollowsTheAddressLength) {
  for (const QString site : {"dl.example.test", "downloads.tv-app.example.test/usb"}) {
    platform::core::Settings::shared().override("tv.sites.tvAppDownload", site);
    // The block is made after the override, since its text and underlined range are expected to
    // follow the new address. No page or table is needed for this.
    HMRoqConnGuideCell block(1);
    const Label& steps = *block.labels()[2];
    EXPECT_EQ(coloured(steps, QColor(0, 0, 255), true), site);
    // The words on either side of the address must stay in place, which the underlined range alone
    // would not show.
    EXPECT_TRUE(steps.attributedText().string().startsWith("1.使用电脑登录网站" + site + "下载"));
  }
}

TEST(HMRoqConnGuideVC, AReusedCellShowsOnlyTheBlockOfItsRow) {
  GuidePage g;
  TableView* t = g.page->tableView();
  // Reloading several times gives the table the chance to hand a cell used for one section to
  // another.
  for (int round = 0; round < 4; ++round) {
    t->reloadData();
    drv::processEvents();
    for (int s = 0; s < 3; ++s) {
      auto* cell = t->cellForRowAtIndexPath(IndexPath::forRow(0, s));
      ASSERT_TRUE(cell);
      const auto blocks =
          cell->contentView()->findChildren<HMRoqConnGuideCell*>(Qt::FindDirectChildrenOnly);
      // Counts the blocks here instead of calling block(), which would give the same null for none
      // and for several.
      ASSERT_EQ(blocks.size(), 1) << "round " << round << " section " << s;
      // One block is not enough: it must also be the one for this row, not one left from the
      // cell's earlier section.
      EXPECT_EQ(blocks[0]->section(), s);
    }
  }
}

TEST(HMRoqConnGuideVC, BackReturnsToTheSearchScreensStack) {
  GuidePage g;
  ASSERT_TRUE(drv::tap("nav_left_return"));
  // The way back is animated, so the stack is read after the transition's time has passed.
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(g.opener.nav->topViewController(), g.opener.page);
}
