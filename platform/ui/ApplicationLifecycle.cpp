/*
 * Turns Qt's application state and window minimising into one ordered series of lifecycle signals.
 * Qt's state signal, the event filter and simulate all lead to moveTo, which passes through
 * Inactive on the way between Active and Background. Once terminate has run, the state is frozen
 * and no more transitions are signalled.
 */
#include "platform/ui/ApplicationLifecycle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "platform/core/AppContext.h"

namespace platform::ui {

ApplicationLifecycle& ApplicationLifecycle::shared() {
  return core::AppContext::current().service<ApplicationLifecycle>();
}

ApplicationLifecycle::ApplicationLifecycle() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // The starting state is taken over without a signal; only later changes are announced.
    state_ = fromQt(app->applicationState());
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) {
              // While minimised, Qt's changes are ignored so they can't end Background early; the
              // restore reads Qt's state afresh.
              if (!minimised_) moveTo(fromQt(s));
            });
    connect(app, &QCoreApplication::aboutToQuit, this, &ApplicationLifecycle::terminate);
    // A filter on the application object sees the events of its widgets, so no window has to
    // register.
    app->installEventFilter(this);
  }
}

ApplicationLifecycle::~ApplicationLifecycle() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

ApplicationLifecycle::State ApplicationLifecycle::fromQt(Qt::ApplicationState s) {
  switch (s) {
    case Qt::ApplicationActive:
      return Active;
    case Qt::ApplicationInactive:
      return Inactive;
    default:
      return Background;
  }
}

void ApplicationLifecycle::simulate(Qt::ApplicationState s) { moveTo(fromQt(s)); }

void ApplicationLifecycle::terminate() {
  if (terminated_) return;
  terminated_ = true;
  emit willTerminate();
}

bool ApplicationLifecycle::eventFilter(QObject* watched, QEvent* event) {
  // A desktop app is "in the background" while its window is minimised.
  if (event->type() == QEvent::WindowStateChange) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->isWindow()) {
      const bool minimised = w->isMinimized();
      // Maximising or going full screen sends this event too; only a change in being minimised
      // counts.
      if (minimised != minimised_) {
        minimised_ = minimised;
        if (minimised) {
          moveTo(Background);
        } else {
          auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
          moveTo(app ? fromQt(app->applicationState()) : Active);
          // Qt may still report a background state at the restore, which leaves moveTo nothing to
          // do. Stepping to Inactive announces the foreground now, and Qt's own signal can bring
          // Active later.
          if (state_ == Background) moveTo(Inactive);
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// The state is set before each signal, so slots read the new one. Active to Background emits
// willResignActive, then didEnterBackground; the way back emits willEnterForeground, then
// didBecomeActive.
void ApplicationLifecycle::moveTo(State next) {
  if (next == state_ || terminated_) return;
  const State from = state_;
  if (next == Background) {
    if (from == Active) {
      state_ = Inactive;
      emit willResignActive();
    }
    state_ = Background;
    emit didEnterBackground();
    return;
  }
  if (from == Background) {
    state_ = Inactive;
    emit willEnterForeground();
  } else if (from == Active) {
    state_ = Inactive;
    emit willResignActive();
  }
  if (next == Active) {
    state_ = Active;
    emit didBecomeActive();
  }
}

}  // namespace platform::ui
