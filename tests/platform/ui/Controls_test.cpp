/*
 * Checks buttons, sliders, labels, fonts, the text field, the animator, picker wheels and images
 * through what they report and draw. Input tests send taps, drags or keys to a control and compare
 * the outcome with expected events, values or geometry. Tests of the touch sequence first hook a
 * log onto the control with recordEvents, read it through eventsOf and delete it at their end.
 * Tests of movement advance the platform clock by hand with drv::advance, so each stage of an
 * animation is met at a chosen millisecond. Geometry and text checks, such as insets and
 * attributed runs, need no shown window.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AnimationDriver.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {
struct LabelTestApi {
  static bool hasAttributedText(const Label& label) { return label.hasAttributedText(); }
};
// Lets the animator tests see that nothing is left behind: the count must be back at 0 after an
// animation was replaced, ran out or lost its owner.
struct AnimatorTestApi {
  static int runningCount() { return Animator::runningCount(); }
};
}  // namespace platform::ui

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
// The log lives on the heap and its address travels in the control's dynamic property "log" as an
// integer, so that eventsOf can find it from the control alone. The connected lambdas keep the
// bare pointer, so the test must delete the log itself, after its last use of the control.
QStringList recordEvents(Control* c) {
  auto* log = new QStringList;
  QObject::connect(c, &Control::touchDown, [log] { *log << "down"; });
  QObject::connect(c, &Control::touchUpInside, [log] { *log << "upInside"; });
  QObject::connect(c, &Control::touchUpOutside, [log] { *log << "upOutside"; });
  QObject::connect(c, &Control::touchCancel, [log] { *log << "cancel"; });
  c->setProperty("log", QVariant::fromValue(reinterpret_cast<quintptr>(log)));
  return {};
}
// Needs an earlier recordEvents on the same control: without the property the value is 0 and the
// reference would point at nothing. Returning a reference lets a test clear the log between steps
// and, at the end, delete it by taking its address.
QStringList& eventsOf(Control* c) {
  return *reinterpret_cast<QStringList*>(c->property("log").value<quintptr>());
}
}  // namespace

TEST(Button, ReportsTouchEventsAndTracksHighlight) {
  auto w = hc::test::shownWindow();
  auto* b = new Button(w.get());
  b->setGeometry(100, 100, 80, 40);
  // Qt keeps a child hidden when it is added to a parent that is already on screen, so it needs
  // its own show() before it can take a touch.
  b->show();
  recordEvents(b);
  QWindow* win = w->windowHandle();

  drv::tap(b);
  EXPECT_EQ(eventsOf(b), QStringList({"down", "upInside"}));
  eventsOf(b).clear();

  // Dragged off and released outside.
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(120, 120));
  // The button covers x 100 to 180 and y 100 to 140 of the window, so the press at (120, 120) is
  // inside it and the move to (300, 300) is outside. The highlight follows the finger before any
  // release.
  EXPECT_TRUE(b->isHighlighted());
  QTest::mouseMove(win, QPoint(300, 300));
  EXPECT_FALSE(b->isHighlighted());
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_EQ(eventsOf(b), QStringList({"down", "upOutside"}));
  eventsOf(b).clear();

  // Disabled while pressed: the touch is cancelled; disabled buttons get nothing.
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(120, 120));
  b->setEnabled(false);
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(120, 120));
  drv::tap(b);
  // The cancel comes from setEnabled(false) while the finger is down. The release after it and the
  // whole tap that follows add nothing, which is why the list has two entries.
  EXPECT_EQ(eventsOf(b), QStringList({"down", "cancel"}));
  delete &eventsOf(b);
}

// A row of a list that is a button, with its text on it: a drag that starts on it moves
// the list, and the row, carried along under the finger, is not pressed by the release.
TEST(Button, ADragThatScrollsItsListCancelsTheTouch) {
  auto w = hc::test::shownWindow("320x568");
  auto* list = new ScrollView;
  w->setRootWidget(list);
  drv::processEvents();
  // Content 1500 high gives the list room to scroll; without it the drag below could not move the
  // row and the touch would have no reason to be cancelled.
  list->setContentSize(QSizeF(list->width(), 1500));
  auto* row = new Button(list->contentView());
  row->setGeometry(0, 300, list->width(), 60);
  (new Label(QStringLiteral("用户协议"), row))->setGeometry(60, 10, 200, 40);
  row->show();
  recordEvents(row);

  // The press at y 330 lands on the row, which spans 300 to 360, and the finger travels 230 up.
  // The check asks for more than 150 of that, so it does not depend on how much travel is used
  // before scrolling starts.
  drv::drag(list, QPoint(160, 330), QPoint(160, 100));
  EXPECT_GT(list->contentOffset().y(), 150);
  EXPECT_EQ(eventsOf(row), QStringList({"down", "cancel"}));
  EXPECT_FALSE(row->isHighlighted());
  delete &eventsOf(row);
}

TEST(Button, PicksPerStateContentAndAppliesInsets) {
  Button b;
  b.resize(44, 44);
  b.setTitle("normal");
  b.setTitle("selected", StateSelected);
  b.setTitleColor(Qt::red, StateHighlighted);
  EXPECT_EQ(b.currentTitle(), "normal");
  b.setSelected(true);
  b.setHighlighted(true);
  EXPECT_EQ(b.currentTitle(), "selected");  // selected|highlighted falls back to selected
  // With selected cleared, only highlighted is left, and that is the state red was set for.
  b.setSelected(false);
  EXPECT_EQ(b.currentTitleColor(), QColor(Qt::red));

  Button img;
  img.resize(44, 44);
  img.setImage(Image::withColor(Qt::blue, QSizeF(12, 20)));
  // The image is centred in the button: (44 - 12) / 2 = 16 across and (44 - 20) / 2 = 12 down.
  EXPECT_EQ(img.imageRect(), QRectF(16, 12, 12, 20));
  // Insets are given as top, left, bottom, right. A left of -15 and a right of 15 shift the
  // content area to -15..29 without changing its width of 44, so the image moves from x 16 to x 1.
  img.setContentEdgeInsets({0, -15, 0, 15});
  EXPECT_EQ(img.imageRect(), QRectF(1, 12, 12, 20));
  img.setContentEdgeInsets({});
  // A left inset alone narrows the area to 10..44, whose middle is 27; less half the image's
  // width, that gives x 21. The content insets are reset first so that the two kinds do not add
  // up.
  img.setImageEdgeInsets({0, 10, 0, 0});
  EXPECT_EQ(img.imageRect(), QRectF(21, 12, 12, 20));
}

TEST(Controls, SwitchSliderAndPageControlReportValueChanges) {
  auto w = hc::test::shownWindow();
  auto* sw = new Switch(w.get());
  sw->move(10, 100);
  auto* slider = new Slider(w.get());
  slider->setGeometry(10, 200, 228, 30);
  auto* pages = new PageControl(w.get());
  pages->setGeometry(10, 300, 200, 20);
  pages->setNumberOfPages(3);
  for (QWidget* c :
       {static_cast<QWidget*>(sw), static_cast<QWidget*>(slider), static_cast<QWidget*>(pages)}) {
    c->show();
  }
  QSignalSpy swChanged(sw, &Control::valueChanged);
  drv::tap(sw);
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(swChanged.size(), 1);

  // The slider is 228 wide, so x 114 is its middle and the value is 0.5 whatever the thumb's
  // width.
  drv::drag(slider, QPoint(14, 15), QPoint(114, 15));
  EXPECT_NEAR(slider->value(), 0.5, 0.01);
  // The finger ends at x 400, past the slider's right edge at 228, and the value stops at the
  // maximum.
  drv::drag(slider, QPoint(114, 15), QPoint(400, 15));
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);

  drv::tap(pages);
  EXPECT_EQ(pages->currentPage(), 1);
  // Pages count from 0, so with three of them a request for page 9 is held to the last one, 2.
  pages->setCurrentPage(9);
  EXPECT_EQ(pages->currentPage(), 2);
}

TEST(Label, RendersAttributedRangesAndMeasuresText) {
  AttributedString s("Hello world");
  TextAttributes red;
  red.foregroundColor = QColor(Qt::red);
  s.addAttributes(red, 6, 100);  // clipped to the text
  // The text has 11 characters and the range starts at 6, so of the 100 asked for 5 remain:
  // "world".
  EXPECT_EQ(s.runs().last().length, 5);
  EXPECT_EQ(s.attributesAt(0).foregroundColor, std::nullopt);
  EXPECT_EQ(s.attributesAt(6).foregroundColor, QColor(Qt::red));

  const QFont f = font("Helvetica", 20);
  const QSizeF one = s.boundingSize(QSizeF(1000, 100), f, true);
  EXPECT_NEAR(one.width(), QFontMetricsF(f).horizontalAdvance("Hello world"), 0.5);
  EXPECT_NEAR(one.height(), QFontMetricsF(f).height(), 0.5);
  // A box too small for the text bounds the answer both ways: it may not come back wider than 30
  // or higher than 22.
  EXPECT_LE(s.boundingSize(QSizeF(30, 22), f, true).width(), 30);
  EXPECT_LE(s.boundingSize(QSizeF(30, 22), f, true).height(), 22);
  // Empty text measures nothing at all, not one line's height.
  EXPECT_EQ(AttributedString("").boundingSize(QSizeF(200, 22), f), QSizeF(0, 0));

  Label label;
  label.setFont(f);
  label.setAttributedText(s);
  EXPECT_EQ(label.text(), "Hello world");
  // Label::text() hides the one of QLabel and answers the plain words, while the base class holds
  // markup. The colour appears there with its alpha first: ff, then ff0000 for red.
  EXPECT_TRUE(label.QLabel::text().contains("#ffff0000"));
  // Setting plain text must also drop the attributed text, or the old colours would outlive the
  // words they belonged to.
  label.setText("x");
  EXPECT_FALSE(LabelTestApi::hasAttributedText(label));
  EXPECT_EQ(f.pixelSize(), 20);
}

// The face part of a name does not choose a family; the ending chooses the weight.
// "NoSuchFace-Semibold" shows both: an unknown face still gives the app's families, at DemiBold,
// and a name without an ending gives Normal.
TEST(Font, EveryNamedFaceIsTheAppTypefaceAtTheWeightItsNameAsksFor) {
  const struct {
    const char* name;
    QFont::Weight weight;
  } cases[] = {{"Helvetica", QFont::Normal},
               {"Helvetica-Bold", QFont::Bold},
               {"HelveticaNeue", QFont::Normal},
               {"HelveticaNeue-Bold", QFont::Bold},
               {"STHeitiSC-Light", QFont::Light},
               {"STHeitiSC-Medium", QFont::Medium},
               {"Arial", QFont::Normal},
               {"Courier", QFont::Normal},
               {"NoSuchFace-Semibold", QFont::DemiBold}};
  for (const auto& c : cases) {
    const QFont f = font(c.name, 16);
    EXPECT_EQ(f.families(), fontFamilies()) << c.name;
    EXPECT_EQ(f.weight(), c.weight) << c.name;
    // The face drawn is the installed one at that weight, never a fallback family.
    const QFontInfo info(f);
    // QFont answers what was asked for, while QFontInfo answers what was matched on this machine.
    // A missing font file would therefore pass the checks above and fail here.
    EXPECT_EQ(info.family(), "Inter") << c.name;
    EXPECT_EQ(info.weight(), c.weight) << c.name;
  }
  // Chinese text falls to the CJK face of the family list.
  EXPECT_TRUE(QFontDatabase::families().contains("Noto Sans CJK SC"));
  EXPECT_TRUE(QFontMetricsF(font("STHeitiSC-Light", 16)).inFont(QChar(0x4E2D)) ||
              QFontMetricsF(QFont("Noto Sans CJK SC")).inFont(QChar(0x4E2D)));
  EXPECT_EQ(systemFont(17, true).weight(), QFont::Bold);
}

TEST(Label, ALongTextOnOneLineIsCutWithAnEllipsis) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto w = hc::test::shownWindow(profile);
    auto* label = new Label("A remote with a rather long name", w.get());
    label->setFont(font("Helvetica", 18));
    label->setGeometry(20, 100, 120, 30);
    label->show();
    EXPECT_TRUE(label->displayedText().endsWith(QChar(0x2026)));
    // The half pixel allows for fractional text advances against the label's width of 120.
    EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->displayedText()), 120.5);
    // Labels of several lines wrap at word boundaries instead.
    auto* wrapped = new Label("A remote with a rather long name", w.get());
    wrapped->setFont(font("Helvetica", 18));
    // With 0 lines the label may wrap, so its displayed text stays the full text although the
    // width is the same 120 that cuts the label above.
    wrapped->setNumberOfLines(0);
    wrapped->setGeometry(20, 150, 120, 80);
    wrapped->show();
    EXPECT_EQ(wrapped->displayedText(), wrapped->text());
    drv::screenshot("label_cut_" + profile, w.get());
    // The cut is worked out for the current width and not stored in the text, so widening the
    // label brings the whole name back.
    label->resize(400, 30);
    EXPECT_EQ(label->displayedText(), label->text());  // fits: shown whole
  }
}

TEST(Slider, DrawsItsThumbPictureAndTracksBetweenItsEnds) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto w = hc::test::shownWindow(profile);
    auto* strip = new QWidget(w.get());
    setBackgroundColor(strip, QColor(40, 40, 40));
    strip->setGeometry(0, 180, w->width(), 80);
    auto* slider = new Slider(strip);
    slider->setGeometry(10, 20, 280, 40);
    const Image thumb = Image::named("slide_thumb_new_up");
    // The positions below are computed from the picture's real size, so a placeholder would make
    // them meaningless; the test stops here instead.
    ASSERT_FALSE(ImageTestApi::isPlaceholder(thumb));
    slider->setThumbImage(thumb);
    slider->minimumTrackTintColor = Qt::white;
    slider->maximumTrackTintColor = QColor(255, 255, 255, 38);
    slider->maximumValue = 100;
    strip->show();
    const qreal half = thumb.size().width() / 2;
    EXPECT_EQ(slider->thumbRect().size(), thumb.size());
    // The thumb's centre runs from half a thumb inside the left end to half a thumb inside the
    // right end, so the picture never sticks out of the slider.
    EXPECT_DOUBLE_EQ(slider->thumbRect().center().x(), half);  // value 0: at the left end
    slider->setValue(100);
    EXPECT_DOUBLE_EQ(slider->thumbRect().center().x(), 280 - half);
    // A drag puts the thumb's centre under the finger.
    drv::drag(slider, QPoint(int(half) + 5, 20), QPoint(140, 20));
    EXPECT_NEAR(slider->thumbRect().center().x(), 140, 1);
    // The same travel turned into a value: 140 is the middle of 280, so the fraction is one half
    // and the value 50 for any thumb width.
    EXPECT_NEAR(slider->value(), 100 * (140 - half) / (280 - 2 * half), 0.5);
    drv::screenshot("slider_thumb_" + profile, w.get());
  }
}

// A drag that begins on a slider inside a list is the slider's, whichever way the list
// scrolls: the thumb follows the finger to where it lifts and the list stays. A button
// there follows no drag: the list scrolls and the button's touch is cancelled.
TEST(Slider, ADragAlongItInsideAListIsTheSlidersNotTheLists) {
  struct Case {
    const char* name;
    QSizeF content;
    bool slider;
  } cases[] = {{"slider in a sideways list", {900, 60}, true},
               {"slider in an up-and-down list", {320, 1500}, true},
               {"button in a sideways list", {900, 60}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = hc::test::shownWindow("320x568");
    auto* list = new ScrollView(w.get());
    // The list shows 320 × 60, so content of 900 × 60 can scroll sideways only and content of 320
    // × 1500 up and down only.
    list->setGeometry(0, 400, 320, 60);
    list->setContentSize(c.content);
    Control* control = c.slider ? static_cast<Control*>(new Slider(list->contentView()))
                                : new Button(list->contentView());
    control->setGeometry(20, 0, 280, 60);
    if (auto* slider = qobject_cast<Slider*>(control)) slider->maximumValue = 100;
    list->show();
    recordEvents(control);
    // The finger goes 140 to the left, in the control's own coordinates. A slider must end with
    // its thumb centred at 70; with a button the list takes the drag and scrolls by more than 50.
    drv::drag(control, QPoint(210, 30), QPoint(70, 30));
    if (auto* slider = qobject_cast<Slider*>(control)) {
      EXPECT_NEAR(slider->thumbRect().center().x(), 70, 1);
      EXPECT_EQ(list->contentOffset(), QPointF(0, 0));
      EXPECT_EQ(eventsOf(control), QStringList({"down", "upInside"}));
    } else {
      EXPECT_GT(list->contentOffset().x(), 50);
      EXPECT_EQ(eventsOf(control), QStringList({"down", "cancel"}));
    }
    delete &eventsOf(control);
  }
}

TEST(TextField, ReportsEditsClearReturnAndComposition) {
  auto w = hc::test::shownWindow();
  auto* field = new TextField(w.get());
  field->setGeometry(10, 100, 200, 30);
  field->setClearButtonMode(TextField::ViewMode::WhileEditing);
  auto* pad = new QWidget;
  pad->resize(12, 30);
  field->setLeftView(pad);
  field->show();
  EXPECT_EQ(field->textMargins().left(), 12);
  QSignalSpy changed(field, &TextField::editingChanged);
  int clears = 0, returns = 0;
  // The counter is raised before it is compared: the first click gives 1 > 1, a refusal that keeps
  // "abc", and the second gives 2 > 1, which empties the field.
  field->shouldClear = [&] { return ++clears > 1; };  // refuse once, then allow
  field->shouldReturn = [&] {
    ++returns;
    return true;
  };
  drv::type(field, "abc");
  EXPECT_EQ(field->text(), "abc");
  // One signal for each key typed, not one for the whole word.
  EXPECT_EQ(changed.size(), 3);
  ASSERT_TRUE(field->clearButton()->isVisible());
  field->clearButton()->click();
  EXPECT_EQ(field->text(), "abc");
  field->clearButton()->click();
  EXPECT_EQ(field->text(), "");

  // A preedit string is text still being composed: it counts as marked text, but text() leaves it
  // out until it is committed.
  QInputMethodEvent compose("zh", {});
  QCoreApplication::sendEvent(field, &compose);
  EXPECT_TRUE(field->hasMarkedText());
  EXPECT_EQ(field->text(), "");
  // This event has an empty preedit and a commit string, so it ends the composition and inserts
  // the character in one step.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("中"));
  QCoreApplication::sendEvent(field, &commit);
  EXPECT_FALSE(field->hasMarkedText());
  EXPECT_EQ(field->text(), QString::fromUtf8("中"));

  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(returns, 1);
  // shouldReturn answered true, and the field has given up the focus by the time the key click
  // returns.
  EXPECT_FALSE(field->hasFocus());
  field->setSecureTextEntry(true);
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
}

TEST(Animator, MovesFadesAndTurnsViewsOnTheClockWithCompletion) {
  QWidget host;
  auto* v = new QWidget(&host);
  v->setGeometry(0, 0, 10, 10);
  QList<bool> done;
  Animator::animate(v, ViewTarget{.frame = QRect(100, 0, 10, 10), .alpha = 0.0, .rotation = 1.0},
                    {200, 100, Curve::Linear}, [&](bool f) { done << f; });
  // The options are 200 ms of movement after a delay of 100 ms, so the view has not moved yet.
  drv::advance(100);  // the delay
  EXPECT_EQ(v->x(), 0);
  drv::advance(100);
  // Half of the 200 ms have run, so x should be 50. One 16 ms frame covers 16 / 200 of the 100
  // points, which is the 8 allowed here and the 0.08 for alpha.
  EXPECT_NEAR(v->x(), 50, 8);  // frames come every 16 ms
  EXPECT_NEAR(alpha(v), 0.5, 0.08);
  EXPECT_TRUE(done.isEmpty());
  drv::advance(100);
  EXPECT_EQ(v->geometry(), QRect(100, 0, 10, 10));
  EXPECT_EQ(alpha(v), 0.0);
  EXPECT_EQ(rotation(v), 1.0);
  EXPECT_EQ(done, QList<bool>({true}));

  // A newer animation of the same view replaces the running one.
  Animator::animate(v, ViewTarget{.alpha = 1.0}, {200}, [&](bool f) { done << f; });
  // No clock step is needed: starting the second animation ends the first with false, and its own
  // duration of 0 puts the view at its target and reports true before the call returns.
  Animator::animate(v, ViewTarget{.alpha = 0.5}, {0}, [&](bool f) { done << f; });
  EXPECT_EQ(done, QList<bool>({true, false, true}));
  EXPECT_EQ(alpha(v), 0.5);
  EXPECT_EQ(AnimatorTestApi::runningCount(), 0);
}

// A completion runs only while its owner lives: the animated view, the value animation's
// owner, or the context named for it. One that lost its owner never runs, not even with
// false; one named apart from what moves still runs, with false, when that goes first.
TEST(Animator, ACompletionRunsOnlyWhileItsOwnerLives) {
  struct Case {
    const char* what;
    bool value;         // a value animation, else a view's
    bool named;         // the completion has a context of its own
    bool movedGoes;     // what moves goes midway, else the named context does
    QList<bool> ends;   // the completion's runs
  };
  const Case cases[] = {
      {"a view's end, the view gone", false, false, true, {}},
      {"a value's end, its owner gone", true, false, true, {}},
      {"a named end, the view gone", false, true, true, {false}},
      {"a named end, the value's owner gone", true, true, true, {false}},
      {"a named end gone, the view runs on", false, true, false, {}},
      {"a named end gone, the value runs on", true, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget host;
    // A QPointer turns null when its object is deleted. The completion can therefore test what it
    // belongs to, and the clean-up at the end of the loop may delete a context that is already
    // gone.
    QPointer<QWidget> moved = new QWidget(&host);
    moved->setGeometry(0, 0, 10, 10);
    QPointer<QObject> context = c.named ? new QObject : nullptr;
    // Held by shared pointers because the closures given to the animator keep copies, which stay
    // valid however this round of the loop ends.
    auto ends = std::make_shared<QList<bool>>();
    auto steps = std::make_shared<double>(0);
    // Touches what it belongs to, as the app's completions do.
    auto end = [ends, moved, context, named = c.named](bool finished) {
      *ends << finished;
      if (!named && moved) moved->setProperty("ended", true);
      if (named && context) context->setProperty("ended", true);
    };
    const AnimationOptions o{300, 0, Curve::Linear};
    const ViewTarget to{.frame = QRect(90, 0, 10, 10)};
    auto step = [steps](double p) { *steps = p; };
    if (c.value && c.named) Animator::animateValue(moved, o, step, context, end);
    if (c.value && !c.named) Animator::animateValue(moved, o, step, end);
    if (!c.value && c.named) Animator::animate(moved, to, o, context, end);
    if (!c.value && !c.named) Animator::animate(moved, to, o, end);
    drv::advance(100);
    if (c.movedGoes)
      delete moved.data();
    else
      delete context.data();
    // The deletion came 100 ms into a 300 ms run; another 400 ms goes well past the end, so a
    // completion wrongly kept alive would have fired by now.
    drv::advance(400);
    EXPECT_EQ(*ends, c.ends);
    if (!c.movedGoes) {  // what moves is not held back by its completion's owner
      ASSERT_TRUE(moved);
      // The survivor must have finished: progress 1.0 for a value, x 90 for a view.
      EXPECT_EQ(c.value ? *steps : double(moved->x()), c.value ? 1.0 : 90.0);
    }
    delete context.data();
    EXPECT_EQ(AnimatorTestApi::runningCount(), 0);
  }
}

namespace {
// Two wheels where a turn of the first sets the second anew, turned as well, as a chain
// of dependent lists does.
struct ChainedWheels : QObject, PickerViewDataSource, PickerViewDelegate {
  int numberOfComponentsInPickerView(PickerView&) override { return 2; }
  int numberOfRowsInComponent(PickerView&, int) override { return 5; }
  QWidget* viewForRow(PickerView&, int, int, QWidget* reusing) override {
    return reusing ? reusing : new QWidget;
  }
  // Only the first wheel sets the other, so the chain stops after one step. Row 2 sends the second
  // wheel to 4 - 2 = 2, and row 4 sends it to 0.
  void didSelectRow(PickerView& p, int row, int component) override {
    if (component == 0) p.selectRow(4 - row, 1, true);
  }
};
// The row a column shows under the band (the one whose view is centred there).
int rowUnderBand(const PickerView& p, int component) {
  for (int row = 0; row < p.numberOfRowsInComponent(component); ++row) {
    QWidget* v = p.viewForRow(row, component);
    if (v && std::abs(v->geometry().center().y() - p.height() / 2) <= 1) return row;
  }
  return -1;
}
}  // namespace

TEST(PickerView, ATappedColumnLandsWhileTheColumnItSetsTurnsToo) {
  ChainedWheels chain;
  PickerView picker;
  picker.resize(320, 216);
  picker.setDataSource(&chain);
  picker.setDelegate(&chain);
  picker.reloadAllComponents();
  picker.show();
  const qreal rowHeight = picker.rowHeightForComponent(0);
  // A tap two rows below the band in the first column.
  const QRectF first = picker.rectForComponent(0);
  ASSERT_TRUE(
      drv::tap(&picker, QPoint(int(first.center().x()), int(picker.height() / 2 + 2 * rowHeight))));
  // Both wheels turn on the clock, so this one step has to carry the tapped wheel and the one it
  // sets to their rows.
  drv::advance(400);
  EXPECT_EQ(picker.selectedRowInComponent(0), 2);
  EXPECT_EQ(picker.selectedRowInComponent(1), 2);
  EXPECT_EQ(rowUnderBand(picker, 0), 2) << "the tapped column stopped on its way";
  EXPECT_EQ(rowUnderBand(picker, 1), 2);
  // Both at once by code, each from where the other left it.
  picker.selectRow(4, 0, true);
  // Row 0 is also what the chain would choose for row 4 of the first wheel, so the two requests
  // agree on where the second wheel ends.
  picker.selectRow(0, 1, true);
  drv::advance(400);
  EXPECT_EQ(rowUnderBand(picker, 0), 4);
  EXPECT_EQ(rowUnderBand(picker, 1), 0);
}

TEST(Image, NamedImagesResolveAndMissingOnesDrawAPlaceholder) {
  const Image back = Image::named("nav_left_return");
  EXPECT_FALSE(ImageTestApi::isPlaceholder(back));
  EXPECT_EQ(back.size(), QSizeF(10, 19));
  EXPECT_FALSE(ImageTestApi::isPlaceholder(Image::named("nav_left_back.png")));
  const Image missing = Image::named("no_such_picture");
  EXPECT_TRUE(ImageTestApi::isPlaceholder(missing));
  const QImage drawn = missing.pixmap().toImage();
  EXPECT_EQ(drawn.pixelColor(0, 0).red(), 255);  // magenta frame
  // A name that climbs out of the pictures' folder gets the placeholder, as a missing picture
  // does.
  EXPECT_TRUE(ImageTestApi::isPlaceholder(Image::named("../config/defaults")));
}

TEST(ClockAnimationDriver, QtAnimationsFollowThePlatformClock) {
  // Installed before the animation starts, so that Qt's own animations advance with drv::advance
  // and not with real time.
  installClockAnimationDriver();
  QWidget w;
  QPropertyAnimation anim(&w, "geometry");
  anim.setDuration(300);
  anim.setStartValue(QRect(0, 0, 10, 10));
  anim.setEndValue(QRect(300, 0, 10, 10));
  bool finished = false;
  QObject::connect(&anim, &QAbstractAnimation::finished, [&] { finished = true; });
  anim.start();
  drv::advance(150);
  EXPECT_GT(w.x(), 0);
  EXPECT_LT(w.x(), 300);
  EXPECT_FALSE(finished);
  // 150 + 200 = 350 ms, past the duration of 300, so the end value and the finished signal are
  // both due.
  drv::advance(200);
  EXPECT_TRUE(finished);
  EXPECT_EQ(w.x(), 300);
}
