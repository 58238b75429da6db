// The warranty module's sheets and small views: the picker sheet, the pop-up card and
// the ring, the drop-down button and the labelled row, the tab item and the date picker.
#include <gtest/gtest.h>

#include <QPainter>

#include "../platform/ui/UiTestSupport.h"
#include "MEPopView.h"
#include "PickerChoiceView.h"
#include "TestSupport.h"
#include "VSCategories.h"
#include "VSPulldownButton.h"
#include "VSTabbarView.h"
#include "VSTextUtilities.h"
#include "VSXiaLaListButton.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// The tests rely on the order: row 0 here is the choice when no wheel is turned, and row 1 of the
// types is the one a tap selects.
const QStringList kBrands{"德澜", "诺瓦"};
const QStringList kTypes{"电视",   "空调",   "冰箱",   "洗衣机", "机顶盒", "空气净化器",
                         "净水机", "电暖炉", "监视器", "广告机", "电教",   "液晶拼接"};

// A delegate is passed as a plain QObject, and the operation comes from the second base. An object
// without that base is accepted too and simply isn't told, which a later case uses.
struct Chooser : QObject, TFPickerDelegate {
  QStringList texts;
  void PickerChoiceView_SelectorIndixString(PickerChoiceView*, const QString& t) override {
    texts << t;
  }
};

// A sheet on the window with the given columns.
PickerChoiceView* openSheet(Window* window, QObject* delegate, const QString& title,
                            const QList<QStringList>& columns) {
  // The small frame is on purpose: showing the sheet must stretch it over the whole window.
  auto* sheet = new PickerChoiceView(QRect(0, 0, 10, 10));
  sheet->setDelegate(delegate);
  sheet->selectLb()->setText(title);
  // Each call appends one column, so the order of the calls is the order in which the chosen texts
  // are joined.
  for (const QStringList& c : columns) sheet->setCustomArr(c);
  sheet->setParent(window);
  // The sheet deletes itself once it has slid away, so callers keep the returned pointer in a
  // QPointer and test that.
  sheet->show();
  return sheet;
}

}  // namespace

TEST(PickerChoiceView, SlidesInHandsOverTheJoinedChoiceAndSlidesAway) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto window = hc::test::shownWindow(profile);
    // The panel is 260 high on a window of 667 and scales with the height, in whole numbers: 568 *
    // 260 / 667 gives 221.
    const int w = window->width(), h = window->height(), ph = h * 260 / 667;
    Chooser chooser;

    QPointer<PickerChoiceView> sheet = openSheet(window.get(), &chooser, "品牌", {kBrands});
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, w, h));
    EXPECT_EQ(sheet->bgV()->y(), h);
    // Half of the 0.5 s slide. The test asks for a place strictly between start and end, which
    // holds for any easing curve that stays between them.
    drv::advance(250);
    EXPECT_GT(sheet->bgV()->y(), h - ph);
    EXPECT_LT(sheet->bgV()->y(), h);
    drv::advance(250);
    EXPECT_EQ(sheet->bgV()->geometry(), QRect(0, h - ph, w, ph));
    EXPECT_EQ(sheet->conpleteBtn()->geometry(), QRect(w - 85, 0, 80, 44));
    EXPECT_EQ(sheet->pickerV()->rectForComponent(0).width(), 110);
    drv::screenshot("warranty_brand_sheet_" + profile);
    // Done without turning the wheel: the first brand; the panel leaves in 0.5 s.
    ASSERT_TRUE(drv::tap(sheet->conpleteBtn()));
    // The delegate hears the choice at the tap, before the panel starts to leave.
    EXPECT_EQ(chooser.texts, QStringList{"德澜"});
    drv::advance(250);
    ASSERT_TRUE(sheet);
    EXPECT_GT(sheet->bgV()->y(), h - ph);
    // A little more than the remaining 250 ms, to bring the clock past the end of the slide, where
    // the sheet is deleted.
    drv::advance(260);
    EXPECT_FALSE(sheet);

    // Two columns, the second turned by a tap on the row under the band: joined as is.
    sheet = openSheet(window.get(), &chooser, "类型", {kBrands, kTypes});
    drv::advance(500);
    const QRectF types = sheet->pickerV()->rectForComponent(1);
    // The selected row lies in the middle of the wheel and rows are 32 high, so this point falls
    // on the next row.
    const int rowY = sheet->pickerV()->height() / 2 + 32;
    ASSERT_TRUE(drv::tap(sheet->pickerV(), QPointF(types.center().x(), rowY).toPoint()));
    drv::advance(300);
    EXPECT_EQ(sheet->pickerV()->selectedRowInComponent(1), 1);
    drv::screenshot("warranty_type_sheet_" + profile);
    ASSERT_TRUE(drv::tap(sheet->conpleteBtn()));
    // The texts are joined without a separator, so the receiver gets one word and no mark where
    // the brand ends.
    EXPECT_EQ(chooser.texts.last(), "德澜空调");
    drv::advance(500);
    EXPECT_FALSE(sheet);
  }
}

