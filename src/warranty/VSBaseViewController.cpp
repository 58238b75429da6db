/*
 * Gives a warranty screen its way back, a title label, a progress overlay and a network-error
 * view. viewDidLoad puts an event filter on the view, and from then on a resize of the view runs
 * through eventFilter, which lays out the error view, the filling children and the overlay again.
 * Label, overlay and error view are created on first use and held in QPointers, so one that was
 * destroyed reads as null and is made anew. The loading forms share one overlay, so a setting made
 * by one stays until another changes it.
 */
#include "VSBaseViewController.h"

#include <QApplication>

#include "HMAppShell.h"
#include "VSCategories.h"
#include "VSNetErrorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;

VSBaseViewController::VSBaseViewController(QObject* parent) : ViewController(parent) {}

VSBaseViewController::~VSBaseViewController() {
  runDeallocHandle();
  // Both widgets are created without a parent. While they have one, Qt deletes them with it; the
  // screen deletes only what is still parentless.
  if (labelTitle_ && !labelTitle_->parent()) delete labelTitle_;
  if (netErrorView_ && !netErrorView_->parent()) delete netErrorView_;
}

bool VSBaseViewController::event(QEvent* e) {
  // The screen is still whole here, so a subclass's clean-up runs.
  if (e->type() == QEvent::DeferredDelete) runDeallocHandle();
  return ViewController::event(e);
}

void VSBaseViewController::runDeallocHandle() {
  // A deferred deletion comes here twice, from event() and then from the destructor. The flag is
  // set before the hook is called, so the hook runs once even if it leads back here.
  if (deallocHandled_) return;
  deallocHandled_ = true;
  vp_deallocHandle();
}

void VSBaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setBackgroundColor(view(), Qt::white);
  if (NavigationController* nav = navigationController()) {
    nav->navigationBar()->setTintColor(Qt::white);
  }
  // The back item's callback may outlive the screen, so it holds a weak pointer and checks it.
  QPointer<VSBaseViewController> weak(this);
  UIViewController::useLeftBarItem_back(this, true, [weak] {
    if (weak) weak->vs_leftButtonActon();
  });
  view()->installEventFilter(this);
}

void VSBaseViewController::vs_leftButtonActon() { vs_back(); }

// No navigation controller counts as being alone, like a stack of one. With two screens this
// returns false and changes nothing, so the caller still has to pop.
bool VSBaseViewController::vs_leaveHandOverRoot() {
  NavigationController* nav = navigationController();
  if (nav && nav->viewControllers().size() >= 2) return false;
  HMAppShell::initControllers();
  return true;
}

int VSBaseViewController::vs_barInset(ViewController* screen) {
  NavigationController* nav = screen ? screen->navigationController() : nullptr;
  if (!nav || nav->isNavigationBarHidden() || !nav->navigationBar()->isTranslucent()) return 0;
  return NavigationBar::kHeight;
}

// Clears the focus before the pop, but only when the focused widget lies inside this screen.
// isViewLoaded() is tested first, so view() is asked only for a view that exists.
void VSBaseViewController::vs_back() {
  QWidget* focused = QApplication::focusWidget();
  if (focused && isViewLoaded() && view()->isAncestorOf(focused)) focused->clearFocus();
  delayPop();
}

