/*
 * Sends a code to the audio emitter and counts sends toward a one-time guide request. Vibration
 * comes first, then the emitter check, then the code check, and a send stopped by either check is
 * not counted.
 */
#include "HMSendIrData.h"

#include "HMIrEvents.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"

namespace {
const QString kVibrate = QStringLiteral("USERDEFAULT_VIBITATR_STATUS");
const QString kFirstUse = QStringLiteral("USERDEFAULT_NEW_INSTALL_FIRST_USE_REMOMTE");
}  // namespace

HMSendIrData& HMSendIrData::sharedInstance() { return platform::core::AppContext::current().service<HMSendIrData>(); }

void HMSendIrData::doVibirate() {
  if (platform::core::Preferences::standard().boolForKey(kVibrate)) {
    HMIrEvents::vibrate();
  }
}

void HMSendIrData::sendIrData(const std::optional<IrTimingList>& timings) {
  doVibirate();
  if (!MixerHostAudio::sharedInstance().hasHeadset()) {
    // This comes before the test for a missing code, so without an emitter even a missing code
    // posts it.
    platform::core::NotificationCenter::defaultCenter().post(
        QStringLiteral("NOTIFICATION_START_TOLVEK"), QVariant(true));
    return;
  }
  if (!timings) return;
  HMIrEvents::event(QStringLiteral("id_codesend"));
  platform::core::dispatchGlobal(platform::core::QueuePriority::Low,
                                 [list = *timings] { MixerHostAudio::sharedInstance().sendIrData(list); });
  firstUseStep();
}

void HMSendIrData::firstUseStep() {
  auto& prefs = platform::core::Preferences::standard();
  if (!prefs.boolForKey(kFirstUse) || sendCounter_ > 5) return;
  const int taken = sendCounter_++;
  // Sends one to four take 0 to 3 and stop here; the fifth takes 4 and posts the request. Should
  // the preference be set again in the same run, guideRequested_ stops a second one.
  if (taken < 4 || guideRequested_) return;
  guideRequested_ = true;
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("NOTIFICATION_USER_OPERATION_GUIDELINES"));
  prefs.setBool(kFirstUse, false);
  prefs.synchronize();
}

void HMSendIrData::resetRunState() {
  sendCounter_ = 0;
  guideRequested_ = false;
}