TEST(PickerChoiceView, ClosesWithoutAWordAndReadsEmptyColumnsAsNothing) {
  auto window = hc::test::shownWindow("375x667");
  const int w = window->width();
  Chooser chooser;
  // Cancel, the dimmed layer, the panel's background beside the title.
  const struct {
    const char* where;
    std::function<bool(PickerChoiceView*)> touch;
  } closers[] = {
      {"cancel", [](PickerChoiceView* s) { return drv::tap(s->cancelBtn()); }},
      {"dimmed", [](PickerChoiceView* s) { return drv::tap(s, QPoint(20, 20)); }},
      {"panel", [w](PickerChoiceView* s) { return drv::tap(s->bgV(), QPoint(w / 2, 20)); }},
  };
  for (const auto& c : closers) {
    SCOPED_TRACE(c.where);
    QPointer<PickerChoiceView> sheet = openSheet(window.get(), &chooser, "品牌", {kBrands});
    drv::advance(500);
    ASSERT_TRUE(c.touch(sheet));
    drv::advance(500);
    EXPECT_FALSE(sheet);
  }
  // One check after all three rounds is enough, because the list would keep any text handed over
  // on the way.
  EXPECT_TRUE(chooser.texts.isEmpty());

  // A delegate without the operation: done only closes.
  QObject mute;
  QPointer<PickerChoiceView> sheet = openSheet(window.get(), &mute, "品牌", {kBrands});
  drv::advance(500);
  ASSERT_TRUE(drv::tap(sheet->conpleteBtn()));
  drv::advance(500);
  EXPECT_FALSE(sheet);

  // No columns: the empty text. A column without texts has no selected row and adds
  // nothing.
  const QList<QList<QStringList>> cases{{}, {{}, kBrands}, {kBrands, {}}};
  const QStringList expected{"", "德澜", "德澜"};
  for (int i = 0; i < cases.size(); ++i) {
    sheet = openSheet(window.get(), &chooser, "品牌", cases[i]);
    drv::advance(500);
    // Calls the done handler directly, without a tap on the button.
    sheet->completeBtnClick();
    EXPECT_EQ(chooser.texts.value(i), expected[i]) << i;
    drv::advance(500);
  }
}

namespace {

// Watches a pop-up from outside: the QPointer turns null when the view is deleted, and the token
// expires when the view lets go of its blocks. These can happen at different times, so they are
// tracked separately.
struct Pop {
  QPointer<MEPopView> view;
  int saves = 0;
  int cancels = 0;
  std::weak_ptr<int> token;  // held by both blocks
};

// A pop-up on the key window; `saveHides` / `cancelHides`: whether the blocks hide it.
void makePop(Pop& pop, const QString& title, const QString& save, const QString& cancel,
             float height = 172, bool saveHides = false, bool cancelHides = true) {
  pop.view =
      (new MEPopView)->initWithTitle_saveTitle_cancelTitle_height(title, save, cancel, height);
  // When this function returns, the two blocks hold the last references to the token, so an
  // expired token means that both are gone.
  auto token = std::make_shared<int>(1);
  pop.token = token;
  // The blocks write to the caller's Pop through this pointer, so the Pop has to live as long as
  // the view can still run them.
  Pop* p = &pop;
  pop.view->setSaveblock_cancelBlock(
      [p, token, saveHides](MEPopView* v) {
        ++p->saves;
        if (saveHides) v->hide(false);
      },
      [p, token, cancelHides](MEPopView* v) {
        ++p->cancels;
        if (cancelHides) v->hide(true);
      });
  pop.view->setContentBlackColor(Qt::white);
}

}  // namespace

