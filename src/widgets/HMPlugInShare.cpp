/*
 * Carries one share from the panel to its result. showSharedMenu() puts the panel into the host's
 * window; a chosen tile comes back through onHudClickedWithShareType(), which builds the content
 * and hands it to the share kit under a progress overlay. The kit's report is moved to the main
 * thread, where onShareState() removes overlay and panel, shows a toast for success or failure and
 * calls the result block. showing_ stays true from showing the panel until shareViewHided()
 * reports that it has gone, so a second showing during the slide-out does nothing.
 */
#include "HMPlugInShare.h"

#include "ACLanguageUtil.h"
#include "HMIntegralHandler.h"
#include "HMUserData.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;
using platform::kits::ShareKit;

namespace {
constexpr qint64 kToastMs = 1500;
constexpr qint64 kShareBehaviour = 13;

QRect screenBounds() {
  return QRect(QPoint(0, 0), platform::core::DeviceInfo::shared().profile().size());
}
}  // namespace

HMPlugInShare::HMPlugInShare(ViewController* viewController) : HMPlugInShare(viewController, 0) {}

HMPlugInShare::HMPlugInShare(ViewController* viewController, int group)
    : HMPlugInBase(viewController) {
  initDatas();
  if (group == 0 || group == 1) {
    shareView_ = HMShareView::initWithFrame_shareGroup(screenBounds(), group);
    shareView_->setDelegate(this);
    shareView_->hide();
  }
}

// The panel has no parent once shareViewHided() has run, so it must be deleted here; deferring
// this lets panel code that may be on the call stack finish.
HMPlugInShare::~HMPlugInShare() {
  if (shareView_) shareView_->deleteLater();
}

// The invite code is read once, at construction; a description set later through setShareDesc()
// replaces the whole text.
void HMPlugInShare::initDatas() {
  shareTitle_ = QStringLiteral("悦居通");
  shareDesc_ = QStringLiteral("使用我的邀请码%1,注册悦居通,即获得小奖品。")
                   .arg(HMUserData::sharedInstance().sh_InviteCode());
  shareUrl_ = platform::core::Settings::shared().string(QStringLiteral("servers.shareDownload")) +
              QStringLiteral("/tessaly/");
  shareImage_ = Image::named(QStringLiteral("more_share_content")).pixmap().toImage();
}

// Null until the host has loaded its view, so that asking for it does not force the view to load.
QWidget* HMPlugInShare::hostView() const {
  ViewController* vc = viewController();
  return vc && vc->isViewLoaded() ? vc->view() : nullptr;
}

bool HMPlugInShare::isShowing() const { return showing_; }

void HMPlugInShare::showSharedMenu() {
  if (!shareView_ || showing_) return;
  QWidget* host = hostView();
  QWidget* window = host ? host->window() : nullptr;
  if (!window) return;
  showing_ = true;
  // Qt hides a widget when its parent changes, so show() has to come after this.
  shareView_->setParent(window);
  shareView_->setGeometry(screenBounds());
  shareView_->show();
  shareView_->raise();
  shareView_->showBase();
}

// The block replaces the earlier one even when the panel is already showing or cannot be shown.
void HMPlugInShare::showSharedMenuWithBlock(ShareResultBlock block) {
  shareResultBlock_ = std::move(block);
  showSharedMenu();
}

void HMPlugInShare::hideSharedMenu() {
  if (shareView_ && showing_) shareView_->hideBase();
}

void HMPlugInShare::shareViewHided() {
  showing_ = false;
  if (!shareView_) return;
  shareView_->hide();
  // Out of the window again, the panel is not deleted with it and can be shown another time.
  shareView_->setParent(nullptr);
}

QString HMPlugInShare::platformName(unsigned platform) {
  switch (platform) {
    case 1:
      return QStringLiteral("新浪微博");
    case 6:
      return QStringLiteral("QQ空间");
    case 19:
      return QStringLiteral("短信");
    case 22:
      return QStringLiteral("微信好友");
    case 23:
      return QStringLiteral("微信朋友圈");
    case 24:
      return QStringLiteral("QQ好友");
    case 37:
      return QStringLiteral("微信收藏");
    default:
      return {};
  }
}

