#pragma once
// The navigation-bar helper of a page: brand-red bar, a white centred title label as
// the page's title view, and custom bar items on the left or right.

#include <QPointer>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"

class HMNavigation {
 public:
  // The brand red of every bar.
  static QColor navBarTintColor();

  static std::unique_ptr<HMNavigation> navigationWithController(platform::ui::ViewController* vc);
  // initWithViewController: keeps the page weakly, then initNavViews.
  explicit HMNavigation(platform::ui::ViewController* vc);

  void initNavViews();
  void setNavBarTitle(const QString& title);
  // Position 0 left, 1 right; anything else places nothing.
  void setNavBarButton_Position(QWidget* view, int position);
  void setNavBarHidden(bool hidden);

  platform::ui::ViewController* viewController() const { return viewController_; }
  platform::ui::NavigationBar* navBar() const { return navBar_; }
  platform::ui::Label* titleView() const { return titleView_; }

 private:
  QPointer<platform::ui::ViewController> viewController_;
  QPointer<platform::ui::NavigationBar> navBar_;
  // Kept by the page's navigation item, which shows it.
  QPointer<platform::ui::Label> titleView_;
};