TEST(MEPopView, DatePopUpPlacesItsCardAndLeavesHidingToTheBlocks) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto window = hc::test::shownWindow(profile);
    auto* page = new QWidget;
    setBackgroundColor(page, Qt::white);
    window->setRootWidget(page);
    const int w = int(MEPopView::cardWidth()), h = window->height();
    Pop pop;
    makePop(pop, "选择时间", "保存", "取消");
    auto* picker = vs::make<VSDatePicker>(pop.view->contentView());
    picker->setGeometry(10, 10, w - 20, 172 - 20);
    EXPECT_EQ(pop.view->contentView()->size(), QSize(w, 172));
    // The card and its content can be built and filled before the view has a parent; show() puts
    // it on the window.
    EXPECT_FALSE(pop.view->parent());  // built, not shown

    pop.view->show(true);
    EXPECT_EQ(pop.view->parentWidget(), window.get());
    // The view is on the window at once but still fully transparent; the fade raises it from 0 to
    // 1.
    EXPECT_EQ(alpha(pop.view), 0);
    drv::advance(600);
    EXPECT_EQ(alpha(pop.view), 1);
    // The content area, not the whole card, is centred: half of its 172 goes above the middle, and
    // the title bar's 51 above that. At a height of 667 this is 333.5 - 86 - 51 = 196.5, cut to
    // 196.
    const int y = int(h / 2.0 - 86 - 51);
    EXPECT_EQ(pop.view->titleBackgroundView()->geometry(), QRect(38, y, w, 51));
    EXPECT_EQ(pop.view->contentView()->geometry(), QRect(38, y + 51, w, 172));
    EXPECT_EQ(pop.view->bottomBackgroundView()->geometry(), QRect(38, y + 51 + 172, w, 54));
    // The 40 covers a margin of 15 on both sides and the gap of about 10 between the buttons. A
    // card 255 wide gives 215 / 2 = 107.5, rounded down to 107, and puts cancel at 255 - 107 - 15
    // = 133.
    const int b = int(std::floor(float(w - 40) / 2));
    EXPECT_EQ(pop.view->saveBtn()->geometry(), QRect(15, 10, b, 33));
    EXPECT_EQ(pop.view->cancelBtn()->geometry(), QRect(w - b - 15, 10, b, 33));
    if (profile == "320x568") {
      EXPECT_EQ(pop.view->saveBtn()->geometry(), QRect(15, 10, 107, 33));
      EXPECT_EQ(pop.view->cancelBtn()->x(), 133);
    }
    // This backing is needed for a card without buttons; with a bottom bar it stays hidden.
    EXPECT_FALSE(pop.view->contentViewBG()->isVisible());
    drv::screenshot("warranty_date_popup_" + profile);

    // Save whose block does not hide: still up. Touch-outside is off: the dimmed area
    // does nothing.
    ASSERT_TRUE(drv::tap(pop.view->saveBtn()));
    drv::advance(600);
    EXPECT_EQ(pop.saves, 1);
    // This point lies outside the card, which starts at x 38.
    ASSERT_TRUE(drv::tap(pop.view, QPoint(5, 5)));
    drv::advance(600);
    ASSERT_TRUE(pop.view);
    EXPECT_TRUE(pop.view->isVisible());

    // Cancel's block hides with the fade; the blocks go when it is off the screen.
    ASSERT_TRUE(drv::tap(pop.view->cancelBtn()));
    EXPECT_EQ(pop.cancels, 1);
    drv::advance(300);
    ASSERT_TRUE(pop.view);
    EXPECT_GT(alpha(pop.view), 0);
    EXPECT_LT(alpha(pop.view), 1);
    // The blocks must outlast the fade, since the view is still on the screen and one of them
    // started the hide.
    EXPECT_FALSE(pop.token.expired());
    drv::advance(300);
    // Runs pending events before looking at the pointer, which gives a deferred deletion its turn.
    drv::processEvents();
    EXPECT_TRUE(pop.token.expired());
    EXPECT_FALSE(pop.view);
  }
}

