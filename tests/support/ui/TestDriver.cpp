/*
 * Turns widget-level requests into window-system input: a widget is looked up by name or text, its
 * point is mapped to its window, and QTest sends mouse or touch events there, while keys go to the
 * widget itself and wheel events are passed up by hand. Gestures that take time move the virtual
 * clock between events, so timers run while the button or finger is down. An action that was
 * delivered ends by running the posted events, so a test can check its effects at once.
 */
#include "ui/TestDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "platform/core/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenProbe.h"

namespace platform::ui::testing {

QString visibleText(const QWidget* w) { return platform::ui::visibleText(w); }

QList<QWidget*> findAll(const QString& key, QWidget* root) {
  QList<QWidget*> roots;
  if (root) {
    roots << root;
  } else {
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (t->isVisible()) roots << t;
    }
  }
  QList<QWidget*> out;
  for (QWidget* r : roots) {
    // findChildren leaves out the widget it is called on, so the root is put in first and can
    // match too.
    QList<QWidget*> all{r};
    all << r->findChildren<QWidget*>();
    for (QWidget* w : all) {
      if (!w->isVisible()) continue;
      if (w->objectName() == key || (!key.isEmpty() && visibleText(w) == key)) out << w;
    }
  }
  return out;
}

QWidget* find(const QString& key, QWidget* root) {
  // The front-most match wins: the last in paint order.
  const auto all = findAll(key, root);
  return all.isEmpty() ? nullptr : all.last();
}

namespace {

// Leaves win and at unset when it answers false, so callers return at once. A negative x or y
// means the centre: the default (-1, -1) in a 100 by 40 widget becomes (49, 19).
bool toWindow(QWidget* w, QPoint pos, QWindow** win, QPoint* at) {
  if (!w || !w->isVisible()) return false;
  QWidget* top = w->window();
  if (!top->windowHandle()) return false;
  if (pos.x() < 0 || pos.y() < 0) pos = w->rect().center();
  *win = top->windowHandle();
  // Where the point is drawn: turned views show their content elsewhere.
  *at = mapToDrawn(w, QPointF(pos), top).toPoint();
  return true;
}

QPointingDevice* touchDevice() {
  static QPointingDevice* d = QTest::createTouchDevice();
  return d;
}

}  // namespace

bool wheel(QWidget* w, QPoint pos, QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers,
           Qt::ScrollPhase phase) {
  if (!w || !w->isVisible()) return false;
  QWidget* top = w->window();
  const QPoint at = w->mapTo(top, pos);
  QWidget* under = top->childAt(at);
  // An event sent from here is not the window system's, so the application does not pass
  // it on by itself: each holder gets it in turn, as a real one would go.
  bool taken = false;
  // Starts at the window itself when no child lies under the point, and stops after the window;
  // the position is mapped afresh for each holder.
  for (QWidget* x = under ? under : top; x && !taken; x = x->isWindow() ? nullptr : x->parentWidget()) {
    QWheelEvent e(QPointF(x->mapFrom(top, at)), QPointF(top->mapToGlobal(at)), pixels, angle,
                  Qt::NoButton, modifiers, phase, false);
    QApplication::sendEvent(x, &e);
    taken = e.isAccepted();
  }
  processEvents();
  return taken;
}

void processEvents() {
  QCoreApplication::sendPostedEvents();
  // Deferred deletions are asked for by type, as a plain pass made outside a running event loop
  // leaves them queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void advance(qint64 ms) {
  if (auto* vc = dynamic_cast<core::VirtualClock*>(&core::clock())) {
    // In frame-sized steps so posted work interleaves as it would in real time.
    do {
      // 40 ms goes as 16, 16 and 8; 0 ms still makes one pass.
      const qint64 step = std::min<qint64>(ms, 16);
      vc->advance(step);
      ms -= step;
      QCoreApplication::sendPostedEvents();
    } while (ms > 0);
  }
  processEvents();
}

