/*
 * Tests a picker sheet that slides up from the bottom of the screen over a dimming layer, and the
 * controller behind that layer. Regions is data source and delegate at once and logs its
 * callbacks, so tests can compare their exact order. A showing runs through show(), kAnimationMs
 * for the slide-in, a tap on a toolbar button and kAnimationMs for the slide-out; advancing by a
 * third of that time catches the sheet in motion. The last test uses the controller without the
 * sheet class, on a plain widget.
 */
#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "HMPickerView.h"
#include "HMPickerViewController.h"
#include "TestSupport.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// The toolbar buttons of the sheet.
struct HMPickerViewTestApi {
  static Button* cancelButton(const HMPickerView& sheet) { return sheet.cancel_; }
  static Button* doneButton(const HMPickerView& sheet) { return sheet.done_; }
};

namespace {

// Three columns; the middle one has no rows.
class Regions : public QObject, public HMPickerViewDelegate, public HMPickerViewDataSource {
 public:
  // The empty middle column is there to tell "no row", a null entry in the answer, from row 0.
  QList<int> rows{3, 0, 2};
  QStringList log;
  QVariantList chosen;
  bool refuse = false;  // Done is refused
  int numberOfComponentsInPickerView(PickerView&) override { return int(rows.size()); }
  int numberOfRowsInComponent(PickerView&, int c) override { return rows[c]; }
  QString titleForRow(PickerView&, int row, int c) override {
    return QString("c%1r%2").arg(c).arg(row);
  }
  void didSelectRow(PickerView&, int row, int c) override {
    log << QString("select %1/%2").arg(c).arg(row);
  }
  void pickerViewWillCancel(HMPickerView*) override { log << "willCancel"; }
  void pickerViewDidCancel(HMPickerView*) override { log << "didCancel"; }
  // The call is logged before it is answered, so a refusal leaves this entry alone in the log,
  // without didSelectItems after it.
  bool pickerView_shouldSelectItems(HMPickerView*, const QVariantList&) override {
    log << "shouldSelectItems";
    return !refuse;
  }
  void pickerView_didSelectItems(HMPickerView*, const QVariantList& items) override {
    log << "didSelectItems";
    chosen = items;
  }
};

class Taps : public QObject, public HMPickerViewControllerDelegate {
 public:
  int taps = 0;
  void pickerViewControllerBackgroundTapped(HMPickerViewController*) override { ++taps; }
};

struct PickerFixture : ::testing::Test {
  std::unique_ptr<Window> window = hc::test::shownWindow("375x667");
  ViewController* root = new ViewController;
  Regions regions;
  // The sheet's layer becomes a child of the window's root controller, so root must be in place
  // before a test calls show().
  void SetUp() override { window->setRootViewController(root); }
};

}  // namespace

TEST_F(PickerFixture, DoneGivesOneEntryPerColumnWithNullForAnEmptyColumn) {
  HMPickerView sheet("选择区域", &regions, &regions);
  sheet.show();
  drv::advance(HMPickerViewController::kAnimationMs);
  ASSERT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.height(), 260);
  EXPECT_EQ(sheet.mapTo(root->view(), QPoint(0, 0)).y(), root->view()->height() - 260);
  EXPECT_EQ(sheet.titleLabel()->text(), "选择区域");
  EXPECT_EQ(sheet.titleLabel()->width(), 375 - 139);

  // Turn the first column up by two rows.
  PickerView* wheel = sheet.pickerView();
  const int x = int(wheel->rectForComponent(0).center().x());
  // 64 upwards is two rows at 32 a row, which takes the first column from row 0 to its last row,
  // 2.
  drv::drag(wheel, QPoint(x, 150), QPoint(x, 150 - 64));
  drv::advance(300);
  // A single entry means that the row passed on the way isn't reported, just the one the column
  // stops on.
  EXPECT_EQ(regions.log, QStringList{"select 0/2"});
  EXPECT_EQ(wheel->selectedRowInComponent(1), -1);

  regions.log.clear();
  ASSERT_TRUE(drv::tap(HMPickerViewTestApi::doneButton(sheet)));
  EXPECT_EQ(regions.log, (QStringList{"shouldSelectItems", "didSelectItems"}));
  ASSERT_EQ(regions.chosen.size(), 3);
  EXPECT_EQ(regions.chosen[0], QVariant(2));
  EXPECT_TRUE(regions.chosen[1].isNull());
  // The column that wasn't turned answers with row 0, not with null.
  EXPECT_EQ(regions.chosen[2], QVariant(0));
  drv::advance(HMPickerViewController::kAnimationMs);
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_TRUE(root->childViewControllers().isEmpty());
  EXPECT_EQ(regions.log, (QStringList{"shouldSelectItems", "didSelectItems"}));  // no cancel
}