TEST(MEPopView, TitlesButtonsAndCorners) {
  auto window = hc::test::shownWindow("320x568");
  // No title, no buttons: an empty bar, no bottom bar, the content rounded below only.
  Pop bare;
  makePop(bare, QString(), QString(), QString(), 120);
  setBackgroundColor(window.get(), Qt::white);
  bare.view->show(false);
  drv::processEvents();
  EXPECT_EQ(bare.view->titleLabel()->text(), "");
  // Without a save or cancel title the bar has nothing to hold and is hidden; the content then
  // forms the card's lower edge.
  EXPECT_FALSE(bare.view->bottomBackgroundView()->isVisible());
  EXPECT_EQ(UIView::vs_cornerRadius(bare.view->contentView()), 6);
  const QRect content = bare.view->contentView()->geometry();
  // The content rounds all four corners. This backing covers its upper 60 and makes the top
  // corners square again, so the card meets the title bar without gaps.
  EXPECT_EQ(bare.view->contentViewBG()->geometry(),
            QRect(content.topLeft(), QSize(content.width(), 60)));
  const QImage shot = window->grab().toImage();
  // The grabbed image is in device pixels while the geometry is in logical ones, so points have to
  // be scaled before a pixel is read.
  const auto scaleOf = [&](QPoint p) { return p * shot.devicePixelRatio(); };
  EXPECT_EQ(shot.pixelColor(scaleOf(content.topLeft())), QColor(Qt::white));
  // The upper corner shows the white content. The rounded lower corner lets the dimmed window
  // behind it through, which isn't white.
  EXPECT_NE(shot.pixelColor(scaleOf(content.bottomLeft())), QColor(Qt::white));
  drv::screenshot("warranty_popup_no_buttons_320x568");
  bare.view->hide(false);

  // Cancel only: one 222-wide button; save hidden.
  Pop one;
  makePop(one, "提示", QString(), "取消", 80);
  one.view->show(false);
  // A single button keeps the fixed width of 222 and the left margin of 15; the wider window below
  // gives the same rectangle for save alone.
  EXPECT_EQ(one.view->cancelBtn()->geometry(), QRect(15, 10, 222, 33));
  EXPECT_FALSE(one.view->saveBtn()->isVisible());
  EXPECT_TRUE(one.view->bottomBackgroundView()->isVisible());
  drv::screenshot("warranty_popup_one_button_320x568");
  one.view->hide(false);
  auto big = hc::test::shownWindow("375x667");
  Pop wide;
  makePop(wide, "提示", "保存", QString(), 80);
  wide.view->show(false);
  EXPECT_EQ(wide.view->saveBtn()->geometry(), QRect(15, 10, 222, 33));
  drv::screenshot("warranty_popup_one_button_375x667");
  setBackgroundColor(big.get(), Qt::white);
  wide.view->hide(false);
  Pop bareBig;
  makePop(bareBig, QString(), QString(), QString(), 120);
  bareBig.view->show(false);
  drv::screenshot("warranty_popup_no_buttons_375x667");
  bareBig.view->hide(false);
}

