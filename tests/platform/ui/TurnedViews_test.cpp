// Views drawn turned by their rotation or at their alpha, touches that reach what is
// drawn under the finger, and the views' hit-test hook.

#include <gtest/gtest.h>

#include <QPainter>
#include <QScreen>
#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

QWidget* filled(QWidget* parent, const QColor& c, const QRect& frame) {
  auto* w = new QWidget(parent);
  setBackgroundColor(w, c);
  w->setGeometry(frame);
  w->show();
  return w;
}

QColor pixel(QWidget* window, QPoint at) { return window->grab().toImage().pixelColor(at); }

// What the window shows at `at`: its backing store as the screen has it (a grab renders
// the window anew and would hide a part left unpainted).
QColor shown(QWidget* window, QPoint at) {
  return window->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), 1, 1)
      .toImage()
      .pixelColor(0, 0);
}

// The painter warnings Qt prints while it lives.
class PainterWarnings {
 public:
  PainterWarnings() {
    lines_ = &seen_;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      if (m.startsWith(QLatin1String("QPainter"))) *lines_ << m;
    });
  }
  ~PainterWarnings() {
    qInstallMessageHandler(previous_);
    lines_ = nullptr;
  }
  const QStringList& lines() const { return seen_; }

 private:
  static inline QStringList* lines_ = nullptr;
  QStringList seen_;
  QtMessageHandler previous_;
};

// Counts the events of one type that reach the objects it watches.
class EventCounter : public QObject {
 public:
  EventCounter(QEvent::Type type, int* count) : type_(type), count_(count) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == type_) ++*count_;
    return false;
  }

 private:
  QEvent::Type type_;
  int* count_;
};

// A key drawn blue, green while a finger is on it.
class LitKey : public Control {
 public:
  using Control::Control;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), isHighlighted() ? Qt::green : Qt::blue);
  }
};

// A view that hands touches near its left edge to `target`, as a pager hands the edge to
// the screen's swipe back.
class EdgeHandingView : public View {
 public:
  using View::View;
  QWidget* target = nullptr;
  QWidget* hitTest(QPointF point) override { return point.x() < 20 ? target : nullptr; }
};

}  // namespace

TEST(TurnedView, IsDrawnTurnedAndTouchesReachWhatIsDrawnUnderTheFinger) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto w = hc::test::shownWindow(profile);
    auto* panel = filled(w.get(), Qt::white, QRect(40, 100, 200, 300));
    filled(panel, Qt::red, QRect(0, 0, 50, 50));  // the panel's top-left corner
    auto* key = new Button(panel);
    key->setGeometry(150, 250, 50, 50);  // its bottom-right corner
    setBackgroundColor(key, Qt::blue);
    key->show();
    int keyTaps = 0;
    QObject::connect(key, &Control::touchUpInside, [&] { ++keyTaps; });
    QList<QPointF> pans;
    auto* pan = new PanGestureRecognizer([&](GestureRecognizer& g) {
      if (g.state() == GestureState::Ended) {
        pans << static_cast<PanGestureRecognizer&>(g).translationInView(panel);
      }
    });
    pan->addToView(panel);

    setRotation(panel, M_PI);
    drv::processEvents();
    // Upside down: the red corner shows at the bottom right, the key at the top left.
    EXPECT_EQ(pixel(w.get(), QPoint(40 + 190, 100 + 290)), QColor(Qt::red));
    EXPECT_EQ(pixel(w.get(), QPoint(40 + 10, 100 + 10)), QColor(Qt::blue));
    EXPECT_EQ(mapToDrawn(key, QPointF(25, 25)), QPointF(40 + 25, 100 + 25));
    drv::screenshot("turned_view_" + profile, w.get());

    // A tap on the drawn key presses it; one where it used to be does not.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(40 + 20, 100 + 20));
    drv::processEvents();
    EXPECT_EQ(keyTaps, 1);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(40 + 175, 100 + 275));
    drv::processEvents();
    EXPECT_EQ(keyTaps, 1);
    // A drag to the window's right moves to the turned panel's left.
    drv::drag(w.get(), QPoint(100, 200), QPoint(160, 200));
    ASSERT_EQ(pans.size(), 1);
    EXPECT_NEAR(pans[0].x(), -60, 1);
    EXPECT_NEAR(pans[0].y(), 0, 1);

    // Back upright, everything is where it is.
    setRotation(panel, 0);
    drv::processEvents();
    EXPECT_EQ(pixel(w.get(), QPoint(40 + 10, 100 + 10)), QColor(Qt::red));
    drv::tap(key);
    EXPECT_EQ(keyTaps, 2);
  }
}

