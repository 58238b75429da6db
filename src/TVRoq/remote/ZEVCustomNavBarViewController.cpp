/*
 * Builds a screen's own bar in viewDidLoad and hands the stack's bar back and forth in the
 * appearance callbacks. layoutBar places every piece from the view's current width and runs again
 * on later layouts. viewWillDisappear notes in toCustomVC_ that another screen of this kind
 * covered this one, viewWillAppear reads the note on the way back to choose whether hiding is
 * animated, and viewDidAppear clears it.
 */
#include "ZEVCustomNavBarViewController.h"

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVCustomNavBarViewController::ZEVCustomNavBarViewController(QObject* parent)
    : ViewController(parent) {}

// Subclasses count too, and a null controller gives false, as qobject_cast passes null through.
bool ZEVCustomNavBarViewController::isOwnBarScreen(const ViewController* vc) {
  return qobject_cast<const ZEVCustomNavBarViewController*>(vc) != nullptr;
}

void ZEVCustomNavBarViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  QWidget* v = view();
  auto* bar = new NavigationBar(v);
  bar->setObjectName(QStringLiteral("customNavBar"));
  bar->barStyle = NavigationBar::Style::Black;
  bar->setBarTintColor(Qt::white);
  bar->setTranslucent(false);
  navBar_ = bar;

  // Half a point high, drawn as a 1-point strip at the bar's foot.
  auto* line = new QWidget(bar);
  line->setObjectName(QStringLiteral("customNavBarLine"));
  setBackgroundColor(line, rgb(234, 234, 234));
  vLine_ = line;

  auto* title = new Label(v);
  title->setObjectName(QStringLiteral("customNavTitle"));
  title->setTextAlignment(Qt::AlignCenter);
  title->setFont(systemFont(16));
  setBackgroundColor(title, Qt::transparent);
  title->setText(titleText_);
  lblTitle_ = title;

  auto* back = new ZEVAlphaButton(QRect(15, 20, 44, 44), v);
  back->setObjectName(QStringLiteral("topic_icon_back"));
  back->setContentEdgeInsets({0, -15, 0, 15});
  back->setImage(Image::named(QStringLiteral("topic_icon_back")), StateNormal);
  // Goes through the virtual backBtnClick, so a subclass's override gets the tap.
  connect(back, &Control::touchUpInside, this, [this, back] { backBtnClick(back); });
  btnBack_ = back;

  layoutBar();
  // Only a plain View has the layout hook. The guarded pointer turns the hook into a no-op if the
  // view outlives this controller.
  if (auto* plain = qobject_cast<View*>(v)) {
    QPointer<ZEVCustomNavBarViewController> self(this);
    plain->onLayout = [self] {
      if (self) self->layoutBar();
    };
  }
}

void ZEVCustomNavBarViewController::layoutBar() {
  QWidget* v = view();
  // A Qt widget has a default width before anyone sizes it, so the view's width counts only once
  // it was set explicitly; until then the screen width stands in.
  const int w = v->width() > 0 && v->testAttribute(Qt::WA_Resized)
                    ? v->width()
                    : platform::core::DeviceInfo::shared().profile().width;
  if (navBar_) navBar_->setGeometry(0, 0, w, kBarHeight);
  if (vLine_) vLine_->setGeometry(0, kBarHeight - 1, w, 1);
  // Centred: for a width of 375 the title starts at 67. Top 20 plus height 44 ends at 64, the
  // bar's foot.
  if (lblTitle_) lblTitle_->setGeometry((w - 240) / 2, 20, 240, 44);
  if (btnRight_) btnRight_->setGeometry(w - 44 - 10, 20, 44, 44);
}

void ZEVCustomNavBarViewController::setTitle(const QString& title) {
  // Kept as well, so a title set before the view exists reaches the label in viewDidLoad.
  titleText_ = title;
  if (lblTitle_) lblTitle_->setText(title);
}

void ZEVCustomNavBarViewController::setNavigationBarTintColor(const QColor& color) {
  // Called only to have the view loaded, since navBar_ is null before viewDidLoad.
  view();
  if (navBar_) navBar_->setBarTintColor(color);
}

void ZEVCustomNavBarViewController::setNavigationBarSeparateLineColor(const QColor& color) {
  view();
  if (vLine_) setBackgroundColor(vLine_, color);
}

void ZEVCustomNavBarViewController::showDefaultRightButton() {
  QWidget* v = view();
  auto* right = new ZEVAlphaButton(QRect(), v);
  right->setObjectName(QStringLiteral("customNavRight"));
  right->setTitle(QStringLiteral("设备"), StateNormal);
  right->setTitleFont(font(QStringLiteral("Helvetica"), 13));
  connect(right, &Control::touchUpInside, this, [this, right] { navRightButtonClicked(right); });
  btnRight_ = right;
  // The button was made with an empty frame and gets its place here. It then needs show(), because
  // Qt leaves a child added to a visible parent hidden.
  layoutBar();
  right->show();
}

void ZEVCustomNavBarViewController::navRightButtonClicked(QObject*) {
  if (rightBolck_) rightBolck_();
}

void ZEVCustomNavBarViewController::backBtnClick(QObject*) {
  if (NavigationController* nav = navigationController()) {
    nav->popViewControllerAnimated(true);
  } else {
    dismissViewControllerAnimated(true);
  }
  if (backBolck_) backBolck_();
}

void ZEVCustomNavBarViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The stack's edge swipe keeps its own rules: this screen answers none of its questions.
  if (NavigationController* nav = navigationController()) {
    const auto vcs = nav->viewControllers();
    // With a stack of A below B, both of this kind, B finds A under it and hides the bar at once.
    // When B is popped, A has no such neighbour and relies on toCustomVC_ instead.
    if (vcs.size() > 1 && isOwnBarScreen(vcs[vcs.size() - 2])) {
      nav->setNavigationBarHidden(true, false);
    } else {
      nav->setNavigationBarHidden(true, !toCustomVC_);
    }
  }
  // The order matters: each raise goes on top, so the bar comes first and the title and buttons
  // end above it and above other content of the view.
  for (QWidget* w : {static_cast<QWidget*>(navBar_), static_cast<QWidget*>(lblTitle_),
                     static_cast<QWidget*>(btnBack_), static_cast<QWidget*>(btnRight_)}) {
    if (w) w->raise();
  }
}

void ZEVCustomNavBarViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  toCustomVC_ = false;
  // A request to keep the stack's bar hidden therefore lasts for one disappearance and must be
  // made again after the next appearance.
  showNavBarWhenDisappear_ = true;
}

void ZEVCustomNavBarViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  NavigationController* nav = navigationController();
  if (!nav) return;
  if (showNavBarWhenDisappear_) nav->setNavigationBarHidden(false, true);
  const auto vcs = nav->viewControllers();
  if (vcs.size() > 1 && vcs[vcs.size() - 2] == this && isOwnBarScreen(vcs.last())) {
    // A screen with its own bar was pushed on top of this one.
    toCustomVC_ = true;
  }
}
