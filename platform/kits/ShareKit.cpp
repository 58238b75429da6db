#include "platform/kits/ShareKit.h"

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
  connectors.clear();
  configs.clear();
  QStringList shown;
  for (int p : platforms) {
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

}  // namespace platform::kits
