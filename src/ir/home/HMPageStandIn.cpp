/*
 * Shows a titled placeholder page with a line of text and, if one was set, a key that runs an
 * action. The constructor and setAction only store names, language keys and the callback;
 * viewDidLoad turns them into views, and viewWillAppear brings the navigation bar back.
 */
#include "HMPageStandIn.h"

#include "ACLanguageUtil.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMPageStandIn::HMPageStandIn(const QString& pageName, const QString& titleKey, QObject* parent)
    : HMMoreThirdBase(parent), pageName_(pageName), titleKey_(titleKey) {
  setObjectName(pageName);
}

void HMPageStandIn::setAction(const QString& objectName, const QString& titleKey,
                              std::function<void()> action) {
  // Name and title are read only while the view loads. Setting them later neither adds a key nor
  // renames an existing one.
  actionName_ = objectName;
  actionTitleKey_ = titleKey;
  action_ = std::move(action);
}

void HMPageStandIn::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  // Its bar holds the way back, also under a tab root that hides its own bar.
  if (platform::ui::NavigationController* nav = navigationController()) {
    nav->setNavigationBarHidden(false, animated);
  }
}

void HMPageStandIn::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  auto& lang = ACLanguageUtil::sharedInstance();
  setNavTitle(lang.localizedStringForKey(titleKey_));
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  const int w = platform::core::DeviceInfo::shared().profile().size().width();
  auto* text = new Label(view());
  text->setObjectName(QStringLiteral("pageStandInText"));
  // The line ends at 220, which leaves 20 points before the key at 240; both keep 20 points to
  // each side.
  text->setGeometry(20, 160, w - 40, 60);
  text->setNumberOfLines(0);
  text->setTextAlignment(Qt::AlignCenter);
  text->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  text->setTextColor(rgb(137, 137, 137));
  text->setText(lang.localizedStringForKey(QStringLiteral("PAGE_COMING_LATER")));
  // Without an action the page ends with the text and has no key.
  if (!action_) return;
  auto* key = new Button(view());
  key->setObjectName(actionName_);
  key->setGeometry(20, 240, w - 40, 45);
  key->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateNormal);
  key->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateHighlighted);
  key->setTitle(lang.localizedStringForKey(actionTitleKey_));
  key->setTitleColor(Qt::white);
  connect(key, &Control::touchUpInside, this, [this] {
    // The member is read at tap time, so an action replaced after loading takes effect. The test
    // is needed because calling an empty std::function throws.
    if (action_) action_();
  });
}
