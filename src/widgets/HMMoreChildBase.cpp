/*
 * Gives pushed pages a common frame: patterned background, title label, back button and an
 * optional back swipe. The button and the swipe both call onBackBtnClicked, which the second-level
 * and third-level bases define differently: one returns to the root page, the other goes back one
 * page. Those two bases also ask for the main tab bar to be hidden, through a notification rather
 * than a direct call.
 */
#include "HMMoreChildBase.h"

#include "HMNavigation.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

HMMoreChildBase::HMMoreChildBase(QObject* parent) : ViewController(parent) {}

HMMoreChildBase::~HMMoreChildBase() = default;

void HMMoreChildBase::viewDidLoad() {
  ViewController::viewDidLoad();
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));

  auto* title = new Label;
  title->setObjectName(QStringLiteral("labNavTitle"));
  title->resize(200, 40);
  setBackgroundColor(title, Qt::transparent);
  title->setTextColor(Qt::white);
  title->setTextAlignment(Qt::AlignCenter);
  title->setFont(font(QStringLiteral("Helvetica"), 20));
  labNavTitle_ = title;
  // The title is a label of the page's own, so setNavTitle has an effect only once viewDidLoad has
  // put it here.
  navigationItem()->setTitleView(title);

  auto* back = new Button(nullptr, Button::Custom);
  back->setObjectName(QStringLiteral("nav_left_return"));
  back->resize(10, 19);
  setTag(back, kBackButtonTag);
  back->setBackgroundImage(Image::named(QStringLiteral("nav_left_return")), StateNormal);
  back->setBackgroundImage(Image::named(QStringLiteral("nav_left_return")), StateHighlighted);
  connect(back, &Control::touchUpInside, this, [this] { onBackBtnClicked(); });
  backButton_ = back;
  navigationItem()->setLeftBarButtonItem(new BarButtonItem(back), false);
}

void HMMoreChildBase::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Set at each appearance, not once at load, because the page visited in between may have changed
  // the status bar or the tint.
  Window::setStatusBarStyle(StatusBarStyle::LightContent);
  if (NavigationController* nav = navigationController()) {
    nav->navigationBar()->setBarTintColor(HMNavigation::navBarTintColor());
  }
}

void HMMoreChildBase::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (!isSwipeBack_) return;
  // The gesture is attached anew each time the page appears and removed when it disappears, so a
  // covered page does not react to the swipe.
  plugInBack_ = std::make_unique<HMPlugInBack>(this);
  // The block holds a weak pointer, so a swipe arriving after the page is gone is ignored.
  QPointer<HMMoreChildBase> weak(this);
  plugInBack_->addBackGestureWithBlock([weak] {
    if (weak) weak->onBackBtnClicked();
  });
}

void HMMoreChildBase::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  if (isSwipeBack_ && plugInBack_) plugInBack_->removeBackGesture();
}

void HMMoreChildBase::setNavTitle(const QString& title) {
  // Before viewDidLoad there is no label, and the title passed in is dropped, not kept for later.
  if (labNavTitle_) labNavTitle_->setText(title);
}

Button* HMMoreChildBase::makeBarTextButton(const QString& objectName, const QString& title) {
  auto* button = new Button;
  button->setObjectName(objectName);
  button->resize(60, 40);
  button->setTitle(title);
  button->setTitleColor(Qt::white, StateNormal);
  button->setTitleColor(rgb(255, 255, 255, 0.6), StateHighlighted);
  return button;
}

// Takes over the right-hand slot, replacing an item set earlier. The button is returned without an
// action; the caller connects its tap.
Button* HMMoreChildBase::addRightBarTextButton(const QString& objectName, const QString& title) {
  Button* button = makeBarTextButton(objectName, title);
  navigationItem()->setRightBarButtonItem(new BarButtonItem(button, navigationItem()));
  return button;
}

void HMMoreChildBase::hideMainTabBar(bool hide) {
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("NOTIFICATION_HIDE_MAIN_TAB_BAR"), QVariant(hide));
}

void HMMoreChildBase::setReverseSwipe(bool reverse) {
  reverseSwipe_ = reverse;
  // A gesture already attached is switched at once, without waiting for the next appearance.
  if (plugInBack_) plugInBack_->setReverseSwipe(reverse);
}

// --- second level --------------------------------------------------------------

void HMMoreSecondBase::viewDidLoad() {
  HMMoreChildBase::viewDidLoad();
  hideMainTabBar(true);
  // The page before may have hidden the navigation bar, and without it the title and back button
  // would not be seen.
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void HMMoreSecondBase::viewDidAppear(bool animated) {
  HMMoreChildBase::viewDidAppear(animated);
  // Loading happens once but appearing can happen many times, so the request is repeated for a
  // return from a page that changed the tab bar.
  hideMainTabBar(true);
}

void HMMoreSecondBase::onBackBtnClicked() {
  if (NavigationController* nav = navigationController())
    nav->popToRootViewControllerAnimated(true);
  // Going back ends at the root page, so the tab bar hidden on entry is asked for again. This is
  // sent even without a navigation controller.
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("NOTIFICATION_HIDE_MAIN_TAB_BAR"), QVariant(false));
}

// --- third level -----------------------------------------------------------------

void HMMoreThirdBase::viewDidAppear(bool animated) {
  HMMoreChildBase::viewDidAppear(animated);
  hideMainTabBar(true);
}

void HMMoreThirdBase::onBackBtnClicked() {
  // Goes back a single page and leaves the tab bar alone, as the second-level page underneath
  // keeps it hidden too.
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}
