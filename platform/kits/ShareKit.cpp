/*
 * Plays the part of a social sharing kit without contacting one: it records what it is told in
 * public fields, logs it and answers callers from scripts. A request takes the first script left
 * for its platform, or plays a default success when there is none. Both request methods choose
 * their steps before queueing, and the queued block holds its own copies, so later changes to the
 * scripts do not alter an answer under way.
 */
#include "platform/kits/ShareKit.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/kits/KitSlot.h"

namespace platform::kits {

ShareKit& ShareKit::shared() { return kitInForce<ShareKit, RecordingShareKit>(); }

void ShareKit::install(std::unique_ptr<ShareKit> kit) { installKit(std::move(kit)); }

ShareKit::~ShareKit() = default;

void RecordingShareKit::registerApp(const QString& key, const QList<int>& platforms,
                                    const ImportHandler& onImport,
                                    const ConfigureHandler& onConfigure) {
  appKey = key;
  activePlatforms = platforms;
  // Clearing first makes a second registration replace the earlier one whole: a platform dropped
  // from the list keeps neither connector nor keys.
  connectors.clear();
  configs.clear();
  QStringList shown;
  for (int p : platforms) {
    // A missing handler counts as no answer. A platform without a connector or keys gets no map
    // entry but still appears in the log line.
    const QString connector = onImport ? onImport(p) : QString();
    if (!connector.isEmpty()) connectors.insert(p, connector);
    if (auto config = onConfigure ? onConfigure(p) : std::nullopt) configs.insert(p, *config);
    shown << QString::number(p);
  }
  // The key is the kit's public application key; platform secrets are not logged.
  core::Log::info(QStringLiteral("share"),
                  QStringLiteral("would register app key %1 for platforms %2")
                      .arg(key, shown.join(QLatin1Char(','))));
}

void RecordingShareKit::cancelAuthorize(int platform) {
  cancelledAuthorizations << platform;
  core::Log::info(QStringLiteral("share"),
                  QStringLiteral("would cancel the authorisation of platform %1").arg(platform));
}

SocialUser RecordingShareKit::sampleUser(int platform) {
  // Platform 998 gives uid "sample-998" and nickname "QQ sample user"; an id outside these three,
  // such as 24, is named "Social".
  const QString name = platform == SharePlatformWeChat  ? QStringLiteral("WeChat")
                       : platform == SharePlatformQQ    ? QStringLiteral("QQ")
                       : platform == SharePlatformWeibo ? QStringLiteral("Weibo")
                                                        : QStringLiteral("Social");
  return {QStringLiteral("sample-%1").arg(platform), QStringLiteral("%1 sample user").arg(name),
          QString()};
}

void RecordingShareKit::getUserInfo(int platform, UserInfoHandler onState) {
  userInfoRequests << platform;
  QList<UserInfoStep> steps;
  auto it = scriptedUserInfo.find(platform);
  // takeFirst needs a non-empty list, and a platform whose scripts have run out keeps its key with
  // an empty list, so both checks are needed.
  if (it != scriptedUserInfo.end() && !it->isEmpty()) {
    steps = it->takeFirst();
  } else {
    steps = {UserInfoStep{UserInfoSuccess, sampleUser(platform)}};
  }
  core::Log::info(QStringLiteral("share"),
                  QStringLiteral("would ask platform %1 for its user").arg(platform));
  core::dispatchMain([steps, onState] {
    if (!onState) return;
    for (const UserInfoStep& step : steps) onState(step.state, step.user);
  });
}

void RecordingShareKit::share(int platform, const ShareContent& content,
                              ShareStateHandler onState) {
  shares.append({platform, content});
  QList<ShareStep> steps;
  auto it = scriptedShares.find(platform);
  if (it != scriptedShares.end() && !it->isEmpty()) {
    steps = it->takeFirst();
  } else {
    steps = {ShareStep{ShareBegin, {}}, ShareStep{ShareSuccess, {}}};
  }
  core::Log::info(QStringLiteral("share"),
                  QStringLiteral("would share \"%1\" to platform %2 (%3, picture: %4)")
                      .arg(content.title.left(64))
                      .arg(platform)
                      .arg(content.url.toString().left(128))
                      .arg(!content.imageUrl.isEmpty() ? content.imageUrl.left(128)
                           : content.image.isNull()    ? QStringLiteral("none")
                                                       : QStringLiteral("image")));
  auto play = [steps, onState] {
    if (!onState) return;
    for (const ShareStep& step : steps) {
      // The map is built afresh for each step, so an error text never carries over into the next
      // state.
      QVariantMap info;
      if (!step.errorMessage.isEmpty())
        info.insert(QStringLiteral("error_message"), step.errorMessage);
      onState(step.state, info);
    }
  };
  // The same block runs either way; only the reporting thread differs.
  if (reportFromWorker) {
    core::globalQueue(core::QueuePriority::Default)->async(play);
  } else {
    core::dispatchMain(play);
  }
}

}  // namespace platform::kits
