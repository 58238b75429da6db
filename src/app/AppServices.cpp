#include "AppServices.h"

#include <QPointer>

#include "HMAdHandler.h"
#include "HMRoqHomeBanner.h"

#include "ACLanguageUtil.h"
#include "AppDelegate.h"
#include "HMAppData.h"
#include "HMDBIrDao.h"
#include "HMDBListDao.h"
#include "HMFile.h"
#include "HMGainIrData.h"
#include "HMIntegralHandler.h"
#include "HMIrEvents.h"
#include "HMIrHomePages.h"
#include "HMLanguageData.h"
#include "HMLocationData.h"
#include "HMMallPages.h"
#include "HMMinePages.h"
#include "HMNetBrandListUpdate.h"
#include "HMNetCodeDownload.h"
#include "HMPageRegistry.h"
#include "HMPageValues.h"
#include "HMPointsPages.h"
#include "HMPushHandler.h"
#include "HMRoqPages.h"
#include "HMSendIrData.h"
#include "HMServiceData.h"
#include "HMServicePages.h"
#include "HMUserData.h"
#include "HMWarrantyPages.h"
#include "HMWebPages.h"
#include "MixerHostAudio.h"
#include "UIViewIntegral.h"
#include "VSScanResultParseManager.h"
#include "platform/core/AppContext.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/PushKit.h"
#include "platform/kits/SpeechKit.h"
#include "platform/kits/WeChatApi.h"
#include "platform/media/AudioRoute.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenState.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace hc::app {

void connectPointsToasts() {
  HMIntegralHandler::sharedInstance().setToastPresenter([](const QString& text, qint64 delta) {
    if (QWidget* key = platform::ui::Window::keyWindow()) {
      UIView::makeIntegralToastWith_deltaIntegral(key, text, delta);
    }
  });
}

void connectWeChatReturns() {
  // The entry point the system uses when another app opens this one.
  platform::kits::WeChatApi::setAppUrlOpener([](const QUrl& url) {
    return AppDelegate::sharedAppDelegate().application_openURL_sourceApplication_annotation(
        url, QStringLiteral("com.tencent.xin"));
  });
}

// Every process-wide service, in the order the app builds it. The context itself holds
// the core services (clock, settings, device facts, random source, notification centre,
// preferences, keychain) and builds them first. Each service below is built after
// everything it uses and destroyed before it.
//
// Built on first use instead, because nothing of theirs starts at launch:
//   ZEVCurState, ZEVUdpSocket, ZEVDevOperation — the TV link and its automatic connect
//   driver, when the user opens a TV screen.
// Services of later modules join this list where they belong in the order.
void buildServices(platform::core::AppContext& c) {
  // Platform layer.
  c.service<platform::net::Reachability>();
  c.service<platform::net::HttpClient>();
  c.service<platform::media::AudioRoute>();
  c.service<platform::kits::Analytics>();
  c.service<platform::kits::Haptics>();
  c.service<platform::kits::PushKit>();
  c.service<platform::ui::ScreenState>();
  c.service<platform::ui::ApplicationLifecycle>();
  c.service<platform::ui::ImageCache>();
  c.service<platform::ui::EditMenu>();
  c.service<platform::ui::Pasteboard>();

  // Foundation: files, language, app-wide state.
  c.service<HMFile>();
  c.service<ACLanguageUtil>();
  c.service<HMLocalizeHelper>();
  c.service<HMAppData>();
  c.service<HMNewStatus>();
  c.service<HMUserData>();
  // The pages' values are the user's: those of no known user go before any page reads.
  c.service<HMPageValues>();
  c.service<HMServiceData>();
  c.service<HMLocationData>();
  c.service<HMPushHandler>();

  // Infrared engine: database access, downloads, the emitter and the sender.
  c.service<HMDBIrDao>();
  c.service<HMDBListDao>();
  c.service<HMLanguageData>();
  c.service<HMGainIrData>();
  c.service<HMNetBrandListUpdate>();
  HMNetCodeDownload::sharedInstance();
  c.service<MixerHostAudio>();
  c.service<HMSendIrData>();

  // Warranty module: the scanned-text classifier is ready from the start.
  VSScanResultParseManager::shareParseObj();

  // The infrared engine's usage events and vibration requests go to the analytics and
  // haptics kits.
  HMIrEvents::setSink({[](const QString& id, const QVariantMap& attributes) {
                         platform::kits::Analytics::shared().event(id, attributes);
                       },
                       [] { platform::kits::Haptics::shared().vibrate(); }});

  // Points: built now, so it follows the login state from start-up; its toasts show on
  // the key window.
  connectPointsToasts();

  // WeChat comes back (after a payment) by opening the app with a URL.
  connectWeChatReturns();

  // Speech: this machine has no speech service, so the voice screen asks the user to
  // type what they would have said.
  platform::kits::SpeechKit::shared().setRecognizerFactory([] {
    // The entry on the screen, which the recogniser takes away when listening is
    // cancelled before the user answered.
    auto entry = std::make_shared<QPointer<platform::ui::AlertView>>();
    auto withdraw = [entry] {
      if (*entry) (*entry)->cancel();
    };
    return std::make_unique<platform::kits::TextEntrySpeechRecognizer>([entry](auto done) {
      auto& lang = ACLanguageUtil::sharedInstance();
      auto* alert = new platform::ui::AlertView(
          lang.localizedStringForKey(QStringLiteral("TAB_VOICE")),
          lang.localizedStringForKey(QStringLiteral("VOICE_TYPE_HINT")),
          lang.localizedStringForKey(QStringLiteral("TOAST_CHANGENAME_CANCEL")),
          {lang.localizedStringForKey(QStringLiteral("TOAST_CHANGENAME_OK"))});
      alert->setAlertViewStyle(platform::ui::AlertView::Style::PlainTextInput);
      alert->onClickedButtonAtIndex = [alert, done](int index) {
        if (index == 0)
          done(std::nullopt);
        else
          done(alert->textFieldAtIndex(0) ? alert->textFieldAtIndex(0)->text() : QString());
      };
      alert->onCancel = [done] { done(std::nullopt); };
      *entry = alert;
      alert->show();
    }, withdraw);
  });
  // Pages outside data may open: the action table runs the actions of the screens
  // below it.
  HMRoqPages::registerPages();
  HMPointsPages::registerPages();
  HMServicePages::registerPages();
  HMMinePages::registerPages();
  HMIrHomePages::registerPages();
  HMMallPages::registerPages();
  HMWebPages::registerPages();
  HMWarrantyPages::registerPages();
  // The TV-assistant home's banner shows the ad list's catalogue banners.
  HMRoqBannerSource::shared().setProvider([] {
    QList<QJsonObject> items;
    for (const HMBannerObj& record : HMAdHandler::sharedInstance().getRoqStorageData()) {
      items << record.bannerItem();
    }
    return items;
  });

  // The shell: the application delegate runs the launch.
  c.service<AppDelegate>();
}

}  // namespace hc::app
