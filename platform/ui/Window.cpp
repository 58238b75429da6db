#include "platform/ui/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/EscapeAction.h"
#include "platform/core/Settings.h"
#include "platform/ui/AnimationDriver.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenProbe.h"
#include "platform/ui/ScreenState.h"

namespace platform::ui {

namespace {

// Whether `w` lies in a page that a presented page covers: under the root's chain of
// presentations, and not in the last one.
bool inCoveredPage(ViewController* root, const QWidget* w) {
  if (!root) return false;
  ViewController* top = root;
  for (int depth = 0; depth < 64 && top->presentedViewController(); ++depth) {
    top = top->presentedViewController();
  }
  const auto holds = [w](ViewController* vc) {
    return vc->isViewLoaded() && (vc->view() == w || vc->view()->isAncestorOf(w));
  };
  if (top == root || holds(top)) return false;
  for (ViewController* vc = root; vc && vc != top; vc = vc->presentedViewController()) {
    if (holds(vc)) return true;
  }
  return false;
}

QList<QPointer<Window>>& windows() { return ScreenState::shared().windows; }

// The status-bar strip: the time, in black or white by the style in force.
class StatusBar : public QWidget {
 public:
  explicit StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markOverlay(this);
    tickAtNextMinute();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(systemFont(12, true));
    p.setPen(Window::statusBarStyle() == StatusBarStyle::LightContent ? Qt::white : Qt::black);
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(core::clock().nowMs(), core::clock().timeZone());
    p.drawText(rect(), Qt::AlignCenter, now.toString(QStringLiteral("HH:mm")));
  }

 private:
  // The time shows hours and minutes, so the strip repaints when the minute turns in the
  // clock's time zone; the timer is set again at each turn, so a wall clock that was set
  // meanwhile is followed from the next minute on.
  void tickAtNextMinute() {
    const core::Clock& c = core::clock();
    const qint64 now = c.nowMs();
    const qint64 offsetMs =
        qint64(c.timeZone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(now, QTimeZone::utc()))) *
        1000;
    constexpr qint64 kMinuteMs = 60'000;
    const qint64 intoMinute = ((now + offsetMs) % kMinuteMs + kMinuteMs) % kMinuteMs;
    tick_.startOnce(kMinuteMs - intoMinute, [this] {
      update();
      tickAtNextMinute();
    });
  }

  core::Timer tick_;
};

// The way out of the front-most sheet on show in `window` with one: the last such sheet
// in painting order (children paint over their parents and later siblings over earlier
// ones).
std::function<void()> frontSheetEscape(QWidget* window) {
  std::function<void()> found;
  const std::function<void(QWidget*)> walk = [&](QWidget* w) {
    for (QObject* o : w->children()) {
      auto* child = qobject_cast<QWidget*>(o);
      if (!child || !child->isVisible()) continue;
      if (std::function<void()> a = core::escapeActionOf(child)) found = std::move(a);
      walk(child);
    }
  };
  walk(window);
  return found;
}

// The alert in front in `window` (the last shown), or none. It keeps the keys.
AlertView* frontAlertIn(const QWidget* window) {
  AlertView* front = nullptr;
  for (const auto& a : ScreenState::shared().alerts) {
    if (a && a->isShown() && a->window() == window) front = a;
  }
  return front;
}

bool alertShownIn(const QWidget* window) { return frontAlertIn(window) != nullptr; }

// Whether `w` is drawn above `under` (a later sibling, or inside one, is drawn over an
// earlier one and over everything inside it).
bool drawnAbove(const QWidget* w, const QWidget* under) {
  for (const QWidget* a = w; a; a = a->parentWidget()) {
    const QWidget* parent = a->parentWidget();
    if (!parent) break;
    const QWidget* b = under;
    while (b && b->parentWidget() != parent) b = b->parentWidget();
    if (!b || b == a) continue;
    const QObjectList& kids = parent->children();
    return kids.indexOf(const_cast<QWidget*>(a)) > kids.indexOf(const_cast<QWidget*>(b));
  }
  return false;
}

