#include "platform/ui/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/ui/AnimationDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenState.h"

namespace platform::ui {

namespace {

QList<QPointer<Window>>& windows() { return ScreenState::shared().windows; }

// The status-bar strip: the time, in black or white by the style in force.
class StatusBar : public QWidget {
 public:
  explicit StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markOverlay(this);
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
};

}  // namespace

void markOverlay(QWidget* w) { w->setProperty("hc_overlay", true); }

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

bool Window::eventFilter(QObject* watched, QEvent* e) {
  const bool press = e->type() == QEvent::MouseButtonPress;
  if (!press && e->type() != QEvent::MouseButtonRelease) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this) return false;
  const QPointF p = mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition());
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

}  // namespace platform::ui
