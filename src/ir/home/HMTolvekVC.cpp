/*
 * Lays out a full-screen page once, in viewDidLoad, from fixed measures chosen by the screen's
 * height. While it is up, the navigation bar, the main tab bar and the slide menu's pan are
 * switched off through hideNavAndTab. The link and the dismiss notification both leave through
 * onBtnEnterClicked, which switches them on again and returns to the root screen. The buy button
 * opens an address and leaves the page where it is.
 */
#include "HMTolvekVC.h"

#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMHyperlinkButton.h"
#include "HMIRSharedFunction.h"
#include "HMNotificationNames.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString tolvekText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
}  // namespace

HMTolvekVC::HMTolvekVC(QObject* parent) : ViewController(parent) {
  setObjectName(QStringLiteral("HMTolvekVC"));
  // Registered in the constructor, so a dismissal is heard even before the view has loaded.
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_DISMISS_TOLVEK, [this](const auto&) { notificationDismissTolvek(); });
}

HMTolvekVC::~HMTolvekVC() = default;

void HMTolvekVC::viewDidLoad() {
  ViewController::viewDidLoad();
  hideNavAndTab(true);
  if (NavigationController* nav = navigationController()) {
    if (auto* pop = nav->interactivePopGestureRecognizer()) pop->setEnabled(false);
  }
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  const QSize s = platform::core::DeviceInfo::shared().profile().size();
  const qreal W = s.width(), H = s.height();
  // Four layouts: below 568, exactly 667, exactly 736, and the fourth for every other height, 568
  // included. The nested conditions below test small first where it has its own value.
  const bool small = H < 568, h667 = H == 667, h736 = H == 736;

  auto* top = new ImageView(
      Image::named(small ? QStringLiteral("notolvek_indicatorview_4s") : QStringLiteral("notolvek_indicatorview")), v);
  top->setContentMode(ContentMode::ScaleToFill);
  // The picture spans the full width, and toRect rounds the result to whole points: at a height of
  // 667 its 307.71 becomes 308.
  top->setGeometry(QRectF(0, 0, W, small ? 215 : h667 ? 307.71 : h736 ? 339.27 : 263).toRect());

  auto* title = new Label(v);
  title->setObjectName(QStringLiteral("tolvekTitle"));
  title->setGeometry(QRectF(0, small ? 150 : h667 ? 187.2 : h736 ? 216.4 : 160, W, 60).toRect());
  title->setText(tolvekText(QStringLiteral("INDICATOR_NEED_INFRARED")));
  title->setTextColor(Qt::white);
  title->setTextAlignment(Qt::AlignCenter);
  title->setFont(platform::ui::font(QStringLiteral("Helvetica"), h667 ? 24 : h736 ? 25 : 22));

  buy_ = new Button(v);
  buy_->setObjectName(QStringLiteral("tolvekBuy"));
  // Centred by halving what the width leaves over: on a screen 375 wide, (375 - 312.975) / 2 puts
  // it at about x = 31.
  if (h667) buy_->setGeometry(QRectF((W - 312.975) / 2, 351, 312.975, 52.65).toRect());
  else if (h736) buy_->setGeometry(QRectF((W - 345.075) / 2, 387, 345.075, 58.05).toRect());
  else buy_->setGeometry(QRectF((W - 267.5) / 2, small ? 250 : 300, 267.5, 45).toRect());
  buy_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), h667 ? 22 : h736 ? 24 : 20));
  buy_->setBackgroundImage(Image::named(QStringLiteral("login_btn_cancel_n")), StateNormal);
  buy_->setBackgroundImage(Image::named(QStringLiteral("login_user_cancel_h")), StateHighlighted);
  buy_->setTitle(tolvekText(QStringLiteral("INDICATOR_BUY_BUTTON")));
  buy_->setTitleColor(rgb(58, 58, 58), StateNormal);
  buy_->setTitleColor(rgb(0, 0, 0, 0.6), StateHighlighted);
  connect(buy_, &Control::touchUpInside, this, &HMTolvekVC::onBtnBuyClicked);

  checkIndicator_ = new CLCheckbox(QRectF((W - 80) / 2 - 2, small ? 380 : 400, 80, 15).toRect(),
                                   Image::named(QStringLiteral("login_checkbox_n")),
                                   Image::named(QStringLiteral("login_checkbox_h")), QStringLiteral("不再提示"), v);
  checkIndicator_->hide();

  // Counted from the bottom edge, so the link starts at y = 622 on a screen 667 high. The local
  // pointer keeps the subclass type for the calls below, while enter_ holds it as a plain button.
  auto* enter = new HMHyperlinkButton(QRectF((W - 300) / 2, H - 45, 300, 22.5).toRect(), v);
  enter_ = enter;
  enter->setObjectName(QStringLiteral("tolvekEnter"));
  enter->setTitle(tolvekText(QStringLiteral("INDICATOR_ENTER_APP")));
  enter->setTitleColor(rgb(0, 171, 243), StateNormal);
  enter->setTitleColor(rgb(0, 171, 243, 0.8), StateHighlighted);
  enter->setLineColor(rgb(0, 171, 243));
  enter->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), h667 ? 22 : h736 ? 24 : 20));
  connect(enter, &Control::touchUpInside, this, &HMTolvekVC::onBtnEnterClicked);

  const bool plus = HMIRSharedFunction::getMachine() == QLatin1String("iPhone 6 Plus");
  // The language table supplies the name of the picture, not a text to show, so each language can
  // have its own image. A key without a usable image name there would leave this place without its
  // picture.
  auto* bottom =
      new ImageView(Image::named(tolvekText(plus ? QStringLiteral("PIC_INDICATOR_INTRDUCE_6P")
                                                 : QStringLiteral("PIC_INDICATOR_INTRDUCE_6"))),
                    v);
  bottom->setContentMode(ContentMode::ScaleAspectFit);
  if (h667) bottom->setGeometry(QRectF(0, H - 210.6, W, 128.115).toRect());
  else if (h736) bottom->setGeometry(QRectF(0, H - 232.2, W, 141.255).toRect());
  else bottom->setGeometry(QRectF(0, small ? H - 160 : H - 180, W, 109.5).toRect());
  // Widgets made later stack higher, so the bottom picture would lie above the link. With the
  // present measures they do not meet (at 667 the picture ends near 585 and the link starts at
  // 622), but the link stays on top if those change.
  enter->raise();
}

// One switch for three things that must change together. The tab bar is reached by a notification
// that carries the flag itself, while the menu's pan takes the opposite value, as it is enabled
// when nothing is hidden.
void HMTolvekVC::hideNavAndTab(bool hide) {
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(hide, false);
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_HIDE_MAIN_TAB_BAR, hide);
  if (SlideMenuController* menu = HMAppShell::slideMenu()) menu->setPanEnabled(!hide);
}

void HMTolvekVC::onBtnBuyClicked() { HMIRSharedFunction::openUrl(HMIRSharedFunction::getBuyAccessoryURL()); }

void HMTolvekVC::onBtnEnterClicked() {
  // Done before the pop, while this screen is still on the navigation stack and can reach its
  // controller.
  hideNavAndTab(false);
  if (NavigationController* nav = navigationController()) nav->popToRootViewControllerAnimated(false);
}

void HMTolvekVC::notificationDismissTolvek() { onBtnEnterClicked(); }
