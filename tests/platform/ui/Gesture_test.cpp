/*
 * Checks the gesture recognisers on a view with a button inside it, and how they share touches
 * with each other, with the button and with text inputs. A test attaches recognisers whose
 * handlers write to local variables, sends taps, presses, drags or swipes, and compares what was
 * written. Delays, such as a press's duration or the wait for a second tap, pass when the test
 * advances the clock, so an assertion made before that step sees the gesture still undecided. The
 * last test leaves gestures aside and follows the Tab key from a text area.
 */
#include "platform/ui/Gesture.h"

#include <gtest/gtest.h>

#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// The view starts 100 below the window's top, so window point (50, 150) is (50, 50) in the view.
// The button fills 100 to 200 both ways in the view, which leaves that point clear of it.
class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = hc::test::shownWindow();
    view = new QWidget(window.get());
    view->setGeometry(0, 100, 375, 400);
    view->show();
    child = new Button(view);  // touches on a subview reach the parent's recognisers
    child->setGeometry(100, 100, 100, 100);
    child->show();
  }
  std::unique_ptr<Window> window;
  QWidget* view = nullptr;
  Button* child = nullptr;
};

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  QStringList log;
  auto* single = new TapGestureRecognizer([&](GestureRecognizer&) { log << "single"; });
  auto* twice = new TapGestureRecognizer([&](GestureRecognizer&) { log << "double"; });
  twice->numberOfTapsRequired = 2;
  single->requireToFail(twice);
  single->addToView(view);
  twice->addToView(view);
  int buttonTaps = 0;
  QObject::connect(child, &Control::touchUpInside, [&] { ++buttonTaps; });

  drv::tap(child);
  // The tap is over, but the double tap can still happen, so the single one must stay silent until
  // the clock rules it out.
  EXPECT_TRUE(log.isEmpty());
  drv::advance(400);
  EXPECT_EQ(log, QStringList({"single"}));
  // The recognisers on the parent do not take the touch from the button: it still reports its own
  // tap.
  EXPECT_EQ(buttonTaps, 1);

  log.clear();
  drv::tap(child);
  drv::advance(100);
  drv::tap(child);
  drv::advance(400);
  EXPECT_EQ(log, QStringList({"double"}));
}

TEST_F(GestureTest, LongPressBeginsAfterItsDurationOnTheClock) {
  QList<GestureState> states;
  auto* press = new LongPressGestureRecognizer([&](GestureRecognizer& g) { states << g.state(); });
  press->minimumPressDurationMs = 800;
  press->addToView(view);
  QWindow* win = window->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(50, 150));
  // 799 ms is one short of the minimum, and the next single millisecond starts the press while the
  // finger is still down.
  drv::advance(799);
  EXPECT_TRUE(states.isEmpty());
  drv::advance(1);
  EXPECT_EQ(states, QList<GestureState>({GestureState::Began}));
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(50, 150));
  EXPECT_EQ(states, QList<GestureState>({GestureState::Began, GestureState::Ended}));

  // Moving away before the time is up fails it.
  states.clear();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(50, 150));
  // A move of 30 points is too far for a press, so the 1000 ms that follow bring no state at all,
  // not even an end.
  QTest::mouseMove(win, QPoint(80, 150));
  drv::advance(1000);
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(80, 150));
  EXPECT_TRUE(states.isEmpty());
}

TEST_F(GestureTest, PanReportsTranslationVelocityAndStates) {
  QList<GestureState> states;
  QPointF translation, velocity;
  auto* pan = new PanGestureRecognizer([&](GestureRecognizer& g) {
    states << g.state();
    // The handler receives the base type; the cast holds because this handler is given to a pan
    // recogniser alone.
    auto& p = static_cast<PanGestureRecognizer&>(g);
    translation = p.translationInView();
    velocity = p.velocityInView();
  });
  pan->addToView(view);
  drv::drag(view, QPoint(50, 50), QPoint(250, 50), 10, 200);  // 200 points in 0.2 s
  EXPECT_EQ(states.first(), GestureState::Began);
  EXPECT_EQ(states.last(), GestureState::Ended);
  EXPECT_EQ(translation, QPointF(200, 0));
  // 200 points in 200 ms are 1000 points a second.
  EXPECT_NEAR(velocity.x(), 1000, 1);

  // Two fingers required: one finger does nothing, two do.
  states.clear();
  pan->minimumNumberOfTouches = 2;
  drv::drag(view, QPoint(50, 50), QPoint(250, 50));
  EXPECT_TRUE(states.isEmpty());
  drv::twoFingerDrag(view, QPoint(50, 50), QPoint(50, 100), QPoint(100, 0));
  EXPECT_FALSE(states.isEmpty());
  EXPECT_EQ(states.last(), GestureState::Ended);
}