TEST(MEPopView, TouchOutsideFadesAndMoves) {
  auto window = hc::test::shownWindow("375x667");
  // Touch-outside: off, on, on-off-on. Taps in the content or on a button never hide.
  const struct {
    QList<bool> switches;
    bool hides;
  } cases[] = {
      {{false}, false}, {{true}, true}, {{true, false, true}, true}, {{true, false}, false}};
  for (const auto& c : cases) {
    Pop pop;
    makePop(pop, "选择时间", "保存", "取消", 172, false, false);
    for (bool on : c.switches) pop.view->setTouchOtherHide(on);
    pop.view->show(false);
    // A tap on the content or on save must not count as one outside the card, even where
    // touch-outside is on.
    ASSERT_TRUE(drv::tap(pop.view->contentView(), QPoint(20, 20)));
    ASSERT_TRUE(drv::tap(pop.view->saveBtn()));
    drv::advance(400);
    ASSERT_TRUE(pop.view);
    EXPECT_EQ(pop.saves, 1);
    EXPECT_TRUE(pop.view->parent());
    ASSERT_TRUE(drv::tap(pop.view, QPoint(5, 5)));
    // Without animation: gone at once.
    EXPECT_EQ(!pop.view || !pop.view->parent(), c.hides) << c.switches.size();
    EXPECT_EQ(pop.token.expired(), c.hides);
    // Takes down the pop-ups that the outside tap left up, so the next round starts with a clear
    // window.
    if (pop.view) pop.view->hide(false);
    drv::processEvents();
  }

  // A hide during the fade-in takes over from where the fade-in stands.
  Pop fading;
  makePop(fading, "选择时间", "保存", "取消");
  fading.view->show(true);
  drv::advance(300);
  // Remembers how far the fade-in got. The fade-out has to start from this value; a jump to full
  // opacity first would show as a flash.
  const double shown = alpha(fading.view);
  EXPECT_GT(shown, 0);
  fading.view->hide(true);
  drv::advance(100);
  EXPECT_LT(alpha(fading.view), shown);
  drv::advance(500);
  drv::processEvents();
  EXPECT_FALSE(fading.view);

  // Up by the inset in 0.2 s.
  Pop moving;
  makePop(moving, "选择时间", "保存", "取消");
  moving.view->show(false);
  const QRect title = moving.view->titleBackgroundView()->geometry();
  const QRect content = moving.view->contentView()->geometry();
  const QRect bottom = moving.view->bottomBackgroundView()->geometry();
  // The three parts of the card move separately, so the test checks that all of them end up 40
  // higher and none is left behind.
  moving.view->moveUpInset(40);
  drv::advance(100);
  EXPECT_LT(moving.view->titleBackgroundView()->y(), title.y());
  EXPECT_GT(moving.view->titleBackgroundView()->y(), title.y() - 40);
  drv::advance(100);
  EXPECT_EQ(moving.view->titleBackgroundView()->geometry(), title.translated(0, -40));
  EXPECT_EQ(moving.view->contentView()->geometry(), content.translated(0, -40));
  EXPECT_EQ(moving.view->bottomBackgroundView()->geometry(), bottom.translated(0, -40));
  // cancelALL takes it off at once and keeps the blocks.
  moving.view->cancelALL();
  EXPECT_FALSE(moving.view->parent());
  EXPECT_FALSE(moving.token.expired());
  // cancelALL detaches the view without deleting it, so no parent is left to do so and the test
  // has to free it.
  delete moving.view;
}

namespace {
// Returning false passes the event on, so the watched view still paints as usual while it is being
// counted.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};
}  // namespace

TEST(MECircleView, DrawsTheFilledShareClockwiseFromTwelve) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto window = hc::test::shownWindow(profile);
    setBackgroundColor(window.get(), Qt::white);
    auto* ring = new MECircleView(QRect(100, 200, 100, 100), window.get());
    ring->show();
    EXPECT_EQ(ring->cpercent(), 1.0);
    // A quarter of the ring covers the clock angles from 0 to 90 degrees.
    ring->setCpercent(0.25);
    drv::processEvents();
    const QImage img = ring->grab().toImage();
    const qreal s = img.devicePixelRatio();
    // Finds the pixel at a clock angle on a circle of radius 46 around the centre (50, 50). Sine
    // gives x and minus cosine gives y, because y grows downwards: 0 degrees is (50, 4) at twelve
    // and 90 degrees is (96, 50) at three.
    const auto at = [&](double clockDegrees) {
      const double a = qDegreesToRadians(clockDegrees);
      return img.pixelColor(
          QPointF((50 + 46 * std::sin(a)) * s, (50 - 46 * std::cos(a)) * s).toPoint());
    };
    // The samples keep 10 degrees away from both ends of the quarter, where smoothed edges would
    // mix the two colours.
    for (double d : {10.0, 45.0, 80.0}) EXPECT_EQ(at(d), QColor(32, 124, 222)) << d;
    for (double d : {100.0, 180.0, 270.0, 350.0}) EXPECT_EQ(at(d), QColor(244, 244, 244)) << d;
    drv::screenshot("warranty_ring_" + profile);

    PaintCounter counter;
    // Installed after the first painting is done, so the count starts at zero for the unchanged
    // value.
    ring->installEventFilter(&counter);
    ring->setCpercent(0.25);
    drv::processEvents();
    // Setting the same share again must not cause a repaint; a real change below does.
    EXPECT_EQ(counter.paints, 0);
    ring->setCpercent(0.5);
    drv::processEvents();
    EXPECT_GT(counter.paints, 0);
  }
}

