#pragma once
// The login guide, the root while nobody is logged in: a paged carousel of six guide
// pictures with the login and register buttons under its page dots. One guide at a time:
// a rebuild of the root discards the stack that held the guide, and the guide made for
// the new stack opens on the page the old one was on. When the app asks for the login view (after a logout or an account
// clash), its next appearance pushes the password login at once, without animation.

#include <QPointer>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class HMLoginGuideVC : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  // The guide alive now (made when there is none).
  static HMLoginGuideVC* sharedLoginGuideVC();
  // The guide for a new root's stack: the one alive when no stack holds it, else a new
  // one (the old stack goes with the old root).
  static HMLoginGuideVC* loginGuideForNewRoot();
  explicit HMLoginGuideVC(QObject* parent = nullptr);

  void pushLoginVCWithAnimated(bool animated);
  void btnLoginDidClicked();
  void btnRegisterDidClicked();
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void initNavigationBarStyle();

  unsigned numOfPages() const { return numOfPages_; }
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  platform::ui::PageControl* pageControl() const { return pageControl_; }
  platform::ui::Button* btnLogin() const { return btnLogin_; }
  platform::ui::Button* btnRegister() const { return btnRegister_; }
  // The picture name of page i (0-based) on this screen: "login_0<i+1>@2x.png" below
  // 568 points, "@3x.png" from 568.
  static QString pictureName(unsigned index, int screenHeight);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  QPointer<platform::ui::ScrollView> scrollView_;
  QPointer<platform::ui::PageControl> pageControl_;
  QPointer<platform::ui::Button> btnLogin_, btnRegister_;
  unsigned numOfPages_ = 6;
};