// The front-most sheet with a way out of its own that covers the whole of `window` (an
// action sheet, a picture viewer, a popover's dimmed screen): what lies under it is out of
// reach until it goes.
QWidget* frontCoveringSheet(QWidget* window) {
  QWidget* found = nullptr;
  const std::function<void(QWidget*)> walk = [&](QWidget* w) {
    for (QObject* o : w->children()) {
      auto* child = qobject_cast<QWidget*>(o);
      if (!child || !child->isVisible()) continue;
      if (core::escapeActionOf(child) &&
          QRect(child->mapTo(window, QPoint(0, 0)), child->size()).contains(window->rect())) {
        found = child;
      }
      walk(child);
    }
  };
  walk(window);
  return found;
}

}  // namespace

void markOverlay(QWidget* w) { w->setProperty("hc_overlay", true); }

void setEscapeAction(QWidget* sheet, std::function<void()> action) {
  core::setEscapeAction(sheet, std::move(action));
}

Window& Window::shared() {
  // Deleted when closed (WA_DeleteOnClose) or when the context's screens go.
  QPointer<Window>& w = ScreenState::shared().mainWindow;
  if (!w) w = new Window();
  return *w;
}

Window::Window(QWidget* parent) : QWidget(parent) {
  installClockAnimationDriver();
  // Widgets without a font of their own (text fields, pickers) use the app's typeface.
  if (QApplication::font().families() != fontFamilies()) QApplication::setFont(systemFont(17));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(core::Settings::shared().string(QStringLiteral("app.displayName"),
                                                 QStringLiteral("Home Companion")));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  statusBar_ = new StatusBar(this);
  statusBar_->setVisible(!ScreenState::shared().statusBarHidden);
  applyProfile();
  windows().append(this);
  // The strip lets touches through to what lies below; taps on it are seen here.
  qApp->installEventFilter(this);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
}

Window::~Window() {
  windows().removeAll(this);
  windows().removeAll(nullptr);
  if (rootVC_) delete rootVC_.data();
}

void Window::applyProfile() { setFixedSize(core::DeviceInfo::shared().profile().size()); }

Window* Window::keyWindow() {
  auto& w = windows();
  for (auto it = w.rbegin(); it != w.rend(); ++it) {
    if (*it && (*it)->isVisible()) return *it;
  }
  return &shared();
}

void Window::makeKeyWindow() {
  windows().removeAll(this);
  windows().append(this);
}

StatusBarStyle Window::statusBarStyle() { return ScreenState::shared().statusBarStyle; }

void Window::setStatusBarStyle(StatusBarStyle s, bool) {
  ScreenState::shared().statusBarStyle = s;
  for (auto& w : windows()) {
    if (w && w->statusBar_) w->statusBar_->update();
  }
}

bool Window::statusBarHidden() { return ScreenState::shared().statusBarHidden; }

void Window::setStatusBarHidden(bool hidden) {
  ScreenState::shared().statusBarHidden = hidden;
  for (auto& w : windows()) {
    if (w && w->statusBar_) w->statusBar_->setVisible(!hidden);
  }
}

QColor Window::navigationBarAppearanceTint() {
  return ScreenState::shared().navigationBarAppearanceTint;
}

void Window::setNavigationBarAppearanceTint(const QColor& tint) {
  ScreenState::shared().navigationBarAppearanceTint = tint;
}

void Window::raiseOverlays() {
  for (QObject* o : children()) {
    if (auto* w = qobject_cast<QWidget*>(o); w && w->property("hc_overlay").toBool()) w->raise();
  }
  statusBar_->raise();
}

void Window::setRootWidget(QWidget* root) {
  if (root_ == root) return;
  QWidget* old = root_;
  root_ = root;
  if (root) {
    root->setParent(this);
    root->setGeometry(rect());
    root->show();
  }
  raiseOverlays();
  delete old;
}

void Window::setRootViewController(ViewController* vc) {
  if (vc == rootVC_) return;
  ViewController* old = rootVC_;
  const bool shown = isVisible();
  if (old && shown) old->beginAppearanceTransition(false, false);
  rootVC_ = vc;
  if (vc) {
    vc->setParent(nullptr);
    QWidget* v = vc->view();
    root_ = v;
    v->setParent(this);
    v->setGeometry(rect());
    v->show();
    if (shown) vc->beginAppearanceTransition(true, false);
  } else {
    root_ = nullptr;
  }
  raiseOverlays();
  if (old) {
    if (shown) old->endAppearanceTransition();
    // Whatever the old root presented goes with it.
    old->deleteLater();
    if (old->isViewLoaded()) old->view()->hide();
  }
  if (vc && shown) vc->endAppearanceTransition();
}