namespace {
// Collects what the button reports, so the test can check both the value and that it arrives
// exactly once.
struct Picked : QObject, VSPulldownButtonDelegate {
  QVariantList got;
  void gainTheValueOfList_withNSString(VSPulldownButton*, const QVariant& e) override { got << e; }
};
}  // namespace

TEST(VSPulldownButton, OpensChoosesAndCloses) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto window = hc::test::shownWindow(profile);
    auto* root = new QWidget;
    setBackgroundColor(root, Qt::white);
    window->setRootWidget(root);
    auto* b = vs::make<VSPulldownButton>(QRect(20, 300, 200, 40), root);
    b->show();
    drv::processEvents();
    EXPECT_EQ(b->conLabel()->text(), "请 选 择");
    EXPECT_EQ(b->conLabel()->geometry(), QRect(5, 0, 175, 40));
    EXPECT_EQ(b->arrowImageView()->geometry(), QRect(183, 13, 15, 15));

    // An empty list opens with no rows.
    ASSERT_TRUE(drv::tap(b));
    drv::advance(300);
    EXPECT_TRUE(b->isPopped());
    // Opening works before a list has been set; the table keeps its usual frame and just has no
    // rows.
    EXPECT_EQ(b->ListTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(b->ListTableView()->geometry(), VSPulldownButton::listFrame());
    ASSERT_TRUE(drv::tap(b->backControl(), QPoint(5, 5)));
    drv::advance(300);
    // Closing by the dimming layer also resets the added state, and the layer leaves the window,
    // so it can't go on catching taps.
    EXPECT_FALSE(b->isAdded());
    EXPECT_FALSE(b->backControl()->parent());

    // The second of three: its text, the delegate once, closed over 0.3 s. The next tap
    // after the dim area reopens.
    Picked picked;
    b->setDelegate(&picked);
    b->setListArray({"甲", "乙", "丙"});
    ASSERT_TRUE(drv::tap(b));
    drv::advance(300);
    EXPECT_EQ(b->ListTableView()->geometry(), VSPulldownButton::listFrame());
    // The layer lies on the window, not inside the button, so that taps anywhere around the list
    // reach it.
    EXPECT_EQ(b->backControl()->parentWidget(), window.get());
    drv::screenshot("warranty_pulldown_open_" + profile);
    ASSERT_TRUE(drv::tap(b->ListTableView()->cellForRowAtIndexPath({0, 1})));
    // The text, the delegate call and the popped state change at the tap itself. The shrinking
    // list and the layer follow during the next 0.3 s.
    EXPECT_EQ(b->conLabel()->text(), "乙");
    EXPECT_EQ(picked.got, QVariantList{"乙"});
    EXPECT_FALSE(b->isPopped());
    drv::advance(150);
    EXPECT_LT(b->ListTableView()->width(), VSPulldownButton::listFrame().width());
    // The layer stays until the list has finished shrinking and is removed together with the end
    // of the animation.
    EXPECT_TRUE(b->backControl()->parent());
    drv::advance(150);
    EXPECT_FALSE(b->backControl()->parent());
    EXPECT_EQ(picked.got.size(), 1);

    // Opened again (still added) and chosen with a delegate lacking the operation.
    QObject mute;
    b->setDelegate(&mute);
    ASSERT_TRUE(drv::tap(b));
    drv::advance(300);
    EXPECT_TRUE(b->isPopped());
    ASSERT_TRUE(drv::tap(b->ListTableView()->cellForRowAtIndexPath({0, 2})));
    drv::advance(300);
    // The chosen text is shown even though this delegate can't be told about it.
    EXPECT_EQ(b->conLabel()->text(), "丙");
    EXPECT_FALSE(b->backControl()->parent());
    // The triangle has turned four half turns: pointing as at first.
    EXPECT_NEAR(std::remainder(rotation(b->arrowImageView()), 2 * M_PI), 0, 1e-6);

    // The closed list and its dimming layer go with the button.
    const QPointer<TableView> list = b->ListTableView();
    const QPointer<Control> layer = b->backControl();
    delete b;
    EXPECT_FALSE(list);
    EXPECT_FALSE(layer);
  }
}

