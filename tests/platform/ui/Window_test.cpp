#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimeZone>
#include <QDateTime>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"

using namespace platform;

namespace {

// What the process writes to its standard error while `run` runs.
QByteArray standardErrorDuring(const std::function<void()>& run) {
  std::fflush(stderr);
  QTemporaryFile file;
  EXPECT_TRUE(file.open());
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(file.handle(), STDERR_FILENO);
  run();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  file.seek(0);
  return file.readAll();
}

}  // namespace

TEST(Window, ItsScreensGoWithTheContextWithoutAskingForServices) {
  // A context of the app's kind: the window comes first, an animation later; views that
  // stop their animations as they go (a picker) close with the window at the end.
  auto context = std::make_unique<core::AppContext>();
  auto& window = ui::Window::shared();
  auto* picker = new ui::PickerView();
  window.setRootWidget(picker);
  QWidget* spinner = new QWidget(picker);
  ui::Animator::animate(spinner, ui::ViewTarget{.alpha = 0.0}, {1000});
  const QByteArray said = standardErrorDuring([&] { context.reset(); });
  EXPECT_FALSE(said.contains("[error]")) << said.constData();
}

namespace {
// A service made before the context's record of animations that keeps a scroll view
// (which stops its animations as it goes): it goes after the record.
struct EarlyViews {
  std::unique_ptr<ui::ScrollView> view = std::make_unique<ui::ScrollView>();
};
}  // namespace

TEST(Window, ViewsThatOutliveTheRecordOfAnimationsGoQuietly) {
  for (const bool animated : {false, true}) {
    auto context = std::make_unique<core::AppContext>();
    auto& early = context->service<EarlyViews>();
    if (animated) {
      ui::Window::shared();  // makes the record after the early service
      early.view->setContentSize(QSizeF(100, 1000));
      early.view->setContentOffset(QPointF(0, 200), true);
    }
    const QByteArray said = standardErrorDuring([&] { context.reset(); });
    EXPECT_FALSE(said.contains("[error]")) << animated << said.constData();
  }
}

TEST(Window, LaunchWorkWaitsForTheFirstFrameThenRunsInOrder) {
  ui::Window w;
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  w.setRootWidget(new QLabel("first screen"));
  QStringList ran;
  int painted = 0;
  QObject::connect(&w, &ui::Window::firstFramePainted, [&] {
    ++painted;
    ran << "frame";
  });
  w.afterFirstFrame([&] { ran << "a"; });
  w.afterFirstFrame([&] { ran << "b"; });
  hc::test::processEvents();
  EXPECT_TRUE(ran.isEmpty()) << "nothing before the window shows";

  w.show();
  ASSERT_TRUE(hc::test::waitUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, QStringList({"frame", "a", "b"}));
  EXPECT_TRUE(w.hasPaintedFirstFrame());

  // Later work still waits for a turn of the loop; later frames send nothing.
  w.afterFirstFrame([&] { ran << "c"; });
  EXPECT_EQ(ran.size(), 3);
  w.update();
  ASSERT_TRUE(hc::test::waitUntil([&] { return ran.size() == 4; }));
  hc::test::processEvents();
  EXPECT_EQ(ran.last(), "c");
  EXPECT_EQ(painted, 1);
}

TEST(Window, TakesTheSizeOfTheDeviceProfileAndReplacesItsRoot) {
  for (const auto& p : core::DeviceInfo::profiles()) {
    core::DeviceInfo::shared().setProfile(p);
    ui::Window w;
    EXPECT_EQ(w.size(), p.size());
    QPointer<QLabel> first = new QLabel("one");
    w.setRootWidget(first);
    w.show();
    EXPECT_EQ(first->geometry(), w.rect());
    w.setRootWidget(new QLabel("two"));
    hc::test::processEvents();
    EXPECT_TRUE(first.isNull());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
  }
}

