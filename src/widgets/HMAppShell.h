#pragma once
// What screens below the shell ask of the app delegate, which sits above them: rebuilding
// the root controllers after a login, a logout or an account clash, and the slide-out
// container of the main screen. The app delegate installs the handler at start-up.
// Main thread.

#include <QString>
#include <functional>

namespace platform::ui {
class SlideMenuController;
class ViewController;
}  // namespace platform::ui

namespace HMAppShell {

// Runs the app delegate's initControllers (nothing before one is installed).
void initControllers();
void setInitControllersHandler(std::function<void()> handler);

// Runs the app delegate's reDrawAllUIForLanguage: stores the language, announces it and
// rebuilds the root (nothing before a handler is installed).
void reDrawAllUIForLanguage(const QString& identifier);
void setLanguageHandler(std::function<void(const QString& identifier)> handler);

// Puts `root` at the window's root in place of the whole interface (an address another
// app opened this one with); the app delegate keeps its main screen for the way back.
// Without a handler the window takes it directly.
void replaceRoot(platform::ui::ViewController* root);
void setReplaceRootHandler(std::function<void(platform::ui::ViewController* root)> handler);

// The slide-out container in the window (its root), or none while another root shows.
platform::ui::SlideMenuController* slideMenu();

}  // namespace HMAppShell