void Window::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (root_) root_->setGeometry(rect());
  statusBar_->setGeometry(0, 0, width(), 20);
}

void Window::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  makeKeyWindow();
  statusBar_->setGeometry(0, 0, width(), 20);
  raiseOverlays();
  if (rootVC_ && rootVC_->appearance() == ViewController::Appearance::Disappeared) {
    rootVC_->beginAppearanceTransition(true, false);
    rootVC_->endAppearanceTransition();
  }
}

void Window::afterFirstFrame(std::function<void()> task) {
  if (!firstFramePainted_) {
    afterFirstFrame_.push_back(std::move(task));
    return;
  }
  postAfterFirstFrame(std::move(task));
}

void Window::postAfterFirstFrame(std::function<void()> task) {
  // Launch work is not started any more once the app quits (the context's close still
  // runs what is posted).
  QMetaObject::invokeMethod(
      this,
      [this, task = std::move(task)] {
        if (!quitting_) task();
      },
      Qt::QueuedConnection);
}

bool Window::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Paint && !firstFramePainted_) {
    // Any widget of this window painting (the window itself is skipped where opaque
    // children cover it) is the first frame.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this) {
      firstFramePainted_ = true;
      emit firstFramePainted();
      for (auto& task : std::exchange(afterFirstFrame_, {})) postAfterFirstFrame(std::move(task));
    }
    return false;
  }
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (alertKeeps(widget, key)) return true;
    if (e->type() == QEvent::KeyRelease || widget == this) return false;
    // Escape closes a sheet in front wherever the keys are: a field or a web page under
    // it (the browser engine's view keeps every key it is given) does not keep it open.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !alertShownIn(this)) {
      if (const std::function<void()> close = frontSheetEscape(this)) {
        close();  // it may delete the sheet
        return true;
      }
    }
    // Nothing under a sheet that covers the window takes a key while it shows (Escape,
    // above, closes it).
    // A widget drawn above the sheet (an alert's field over it) keeps its keys.
    if (QWidget* sheet = frontCoveringSheet(this); sheet && sheet != widget &&
                                                    !sheet->isAncestorOf(widget) &&
                                                    !drawnAbove(widget, sheet)) {
      return true;
    }
    // A field of a page that a presented page covers (a web page's input clicked before
    // the page was covered) keeps no keys: they go to the window, as if nothing had them
    // (Escape and Tab as the window does them).
    if (!inCoveredPage(rootVC_, widget)) return false;
    widget->clearFocus();
    QCoreApplication::sendEvent(this, e);
    return true;
  }
  const bool press = e->type() == QEvent::MouseButtonPress;
  if (!press && e->type() != QEvent::MouseButtonRelease) return false;
  // The receiver is not looked at: while a press is delivered the window under it may be
  // re-created (the browser engine's first page does so), and the object the event was
  // sent to may be gone by the time a later filter sees it. The press is this window's
  // when it lands on this window.
  QWindow* handle = windowHandle();
  const QPointF global = static_cast<QMouseEvent*>(e)->globalPosition();
  if (!handle || !isVisible() || QGuiApplication::topLevelAt(global.toPoint()) != handle) {
    return false;
  }
  const QPointF p = mapFromGlobal(global);
  const bool inStrip = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < statusBar_->height();
  // A press or release travels up the parents; each pass comes here, only one counts.
  if (press) {
    statusBarPressed_ = inStrip;
  } else if (statusBarPressed_) {
    statusBarPressed_ = false;
    if (inStrip) emit statusBarTapped();
  }
  return false;
}