TEST(Window, ReportsTapsOnTheStatusBarAndLetsThemThrough) {
  auto w = hc::test::shownWindow();
  auto* root = new QWidget;
  w->setRootWidget(root);
  int underTaps = 0;
  auto* under = new ui::Button(root);  // a control below the strip still gets the tap
  under->setGeometry(0, 0, w->width(), 40);
  under->show();
  QObject::connect(under, &ui::Control::touchUpInside, [&] { ++underTaps; });
  int statusTaps = 0;
  QObject::connect(w.get(), &ui::Window::statusBarTapped, [&] { ++statusTaps; });

  ui::testing::tap(w.get(), QPoint(100, 10));
  EXPECT_EQ(statusTaps, 1);
  EXPECT_EQ(underTaps, 1);
  ui::testing::tap(w.get(), QPoint(100, 30));  // below the strip
  EXPECT_EQ(statusTaps, 1);
  ui::testing::drag(w.get(), QPoint(100, 10), QPoint(100, 200));  // left the strip
  EXPECT_EQ(statusTaps, 1);
}

// The strip's clock turns with the minute on its own, with nothing else on the screen
// changing: what the screen shows of the strip is what it would draw now, just after a
// minute turned and again a minute later (and it did change).
TEST(Window, TheStatusBarClockTurnsWithTheMinute) {
  hc::test::clock().setNowMs(QDateTime(QDate(2024, 6, 1), QTime(11, 1, 50), QTimeZone::utc())
                                 .toMSecsSinceEpoch());
  auto w = hc::test::shownWindow();
  auto* root = new QWidget;
  QPalette white = root->palette();
  white.setColor(QPalette::Window, Qt::white);
  root->setPalette(white);
  root->setAutoFillBackground(true);
  w->setRootWidget(root);
  const QRect strip(0, 0, w->width(), 20);
  const auto onScreen = [&] {
    hc::test::processEvents();
    return w->screen()->grabWindow(w->winId(), 0, 0, strip.width(), strip.height()).toImage();
  };
  const auto drawnNow = [&] { return w->grab(strip).toImage(); };
  const auto same = [](const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_TRUE(same(onScreen(), drawnNow()));
  for (const qint64 step : {10'000, 60'000}) {
    const QImage before = onScreen();
    hc::test::advance(step);
    const QImage after = onScreen();
    EXPECT_FALSE(same(after, before)) << "the clock did not turn";
    EXPECT_TRUE(same(after, drawnNow())) << "the screen shows another time than the clock's";
  }
}

// A press may reach the window's filter after its receiver is gone (the browser engine
// re-creates the native window under the click): the filter decides from the event and
// the window alone, so a tap on the strip counts even without a receiver to look at.
TEST(Window, StatusBarTapsAreToldFromTheEventAlone) {
  auto w = hc::test::shownWindow();
  int statusTaps = 0;
  QObject::connect(w.get(), &ui::Window::statusBarTapped, [&] { ++statusTaps; });
  auto send = [&](QEvent::Type type, QPoint at) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent e(type, QPointF(at), global, Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    return static_cast<QObject*>(w.get())->eventFilter(nullptr, &e);
  };
  EXPECT_FALSE(send(QEvent::MouseButtonPress, QPoint(100, 10)));
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, QPoint(100, 10)));
  EXPECT_EQ(statusTaps, 1);
  send(QEvent::MouseButtonPress, QPoint(100, 10));
  send(QEvent::MouseButtonRelease, QPoint(100, 300));  // left the strip
  EXPECT_EQ(statusTaps, 1);
}

// Escape leaves a pushed page by its own back key, or by a pop when it has none; a
// stack's root, and a window with an alert up, keep it.
TEST(Window, EscapeGoesBackFromThePageInFront) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* nav = new ui::NavigationController(new hc::test::RecordingVC("Root", &log));
  auto* tabs = new ui::TabBarController;
  tabs->setViewControllers({nav});
  w->setRootViewController(tabs);
  auto escape = [&] {
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ui::testing::advance(400);
  };
  escape();
  EXPECT_EQ(nav->viewControllers().size(), 1);

  auto* plain = new hc::test::RecordingVC("Plain", &log);
  nav->pushViewController(plain, false);
  escape();
  EXPECT_EQ(nav->viewControllers().size(), 1);

  auto* own = new hc::test::RecordingVC("Own", &log);
  auto* back = new ui::Button;
  int backs = 0;
  QObject::connect(back, &ui::Control::touchUpInside, [&] { ++backs; });
  own->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(back));
  nav->pushViewController(own, false);
  auto* alert = new ui::AlertView("Title", "Message", "OK", {});
  alert->show();
  escape();
  EXPECT_EQ(backs, 0);
  alert->dismissWithClickedButtonIndex(0, false);
  ui::testing::advance(400);
  escape();
  EXPECT_EQ(backs, 1);  // the page's own key decides
  EXPECT_EQ(nav->topViewController(), own);
}

