/*
 * Exercises a set of small controls in a shown test window: placeholder text view, copy label,
 * checkbox, dimming button, share tile, labelled input row, underlined link and chevron. Each test
 * builds its widget, acts on it through the UI driver or with synthetic Qt events, then checks
 * geometry, colours, alpha and delegate calls. Animations are stepped with drv::advance, so
 * intermediate and final values are read at chosen moments. Where the outcome is a drawing, the
 * widget is rendered to an image and single pixels are sampled.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "../platform/ui/UiTestSupport.h"
#include "CLAccessoryView.h"
#include "CLCheckbox.h"
#include "CLInputText.h"
#include "CoreTestApi.h"
#include "HMCopyLabel.h"
#include "HMHudView.h"
#include "HMHyperlinkButton.h"
#include "HMPlaceholderTextView.h"
#include "TestSupport.h"
#include "ZEVAlphaButton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// The views a tile builds for itself.
struct HMHudViewTestApi {
  static Button* iconButton(const HMHudView& h) { return h.icon_; }
  static Label* captionLabel(const HMHudView& h) { return h.caption_; }
  static QWidget* badgeView(const HMHudView& h) { return h.badge_; }
};
using HudApi = HMHudViewTestApi;

TEST(HMPlaceholderTextView, PlaceholderShowsWhileEmptyAndFades) {
  auto w = hc::test::shownWindow();
  auto* view = new HMPlaceholderTextView(QRect(10, 100, 300, 120), w.get());
  view->show();
  drv::processEvents();
  EXPECT_EQ(view->placeHolderLabel(), nullptr);  // no placeholder, no label
  // Called while no label exists, so the handler has to tolerate a missing one.
  view->textChanged();

  view->setPlaceholder("Tell us more");
  EXPECT_EQ(view->placeHolderLabel(), nullptr);  // shows from the next drawing pass
  // repaint() paints at once, unlike update(), so the label made in that pass can be fetched on
  // the next line.
  view->viewport()->repaint();
  Label* label = view->placeHolderLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(viewWithTag(view, HMPlaceholderTextView::kPlaceholderTag), label);
  EXPECT_EQ(label->text(), "Tell us more");
  EXPECT_EQ(label->textColor(), rgb(188, 188, 194, 0.9));
  EXPECT_EQ(label->geometry().topLeft(), QPoint(8, 8));
  EXPECT_EQ(alpha(label), 1.0);

  view->setText("hello");
  drv::advance(HMPlaceholderTextView::kFadeMs / 2);
  EXPECT_GT(alpha(label), 0.0);
  EXPECT_LT(alpha(label), 1.0);
  // Together with the half step above this makes one and a half fade times, past the end, so the
  // alpha can be compared exactly with 0.
  drv::advance(HMPlaceholderTextView::kFadeMs);
  EXPECT_EQ(alpha(label), 0.0);

  // Typing elsewhere re-evaluates this view against its own text: nothing changes.
  auto* other = new TextView(w.get());
  other->setGeometry(10, 300, 200, 60);
  other->show();
  drv::type(other, "x");
  drv::advance(HMPlaceholderTextView::kFadeMs);
  EXPECT_EQ(alpha(label), 0.0);

  view->setText("");
  drv::advance(HMPlaceholderTextView::kFadeMs);
  EXPECT_EQ(alpha(label), 1.0);

  // A destroyed view no longer listens.
  auto& center = platform::core::NotificationCenter::defaultCenter();
  // Other views may be listening too, so the test compares the count before and after the deletion
  // instead of expecting a fixed number.
  const auto listeners = platform::core::NotificationCenterTestApi::observerCount(
      center, kTextViewTextDidChangeNotification);
  delete view;
  EXPECT_EQ(platform::core::NotificationCenterTestApi::observerCount(
                center, kTextViewTextDidChangeNotification),
            listeners - 1);
  // Fires the notification once more after the deletion; a registration left behind would now call
  // into a destroyed view.
  drv::type(other, "y");
}

TEST(HMCopyLabel, LongPressOffersCopyOnlyAndCopiesTheText) {
  auto w = hc::test::shownWindow();
  auto* label = new HMCopyLabel(QRect(50, 200, 200, 30), w.get());
  label->setText("INVITE42");
  label->show();
  // A known old value makes sure the later match comes from the Copy command and not from earlier
  // clipboard content.
  Pasteboard::general().setString("old");
  drv::longPress(label, 600);
  EXPECT_TRUE(EditMenu::shared().isMenuVisible());
  EXPECT_EQ(EditMenu::shared().itemTitles(), QStringList({"Copy"}));
  drv::screenshot("copy_label_menu", w.get());
  drv::tap("Copy");
  EXPECT_EQ(Pasteboard::general().string(), "INVITE42");
  EXPECT_FALSE(EditMenu::shared().isMenuVisible());
}

namespace {
struct CheckboxListener : CLCheckboxDelegate {
  QList<bool> states;
  void checkBoxSelected_status(CLCheckbox*, bool checked) override { states << checked; }
};
struct HudListener : QObject, HMHudViewDelegate {
  QStringList calls;
  void hudView_onClickedType(HMHudView*, unsigned t) override {
    calls << QString("share:%1").arg(t);
  }
  void hudView_loginByType(HMHudView*, int t) override { calls << QString("login:%1").arg(t); }
};
}  // namespace

TEST(CLCheckbox, TapsToggleAndTellTheDelegateSetCheckedIsSilent) {
  auto w = hc::test::shownWindow();
  // The test holds its own reference, which keeps the listener alive and lets it read the states
  // after the taps.
  auto listener = std::make_shared<CheckboxListener>();
  auto* box = new CLCheckbox(QRect(20, 200, 250, 30), Image::withColor(Qt::white, {20, 20}),
                             Image::withColor(Qt::red, {20, 20}), "Accept the terms", w.get());
  box->setCheckboxDelegate(listener);
  box->show();
  EXPECT_EQ(box->checkBtn()->geometry(), QRect(0, 0, 30, 30));
  // The button is a square as high as the row, and the title takes what remains: 250 - 30 = 220.
  EXPECT_EQ(box->titleLabel()->geometry(), QRect(30, 0, 220, 30));
  drv::tap(box->checkBtn());
  drv::tap(box->checkBtn());
  EXPECT_EQ(listener->states, QList<bool>({true, false}));
  box->setChecked(true);
  EXPECT_TRUE(box->isChecked());
  // Still the two entries from the taps: setting the state in code changes the box without telling
  // the delegate.
  EXPECT_EQ(listener->states.size(), 2);
  // The second image is solid red, so one pixel inside it proves that the checked picture is
  // showing.
  EXPECT_EQ(box->checkBtn()->currentImage().pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST(ZEVAlphaButton, DimsWhilePressedAndRestoresAtOnce) {
  auto w = hc::test::shownWindow();
  auto* b = new ZEVAlphaButton(QRect(100, 200, 44, 44), w.get());
  b->show();
  int taps = 0;
  QObject::connect(b, &Control::touchUpInside, [&] { ++taps; });
  // Events go to the native window in window coordinates, so Qt itself routes them to the widget.
  // The point (120, 220) lies inside the button, which covers 100 to 144 by 200 to 244.
  QWindow* win = w->windowHandle();

  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(120, 220));
  drv::advance(ZEVAlphaButton::kPressAnimationMs / 2);
  EXPECT_GT(alpha(b), 0.4);
  EXPECT_LT(alpha(b), 1.0);
  drv::advance(ZEVAlphaButton::kPressAnimationMs);
  EXPECT_DOUBLE_EQ(alpha(b), 0.4);
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(120, 220));
  // Read without advancing the clock: the press fades in, but the release has to restore full
  // alpha immediately.
  EXPECT_DOUBLE_EQ(alpha(b), 1.0);
  EXPECT_EQ(taps, 1);

  // Dragged off and released outside: alpha back, no action.
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(120, 220));
  drv::advance(ZEVAlphaButton::kPressAnimationMs);
  QTest::mouseMove(win, QPoint(300, 400));
  // The button under the press keeps receiving the mouse until release, so it learns of a release
  // at (300, 400) although that is outside its frame.
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(300, 400));
  EXPECT_DOUBLE_EQ(alpha(b), 1.0);
  EXPECT_EQ(taps, 1);

  // Without the animation it dims at once; disabled, it keeps its alpha.
  b->cancelAnimation();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(120, 220));
  // No time is advanced after the press, so 0.4 here can only come from an immediate change.
  EXPECT_DOUBLE_EQ(alpha(b), 0.4);
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(120, 220));
  b->setEnabled(false);
  drv::tap(b);
  EXPECT_DOUBLE_EQ(alpha(b), 1.0);

  b->setImage_forState(Image::named("nav_left_back.png"), StateNormal);
  // Only the normal image was set; the highlighted state must show the same one.
  EXPECT_EQ(b->image(StateHighlighted), b->image(StateNormal));
}

TEST(HMHudView, ThreeLooksAndTheCallbackEachReports) {
  auto w = hc::test::shownWindow();
  HudListener listener;
  auto* cancel =
      new HMHudView(QRect(0, 100, 80, 100), Image::withColor(Qt::gray), "Cancel", 0, w.get());
  auto* share =
      new HMHudView(QRect(80, 100, 80, 100), Image::withColor(Qt::green), "WeChat", 3, w.get());
  auto* login = new HMHudView(Image::withColor(Qt::blue), "QQ", 3, w.get());
  // The share type is set to 5 while the constructor was given 3. The login callback must report
  // 3, so the two values are kept apart.
  login->setShareType(5);
  login->setGeometry(160, 100, 60, 80);
  auto* badge =
      new HMHudView(Image::withColor(Qt::red), Image::withColor(Qt::white), "Mall", w.get());
  badge->setGeometry(220, 100, 100, 130);
  for (HMHudView* h : {cancel, share, login, badge}) {
    h->setDelegate(&listener);
    h->show();
  }
  // The tile of type 0 has no caption; its text is the title of the icon button instead.
  EXPECT_EQ(HudApi::captionLabel(*cancel), nullptr);
  EXPECT_EQ(HudApi::iconButton(*cancel)->currentTitle(), "Cancel");
  EXPECT_EQ(HudApi::iconButton(*cancel)->currentTitleColor(), QColor(182, 18, 26));
  EXPECT_EQ(HudApi::iconButton(*share)->geometry(), QRect(13, 13, 55, 55));  // 12.5 rounded
  EXPECT_EQ(HudApi::captionLabel(*share)->geometry(), QRect(0, 80, 80, 20));
  EXPECT_EQ(HudApi::captionLabel(*share)->textColor(), QColor(58, 58, 58));
  EXPECT_EQ(HudApi::iconButton(*login)->geometry(), QRect(0, 0, 60, 60));
  // The badge is 40 wide and centred across the 100 point tile: (100 - 40) / 2 = 30.
  EXPECT_EQ(HudApi::badgeView(*badge)->geometry(), QRect(30, 30, 40, 40));

  // The taps follow the list order, which fixes the expected order of calls. The tile with a badge
  // was given no type and reports 0, the same as the cancel tile.
  for (HMHudView* h : {cancel, share, login, badge}) drv::tap(HudApi::iconButton(*h));
  EXPECT_EQ(listener.calls, QStringList({"share:0", "share:3", "login:3", "share:0"}));
}

TEST(CLInputText, ReportsEditsWithTheFieldAndClearingWithTheRow) {
  auto w = hc::test::shownWindow();
  // Edits arrive with the text field, but clearing arrives with the whole row, so the two lists
  // hold different kinds of object.
  struct Listener : CLInputTextDelegate {
    QList<QObject*> changed;
    QList<QObject*> cleared;
    void textFieldDidChanged(TextField* f) override { changed << f; }
    void textFieldCleared(CLInputText* row) override { cleared << row; }
  };
  auto listener = std::make_shared<Listener>();
  auto* row = new CLInputText("Account", "Phone or e-mail", w.get());
  row->setGeometry(20, 200, 300, 40);
  row->setInputDelegate(listener);
  row->show();
  // The label's width depends on the installed font, so it is measured here instead of being
  // written as a number: text width plus 10, rounded up. The field gets the rest of the 300
  // points.
  const int labelW = qCeil(QFontMetricsF(font("Helvetica", 18)).horizontalAdvance("Account") + 10);
  EXPECT_EQ(row->textField()->geometry(), QRect(labelW, 0, 300 - labelW, 40));
  EXPECT_EQ(row->textField()->placeholderText(), "Phone or e-mail");

  drv::type(row->textField(), "ab");
  // One call per key, not one for the finished text.
  EXPECT_EQ(listener->changed, QList<QObject*>({row->textField(), row->textField()}));
  row->textField()->clearButton()->click();
  EXPECT_EQ(listener->cleared, QList<QObject*>({row}));
  EXPECT_TRUE(row->textField()->text().isEmpty());

  drv::type(row->textField(), "c");
  QTest::keyClick(row->textField(), Qt::Key_Return);
  EXPECT_EQ(row->textField()->text(), "c");
  // Return ends editing by dropping the focus and leaves the text in place.
  EXPECT_FALSE(row->textField()->hasFocus());

  CLInputText icon(QRect(0, 0, 375, 50), Image::withColor(Qt::red), "Code");
  // With an icon the field starts at 60 and is 375 - 85 = 290 wide, so it ends at 350, 25 short of
  // the right edge.
  EXPECT_EQ(icon.textField()->geometry(), QRect(60, 0, 375 - 85, 30));
}

TEST(HMHyperlinkButton, UnderlinesTheTitleInTheLineColour) {
  auto w = hc::test::shownWindow();
  auto* link = new HMHyperlinkButton(QRect(20, 200, 200, 40), w.get());
  link->setTitle("Points mall");
  link->setTitleColor(QColor(0, 171, 243));
  link->setTitleFont(font("Helvetica", 16));
  link->show();
  const QLineF line = link->underline();
  const QRectF title = link->titleRect();
  EXPECT_EQ(line.x1(), title.x());
  EXPECT_EQ(line.x2(), title.right());
  // The title's bottom less the font's descent is the baseline, so the line runs 2 below it and
  // crosses descending letters such as the "P" row's neighbours would have.
  EXPECT_NEAR(line.y1(), title.bottom() - QFontMetricsF(link->titleFont()).descent() + 2, 0.01);

  // Each call grabs the link afresh, so the same lambda sees the colour before and after
  // setLineColor. It samples the middle of the line, away from its ends.
  auto colourAt = [&] {
    return link->grab().toImage().pixelColor(int(line.center().x()), int(line.y1()));
  };
  // The title is already blue at this point, so the line does not take its colour from the title.
  EXPECT_EQ(colourAt(), QColor(Qt::black));  // the context's own stroke colour
  // The hex pairs 00, ab and f3 are 0, 171 and 243, the colour expected below.
  link->setLineColor(colorWithHexString("00abf3"));
  EXPECT_EQ(colourAt(), QColor(0, 171, 243));
}

TEST(CLAccessoryView, DrawsARedChevron) {
  CLAccessoryView v(QRect(0, 0, 12, 20));
  const QImage img = v.grab().toImage();
  // For a width of 12 the point is at x 11.4, so the sample lies just inside it. The bounds are
  // loose because smoothed edges blend the red with the background.
  const QColor tip = img.pixelColor(10, 10);  // the point of the chevron, (W - 0.6, H / 2)
  EXPECT_GT(tip.red(), 180);
  EXPECT_LT(tip.green(), 160);
  EXPECT_GT(img.pixelColor(2, 10).green(), 200);  // left of the chevron: background
}