// Real input through the window: the press reaches the key drawn under it, and what the
// key paints then shows where the key is drawn, not where it would stand upright.
TEST(TurnedView, AKeyPressedThroughTheWindowLightsWhereItIsDrawn) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto w = hc::test::shownWindow(profile);
    auto* screen = filled(w.get(), Qt::white, QRect(0, 0, w->width(), w->height()));
    auto* panel = filled(screen, Qt::white, QRect(0, 64, w->width(), w->height() - 64));
    auto* key = new LitKey(panel);
    key->setGeometry(20, 30, 60, 60);  // upright: near the panel's top left
    key->show();
    // Upright, the panel's bottom right is the key's mirror image: another key there.
    auto* other = new LitKey(panel);
    other->setGeometry(panel->width() - 80, panel->height() - 90, 60, 60);
    other->show();
    int taps = 0, otherTaps = 0;
    QObject::connect(key, &Control::touchUpInside, [&] { ++taps; });
    QObject::connect(other, &Control::touchUpInside, [&] { ++otherTaps; });
    setRotation(panel, M_PI);
    drv::processEvents();

    const QPoint drawn = mapToDrawn(key, QPointF(30, 30), w.get()).toPoint();
    const QPoint upright = key->mapTo(w.get(), QPoint(30, 30));
    ASSERT_EQ(drawn, other->mapTo(w.get(), QPoint(30, 30)));
    EXPECT_EQ(shown(w.get(), drawn), QColor(Qt::blue));

    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, drawn);
    drv::processEvents();
    EXPECT_TRUE(key->isHighlighted());
    EXPECT_FALSE(other->isHighlighted());
    EXPECT_EQ(shown(w.get(), drawn), QColor(Qt::green)) << profile.toStdString();
    EXPECT_EQ(shown(w.get(), upright), QColor(Qt::blue)) << profile.toStdString();
    drv::screenshot("turned_key_pressed_" + profile, w.get());
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, drawn);
    drv::processEvents();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(otherTaps, 0);
    EXPECT_EQ(shown(w.get(), drawn), QColor(Qt::blue)) << profile.toStdString();

    // A press on an empty part of the turned panel reaches the panel once, however deep
    // the widget that stands there upright lies.
    auto* deep =
        filled(filled(panel, Qt::white, QRect(20, 200, 60, 60)), Qt::white, QRect(0, 0, 60, 60));
    int panelPresses = 0;
    EventCounter counter(QEvent::MouseButtonPress, &panelPresses);
    panel->installEventFilter(&counter);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, deep->mapTo(w.get(), QPoint(30, 30)));
    drv::processEvents();
    EXPECT_EQ(panelPresses, 1);
    panel->removeEventFilter(&counter);

    // Upright again: the key is where it stands, and lights there.
    setRotation(panel, 0);
    drv::processEvents();
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, upright);
    drv::processEvents();
    EXPECT_EQ(shown(w.get(), upright), QColor(Qt::green));
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, upright);
    drv::processEvents();
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(otherTaps, 0);
  }
}

