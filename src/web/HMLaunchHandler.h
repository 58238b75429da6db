#pragma once
// The launch ads kept on this device: the ad list stores them (saveLaunchArrayToUserDefault),
// and a launch picks one to show (getAvailableLaunchModelWithBlock). They live in the
// preference "USERDEFAULT_LAUNCH_INFO_DATA", a list of archives (HMLaunchModel) in the ad
// list's order, at most "ads.maxLaunchAds" of them (the preferences file has a size
// limit). A service of the application context; any thread.

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "HMLaunchModel.h"

class HMLaunchHandler {
 public:
  static inline const QString kLaunchInfoKey = QStringLiteral("USERDEFAULT_LAUNCH_INFO_DATA");

  static HMLaunchHandler& sharedInstance();

  // Replaces the stored ads with `models` (an empty list stores an empty list).
  void saveLaunchArrayToUserDefault(const QList<HMLaunchModel>& models);

  using Block = std::function<void(bool available, const std::optional<HMLaunchModel>& model)>;
  // Calls `block` once, at once: YES with a stored ad that has a picture and whose window
  // holds now (start <= now < end, or both -1), picked uniformly at random, its picture
  // decoded for the screen (launchScreenPixels); else NO. Archives that do not decode are
  // skipped, and so is a picked ad whose picture proves unreadable: another is picked.
  // Only the picture about to be shown is decoded.
  void getAvailableLaunchModelWithBlock(const Block& block);
  // The same choice for the start-up, from the main thread, with the picture decoded off
  // it (PictureDecoder): the stored ads are read here and, with none due, `block` runs at
  // once; else it runs on the main thread once the decode has answered, unless `owner`
  // went meanwhile. A decode still under way after "ads.launchPictureWaitMs" (platform
  // clock) gives NO then, and its late picture is dropped: the main screen never waits
  // longer than that for an ad.
  void getAvailableLaunchModelOffMain(const QObject* owner, Block block);
  static qint64 launchPictureWaitMs();

  // The screen in pixels: the device profile's points at its scale.
  static QSize launchScreenPixels();
  // Pictures decoded by the choice so far.
  int decodedPictures() const { return *decodedPictures_; }

  // Documents/LaunchInfo, made when missing or not a folder; and its removal.
  QString launchInfoDirectory() const;
  void deleteLaunchInfoDirectory() const;

  // Made empty and not used further.
  const QList<HMLaunchModel>& launchArray() const { return launchArray_; }

  static int maxLaunchAds();

 private:
  // The due ads with a picture, in the order they are drawn (uniformly at random).
  QList<HMLaunchModel> dueAdsInDrawnOrder() const;
  // The first of `ads` whose picture decodes for `screen`, its picture decoded.
  static std::optional<HMLaunchModel> firstReadable(const QList<HMLaunchModel>& ads, QSize screen,
                                                    std::atomic<int>& decoded);

  QList<HMLaunchModel> launchArray_;
  // Shared with decodes under way off the main thread.
  std::shared_ptr<std::atomic<int>> decodedPictures_ = std::make_shared<std::atomic<int>>(0);
};
