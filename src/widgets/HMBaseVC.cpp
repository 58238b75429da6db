/*
 * Creates the navigation-bar helper in the constructor and reapplies the light status bar and bar
 * tint at each appearance, replacing what the previous screen left there.
 */
#include "HMBaseVC.h"

#include "platform/ui/Window.h"

using namespace platform::ui;

HMBaseVC::HMBaseVC(QObject* parent) : ViewController(parent) {
  hmNavigation_ = HMNavigation::navigationWithController(this);
}

void HMBaseVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  Window::setStatusBarStyle(StatusBarStyle::LightContent);
  if (NavigationController* nav = navigationController()) {
    nav->navigationBar()->setBarTintColor(HMNavigation::navBarTintColor());
  }
}
