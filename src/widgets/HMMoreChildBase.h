#pragma once
// The base of pushed pages: patterned background, a white title label, the image back
// button (tag 101) and an edge swipe that runs the same back action; it hides the main
// tab bar while pages are pushed above a tab root.

#include <memory>

#include "HMPlugInBack.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class HMMoreChildBase : public platform::ui::ViewController {
  Q_OBJECT
 public:
  static constexpr int kBackButtonTag = 101;
  explicit HMMoreChildBase(QObject* parent = nullptr);
  ~HMMoreChildBase() override;

  void setNavTitle(const QString& title);
  // A white text key on the right of the bar, dimmed while pressed; the caller connects it.
  platform::ui::Button* addRightBarTextButton(const QString& objectName, const QString& title);
  // A text key in the bar's item colour (white on the red bar), not yet on the bar.
  static platform::ui::Button* makeBarTextButton(const QString& objectName, const QString& title);
  // The back button and the edge swipe run it; does nothing here.
  virtual void onBackBtnClicked() {}
  // Posts "NOTIFICATION_HIDE_MAIN_TAB_BAR" with the flag as its object.
  void hideMainTabBar(bool hide);
  void setReverseSwipe(bool reverse);
  bool reverseSwipe() const { return reverseSwipe_; }
  void setIsSwipeBack(bool on) { isSwipeBack_ = on; }
  bool isSwipeBack() const { return isSwipeBack_; }

  platform::ui::Label* labNavTitle() const { return labNavTitle_; }
  HMPlugInBack* plugInBack() const { return plugInBack_.get(); }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  friend struct HMMoreChildBaseTestApi;
  QPointer<platform::ui::Label> labNavTitle_;
  QPointer<platform::ui::Button> backButton_;
  std::unique_ptr<HMPlugInBack> plugInBack_;
  bool reverseSwipe_ = false;
  bool isSwipeBack_ = true;
};

// Pages pushed from a tab root: back returns to the root and shows the tab bar again.
class HMMoreSecondBase : public HMMoreChildBase {
  Q_OBJECT
 public:
  using HMMoreChildBase::HMMoreChildBase;
  void onBackBtnClicked() override;

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
};

// Deeper pages: back returns one level; the tab bar stays hidden.
class HMMoreThirdBase : public HMMoreChildBase {
  Q_OBJECT
 public:
  using HMMoreChildBase::HMMoreChildBase;
  void onBackBtnClicked() override;

 protected:
  void viewDidAppear(bool animated) override;
};
