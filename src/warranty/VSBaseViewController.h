#pragma once
// The base of every warranty screen: a white view, the back item ("YK_DHback") that
// ends editing and pops, a white bold title label, the progress overlay and the
// network-error view. Optional operations a screen may answer (vs::VpReloadNetData …)
// are in VSUIProtocols.h.

#include <QPointer>
#include <functional>

#include "VSUIProtocols.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class Label;
class ProgressHud;
}  // namespace platform::ui
class VSNetErrorView;

class VSBaseViewController : public platform::ui::ViewController {
  Q_OBJECT
 public:
  explicit VSBaseViewController(QObject* parent = nullptr);
  ~VSBaseViewController() override;

  // Navigation.
  void vs_back();
  void delayPop();
  virtual void vs_leftButtonActon();
  void back(QObject* sender);
  virtual void vs_rightButtonAction(QObject* sender);
  // A screen that an outside address opened sits alone at the root of its own stack,
  // with nothing to pop: leaving it brings the main screen back. Answers whether it did
  // (false: the stack holds two screens or more).
  bool vs_leaveHandOverRoot();

  // How far a screen's view lies under its navigation bar (a translucent bar on show
  // covers the view's top).
  static int vs_barInset(platform::ui::ViewController* screen);
  // Title.
  void vs_setTitleText(const QString& text);
  void vs_setTitleColor(const QColor& color);
  void vs_setTitleView(QWidget* view);

  // The progress overlay (on the screen's view, spinner mode).
  virtual void vs_showLoading();
  void vs_showCrystalLoading();
  void vs_showLoadingWithMessage(const QString& message);
  // The text without a spinner.
  void vs_holdLoadingWithMessage(const QString& message);
  // Hides the overlay, animated; the block runs once it has gone.
  virtual void vs_hideLoadingWithCompleteBlock(std::function<void()> block = {});

  // The network-error view, centred, 168 wide and VSNetErrorView::wy_height() high.
  void vs_showNetErrorView(bool show);

  // Hooks with empty bodies.
  virtual void vs_loadView(std::function<void()> block);
  // Called once before the screen goes.
  virtual void vp_deallocHandle() {}

  // The three fields, each made on first use.
  platform::ui::Label* labelTitle();
  platform::ui::ProgressHud* progressHUD();
  VSNetErrorView* netErrorView();

  bool event(QEvent* e) override;

 protected:
  void viewDidLoad() override;
  // Adds `child` to the screen's view, its four edges pinned to the view's.
  void vs_addFillingView(QWidget* child);
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void attachHud();
  void showHud();
  void placeNetErrorView();
  void runDeallocHandle();

  QPointer<platform::ui::Label> labelTitle_;
  QPointer<platform::ui::ProgressHud> progressHUD_;
  QPointer<VSNetErrorView> netErrorView_;
  QList<QPointer<QWidget>> filling_;
  bool deallocHandled_ = false;
};

// A screen whose right bar button is off while its plain loading overlay shows: the
// button is disabled by vs_showLoading and enabled again by vs_hideLoadingWithCompleteBlock.
class VSRightBtnEnableViewController : public VSBaseViewController {
  Q_OBJECT
 public:
  using VSBaseViewController::VSBaseViewController;
  void vs_showLoading() override;
  void vs_hideLoadingWithCompleteBlock(std::function<void()> block = {}) override;

 private:
  void setRightButtonEnabled(bool enabled);
};
