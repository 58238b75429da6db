#pragma once
// The UI test driver: finds widgets by object name or visible text, and taps, types,
// drags and swipes through the window system (as real input would arrive), advances the
// platform clock when it is virtual, and saves screenshots.

#include <QPoint>
#include <QString>
#include <QWidget>

namespace platform::ui::testing {

// Visible widgets under `root` (every top-level window when null) whose object name
// or visible text (label, button title, field text) equals `nameOrText`.
QWidget* find(const QString& nameOrText, QWidget* root = nullptr);
QList<QWidget*> findAll(const QString& nameOrText, QWidget* root = nullptr);
template <typename T>
T* find(const QString& nameOrText, QWidget* root = nullptr) {
  for (QWidget* w : findAll(nameOrText, root)) {
    if (auto* t = qobject_cast<T*>(w)) return t;
  }
  return nullptr;
}
// The text a widget shows (empty when none).
QString visibleText(const QWidget* w);

// Taps the centre of `w` (or `pos` in it). Answers false when `w` is not on screen.
bool tap(QWidget* w, QPoint pos = QPoint(-1, -1));
bool tap(const QString& nameOrText, QWidget* root = nullptr);
// Presses, holds for `ms` of clock time, releases.
bool longPress(QWidget* w, qint64 ms = 600, QPoint pos = QPoint(-1, -1));
// Focuses `w` and types `text` key by key.
void type(QWidget* w, const QString& text);
// Presses at `from`, moves in `steps` to `to` spending `durationMs` of clock time,
// releases. Points are in `w`.
void drag(QWidget* w, QPoint from, QPoint to, int steps = 8, qint64 durationMs = 160);
// A quick drag of `distance` points from `from` (in `w`) in the direction given by
// dx, dy in {-1, 0, 1}.
void swipe(QWidget* w, QPoint from, int dx, int dy, int distance = 120);
// A two-finger drag.
void twoFingerDrag(QWidget* w, QPoint from1, QPoint from2, QPoint delta, int steps = 6);

// One wheel or trackpad event at `pos` in `w` (pixels from a trackpad, angle in eighths of
// a degree from a wheel), delivered as the application delivers real ones: to the widget
// at the point, then to each widget holding it until one takes it. Answers whether one did.
bool wheel(QWidget* w, QPoint pos, QPoint pixels, QPoint angle,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::ScrollPhase phase = Qt::NoScrollPhase);

// Advances the virtual clock (no-op with the real clock) and runs posted events,
// deleting what was scheduled for deletion.
void advance(qint64 ms);
void processEvents();

// Grabs `w` (its window when null) into <artifacts>/<name>.png and answers the path.
// Artifacts go to $HC_ARTIFACTS_DIR, else "artifacts" beside the test executable.
QString screenshot(const QString& name, QWidget* w = nullptr);
QString artifactsDir();

}  // namespace platform::ui::testing
