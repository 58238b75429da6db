#pragma once
// The launch ads stored on this device and the choice of one at launch. STAND-IN until
// the launch-picture module is built: the ads are kept in memory (setLaunchModels); the
// launch-picture download does not fill them yet. A service of the application context.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct HMLaunchModel {
  QString img_url;
  QString web_url;
  qint64 start_tick = 0;  // seconds since 1970, both ends shown
  qint64 end_tick = 0;
  qint64 duration = 3;    // seconds on screen
};

class HMLaunchHandler {
 public:
  static HMLaunchHandler& sharedInstance();

  using Block = std::function<void(bool available, const std::optional<HMLaunchModel>& model)>;
  // Calls `block` at once: YES with one stored ad, picked at random among those whose
  // window holds now, or NO and none.
  void getAvailableLaunchModelWithBlock(const Block& block) const;

  void setLaunchModels(const QList<HMLaunchModel>& models) { models_ = models; }
  QList<HMLaunchModel> launchModels() const { return models_; }

 private:
  QList<HMLaunchModel> models_;
};