TEST(TurnedView, AnImageTurnsMidwayAndBeyondItsFrame) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto w = hc::test::shownWindow(profile);
    filled(w.get(), Qt::white, QRect(0, 0, w->width(), w->height()));
    // A 100 × 20 bar turned a quarter turn stands 20 wide and 100 high about its centre.
    QPixmap bar(100, 20);
    bar.fill(Qt::black);
    auto* image = new ImageView(Image::fromPixmap(bar), w.get());
    image->setGeometry(100, 200, 100, 20);
    image->show();
    setRotation(image, M_PI / 2);
    drv::processEvents();
    EXPECT_EQ(pixel(w.get(), QPoint(150, 170)), QColor(Qt::black));  // above its own frame
    EXPECT_EQ(pixel(w.get(), QPoint(110, 210)), QColor(Qt::white));  // its old left end
    setRotation(image, M_PI / 4);
    drv::screenshot("turned_image_midway_" + profile, w.get());
  }
}

// A view that fades (a sheet closing) while a subview of it is turned or faded itself:
// both show, at the alphas multiplied, and the window is painted by one painter.
TEST(TurnedView, InsideAFadingViewShowsFadedWithIt) {
  auto w = hc::test::shownWindow();
  filled(w.get(), Qt::black, QRect(0, 0, w->width(), w->height()));
  auto* sheet = filled(w.get(), Qt::white, QRect(0, 100, w->width(), 300));
  auto* turned = filled(sheet, Qt::red, QRect(20, 60, 100, 20));  // stands 20 × 100 turned
  auto* faded = filled(sheet, Qt::blue, QRect(200, 20, 100, 100));
  setRotation(turned, M_PI / 2);
  setAlpha(faded, 0.5);
  drv::processEvents();
  PainterWarnings warnings;
  setAlpha(sheet, 0.5);
  drv::processEvents();
  w->repaint();
  const struct {
    QPoint at;
    QColor expected;
  } points[] = {
      {{70, 100 + 60}, QColor(128, 0, 0)},      // the red bar, turned upright, half shown
      {{30, 100 + 70}, QColor(128, 128, 128)},  // where it lay before it turned: the sheet
      {{250, 100 + 70}, QColor(64, 64, 128)},   // blue at a half over white, then halved
  };
  for (const auto& [at, expected] : points) {
    const QColor c = shown(w.get(), at);
    EXPECT_NEAR(c.red(), expected.red(), 3) << at.x() << "," << at.y();
    EXPECT_NEAR(c.green(), expected.green(), 3) << at.x() << "," << at.y();
    EXPECT_NEAR(c.blue(), expected.blue(), 3) << at.x() << "," << at.y();
  }
  EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join('\n').toStdString();
  drv::screenshot("faded_sheet_with_turned_and_faded_subviews", w.get());
}