bool Window::alertKeeps(QWidget* receiver, const QKeyEvent* key) {
  const bool press = key->type() == QEvent::KeyPress;
  // A key pressed while an alert showed stays the alert's until it is let go: the alert it
  // answered may be gone, and the page that has the keys again takes neither its repeats
  // nor its release (a web page's button clicks on the release of Space, and on each
  // Return).
  bool pressedOverAlert = keysTakenByAlerts_.contains(key->key());
  if (pressedOverAlert && !key->isAutoRepeat()) {
    // Let go (a fresh press came after a release that may have gone to another window).
    keysTakenByAlerts_.remove(key->key());
    if (press) pressedOverAlert = false;
  }
  AlertView* alert = frontAlertIn(this);
  if (!alert) return pressedOverAlert;
  if (press) keysTakenByAlerts_.insert(key->key());
  // The alert's own keys (its field, Return on it) are its own.
  if (alert == receiver || alert->isAncestorOf(receiver)) return false;
  if (!press) return true;
  // A key meant for what lies under the alert: the alert takes the keyboard; Return
  // answers it as its default key would; Tab moves among its fields; nothing else acts.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    return true;
  }
  QWidget* field = alert->textFieldAtIndex(0);
  (field ? field : static_cast<QWidget*>(alert))->setFocus(Qt::OtherFocusReason);
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
    alert->answerReturnKey();  // it may delete the alert
  }
  return true;
}

void Window::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && goBack()) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool Window::goBack() {
  // An alert on show keeps the keys.
  if (alertShownIn(this)) return false;
  // A sheet over the pages closes before any page goes back under it.
  if (const std::function<void()> close = frontSheetEscape(this)) {
    close();  // it may delete the sheet
    return true;
  }
  ViewController* front = frontViewController(rootVC_);
  // A page still sliding (a push, a pop, a presentation under way) takes no key that
  // would move the stack again.
  if (front && front->isViewLoaded() && isInputHeld(front->view())) return false;
  NavigationController* nav = front ? front->navigationController() : nullptr;
  if (!nav || nav->topViewController() != front || nav->viewControllers().size() < 2) {
    if (!front || !front->escapeAction) return false;
    const std::function<void()> leave = front->escapeAction;  // it may delete the page
    leave();
    return true;
  }
  // The page's own back key when it has one (it may do more than pop), else a pop.
  if (BarButtonItem* left = front->navigationItem()->leftBarButtonItem()) {
    auto* key = qobject_cast<Control*>(left->customView());
    if (!key || !key->isEnabled()) return false;
    emit key->touchUpInside();
    return true;
  }
  if (front->navigationItem()->hidesBackButton()) return false;
  nav->popViewControllerAnimated(true);
  return true;
}

QWidget* Window::nextField(bool next) const {
  // The window's own chain follows the order widgets were made and moved in, which
  // depends on which pages were made when: the first Tab would land anywhere.
  QWidget* scope = nullptr;
  for (const auto& a : ScreenState::shared().alerts) {
    if (a && a->isShown() && a->window() == this) scope = a;
  }
  if (!scope) {
    ViewController* front = frontViewController(rootVC_);
    if (front && front->isViewLoaded()) scope = front->view();
  }
  if (!scope) return nullptr;
  QList<QWidget*> fields;
  for (QWidget* w : scope->findChildren<QWidget*>()) {
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() &&
        w->isEnabled()) {
      fields << w;
    }
  }
  if (fields.isEmpty()) return nullptr;
  const auto at = [this](const QWidget* w) { return w->mapTo(this, QPoint(0, 0)); };
  std::stable_sort(fields.begin(), fields.end(), [&](const QWidget* a, const QWidget* b) {
    const QPoint pa = at(a), pb = at(b);
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  qsizetype i = -1;
  for (QWidget* f = QApplication::focusWidget(); f && i < 0 && f != scope; f = f->parentWidget()) {
    i = fields.indexOf(f);
  }
  const qsizetype n = fields.size();
  return fields[i < 0 ? (next ? 0 : n - 1) : (i + (next ? 1 : n - 1)) % n];
}

bool Window::focusNextPrevChild(bool next) {
  QWidget* to = nextField(next);
  if (!to) return QWidget::focusNextPrevChild(next);
  to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void Window::changeEvent(QEvent* e) {
  // A window that becomes active without a field on show to give the keys back to gives
  // them to the first field in front (Qt would pick by its own chain).
  // Keys held over an alert are let go where this window does not see it.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) keysTakenByAlerts_.clear();
  if (e->type() == QEvent::ActivationChange && isActiveWindow() &&
      !(focusWidget() && focusWidget()->isVisible())) {
    if (QWidget* first = nextField(true)) first->setFocus(Qt::ActiveWindowFocusReason);
  }
  QWidget::changeEvent(e);
}

}  // namespace platform::ui
