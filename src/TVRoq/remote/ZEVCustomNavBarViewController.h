#pragma once
// A TV screen that draws its own 64-point navigation bar (title, back button, optional
// "设备" button) instead of the stack's bar. The stack's bar is hidden while the screen
// shows and shown again when it leaves; between two such screens it is hidden without
// animation, so it does not flicker.

#include <QPointer>
#include <functional>

#include "ZEVAlphaButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/ViewController.h"

class ZEVCustomNavBarViewController : public platform::ui::ViewController {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 64;

  explicit ZEVCustomNavBarViewController(QObject* parent = nullptr);

  // Into the title label; the platform's own title is left as it is.
  void setTitle(const QString& title) override;
  void setNavigationBarTintColor(const QColor& color);
  void setNavigationBarSeparateLineColor(const QColor& color);
  // Adds a "设备" button on the right; a button added before stays in the view.
  void showDefaultRightButton();
  // Runs the right callback; subclasses replace it.
  virtual void navRightButtonClicked(QObject* sender);
  // Pops the screen from its stack, or dismisses it when it has none; then the back
  // callback.
  virtual void backBtnClick(QObject* sender);
  void backButtonCallBack(std::function<void()> block) { backBolck_ = std::move(block); }
  void rightButtonCallBack(std::function<void()> block) { rightBolck_ = std::move(block); }

  ZEVAlphaButton* m_btnBack() const { return btnBack_; }
  void setM_btnBack(ZEVAlphaButton* b) { btnBack_ = b; }
  ZEVAlphaButton* m_btnRight() const { return btnRight_; }
  void setM_btnRight(ZEVAlphaButton* b) { btnRight_ = b; }
  platform::ui::NavigationBar* m_navBar() const { return navBar_; }
  void setM_navBar(platform::ui::NavigationBar* b) { navBar_ = b; }
  platform::ui::Label* m_lblTitle() const { return lblTitle_; }
  void setM_lblTitle(platform::ui::Label* l) { lblTitle_ = l; }
  // Whether the stack's bar comes back when the screen disappears; true after every
  // appearance.
  bool showNavBarWhenDisappear() const { return showNavBarWhenDisappear_; }
  void setShowNavBarWhenDisappear(bool show) { showNavBarWhenDisappear_ = show; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  friend struct ZEVCustomNavBarViewControllerTestApi;
  static bool isOwnBarScreen(const platform::ui::ViewController* vc);
  void layoutBar();

  bool toCustomVC_ = false;
  QPointer<platform::ui::NavigationBar> navBar_;
  QPointer<platform::ui::Label> lblTitle_;
  QPointer<ZEVAlphaButton> btnBack_;
  QPointer<ZEVAlphaButton> btnRight_;
  bool showNavBarWhenDisappear_ = false;
  QPointer<QWidget> vLine_;
  std::function<void()> rightBolck_;
  std::function<void()> backBolck_;
  QString titleText_;
};
