#include "HMLaunchHandler.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

HMLaunchHandler& HMLaunchHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMLaunchHandler>();
}

int HMLaunchHandler::maxLaunchAds() {
  return int(std::clamp<qint64>(
      platform::core::Settings::shared().integer(QStringLiteral("ads.maxLaunchAds"), 5), 0, 1000));
}

void HMLaunchHandler::saveLaunchArrayToUserDefault(const QList<HMLaunchModel>& models) {
  QVariantList archives;
  for (const HMLaunchModel& m : models) {
    if (archives.size() >= maxLaunchAds()) {
      platform::core::Log::warn(
          QStringLiteral("ads"),
          QStringLiteral("%1 launch ads kept of %2").arg(archives.size()).arg(models.size()));
      break;
    }
    archives << m.archivedData();
  }
  auto& prefs = platform::core::Preferences::standard();
  if (!prefs.setObject(kLaunchInfoKey, archives)) {
    // Too much for the store: the old ads must not stay behind as if they were new.
    prefs.setObject(kLaunchInfoKey, QVariantList());
  }
}

QSize HMLaunchHandler::launchScreenPixels() {
  const platform::core::DeviceProfile profile = platform::core::DeviceInfo::shared().profile();
  return profile.size() * std::max(profile.scale, 1);
}

void HMLaunchHandler::getAvailableLaunchModelWithBlock(const Block& block) {
  if (!block) return;
  const QVariant stored = platform::core::Preferences::standard().objectForKey(kLaunchInfoKey);
  if (!stored.isValid() || stored.typeId() != QMetaType::QVariantList) {
    block(false, std::nullopt);
    return;
  }
  const QVariantList archives = stored.toList();
  QList<HMLaunchModel> candidates;
  int read = 0;
  for (const QVariant& entry : archives) {
    if (++read > maxLaunchAds()) break;
    if (entry.typeId() != QMetaType::QByteArray) continue;
    std::optional<HMLaunchModel> model = HMLaunchModel::unarchive(entry.toByteArray());
    const qint64 now = HMIRSharedFunction::getCurrentTimeSince1970();
    if (!model || !model->hasPicture()) continue;
    const qint64 start = model->startTime.value_or(0);
    const qint64 end = model->endTime.value_or(0);
    if ((start <= now && now < end) || (start == -1 && end == -1)) candidates << *model;
  }
  const QSize screen = launchScreenPixels();
  while (!candidates.isEmpty()) {
    const auto pick = platform::core::Random::shared().next() % quint32(candidates.size());
    HMLaunchModel model = candidates.takeAt(int(pick));
    ++decodedPictures_;
    if (model.decodePictureWithin(screen)) {
      block(true, model);
      return;
    }
    platform::core::Log::info(QStringLiteral("ads"),
                              QStringLiteral("launch picture unreadable: %1")
                                  .arg(platform::core::Log::oneLine(model.imageURL.left(200))));
  }
  block(false, std::nullopt);
}

QString HMLaunchHandler::launchInfoDirectory() const {
  const QString dir = platform::core::paths::documents() + QStringLiteral("/LaunchInfo");
  const QFileInfo info(dir);
  if (info.exists() && !info.isDir()) QFile::remove(dir);
  QDir().mkpath(dir);
  return dir;
}

void HMLaunchHandler::deleteLaunchInfoDirectory() const {
  QDir(platform::core::paths::documents() + QStringLiteral("/LaunchInfo")).removeRecursively();
}