TEST_F(GestureTest, SwipeMatchesItsDirectionAndKnowsWhereItBegan) {
  QList<QPointF> starts;
  auto* swipe = new SwipeGestureRecognizer([&](GestureRecognizer& g) {
    starts << static_cast<SwipeGestureRecognizer&>(g).startPoint();
  });
  swipe->direction = SwipeLeft;
  swipe->addToView(view);
  drv::swipe(view, QPoint(300, 200), 1, 0);
  EXPECT_TRUE(starts.isEmpty());
  drv::swipe(view, QPoint(300, 200), -1, 0);
  EXPECT_EQ(starts, QList<QPointF>({QPointF(300, 200)}));
  // Too slow is no swipe.
  drv::drag(view, QPoint(300, 200), QPoint(100, 200), 20, 4000);
  EXPECT_EQ(starts.size(), 1);
}

TEST_F(GestureTest, RecognisersExcludeEachOtherUnlessSimultaneousIsAllowed) {
  int a = 0, b = 0;
  auto* pa = new PanGestureRecognizer([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Began) ++a;
  });
  auto* pb = new PanGestureRecognizer([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Began) ++b;
  });
  pa->addToView(child);
  pb->addToView(view);
  drv::drag(child, QPoint(10, 10), QPoint(90, 10));
  // Which of the two wins is left open; what matters is that exactly one begins.
  EXPECT_EQ(a + b, 1);
  // Consent from one side is enough: pa has no such rule, yet both begin.
  pb->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  a = b = 0;
  drv::drag(child, QPoint(10, 10), QPoint(90, 10));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

// A form whose background tap ends editing: a click into one of its fields is the field's
// (the caret goes there and the keys reach it), and Tab in a text area moves on.
TEST_F(GestureTest, TapsOnEditableTextInputsAreTheInputs) {
  auto* field = new TextField(view);
  field->setGeometry(10, 10, 200, 30);
  auto* area = new TextView(view);
  area->setGeometry(10, 220, 200, 80);
  auto* label = new QLineEdit(view);  // read-only text is the form's
  label->setReadOnly(true);
  label->setGeometry(220, 10, 100, 30);
  for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(area),
                     static_cast<QWidget*>(label)}) {
    w->show();
  }
  int endEditing = 0;
  (new TapGestureRecognizer([&](GestureRecognizer&) {
    ++endEditing;
    view->setFocus();
  }))->addToView(view);

  struct Case {
    QWidget* where;
    int ends;
  } cases[] = {{field, 0}, {area->viewport(), 0}, {label, 1}, {child, 1}};
  for (const auto& c : cases) {
    endEditing = 0;
    drv::tap(c.where);
    drv::advance(400);
    EXPECT_EQ(endEditing, c.ends) << c.where->metaObject()->className();
  }

  // The loop's last tap was on the button and called view->setFocus(), so the field has to win the
  // focus back here before the keys are sent.
  drv::tap(field);
  drv::advance(400);
  ASSERT_TRUE(field->hasFocus());
  QTest::keyClicks(field, "abc");
  EXPECT_EQ(field->text(), "abc");
  drv::tap(area->viewport());
  drv::advance(400);
  EXPECT_TRUE(area->hasFocus());
}

// Tab in a text area moves to the screen's next field instead of typing a tab.
TEST(TextView, TabMovesToTheNextField) {
  auto w = hc::test::shownWindow();
  auto* page = new ViewController;
  w->setRootViewController(page);
  auto* area = new TextView(page->view());
  area->setGeometry(10, 100, 200, 80);
  // Created after the area, so it follows it in Qt's default tab order.
  auto* next = new TextField(page->view());
  next->setGeometry(10, 200, 200, 30);
  area->show();
  next->show();
  area->setFocus();
  QTest::keyClick(area, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  // An empty text shows that the key was used for moving and left no tab character behind.
  EXPECT_EQ(area->toPlainText(), "");
}