bool tap(QWidget* w, QPoint pos) {
  QWindow* win;
  QPoint at;
  if (!toWindow(w, pos, &win, &at)) return false;
  QTest::mousePress(win, Qt::LeftButton, {}, at);
  QTest::mouseRelease(win, Qt::LeftButton, {}, at);
  processEvents();
  return true;
}

bool tap(const QString& key, QWidget* root) { return tap(find(key, root)); }

bool longPress(QWidget* w, qint64 ms, QPoint pos) {
  QWindow* win;
  QPoint at;
  if (!toWindow(w, pos, &win, &at)) return false;
  QTest::mousePress(win, Qt::LeftButton, {}, at);
  advance(ms);
  QTest::mouseRelease(win, Qt::LeftButton, {}, at);
  processEvents();
  return true;
}

void type(QWidget* w, const QString& text) {
  if (!w) return;
  w->activateWindow();
  w->setFocus(Qt::OtherFocusReason);
  processEvents();
  // Latin-1 characters as key clicks; anything else as key events carrying the text
  // (one code point each), as a keyboard input method would deliver it.
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // The cut is at 0x80, so é (0xE9) already goes as a key event carrying text.
    if (c.unicode() < 0x80) {
      QTest::keyClick(w, c.toLatin1());
      continue;
    }
    QString one(c);
    // Joins both halves of a surrogate pair and skips the second, so an emoji arrives as one
    // event.
    if (c.isHighSurrogate() && i + 1 < text.size()) one += text.at(++i);
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, one, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, one, Qt::NoModifier);
  }
  processEvents();
}

void drag(QWidget* w, QPoint from, QPoint to, int steps, qint64 durationMs) {
  QWindow* win;
  QPoint a;
  if (!toWindow(w, from, &win, &a)) return;
  // The end point bypasses the centre rule, so it may be negative and lie outside the widget.
  const QPoint b = mapToDrawn(w, QPointF(to), w->window()).toPoint();
  QTest::mousePress(win, Qt::LeftButton, {}, a);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // Integer division: 160 ms in 8 steps gives 20 each, while 100 in 8 gives 12 each, 96 in all.
    advance(durationMs / steps);
    QTest::mouseMove(win, a + (b - a) * i / steps);
  }
  QTest::mouseRelease(win, Qt::LeftButton, {}, b);
  processEvents();
}

void swipe(QWidget* w, QPoint from, int dx, int dy, int distance) {
  drag(w, from, from + QPoint(dx, dy) * distance, 6, 90);
}

void twoFingerDrag(QWidget* w, QPoint from1, QPoint from2, QPoint delta, int steps) {
  QWindow* win;
  QPoint a;
  if (!toWindow(w, from1, &win, &a)) return;
  const QPoint b = mapToDrawn(w, QPointF(from2), w->window()).toPoint();
  // The sequence is sent when the temporary is destroyed at the end of the statement, so both
  // fingers travel in one event.
  QTest::touchEvent(win, touchDevice()).press(0, a, win).press(1, b, win);
  for (int i = 1; i <= steps; ++i) {
    advance(20);
    const QPoint d = delta * i / steps;
    QTest::touchEvent(win, touchDevice()).move(0, a + d, win).move(1, b + d, win);
  }
  QTest::touchEvent(win, touchDevice()).release(0, a + delta, win).release(1, b + delta, win);
  processEvents();
}

QString artifactsDir() {
  QString dir = qEnvironmentVariable("HC_ARTIFACTS_DIR");
  if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
  QDir().mkpath(dir);
  return dir;
}

QString screenshot(const QString& name, QWidget* w) {
  if (!w) {
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* t : tops) {
      // There is no break, so the last visible window in the list is taken.
      if (t->isVisible()) w = t;
    }
  }
  if (!w) return {};
  processEvents();
  const QString path = artifactsDir() + '/' + name + QStringLiteral(".png");
  w->grab().save(path);
  return path;
}

}  // namespace platform::ui::testing