void HMPlugInShare::onStatisticsWithShareType(unsigned platform) {
  const QString name = platformName(platform);
  if (name.isEmpty()) return;
  platform::kits::Analytics::shared().event(QStringLiteral("id_share_hud_click"),
                                            {{QStringLiteral("type"), name}});
}

// The panel stays up here; onShareState() hides it when the kit first reports.
void HMPlugInShare::onHudClickedWithShareType(unsigned shareType) {
  handleShared(shareType);
  onStatisticsWithShareType(shareType);
}

void HMPlugInShare::onHudCancelClicked() {
  hideSharedMenu();
  platform::kits::Analytics::shared().event(QStringLiteral("id_share_hud_click"),
                                            {{QStringLiteral("type"), QStringLiteral("取消")}});
}

platform::kits::ShareContent HMPlugInShare::createSharedContent(unsigned platform) const {
  platform::kits::ShareContent content;
  const bool weibo = platform == platform::kits::SharePlatformWeibo;
  const bool sms = platform == platform::kits::SharePlatformSMS;
  if (!sms) {
    // The literal text "undefined" counts as no address, and Weibo gets the in-memory picture even
    // when an address is set.
    if (imageUrl_.isEmpty() || imageUrl_ == QLatin1String("undefined") || weibo) {
      content.image = shareImage_;
    } else {
      content.imageUrl = imageUrl_;
    }
  }
  // Weibo and SMS get the link appended to the text; for the others the text is the description
  // alone. The url field is filled in either case.
  content.text = weibo || sms ? shareDesc_ + shareUrl_ : shareDesc_;
  content.url = QUrl(shareUrl_);
  content.title = shareTitle_;
  content.type = contentType_;
  return content;
}

void HMPlugInShare::handleShared(unsigned platform) {
  const platform::kits::ShareContent content = createSharedContent(platform);
  if (QWidget* host = hostView()) ProgressHud::showHUDAddedTo(host, true);
  QPointer<HMPlugInShare> self(this);
  // Taken before the share starts, since another user may have logged in by the time the kit
  // reports.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  ShareKit::shared().share(
      int(platform), content, [self, session](int state, const QVariantMap& errorInfo) {
        // The kit may report from a worker: screens and the result
        // block are touched on the main thread only.
        platform::core::dispatchMain([self, state, errorInfo, session] {
          // A share that went out earns its points whatever became of the page, while
          // the session that shared lasts.
          if (state == ShareKit::ShareSuccess && HMUserData::sharedInstance().shUserState() == 2) {
            // The login state is checked when the result arrives, but the points go to the session
            // noted at the start.
            HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession(
                {kShareBehaviour}, session);
          }
          if (self) self->onShareState(state, errorInfo);
        });
      });
}

void HMPlugInShare::onShareState(int state, const QVariantMap& errorInfo) {
  QWidget* host = hostView();
  if (host) ProgressHud::hideHUDForView(host, true);
  hideSharedMenu();
  const QPointF centre = QPointF(screenBounds().width() / 2.0, screenBounds().height() / 2.0);
  auto tell = [this](unsigned s) {
    if (shareResultBlock_) {
      // The block may replace itself or destroy this plug-in while running, so a copy is called,
      // and nothing after it touches a member.
      const ShareResultBlock block = shareResultBlock_;
      block(s);
    }
  };
  auto& analytics = platform::kits::Analytics::shared();
  switch (state) {
    case ShareKit::ShareBegin:
      tell(0);
      break;
    case ShareKit::ShareSuccess:
      analytics.event(QStringLiteral("id_article_share_success"));
      Toast::show(
          ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("SHARE_SUCCESS")),
          kToastMs, Toast::Position::Point, centre, host);
      tell(1);
      break;
    case ShareKit::ShareFail: {
      const QString message = errorInfo.value(QStringLiteral("error_message")).toString();
      analytics.event(QStringLiteral("id_article_share_failed"),
                      {{QStringLiteral("error_reason"),
                        message.isEmpty() ? QStringLiteral("不明错误") : message}});
      Toast::show(message.isEmpty() ? QStringLiteral("分享失败") : message, kToastMs,
                  Toast::Position::Point, centre, host);
      tell(2);
      break;
    }
    case ShareKit::ShareCancel:
      tell(3);
      break;
    default:
      break;
  }
}