// Where there is no page under the one in front (a page presented in a stack of its own,
// a stack's root), Escape runs the page's own way out when it has one, and nothing when
// it has none or an alert shows.
TEST(Window, EscapeWithoutAPageUnderneathTakesThePagesOwnWayOut) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new hc::test::RecordingVC("Root", &log);
  auto* nav = new ui::NavigationController(root);
  w->setRootViewController(nav);
  auto* modal = new hc::test::RecordingVC("Modal", &log);
  root->presentViewController(new ui::NavigationController(modal), false);
  ui::testing::advance(400);
  auto escape = [&] {
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ui::testing::advance(400);
  };
  escape();  // no way out of its own
  EXPECT_NE(nav->presentedViewController(), nullptr);

  int ways = 0;
  modal->escapeAction = [&] {
    ++ways;
    modal->dismissViewControllerAnimated(true);
  };
  auto* alert = new ui::AlertView("Title", "Message", "OK", {});
  alert->show();
  escape();
  EXPECT_EQ(ways, 0);
  alert->dismissWithClickedButtonIndex(0, false);
  ui::testing::advance(400);
  escape();
  EXPECT_EQ(ways, 1);
  EXPECT_EQ(nav->presentedViewController(), nullptr);

  // A stack's root with a way out of its own.
  root->escapeAction = [&] { ++ways; };
  escape();
  EXPECT_EQ(ways, 2);
}

// A sheet with a way out of its own (a share sheet) closes by Escape before the page
// under it goes back; the front-most of two closes first; an alert over it keeps the keys;
// once it is hidden, Escape goes back from the page again.
TEST(Window, EscapeClosesASheetBeforeThePageUnderItGoesBack) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* nav = new ui::NavigationController(new hc::test::RecordingVC("Root", &log));
  w->setRootViewController(nav);
  nav->pushViewController(new hc::test::RecordingVC("Pushed", &log), false);
  QStringList closed;
  const auto sheet = [&](const QString& name, QWidget* parent) {
    auto* s = new QWidget(parent);
    s->setGeometry(parent->rect());
    s->show();
    ui::setEscapeAction(s, [&closed, s, name] {
      closed << name;
      s->hide();
    });
    return s;
  };
  QWidget* under = sheet("under", w.get());
  sheet("inner", under);
  auto escape = [&] {
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ui::testing::advance(400);
  };
  auto* alert = new ui::AlertView("Title", "Message", "OK", {});
  alert->show();
  escape();
  EXPECT_TRUE(closed.isEmpty());
  alert->dismissWithClickedButtonIndex(0, false);
  escape();
  escape();
  EXPECT_EQ(closed, QStringList({"inner", "under"}));
  EXPECT_EQ(nav->viewControllers().size(), 2) << "the page under the sheets went back";
  escape();
  EXPECT_EQ(nav->viewControllers().size(), 1);
}

namespace {
// A widget that takes every key it gets, as the browser engine's view does.
class KeyTaker : public QWidget {
 public:
  using QWidget::QWidget;
  QList<int> keys;
  QList<int> releases;
  QList<Qt::FocusReason> focusReasons;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    focusReasons << e->reason();
    QWidget::focusInEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    keys << e->key();
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    releases << e->key();
    e->accept();
  }
};
}  // namespace

