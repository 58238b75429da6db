/*
 * Passes requests from screens to handlers installed from above, so the screens need not know who
 * serves them. Each request looks up its handler in one shared record and does nothing if it is
 * empty, except replaceRoot, which falls back to the window.
 */
#include "HMAppShell.h"

#include "platform/core/AppContext.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/Window.h"

namespace {
struct ShellHandlers {
  std::function<void()> initControllers;
  std::function<void(const QString&)> language;
  std::function<void(platform::ui::ViewController*)> replaceRoot;
};
// Kept as a service of the current AppContext, not in a global of this file.
ShellHandlers& handlers() { return platform::core::AppContext::current().service<ShellHandlers>(); }
}  // namespace

namespace HMAppShell {

void initControllers() {
  // The handler is copied before the call, so it stays alive even if it installs another in its
  // place.
  if (auto handler = handlers().initControllers) handler();
}

void setInitControllersHandler(std::function<void()> handler) {
  handlers().initControllers = std::move(handler);
}

void reDrawAllUIForLanguage(const QString& identifier) {
  if (auto handler = handlers().language) handler(identifier);
}

void setLanguageHandler(std::function<void(const QString&)> handler) {
  handlers().language = std::move(handler);
}

void replaceRoot(platform::ui::ViewController* root) {
  if (auto handler = handlers().replaceRoot) {
    handler(root);
  } else {
    platform::ui::Window::shared().setRootViewController(root);
  }
}

void setReplaceRootHandler(std::function<void(platform::ui::ViewController*)> handler) {
  handlers().replaceRoot = std::move(handler);
}

platform::ui::SlideMenuController* slideMenu() {
  // The cast yields null when the root is of another class or there is none.
  return qobject_cast<platform::ui::SlideMenuController*>(
      platform::ui::Window::shared().rootViewController());
}

}  // namespace HMAppShell