TEST(VSXiaLaBtnView, TheDropDownFollowsTheCaption) {
  auto window = hc::test::shownWindow("375x667");
  auto* root = new QWidget;
  setBackgroundColor(root, Qt::white);
  window->setRootWidget(root);
  qreal lastX = 0;
  int row = 0;
  // The second caption is longer, so its button must start further to the right.
  for (const QString caption : {"品牌", "产品类型名称"}) {
    auto* v = vs::make<VSXiaLaBtnView>(QRect(0, 100 + 50 * row++, 300, 44), root);
    v->leftLabel()->setText(caption);
    v->rightButton()->buttonShowSettingtext_withFont(QString(), 15);
    v->show();
    // Runs the layout directly, so that the positions can be read now instead of after an event
    // loop pass.
    v->layoutSubviews();
    // Measures the caption with the module's own helper at the same size, so the expected position
    // follows the installed font and isn't a fixed number.
    const QSizeF text = NSString::caculateTextHeight_fontSize(caption, 15);
    // 10 right of the measured caption, up to the row's right edge.
    EXPECT_EQ(v->rightButton()->x(), qRound(text.width() + 10));
    // QRect::right() is one less than the left edge plus the width, so adding 1 gives the true
    // edge of the row.
    EXPECT_EQ(v->rightButton()->geometry().right() + 1, 300);
    EXPECT_EQ(v->rightButton()->height(), 44);
    EXPECT_EQ(v->leftLabel()->x(), 10);
    EXPECT_GT(v->rightButton()->x(), lastX);
    lastX = v->rightButton()->x();
  }
  drv::screenshot("warranty_labelled_rows_375x667");
}

namespace {
// Writes into the same list as the blocks, which lets the test compare the order of the two calls.
struct TabWatcher : QObject, VSTabbardelegate {
  QStringList* calls;
  explicit TabWatcher(QStringList* calls) : calls(calls) {}
  void vs_TabbarSelect(VSTabbarView*) override { *calls << "delegate"; }
};
}  // namespace

TEST(VSTabbarView, TapsTellTheDelegateThenRunTheBlock) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto window = hc::test::shownWindow(profile);
    auto* root = new QWidget;
    setBackgroundColor(root, rgb(240, 240, 240));
    window->setRootWidget(root);
    QStringList calls;
    TabWatcher watcher(&calls);
    QObject mute;
    // Whole-number division: a window of 375 gives items 93 wide, one of 320 gives 80.
    const int iw = window->width() / 4;
    QList<VSTabbarView*> items;
    const QStringList names{"首页", "保修卡", "消息", "我的"};
    for (int i = 0; i < 4; ++i) {
      VSTabbarView::Block block;
      // Items 1 and 2 get a block, 0 and 3 an empty one. With the delegates set below, this covers
      // taps with neither, with both, and with a delegate that lacks the operation.
      if (i == 1 || i == 2) block = [&calls] { calls << "block"; };
      auto* item = VSTabbarView::initWithText_andImage_withBlock(
          names[i], Image::named(QStringLiteral("triangle")), block);
      item->setParent(root);
      item->setGeometry(i * iw, window->height() - 49, iw, 49);
      item->show();
      items << item;
    }
    items[1]->setDelegate(&watcher);
    items[2]->setDelegate(&mute);
    drv::processEvents();
    // The icon is centred in whole numbers: (93 - 22) / 2 gives 35.
    EXPECT_EQ(items[0]->icon()->geometry(), QRect((iw - 22) / 2, 4, 22, 22));
    EXPECT_EQ(items[0]->textlbl()->geometry(), QRect(0, 30, iw, 15));
    drv::screenshot("warranty_tab_items_" + profile);

    ASSERT_TRUE(drv::tap(items[0]));  // no block, no delegate
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(drv::tap(items[1]->textlbl()));  // the caption counts
    // The order is part of the contract: the delegate is told first and the block runs afterwards.
    EXPECT_EQ(calls, (QStringList{"delegate", "block"}));
    calls.clear();
    ASSERT_TRUE(drv::tap(items[2]));  // a delegate lacking the operation
    EXPECT_EQ(calls, QStringList{"block"});

    items[1]->setText("别的");
    items[1]->setImage(Image::named(QStringLiteral("appleDot")));
    // The caption and icon fixed at creation stay on the screen; later calls to setText and
    // setImage don't change what is shown.
    EXPECT_EQ(items[1]->textlbl()->text(), "保修卡");
    EXPECT_EQ(items[1]->icon()->image().name(), "triangle");
    drv::advance(400);
  }
}

