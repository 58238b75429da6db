#pragma once
// The one way infrared codes leave the app: vibration, emitter check, usage event, the
// hand-over to the emitter on a background queue, and the first-use guide request.

#include "MixerHostAudio.h"

#include <optional>

namespace platform::core {
class AppContext;
}

class HMSendData {
 public:
  virtual ~HMSendData() = default;
};

class HMSendIrData : public HMSendData {
 public:
  static HMSendIrData& sharedInstance();

  // Main thread. A missing code (nullopt) only vibrates.
  void sendIrData(const std::optional<IrTimingList>& timings);
  void doVibirate();

 private:
  friend class platform::core::AppContext;  // builds the one instance
  friend struct HMSendIrDataTestApi;
  HMSendIrData() = default;
  // Starts a new "run": the send counter and the once-per-run guard.
  void resetRunState();
  void firstUseStep();

  int sendCounter_ = 0;
  bool guideRequested_ = false;
};
