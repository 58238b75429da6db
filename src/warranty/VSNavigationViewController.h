#pragma once
// The warranty module's navigation controller: the edge-swipe pop only above the root,
// and every screen pushed onto a non-empty stack hides the bottom (tab) bar while it is
// on top, so the root keeps it.

#include "platform/ui/Navigation.h"

class VSNavigationViewController : public platform::ui::NavigationController {
  Q_OBJECT
 public:
  explicit VSNavigationViewController(platform::ui::ViewController* root = nullptr,
                                      QObject* parent = nullptr);
  ~VSNavigationViewController() override;

  void popGesture();
  void pushViewController(platform::ui::ViewController* vc, bool animated);
  bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer* gesture);

  // Whether a screen hides the bottom bar while it is on top.
  static bool hidesBottomBarWhenPushed(const platform::ui::ViewController* vc);
  static void setHidesBottomBarWhenPushed(platform::ui::ViewController* vc, bool hides);

 protected:
  void loadView() override;

 private:
  void applyBottomBar(platform::ui::ViewController* top);
};
