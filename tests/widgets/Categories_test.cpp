/*
 * Exercises small helpers one by one: even spacing, log text, timer pausing, view rotation,
 * building views by name and keyboard dismissal. Spacing is worked out by hand from the receiver's
 * size and compared with the geometry of the views and of the spacer widgets placed in the gaps.
 * The timer and rotation tests depend on the simulated clock, so the order and length of the
 * advances are part of what they check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/ui/UiTestSupport.h"
#include "SmallCategories.h"
#include "TestSupport.h"
#include "UIViewEvenSpacing.h"
#include "WMSectionItem.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
// Finds the helper widgets by object name among direct children only, so the spaced views are left
// out. The tests index the result, taking entry 0 as the gap before the first view.
QList<QWidget*> spacers(QWidget* receiver) {
  QList<QWidget*> out;
  for (QWidget* w : receiver->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->objectName() == "evenSpacingSpacer") out << w;
  }
  return out;
}
// The parent owns the box, so boxes go away with the receiver on the test's stack. Position
// defaults to 0 because the spacing sets it along its own axis; callers pass only the cross-axis
// value they care about.
QWidget* box(QWidget* parent, int w, int h, int x = 0, int y = 0) {
  auto* v = new QWidget(parent);
  v->setGeometry(x, y, w, h);
  return v;
}
}  // namespace

TEST(EvenSpacing, RowsAndColumnsGetEqualGapsAroundEveryView) {
  QWidget row;
  row.resize(300, 100);
  QWidget* one = box(&row, 100, 40, 0, 30);
  // A width of 300 less the view's 100 leaves 200 for two gaps, so x becomes 100 while y stays at
  // 30.
  UIView::distributeSpacingHorizontallyWith(&row, {one});
  EXPECT_EQ(one->geometry(), QRect(100, 30, 100, 40));  // centred
  ASSERT_EQ(spacers(&row).size(), 2);
  EXPECT_EQ(spacers(&row)[0]->geometry(),
            QRect(0, 50 - 50, 100, 100));  // square, at the view's centre

  QWidget four;
  four.resize(500, 60);
  QList<QWidget*> views;
  for (int i = 0; i < 4; ++i) views << box(&four, 50, 20, 0, 10);
  // 500 less four views of 50 leaves 300, shared by five gaps. Each view then starts 50 + 60 = 110
  // after the one before.
  UIView::distributeSpacingHorizontallyWith(&four, views);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(views[i]->x(), 60 + i * 110);  // five gaps of 60
  // A hidden widget receives its resize event only once it is shown, so it must be visible before
  // the size changes.
  four.show();
  four.resize(600, 60);  // the layout follows the receiver
  // The gaps grow to (600 - 200) / 5 = 80, so the step becomes 130.
  EXPECT_EQ(views[3]->x(), 80 + 3 * 130);
  UIView::distributeSpacingHorizontallyWith(&four, views);
  // Each call adds five spacers and the earlier five stay, so two calls give ten.
  EXPECT_EQ(spacers(&four).size(), 10);

  QWidget column;
  column.resize(200, 400);
  QWidget* a = box(&column, 80, 100, 20);
  QWidget* b = box(&column, 40, 100, 100);
  // The gaps are (400 - 200) / 3 = 66.67. The first view lands at 66.67, rounded to 67, and the
  // second at 233.33, rounded to 233.
  UIView::distributeSpacingVerticallyWith(&column, {a, b});
  EXPECT_EQ(a->y(), 67);
  EXPECT_EQ(b->y(), 233);
  // QRectF gives the true centre; QRect::center works in whole pixels and would be half a point
  // off for even widths.
  auto cx = [](QWidget* v) { return QRectF(v->geometry()).center().x(); };
  EXPECT_NEAR(cx(spacers(&column)[0]), cx(a), 0.5);
  // There is one more spacer than there are views, so the last one lines up with the last view.
  EXPECT_NEAR(cx(spacers(&column)[2]), cx(b), 0.5);

  QWidget fixed;
  fixed.resize(400, 50);
  QWidget* c = box(&fixed, 100, 20);
  QWidget* d = box(&fixed, 100, 20);
  // With a fixed gap the leftover space is not shared out: the views start at 10 and 10 + 100 + 10
  // = 120, leaving 180 at the end.
  UIView::distributeSpacingHorizontallyWith_andgaplength(&fixed, {c, d}, 10);
  EXPECT_EQ(c->x(), 10);
  EXPECT_EQ(d->x(), 120);
}

TEST(LogTextForms, PrintCollectionsPlainlyAndMaskSecrets) {
  EXPECT_EQ(NSDictionary::descriptionWithLocale(QJsonObject()), "{\n}");
  EXPECT_EQ(NSArray::descriptionWithLocale(QJsonArray()), "[\n]");
  EXPECT_EQ(NSDictionary::descriptionWithLocale(QJsonObject{{"a", 1}}), "{\n\ta = 1\n}");
  // Strings are printed without quotes, so a comma inside one looks just like text; only the line
  // break marks the next entry.
  EXPECT_EQ(NSArray::descriptionWithLocale(QJsonArray{"p", "x,y"}), "[\n\tp,\n\tx,y\n]");
  const QJsonObject nested{{"name", QString::fromUtf8("客厅")},
                           {"list", QJsonArray{1.5, true}},
                           {"user", QJsonObject{{"accessToken", "T0K3N"}, {"id", 7}}},
                           {"password", "hunter2"}};
  const QString text = NSDictionary::descriptionWithLocale(nested);
  EXPECT_TRUE(text.contains(QString::fromUtf8("\tname = 客厅")));
  // The nested list has a single tab, the same as at the top level, and true is printed as 1.
  EXPECT_TRUE(text.contains("[\n\t1.5,\n\t1\n]"));
  // Masking goes by key and reaches into nested objects, while the harmless id beside the hidden
  // value is still printed.
  EXPECT_FALSE(text.contains("T0K3N"));
  EXPECT_FALSE(text.contains("hunter2"));
  EXPECT_TRUE(text.contains("\tid = 7"));
  EXPECT_EQ(NSDictionary::descriptionWithLocale(QVariantMap{{"k", "v"}}), "{\n\tk = v\n}");
}

TEST(TimerHelp, PauseHoldsATimerAndResumeFiresItAtOnce) {
  ScheduledTimer timer;
  int fired = 0;
  timer.schedule(1000, true, [&] { ++fired; });
  drv::advance(1000);
  EXPECT_EQ(fired, 1);
  NSTimer::pauseTimer(timer);
  // Five intervals pass during the pause without a firing.
  drv::advance(5000);
  EXPECT_EQ(fired, 1);
  NSTimer::resumeTimer(timer);
  // Resuming makes the timer due at once, but only one firing follows; the five missed ones are
  // not made up. The next comes a full interval later.
  drv::advance(0);
  EXPECT_EQ(fired, 2);
  drv::advance(1000);
  EXPECT_EQ(fired, 3);
  timer.invalidate();
  // Resuming must not bring an invalidated timer back to life.
  NSTimer::resumeTimer(timer);
  drv::advance(2000);
  EXPECT_EQ(fired, 3);
}

TEST(ViewCategories, HalfTurnsAddUpAndXibsBuildByName) {
  QWidget v;
  UIView::vs_viewTransformPIWithNoAnimations(&v);
  EXPECT_DOUBLE_EQ(rotation(&v), M_PI);
  UIView::vs_viewRotationAnimal(&v, true);
  drv::advance(150);
  EXPECT_GT(rotation(&v), M_PI);
  drv::advance(150);
  // Removing full turns lets the check pass whether the angle is kept as 0 or as two pi.
  EXPECT_NEAR(std::fmod(rotation(&v), 2 * M_PI), 0.0, 1e-9);

  // Two half turns bring the view back, however soon the second follows the first.
  const struct {
    qint64 afterMs;
    bool secondAnimated;
  } pairs[] = {{0, true}, {100, true}, {250, true}, {400, true}, {100, false}};
  for (const auto& c : pairs) {
    SCOPED_TRACE(::testing::Message() << c.afterMs << " ms, animated " << c.secondAnimated);
    QWidget w;
    UIView::vs_viewRotationAnimal(&w, true);
    drv::advance(c.afterMs);
    // The second turn must aim half a turn past the first one's target, not past the angle reached
    // so far. Interrupted halfway at pi/2, the latter would stop at 3 pi/2.
    UIView::vs_viewRotationAnimal(&w, c.secondAnimated);
    drv::advance(1000);
    EXPECT_NEAR(rotation(&w), 2 * M_PI, 1e-9);
  }

  EXPECT_EQ(UIView::wm_loadViewXib("NoSuchView"), nullptr);
  UIView::registerViewXib("VSListView", [] {
    auto* w = new QWidget;
    w->setObjectName("VSListView");
    return w;
  });
  // The factory returns a view without a parent, so the caller owns it.
  std::unique_ptr<QWidget> built(UIView::wm_loadViewXib("VSListView"));
  ASSERT_TRUE(built);
  EXPECT_EQ(built->objectName(), "VSListView");

  WMSectionItem item;
  item.setSectionIndex(3);
  item.setIsHidden(true);
  EXPECT_EQ(item.sectionIndex(), 3);
  EXPECT_TRUE(item.IsHidden());
  EXPECT_FALSE(item.IsSelectedAll());
}

TEST(DismissKeyboard, TapAnywhereEndsEditingWhileTheKeyboardIsUp) {
  auto w = hc::test::shownWindow();
  auto* vc = new ViewController;
  w->setRootViewController(vc);
  auto* field = new TextField(vc->view());
  field->setGeometry(20, 100, 200, 30);
  field->show();
  UIViewController::setupForDismissKeyboard(vc);
  drv::type(field, "a");
  EXPECT_TRUE(field->hasFocus());
  // The point is well below the field, which ends at 130, so the tap lands on the page itself.
  drv::tap(vc->view(), QPoint(200, 400));
  EXPECT_FALSE(field->hasFocus());
}
