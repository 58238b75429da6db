#include "platform/ui/Window.h"

#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"

namespace platform::ui {

Window& Window::shared() {
  static QPointer<Window> w;
  if (!w) w = new Window();  // deleted by the application at quit (WA_DeleteOnClose)
  return *w;
}

Window::Window(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(core::Settings::shared().string(QStringLiteral("app.displayName"),
                                                 QStringLiteral("Home Companion")));
  applyProfile();
}

void Window::applyProfile() {
  setFixedSize(core::DeviceInfo::shared().profile().size());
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
  delete old;
}

void Window::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (root_) root_->setGeometry(rect());
}

}  // namespace platform::ui