// A field of a page that a presented page covers keeps no keys: Escape takes the
// presented page's way out, and nothing typed reaches the covered field.
TEST(Window, ACoveredPagesFieldKeepsNoKeys) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new hc::test::RecordingVC("Root", &log);
  auto* nav = new ui::NavigationController(root);
  w->setRootViewController(nav);
  auto* field = new KeyTaker(root->view());
  field->setFocusPolicy(Qt::StrongFocus);
  field->setGeometry(10, 100, 200, 40);
  field->show();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A);
  EXPECT_EQ(field->keys, QList<int>{Qt::Key_A});

  auto* modal = new hc::test::RecordingVC("Modal", &log);
  int ways = 0;
  modal->escapeAction = [&] {
    ++ways;
    modal->dismissViewControllerAnimated(false);
  };
  root->presentViewController(new ui::NavigationController(modal), false);
  ui::testing::advance(400);
  QTest::keyClick(field, Qt::Key_B);
  QTest::keyClick(field, Qt::Key_Escape);
  ui::testing::advance(400);
  EXPECT_EQ(field->keys, QList<int>{Qt::Key_A});
  EXPECT_EQ(ways, 1);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// A sheet's way out runs wherever the keys are: a field of the page under it that keeps
// every key (the browser engine's view) does not get Escape while the sheet shows, nor
// while an alert over it keeps the key; once the sheet is gone the field has its keys.
TEST(Window, ASheetClosesByEscapeWhereverTheKeysAre) {
  auto w = hc::test::shownWindow();
  QStringList log;
  auto* root = new hc::test::RecordingVC("Root", &log);
  auto* nav = new ui::NavigationController(root);
  w->setRootViewController(nav);
  auto* page = new hc::test::RecordingVC("Pushed", &log);
  nav->pushViewController(page, false);
  auto* field = new KeyTaker(page->view());
  field->setFocusPolicy(Qt::StrongFocus);
  field->setGeometry(10, 100, 200, 40);
  field->show();
  field->setFocus();
  auto* sheet = new QWidget(w.get());
  sheet->setGeometry(w->rect());
  sheet->show();
  int closed = 0;
  ui::setEscapeAction(sheet, [&] {
    ++closed;
    sheet->hide();
  });
  auto* alert = new ui::AlertView("Title", "Message", "OK", {});
  alert->show();
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(closed, 0) << "an alert keeps the key";
  alert->dismissWithClickedButtonIndex(0, false);
  ui::testing::advance(400);
  field->setFocus();
  const qsizetype before = field->keys.size();
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(field->keys.size(), before) << "the sheet's Escape reached the field";
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(field->keys.size(), before + 1) << "with no sheet the field has its keys";
  EXPECT_EQ(nav->topViewController(), page);
}

