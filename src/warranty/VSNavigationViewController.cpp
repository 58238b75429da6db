/*
 * Ties the tab bar and the edge-swipe pop to the navigation stack. A push marks the new screen
 * with a dynamic property, and applyBottomBar reads the mark of the top screen, once straight
 * after the push and again whenever the base class reports a shown screen.
 */
#include "VSNavigationViewController.h"

#include "platform/ui/TabBar.h"

using namespace platform::ui;

namespace {
const char* const kHidesBottomBar = "hidesBottomBarWhenPushed";
}

VSNavigationViewController::VSNavigationViewController(ViewController* root, QObject* parent)
    : NavigationController(root, parent) {
  didShowViewController = [this](ViewController* top) { applyBottomBar(top); };
}

VSNavigationViewController::~VSNavigationViewController() {
  // Both callbacks capture this, so they are cleared before the base part is destroyed and could
  // still call them.
  didShowViewController = nullptr;
  if (auto* g = interactivePopGestureRecognizer()) g->shouldBegin = nullptr;
}

void VSNavigationViewController::loadView() {
  NavigationController::loadView();
  popGesture();
}

void VSNavigationViewController::popGesture() {
  ScreenEdgePanGestureRecognizer* g = interactivePopGestureRecognizer();
  if (!g) return;
  g->setEnabled(true);
  g->shouldBegin = [this, g] { return gestureRecognizerShouldBegin(g); };
}

bool VSNavigationViewController::gestureRecognizerShouldBegin(GestureRecognizer* gesture) {
  if (gesture == interactivePopGestureRecognizer()) return viewControllers().size() > 1;
  return true;
}

void VSNavigationViewController::pushViewController(ViewController* vc, bool animated) {
  if (!vc) return;
  // This must run before the base push, while the stack does not yet hold vc: the first screen
  // sees an empty stack and keeps the bar, the second sees one screen and hides it.
  if (!viewControllers().isEmpty()) setHidesBottomBarWhenPushed(vc, true);
  NavigationController::pushViewController(vc, animated);
  applyBottomBar(vc);
}

bool VSNavigationViewController::hidesBottomBarWhenPushed(const ViewController* vc) {
  return vc && vc->property(kHidesBottomBar).toBool();
}

void VSNavigationViewController::setHidesBottomBarWhenPushed(ViewController* vc, bool hides) {
  if (vc) vc->setProperty(kHidesBottomBar, hides);
}

void VSNavigationViewController::applyBottomBar(ViewController* top) {
  if (TabBarController* tabs = tabBarController()) {
    tabs->setTabBarHidden(hidesBottomBarWhenPushed(top));
  }
}