void VSBaseViewController::delayPop() {
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void VSBaseViewController::back(QObject*) {
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void VSBaseViewController::vs_rightButtonAction(QObject*) {}
void VSBaseViewController::vs_loadView(std::function<void()>) {}

Label* VSBaseViewController::labelTitle() {
  if (!labelTitle_) {
    labelTitle_ = new Label;
    labelTitle_->setObjectName(QStringLiteral("vsTitleLabel"));
    labelTitle_->setGeometry(0, 0, 100, 44);
    labelTitle_->setTextColor(Qt::white);
    labelTitle_->setTextAlignment(Qt::AlignCenter);
    labelTitle_->setFont(systemFont(20, true));
  }
  return labelTitle_;
}

// Resets the colour to white on each call, so vs_setTitleColor has to come after this one to have
// an effect.
void VSBaseViewController::vs_setTitleText(const QString& text) {
  Label* label = labelTitle();
  label->setText(text);
  label->setTextColor(Qt::white);
  navigationItem()->setTitleView(label);
}

void VSBaseViewController::vs_setTitleColor(const QColor& color) {
  labelTitle()->setTextColor(color);
}

void VSBaseViewController::vs_setTitleView(QWidget* v) { navigationItem()->setTitleView(v); }

// The overlay is a child of the view, which therefore deletes it while it is attached. It starts
// hidden and stays attached after hiding until a message form sets removeFromSuperViewOnHide.
ProgressHud* VSBaseViewController::progressHUD() {
  if (!progressHUD_) {
    progressHUD_ = new ProgressHud(view());
    progressHUD_->setObjectName(QStringLiteral("vsProgressHud"));
    progressHUD_->setMode(ProgressHud::Mode::Indeterminate);
    progressHUD_->removeFromSuperViewOnHide = false;
    progressHUD_->hide();
  }
  return progressHUD_;
}

// The message forms let the overlay leave the view when hidden; every show puts it back,
// so a later plain show is seen.
void VSBaseViewController::attachHud() {
  ProgressHud* hud = progressHUD();
  if (hud->parentWidget() != view()) hud->setParent(view());
}

void VSBaseViewController::vs_showLoading() { showHud(); }

void VSBaseViewController::showHud() {
  // Attaching comes first because setParent hides a widget; the show must follow it.
  attachHud();
  progressHUD()->showAnimated(true);
}

// Like the message forms, this calls showHud() and not the virtual vs_showLoading(), so an
// override such as the one that disables the right button does not run.
void VSBaseViewController::vs_showCrystalLoading() {
  progressHUD()->color = Qt::transparent;
  showHud();
}

void VSBaseViewController::vs_showLoadingWithMessage(const QString& message) {
  ProgressHud* hud = progressHUD();
  hud->setLabelText(message);
  hud->removeFromSuperViewOnHide = true;
  showHud();
}

void VSBaseViewController::vs_holdLoadingWithMessage(const QString& message) {
  ProgressHud* hud = progressHUD();
  hud->setMode(ProgressHud::Mode::CustomView);
  hud->setCustomView(nullptr);
  hud->setLabelText(message);
  hud->removeFromSuperViewOnHide = true;
  showHud();
}

void VSBaseViewController::vs_hideLoadingWithCompleteBlock(std::function<void()> block) {
  ProgressHud* hud = progressHUD();
  // The block must be in place before the hide starts. It replaces the one from an earlier call,
  // and a call without a block clears it.
  hud->completionBlock = std::move(block);
  hud->hideAnimated(true);
}

VSNetErrorView* VSBaseViewController::netErrorView() {
  if (!netErrorView_) {
    QPointer<VSBaseViewController> weak(this);
    netErrorView_ = new VSNetErrorView([weak] {
      if (!weak) return;
      // The error view goes before the reload starts, so a reload that fails at once can show it
      // again without having it hidden afterwards.
      weak->vs_showNetErrorView(false);
      if (auto* reload = vs::answers<vs::VpReloadNetData>(weak.data())) reload->vp_reloadNetData();
    });
  }
  return netErrorView_;
}

void VSBaseViewController::vs_showNetErrorView(bool show) {
  VSNetErrorView* v = netErrorView();
  if (!show) {
    // A parentless widget would be a window of its own if visible, so it is hidden before it is
    // detached. From here on the destructor is responsible for it.
    v->hide();
    v->setParent(nullptr);
    return;
  }
  // Placing works only once the view is the parent, and setParent hides the widget, hence the
  // order attach, place, show.
  if (v->parentWidget() != view()) v->setParent(view());
  placeNetErrorView();
  v->show();
  v->raise();
}

void VSBaseViewController::placeNetErrorView() {
  if (!netErrorView_ || !isViewLoaded() || netErrorView_->parentWidget() != view()) return;
  const int h = int(VSNetErrorView::wy_height());
  // Integer division centres it: in a view 375 wide, x is (375 - 168) / 2 = 103.
  netErrorView_->setGeometry((view()->width() - 168) / 2, (view()->height() - h) / 2, 168, h);
}

void VSBaseViewController::vs_addFillingView(QWidget* child) {
  child->setParent(view());
  child->setGeometry(view()->rect());
  child->show();
  // The list holds weak pointers, so a child may be deleted elsewhere without being taken out;
  // eventFilter skips null entries.
  filling_ << child;
}

bool VSBaseViewController::eventFilter(QObject* watched, QEvent* e) {
  if (watched == view() && e->type() == QEvent::Resize) {
    placeNetErrorView();
    for (const QPointer<QWidget>& w : std::as_const(filling_)) {
      // A child that has since moved to another parent keeps its geometry. The same test below
      // leaves out an overlay that is detached after hiding.
      if (w && w->parentWidget() == view()) w->setGeometry(view()->rect());
    }
    if (progressHUD_ && progressHUD_->parentWidget() == view()) {
      progressHUD_->setGeometry(view()->rect());
    }
  }
  return ViewController::eventFilter(watched, e);
}

void VSRightBtnEnableViewController::vs_showLoading() {
  VSBaseViewController::vs_showLoading();
  setRightButtonEnabled(false);
}

void VSRightBtnEnableViewController::vs_hideLoadingWithCompleteBlock(std::function<void()> block) {
  VSBaseViewController::vs_hideLoadingWithCompleteBlock(std::move(block));
  setRightButtonEnabled(true);
}

// Only an item with a custom view is switched; without an item or a custom view nothing happens.
void VSRightBtnEnableViewController::setRightButtonEnabled(bool enabled) {
  if (BarButtonItem* item = navigationItem()->rightBarButtonItem()) {
    if (QWidget* v = item->customView()) v->setEnabled(enabled);
  }
}