// A Done the delegate refuses takes nothing and leaves the sheet up; the next Done it
// accepts answers and closes it.
TEST_F(PickerFixture, ARefusedDoneKeepsTheSheetUp) {
  HMPickerView sheet("选择区域", &regions, &regions);
  sheet.show();
  drv::advance(HMPickerViewController::kAnimationMs);
  regions.refuse = true;
  ASSERT_TRUE(drv::tap(HMPickerViewTestApi::doneButton(sheet)));
  drv::advance(HMPickerViewController::kAnimationMs);
  EXPECT_EQ(regions.log, QStringList{"shouldSelectItems"});
  EXPECT_TRUE(sheet.isVisible());
  // mapTo() needs root's view to be an ancestor of the sheet, so this has to hold before the
  // position is read.
  ASSERT_TRUE(root->view()->isAncestorOf(&sheet));
  EXPECT_EQ(sheet.mapTo(root->view(), QPoint(0, 0)).y(), root->view()->height() - 260);

  regions.refuse = false;
  regions.log.clear();
  ASSERT_TRUE(drv::tap(HMPickerViewTestApi::doneButton(sheet)));
  drv::advance(HMPickerViewController::kAnimationMs);
  EXPECT_EQ(regions.log, (QStringList{"shouldSelectItems", "didSelectItems"}));
  EXPECT_FALSE(sheet.isVisible());
}

TEST_F(PickerFixture, CancelCallsWillCancelBeforeAndDidCancelAfterTheSlideOut) {
  HMPickerView sheet("选择区域", &regions, &regions);
  sheet.show();
  drv::advance(HMPickerViewController::kAnimationMs);
  // A tap on the dimmed area leaves the sheet open.
  ASSERT_TRUE(drv::tap(sheet.pickViewController()->view(), QPoint(100, 100)));
  drv::advance(HMPickerViewController::kAnimationMs);
  EXPECT_TRUE(sheet.isVisible());

  ASSERT_TRUE(drv::tap(HMPickerViewTestApi::cancelButton(sheet)));
  // Read before time moves on: willCancel comes with the tap itself, didCancel once the slide-out
  // has run its time.
  EXPECT_EQ(regions.log, QStringList{"willCancel"});
  drv::advance(HMPickerViewController::kAnimationMs);
  EXPECT_EQ(regions.log, (QStringList{"willCancel", "didCancel"}));
  EXPECT_FALSE(sheet.isVisible());
}

