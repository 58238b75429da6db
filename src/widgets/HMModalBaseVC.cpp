/*
 * Adds the close button in the left navigation slot and routes both it and Escape to
 * onNavBackClicked.
 */
#include "HMModalBaseVC.h"

#include "platform/ui/Window.h"

using namespace platform::ui;

void HMModalBaseVC::viewDidLoad() {
  HMBaseVC::viewDidLoad();
  auto* btn = new Button;
  btn->resize(17, 17);
  btn->setObjectName(QStringLiteral("nav_left_close"));
  btn->setImage(Image::named(QStringLiteral("nav_left_close")), StateNormal);
  btn->setImage(Image::named(QStringLiteral("nav_left_close")), StateHighlighted);
  connect(btn, &Control::touchUpInside, this, [this] { onNavBackClicked(); });
  closeButton_ = btn;
  hmNavigation()->setNavBarButton_Position(btn, 0);
  // Escape closes the presented page as its close key does, wherever the keys are.
  setEscapeAction(view(), [this] { onNavBackClicked(); });
}

// Both ways of closing call this virtual method, so an override changes them together. Outside a
// navigation controller it does nothing.
void HMModalBaseVC::onNavBackClicked() {
  if (NavigationController* nav = navigationController()) {
    nav->dismissViewControllerAnimated(true, [] {});
  }
}