// While an alert shows no key reaches the page under it, whether the key comes to the
// alert (it takes the keyboard) or to the page's field that keeps every key (the browser
// engine's view): Space and letters do nothing, Return answers the alert's default key
// once, as a tap would, and its release reaches nobody; then the page has the keys again.
// An alert with a field types there, and Return confirms it with the text.
TEST(Window, AnAlertKeepsEveryKeyFromThePageAndAnswersReturn) {
  auto w = hc::test::shownWindow();
  QApplication::setActiveWindow(w.get());
  QStringList log;
  auto* root = new hc::test::RecordingVC("Root", &log);
  w->setRootViewController(new ui::NavigationController(root));
  auto* page = new KeyTaker(root->view());
  page->setFocusPolicy(Qt::StrongFocus);
  page->setGeometry(10, 100, 200, 40);
  page->show();
  page->setFocus();

  QList<int> answered;
  auto* paid = new ui::AlertView("", "支付成功!", "OK", {});
  paid->onClickedButtonAtIndex = [&](int i) { answered << i; };
  paid->show();
  EXPECT_EQ(QApplication::focusWidget(), paid);
  for (QWidget* to : {static_cast<QWidget*>(paid), static_cast<QWidget*>(page)}) {
    QTest::keyClick(to, Qt::Key_Space);
    QTest::keyClick(to, Qt::Key_A);
  }
  EXPECT_TRUE(page->keys.isEmpty());
  EXPECT_TRUE(page->releases.isEmpty());
  EXPECT_TRUE(answered.isEmpty());
  // Return held down: its repeats, after the alert went, do not reach the page either.
  QTest::keyPress(page, Qt::Key_Return);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
  QApplication::sendEvent(page, &repeat);
  EXPECT_EQ(answered, QList<int>{0});
  ui::testing::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), page);
  // Given back as it was, not as the next field Tab reaches (a web page given the keys by
  // Tab focuses its first field and scrolls there).
  EXPECT_FALSE(page->focusReasons.contains(Qt::TabFocusReason));
  QTest::keyRelease(page, Qt::Key_Return);
  EXPECT_TRUE(page->keys.isEmpty());
  EXPECT_TRUE(page->releases.isEmpty()) << "the release of the alert's Return reached the page";
  QTest::keyClick(page, Qt::Key_B);
  EXPECT_EQ(page->keys, QList<int>{Qt::Key_B});

  // An alert with a field over a sheet that covers the window (the voice overlay, whose
  // desktop recogniser asks for the words): the field takes what is typed.
  auto* sheet = new QWidget(w.get());
  sheet->setGeometry(w->rect());
  sheet->show();
  ui::setEscapeAction(sheet, [sheet] { sheet->hide(); });
  QString confirmed;
  auto* rename = new ui::AlertView("Rename", "", "Cancel", {"OK"});
  rename->setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
  rename->onClickedButtonAtIndex = [&](int i) {
    if (i == 1) confirmed = rename->textFieldAtIndex(0)->text();
  };
  rename->show();
  QTest::keyClick(page, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), rename->textFieldAtIndex(0));
  QTest::keyClicks(QApplication::focusWidget(), "tv");
  QTest::keyClick(page, Qt::Key_Return);
  EXPECT_EQ(confirmed, "tv");
  delete sheet;
  EXPECT_EQ(page->keys, QList<int>{Qt::Key_B});
}

// Tab moves among the fields of the page in front in reading order, whatever order they
// were made in, and round; a page below keeps its fields; the window activated gives the
// keys to the first field; a shown alert takes the keys.
TEST(Window, TabMovesAmongTheFieldsOfThePageInFrontInReadingOrder) {
  auto w = hc::test::shownWindow();
  QApplication::setActiveWindow(w.get());
  QStringList log;
  auto* below = new hc::test::RecordingVC("Below", &log);
  auto* nav = new ui::NavigationController(below);
  auto* tabs = new ui::TabBarController;
  tabs->setViewControllers({nav});
  w->setRootViewController(tabs);
  auto* hidden = new ui::TextField(below->view());
  hidden->setObjectName("hidden");
  hidden->setGeometry(10, 10, 200, 30);
  auto* front = new hc::test::RecordingVC("Front", &log);
  nav->pushViewController(front, false);
  ui::testing::processEvents();
  for (const auto& [name, y] :
       {std::pair{"password", 200}, std::pair{"code", 260}, std::pair{"username", 140}}) {
    auto* f = new ui::TextField(front->view());
    f->setObjectName(name);
    f->setGeometry(20, y, 200, 30);
    f->show();
  }
  auto press = [&](Qt::KeyboardModifiers mods) {
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : w.get(), mods ? Qt::Key_Backtab : Qt::Key_Tab, mods);
    QWidget* now = QApplication::focusWidget();
    return now ? now->objectName() : QString();
  };
  for (const auto& [mods, expected] :
       {std::pair{Qt::KeyboardModifiers(), "username"},
        std::pair{Qt::KeyboardModifiers(), "password"}, std::pair{Qt::KeyboardModifiers(), "code"},
        std::pair{Qt::KeyboardModifiers(), "username"},
        std::pair{Qt::KeyboardModifiers(Qt::ShiftModifier), "code"}}) {
    EXPECT_EQ(press(mods), expected);
  }
  // Activated again with no field to give the keys back to: the first field takes them.
  QApplication::focusWidget()->clearFocus();
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(QApplication::focusWidget());
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "username");
  auto* alert = new ui::AlertView("Title", "Message", "OK", {});
  alert->setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
  alert->show();
  ui::testing::advance(400);
  press({});
  EXPECT_EQ(QApplication::focusWidget(), alert->textFieldAtIndex(0));
  alert->dismissWithClickedButtonIndex(0, false);
}