TEST_F(PickerFixture, EachShowingAnswersOnceHoweverOftenItsButtonsAreTapped) {
  // One sheet serves the four cases in turn, so they also check that a new show() lets it answer
  // again after an earlier showing has been answered.
  HMPickerView sheet("选择区域", &regions, &regions);
  const struct {
    const char* what;
    Button* (*first)(const HMPickerView&);
    Button* (*again)(const HMPickerView&);
    QStringList log;
  } cases[] = {
      {"Done twice", &HMPickerViewTestApi::doneButton, &HMPickerViewTestApi::doneButton,
       {"shouldSelectItems", "didSelectItems"}},
      {"Done then Cancel", &HMPickerViewTestApi::doneButton, &HMPickerViewTestApi::cancelButton,
       {"shouldSelectItems", "didSelectItems"}},
      {"Cancel twice", &HMPickerViewTestApi::cancelButton, &HMPickerViewTestApi::cancelButton,
       {"willCancel", "didCancel"}},
      {"Cancel then Done", &HMPickerViewTestApi::cancelButton, &HMPickerViewTestApi::doneButton,
       {"willCancel", "didCancel"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    regions.log.clear();
    sheet.show();
    drv::advance(HMPickerViewController::kAnimationMs);
    ASSERT_TRUE(drv::tap(c.first(sheet)));
    drv::advance(HMPickerViewController::kAnimationMs / 3);  // sliding out
    ASSERT_TRUE(sheet.isVisible());
    // The result isn't asserted, since a sheet on its way out may no longer take the tap. The two
    // direct calls then reach the handlers without going through the buttons, and the log must
    // still hold just the first answer.
    drv::tap(c.again(sheet));
    sheet.pickerDoneClicked();
    sheet.pickerCancelClicked();
    drv::advance(HMPickerViewController::kAnimationMs);
    EXPECT_EQ(regions.log, c.log);
    EXPECT_FALSE(sheet.isVisible());
  }
}

// Showing the sheet again while it slides out (or while it is up) leaves one dimming
// layer with the sheet on it: the earlier showing's end neither hides the sheet nor takes
// it away, and its own layer goes.
TEST_F(PickerFixture, ShowingAgainWhileTheSheetSlidesOutKeepsTheSheetOnItsNewLayer) {
  const struct {
    const char* what;
    bool cancelFirst;
  } cases[] = {{"again during the slide-out", true}, {"again while up", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HMPickerView sheet("选择区域", &regions, &regions);
    sheet.show();
    drv::advance(HMPickerViewController::kAnimationMs);
    if (c.cancelFirst) {
      ASSERT_TRUE(drv::tap(HMPickerViewTestApi::cancelButton(sheet)));
      drv::advance(HMPickerViewController::kAnimationMs / 3);
    }
    sheet.show();
    // Three animation times cover both the rest of the earlier slide-out and the whole new
    // slide-in, so anything the first showing does at its end has happened before the checks.
    drv::advance(3 * HMPickerViewController::kAnimationMs);
    ASSERT_TRUE(sheet.pickViewController());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.parentWidget(), sheet.pickViewController()->view());
    EXPECT_EQ(root->childViewControllers(),
              QList<ViewController*>{sheet.pickViewController()});
    // The sheet answers and goes as usual.
    regions.log.clear();
    ASSERT_TRUE(drv::tap(HMPickerViewTestApi::doneButton(sheet)));
    drv::advance(HMPickerViewController::kAnimationMs);
    EXPECT_EQ(regions.log, (QStringList{"shouldSelectItems", "didSelectItems"}));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(root->childViewControllers().isEmpty());
  }
}

TEST_F(PickerFixture, BackgroundTapsReachTheControllerDelegateExceptOnTheShownView) {
  auto* presented = new ViewController;
  // Presented without animation, so it is already the top-most screen when the controller looks
  // for one to attach to.
  root->presentViewController(presented, false);
  Taps taps;
  auto* sheet = new QWidget;
  sheet->resize(375, 200);
  auto* inner = new QWidget(sheet);
  // The inner widget covers the lower half of the sheet: (50, 50) on the sheet hits the sheet
  // itself, while (50, 50) on the inner widget is (50, 150) on the sheet.
  inner->setGeometry(0, 100, 375, 100);
  auto* controller = new HMPickerViewController;
  controller->setDelegate(&taps);
  controller->showPickerView_completion(sheet);
  drv::advance(HMPickerViewController::kAnimationMs);
  EXPECT_EQ(controller->parentViewController(), presented);  // over the top-most screen

  ASSERT_TRUE(drv::tap(controller->view(), QPoint(50, 50)));
  EXPECT_EQ(taps.taps, 1);
  ASSERT_TRUE(drv::tap(sheet, QPoint(50, 50)));
  EXPECT_EQ(taps.taps, 1);
  // The exception goes by the exact widget tapped: a tap on this child of the shown view still
  // counts as a background tap.
  ASSERT_TRUE(drv::tap(inner, QPoint(50, 50)));
  EXPECT_EQ(taps.taps, 2);

  bool done = false;
  controller->dismissWithCompletion([&] { done = true; });
  drv::advance(HMPickerViewController::kAnimationMs);
  EXPECT_TRUE(done);
  EXPECT_EQ(controller->parentViewController(), nullptr);
  // The test made both objects with new and deletes them itself, after the dismissal has finished
  // and taken the controller off its parent.
  delete controller;
  delete sheet;
}
