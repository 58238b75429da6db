/*
 * Colours the bar of a page's navigation controller and gives the page a title label and custom
 * bar items. Set-up runs from the constructor, and the bar is found there if the page already sits
 * in a navigation controller. The label and the items go through the page's navigation item, so
 * they need no bar.
 */
#include "HMNavigation.h"

using namespace platform::ui;

QColor HMNavigation::navBarTintColor() { return rgb(182, 18, 26); }

std::unique_ptr<HMNavigation> HMNavigation::navigationWithController(ViewController* vc) {
  return std::make_unique<HMNavigation>(vc);
}

HMNavigation::HMNavigation(ViewController* vc) : viewController_(vc) { initNavViews(); }

void HMNavigation::initNavViews() {
  if (!viewController_) return;
  if (NavigationController* nav = viewController_->navigationController()) {
    navBar_ = nav->navigationBar();
  }
  if (navBar_) {
    navBar_->setBarTintColor(navBarTintColor());
    navBar_->setTintColor(Qt::transparent);
    navBar_->setTranslucent(true);
  }
  auto* label = new Label;
  label->resize(200, 44);
  setBackgroundColor(label, Qt::transparent);
  label->setText(QString());
  label->setFont(font(QStringLiteral("Helvetica"), 20));
  label->setTextColor(Qt::white);
  label->setTextAlignment(Qt::AlignCenter);
  titleView_ = label;
  viewController_->navigationItem()->setTitleView(label);
}

void HMNavigation::setNavBarTitle(const QString& title) {
  if (titleView_) titleView_->setText(title);
}

void HMNavigation::setNavBarButton_Position(QWidget* view, int position) {
  // Tested before the item is made, so a refused position allocates nothing.
  if (!viewController_ || (position != 0 && position != 1)) return;
  auto* item = new BarButtonItem(view);
  if (position == 0) {
    viewController_->navigationItem()->setLeftBarButtonItem(item, true);
  } else {
    viewController_->navigationItem()->setRightBarButtonItem(item, true);
  }
}

void HMNavigation::setNavBarHidden(bool hidden) {
  if (!viewController_) return;
  // Looked up on each call instead of using navBar_, so a page pushed after construction can hide
  // its bar too.
  if (NavigationController* nav = viewController_->navigationController()) {
    nav->setNavigationBarHidden(hidden, true);
  }
}
