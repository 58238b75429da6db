#pragma once
// The application's state as a phone app sees it (active, inactive, background) and its
// moves between them, from the window system: Qt's application state, and the app's
// window minimised (background) or restored. Ending the event loop is termination.
// `simulate` plays a state change as the window system would report it (tests, local
// runs). A service of the application context; main thread.

#include <QObject>

namespace platform::ui {

class ApplicationLifecycle : public QObject {
  Q_OBJECT
 public:
  enum State { Active = 0, Inactive = 1, Background = 2 };

  static ApplicationLifecycle& shared();
  ApplicationLifecycle();
  ~ApplicationLifecycle() override;

  State state() const { return state_; }
  // Moves to the state Qt's `s` stands for, announcing each step on the way.
  void simulate(Qt::ApplicationState s);
  // Announces termination once (also done when the event loop is about to end).
  void terminate();

  // Qt's state in this app's terms: active; inactive; hidden or suspended is background.
  static State fromQt(Qt::ApplicationState s);

 signals:
  void willResignActive();
  void didEnterBackground();
  void willEnterForeground();
  void didBecomeActive();
  void willTerminate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveTo(State next);
  State state_ = Active;
  bool minimised_ = false;
  bool terminated_ = false;
};

}  // namespace platform::ui
