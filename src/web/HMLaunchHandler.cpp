/*
 * Stores the launch ads in the preferences and chooses one to show. Saving writes the archives in
 * list order up to a limit; choosing reads them back, keeps those with a picture and a current
 * window, shuffles them and decodes pictures in that order until one succeeds. The choice runs
 * either wholly in the caller's thread or with the decoding handed to PictureDecoder, where a
 * timer and the decoder race to give the single answer.
 */
#include "HMLaunchHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/ui/PictureDecoder.h"

HMLaunchHandler& HMLaunchHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMLaunchHandler>();
}

// The clamp keeps the cast to int in range and turns a negative setting into 0, with which nothing
// is stored or read.
int HMLaunchHandler::maxLaunchAds() {
  return int(std::clamp<qint64>(
      platform::core::Settings::shared().integer(QStringLiteral("ads.maxLaunchAds"), 5), 0, 1000));
}

void HMLaunchHandler::saveLaunchArrayToUserDefault(const QList<HMLaunchModel>& models) {
  QVariantList archives;
  for (const HMLaunchModel& m : models) {
    // Tested before each append, so the first ads of the list win: with a limit of 5 and 7 models,
    // five are archived and the log says 5 of 7.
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

// A profile of 375 x 667 points at scale 2 gives 750 x 1334; a scale below 1 counts as 1, so the
// size never collapses to zero through it.
QSize HMLaunchHandler::launchScreenPixels() {
  const platform::core::DeviceProfile profile = platform::core::DeviceInfo::shared().profile();
  return profile.size() * std::max(profile.scale, 1);
}

QList<HMLaunchModel> HMLaunchHandler::dueAdsInDrawnOrder() const {
  const QVariant stored = platform::core::Preferences::standard().objectForKey(kLaunchInfoKey);
  if (!stored.isValid() || stored.typeId() != QMetaType::QVariantList) return {};
  const QVariantList archives = stored.toList();
  QList<HMLaunchModel> candidates;
  int read = 0;
  for (const QVariant& entry : archives) {
    // Counts entries read, not entries accepted: with a limit of 5 a sixth archive is left alone
    // even when the first five were all skipped.
    if (++read > maxLaunchAds()) break;
    if (entry.typeId() != QMetaType::QByteArray) continue;
    std::optional<HMLaunchModel> model = HMLaunchModel::unarchive(entry.toByteArray());
    const qint64 now = HMIRSharedFunction::getCurrentTimeSince1970();
    if (!model || !model->hasPicture()) continue;
    // A missing bound reads as 0. Without a start the ad is open from 1970 on; without an end it
    // is not due, since now is past 0. With start 100 and end 200 it is due at 199 and no longer
    // at 200.
    const qint64 start = model->startTime.value_or(0);
    const qint64 end = model->endTime.value_or(0);
    if ((start <= now && now < end) || (start == -1 && end == -1)) candidates << *model;
  }
  QList<HMLaunchModel> drawn;
  // Drawing without putting back gives a random order in which each candidate appears once, so a
  // caller can fall through to the next one when a picture fails. With three candidates and a
  // random number of 7, 7 % 3 = 1 takes the second.
  while (!candidates.isEmpty()) {
    const auto pick = platform::core::Random::shared().next() % quint32(candidates.size());
    drawn << candidates.takeAt(int(pick));
  }
  return drawn;
}

std::optional<HMLaunchModel> HMLaunchHandler::firstReadable(const QList<HMLaunchModel>& ads,
                                                            QSize screen,
                                                            std::atomic<int>& decoded) {
  // Taken by value because decoding writes the image into the model, while the list stays as it
  // was.
  for (HMLaunchModel model : ads) {
    // Counted before the attempt, so unreadable pictures are included.
    ++decoded;
    if (model.decodePictureWithin(screen)) return model;
    platform::core::Log::info(QStringLiteral("ads"),
                              QStringLiteral("launch picture unreadable: %1")
                                  .arg(platform::core::Log::oneLine(model.imageURL.left(200))));
  }
  return std::nullopt;
}

void HMLaunchHandler::getAvailableLaunchModelWithBlock(const Block& block) {
  if (!block) return;
  const std::optional<HMLaunchModel> shown =
      firstReadable(dueAdsInDrawnOrder(), launchScreenPixels(), *decodedPictures_);
  block(shown.has_value(), shown);
}

qint64 HMLaunchHandler::launchPictureWaitMs() {
  return std::max<qint64>(
      0, platform::core::Settings::shared().integer(QStringLiteral("ads.launchPictureWaitMs"), 1000));
}

void HMLaunchHandler::getAvailableLaunchModelOffMain(const QObject* owner, Block block) {
  if (!block) return;
  const QList<HMLaunchModel> due = dueAdsInDrawnOrder();
  if (due.isEmpty()) {
    block(false, std::nullopt);
    return;
  }
  // The decode's answer and the wait's end both arrive on the main thread; the first
  // one answers.
  struct Answer {
    Block block;
    std::optional<HMLaunchModel> shown;
    bool given = false;
  };
  // Shared by the timer and both decoder callbacks, so it lives until the last of them is
  // released, whichever answers first.
  auto answer = std::make_shared<Answer>();
  answer->block = std::move(block);
  const QPointer<QObject> guard(const_cast<QObject*>(owner));
  const platform::core::TimerId wait =
      platform::core::afterDelay(launchPictureWaitMs(), [answer, guard] {
        // Once the owner is gone nobody is answered, and given stays false.
        if (answer->given || !guard) return;
        answer->given = true;
        platform::core::Log::info(QStringLiteral("ads"),
                                  QStringLiteral("launch picture not decoded in time"));
        answer->block(false, std::nullopt);
      });
  // The callbacks capture copies and shared pointers, not this handler, so the decode does not
  // depend on the handler's lifetime.
  platform::ui::PictureDecoder::shared().run(
      owner,
      [answer, due, screen = launchScreenPixels(), decoded = decodedPictures_] {
        // Read by the main thread only once the hand-over below is under way.
        answer->shown = firstReadable(due, screen, *decoded);
        // The returned image only serves the decoder's interface; the callback below ignores it
        // and takes the whole model from the shared answer.
        return answer->shown ? answer->shown->image : QImage();
      },
      [answer, wait](const QImage&) {
        platform::core::clock().cancel(wait);
        // After a time-out the block has already heard NO, so a late picture ends here; without
        // this test the block would run twice.
        if (answer->given) return;
        answer->given = true;
        answer->block(answer->shown.has_value(), answer->shown);
      });
}

QString HMLaunchHandler::launchInfoDirectory() const {
  const QString dir = platform::core::paths::documents() + QStringLiteral("/LaunchInfo");
  const QFileInfo info(dir);
  // A plain file under this name would make mkpath fail, so it is removed first.
  if (info.exists() && !info.isDir()) QFile::remove(dir);
  QDir().mkpath(dir);
  return dir;
}

void HMLaunchHandler::deleteLaunchInfoDirectory() const {
  // Builds the path itself, because launchInfoDirectory would create the folder just to have it
  // removed.
  QDir(platform::core::paths::documents() + QStringLiteral("/LaunchInfo")).removeRecursively();
}
