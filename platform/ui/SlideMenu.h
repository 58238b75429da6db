#pragma once
// The slide-out container: a main controller over a left menu. Opening slides the main
// view right by the menu's visible width; a swipe on the main view opens and closes it
// (switchable; a drag that a control in the page follows is the control's), and a tap on
// the uncovered main view closes it.

#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class SlideMenuController : public ViewController {
  Q_OBJECT
 public:
  static constexpr qint64 kSlideDurationMs = 250;
  SlideMenuController(ViewController* main, ViewController* left, QObject* parent = nullptr);

  ViewController* mainViewController() const { return main_; }
  ViewController* leftViewController() const { return left_; }
  void setMainViewController(ViewController* vc);

  bool isOpen() const { return open_; }
  void openLeftMenu(bool animated = true, std::function<void()> completion = {});
  void closeLeftMenu(bool animated = true, std::function<void()> completion = {});
  // Width of the main view's slide, in points (default: 80 % of the screen width).
  int leftVisibleWidth() const;
  void setLeftVisibleWidth(int w) { width_ = w; }
  bool isPanEnabled() const { return panEnabled_; }
  void setPanEnabled(bool on);

 protected:
  void loadView() override;
  QList<ViewController*> appearingChildren() const override;

 private:
  void layout();
  void slide(bool open, bool animated, std::function<void()> completion);
  QPointer<ViewController> main_, left_;
  bool open_ = false;
  bool panEnabled_ = true;
  int width_ = -1;
  double progress_ = 0;
  SwipeGestureRecognizer* swipe_ = nullptr;
  TapGestureRecognizer* tap_ = nullptr;
};

}  // namespace platform::ui
