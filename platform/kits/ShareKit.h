#pragma once
// The share kit: registered once at start-up with its application key and the social
// platforms it serves (each connected to its native interface and given its keys), and
// the authorisations it holds per platform. The implementation in force records what it
// is told and logs what it would have sent; nothing leaves the machine.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace platform::kits {

// Platform ids as the kit numbers them.
enum SharePlatform : int {
  SharePlatformWeibo = 1,
  SharePlatformCopy = 19,
  SharePlatformWeChat = 997,
  SharePlatformQQ = 998,
};

// One platform's keys. `authType` "both": single sign-on or web.
struct SharePlatformConfig {
  QString appKey;
  QString appSecret;
  QString redirectUri;
  QString authType;
  bool operator==(const SharePlatformConfig&) const = default;
};

class ShareKit {
 public:
  // The kit in force (a RecordingShareKit unless another was installed).
  static ShareKit& shared();
  static void install(std::unique_ptr<ShareKit> kit);
  virtual ~ShareKit();

  // For each active platform in order: `onImport` names the native interface it is
  // connected to (empty: none), `onConfigure` gives its keys (none: no keys).
  using ImportHandler = std::function<QString(int platform)>;
  using ConfigureHandler = std::function<std::optional<SharePlatformConfig>(int platform)>;
  virtual void registerApp(const QString& appKey, const QList<int>& activePlatforms,
                           const ImportHandler& onImport,
                           const ConfigureHandler& onConfigure) = 0;
  // Forgets the authorisation held for `platform`.
  virtual void cancelAuthorize(int platform) = 0;
};

class RecordingShareKit : public ShareKit {
 public:
  void registerApp(const QString& appKey, const QList<int>& activePlatforms,
                   const ImportHandler& onImport, const ConfigureHandler& onConfigure) override;
  void cancelAuthorize(int platform) override;

  QString appKey;
  QList<int> activePlatforms;
  QMap<int, QString> connectors;
  QMap<int, SharePlatformConfig> configs;
  QList<int> cancelledAuthorizations;
};

}  // namespace platform::kits
