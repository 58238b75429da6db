#pragma once
// What screens below the shell ask of the app delegate, which sits above them: rebuilding
// the root controllers after a login, a logout or an account clash, and the slide-out
// container of the main screen. The app delegate installs the handler at start-up.
// Main thread.

#include <functional>

namespace platform::ui {
class SlideMenuController;
}

namespace HMAppShell {

// Runs the app delegate's initControllers (nothing before one is installed).
void initControllers();
void setInitControllersHandler(std::function<void()> handler);

// The slide-out container in the window (its root), or none while another root shows.
platform::ui::SlideMenuController* slideMenu();

}  // namespace HMAppShell