TEST(DatePicker, DateAndTimeModesReadBackTheDay) {
  // A fixed offset without daylight saving keeps the expected times the same on any machine.
  hc::test::clock().setTimeZone(QTimeZone(8 * 3600));
  auto window = hc::test::shownWindow("375x667");
  auto* root = new QWidget;
  window->setRootWidget(root);
  // 2024-06-01 00:00 UTC is 08:00 at UTC+8.
  auto* picker = vs::make<VSDatePicker>(QRect(0, 100, 375, 216), root);
  picker->show();
  int changes = 0;
  QObject::connect(picker, &DatePicker::valueChanged, [&changes] { ++changes; });
  EXPECT_EQ(picker->datePickerMode(), DatePicker::Mode::Date);
  EXPECT_EQ(picker->numberOfComponents(), 3);
  EXPECT_EQ(picker->titleForRow(picker->selectedRowInComponent(0), 0), "2024年");
  EXPECT_EQ(picker->titleForRow(picker->selectedRowInComponent(1), 1), "6月");
  EXPECT_EQ(picker->titleForRow(picker->selectedRowInComponent(2), 2), "1日");

  // A tap on the row under the band: the 2nd; the day reads back at local midnight.
  const QRectF days = picker->rectForComponent(2);
  // The picker is 216 high, so its middle is at 108, and 32 further down lies the next row.
  ASSERT_TRUE(drv::tap(picker, QPointF(days.center().x(), 108 + 32).toPoint()));
  drv::advance(300);
  EXPECT_EQ(changes, 1);
  // Turning the day wheel keeps the time of day, 08:00. dayStart drops it: local midnight on the
  // 2nd is 16:00 UTC on the 1st, which is 1717257600000 in milliseconds.
  EXPECT_EQ(picker->date(), QDateTime(QDate(2024, 6, 2), QTime(8, 0), QTimeZone(8 * 3600)));
  EXPECT_EQ(picker->dayStart().toMSecsSinceEpoch(), 1717257600000);

  // 31 January, then February: the day clamps to the 29th.
  picker->setDate(QDateTime(QDate(2024, 1, 31), QTime(9, 30), QTimeZone(8 * 3600)));
  const QRectF months = picker->rectForComponent(1);
  ASSERT_TRUE(drv::tap(picker, QPointF(months.center().x(), 108 + 32).toPoint()));
  drv::advance(300);
  // 2024 is a leap year, so the 31st becomes the 29th and the day column shrinks to 29 rows.
  // Without the clamp the selected row would lie beyond the end of the column.
  EXPECT_EQ(picker->date().date(), QDate(2024, 2, 29));
  EXPECT_EQ(picker->numberOfRowsInComponent(2), 29);

  // Time mode: hours and minutes; the day stays.
  picker->setDatePickerMode(DatePicker::Mode::Time);
  EXPECT_EQ(picker->numberOfComponents(), 2);
  // In time mode the row number is the hour or the minute itself.
  EXPECT_EQ(picker->selectedRowInComponent(0), 9);
  EXPECT_EQ(picker->selectedRowInComponent(1), 30);
  const QRectF minutes = picker->rectForComponent(1);
  // One row above the middle this time, so minute 30 becomes 29 while the hour and the day stay.
  ASSERT_TRUE(drv::tap(picker, QPointF(minutes.center().x(), 108 - 32).toPoint()));
  drv::advance(300);
  EXPECT_EQ(picker->date(), QDateTime(QDate(2024, 2, 29), QTime(9, 29), QTimeZone(8 * 3600)));
  // The clock is shared between tests, so the device's own zone is put back for those that run
  // later.
  hc::test::clock().setTimeZone(QTimeZone::systemTimeZone());
}