// A view at an alpha below 1 is laid over what lies beneath it, its subviews with it, in
// the window as the screen has it (a mask that dims a page, a fading toast).
TEST(ViewAlpha, LaysTheViewAndItsSubviewsOverWhatLiesBelow) {
  struct Case {
    double alpha;
    double turn;
    int ground;  // what the black view leaves of the white ground
    QColor subview;
  };
  const Case cases[] = {
      {1.0, 0, 0, QColor(255, 0, 0)},
      {0.7, 0, 77, QColor(255, 77, 77)},
      {0.7, M_PI, 77, QColor(255, 77, 77)},
      {0.0, 0, 255, QColor(Qt::white)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alpha " << c.alpha << " turn " << c.turn);
    auto w = hc::test::shownWindow();
    filled(w.get(), Qt::white, QRect(0, 0, w->width(), w->height()));
    QWidget* mask = filled(w.get(), Qt::black, QRect(0, 100, w->width(), 400));
    filled(mask, Qt::red, QRect(100, 100, 100, 100));
    setAlpha(mask, c.alpha);
    setRotation(mask, c.turn);
    drv::processEvents();
    const auto near = [](const QColor& a, const QColor& b) {
      return std::abs(a.red() - b.red()) < 6 && std::abs(a.green() - b.green()) < 6 &&
             std::abs(a.blue() - b.blue()) < 6;
    };
    const QColor ground = shown(w.get(), QPoint(20, 120));
    EXPECT_TRUE(near(ground, QColor(c.ground, c.ground, c.ground))) << ground.name().toStdString();
    // The subview's centre stands at the same point turned by half a turn about the mask's.
    const QColor sub =
        shown(w.get(), c.turn == 0 ? QPoint(150, 250) : QPoint(w->width() - 150, 350));
    EXPECT_TRUE(near(sub, c.subview)) << sub.name().toStdString();
  }
}

TEST(HitTestHook, HandsAnEdgeTouchToTheViewItNames) {
  auto w = hc::test::shownWindow();
  auto* screen = filled(w.get(), Qt::white, QRect(0, 0, 375, 667));
  int edgePans = 0, scrollPans = 0;
  auto* edge = new ScreenEdgePanGestureRecognizer([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Began) ++edgePans;
  });
  edge->addToView(screen);
  auto* pager = new EdgeHandingView(screen);
  pager->target = screen;
  pager->setGeometry(0, 100, 375, 400);
  pager->show();
  auto* scroller = new ScrollView(pager);
  scroller->setGeometry(0, 0, 375, 400);
  scroller->setContentSize(QSizeF(375 * 3, 400));
  scroller->show();
  QObject::connect(scroller, &ScrollView::contentOffsetChanged, [&] { ++scrollPans; });

  EXPECT_EQ(hitTest(w.get(), QPointF(10, 200)), screen);
  EXPECT_EQ(hitTest(w.get(), QPointF(100, 200)), scroller->contentView());
  // From the left edge: the screen's edge swipe, not the scroll view.
  drv::drag(screen, QPoint(5, 300), QPoint(150, 300));
  EXPECT_EQ(edgePans, 1);
  EXPECT_EQ(scrollPans, 0);
  // Further in: the scroll view pans.
  drv::drag(screen, QPoint(200, 300), QPoint(60, 300));
  EXPECT_EQ(edgePans, 1);
  EXPECT_GT(scrollPans, 0);
}

// An alert's card hides the page below it: where the page has text, the card shows its
// own plain ground, also when the page draws anew under the open alert (a text that
// changes, a view at an alpha, a turned view).
TEST(AlertOverPage, TheCardHidesTheTextBelowIt) {
  struct Case {
    const char* name;
    double alpha;
    double turn;
  };
  const Case cases[] = {{"plain page", 1, 0}, {"page at an alpha", 0.9, 0}, {"turned page", 1, M_PI}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = hc::test::shownWindow();
    QWidget* page = filled(w.get(), Qt::white, QRect(0, 0, w->width(), w->height()));
    QList<Label*> lines;
    for (int y = 0; y < w->height(); y += 24) {
      auto* line = new Label(QString("WWWWWWWWWWWWWWWWWWWWWWWWWWWW %1").arg(y), page);
      line->setFont(systemFont(20, true));
      line->setTextColor(Qt::black);
      line->setGeometry(0, y, w->width(), 24);
      line->show();
      lines << line;
    }
    if (c.alpha < 1) setAlpha(page, c.alpha);
    if (c.turn != 0) setRotation(page, c.turn);
    drv::processEvents();
    auto* alert = new AlertView("Title", "A message", "OK", {});
    alert->show();
    drv::processEvents();
    for (Label* line : lines) line->setText(line->text() + "W");
    drv::processEvents();
    QWidget* card = alert->findChild<QWidget*>("alertCard");
    ASSERT_TRUE(card);
    // The card's plain ground above its title, away from its rounded corners: one colour
    // wherever the page's text lies below.
    const QRect plain = QRect(card->mapTo(w.get(), QPoint(14, 3)), QSize(card->width() - 28, 14));
    const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
    int lightest = 0, darkest = 255;
    for (int y = plain.top(); y <= plain.bottom(); ++y) {
      for (int x = plain.left(); x <= plain.right(); ++x) {
        const int v = qGray(shot.pixel(x, y));
        lightest = std::max(lightest, v);
        darkest = std::min(darkest, v);
      }
    }
    const int worst = lightest - darkest;
    EXPECT_LE(worst, 1) << "the page shows through the card";
    shot.save(drv::artifactsDir() + QString("/alert_over_text_%1.png").arg(c.name));
    alert->cancel();
  }
}
