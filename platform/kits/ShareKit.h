#pragma once
// The share kit: registered once at start-up with its application key and the social
// platforms it serves (each connected to its native interface and given its keys), and
// the authorisations it holds per platform. The implementation in force records what it
// is told and logs what it would have sent; nothing leaves the machine.

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/kits/SocialUser.h"

namespace platform::kits {

// Platform ids as the kit numbers them.
enum SharePlatform : int {
  SharePlatformWeibo = 1,
  SharePlatformQZone = 6,
  SharePlatformSMS = 19,
  SharePlatformCopy = 19,
  SharePlatformWeChatSession = 22,
  SharePlatformWeChatTimeline = 23,
  SharePlatformQQFriend = 24,
  SharePlatformWeChatFavorite = 37,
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

// What one share sends: a text, at most one picture (a picture, or an address the kit
// fetches), an address, a title and the content type (0 automatic, 2 picture).
struct ShareContent {
  QString text;
  QImage image;
  QString imageUrl;
  QUrl url;
  QString title;
  unsigned type = 0;
  bool hasPicture() const { return !image.isNull() || !imageUrl.isEmpty(); }
};

class ShareKit {
 public:
  // States of a share: 0 begun, 1 succeeded, 2 failed (the error's user information may
  // hold "error_message"), 3 cancelled.
  enum ShareState : int { ShareBegin = 0, ShareSuccess = 1, ShareFail = 2, ShareCancel = 3 };
  using ShareStateHandler = std::function<void(int state, const QVariantMap& errorInfo)>;

  // The kit in force (a RecordingShareKit unless another was installed).
  static ShareKit& shared();
  static void install(std::unique_ptr<ShareKit> kit);
  virtual ~ShareKit();

  // For each active platform in order: `onImport` names the native interface it is
  // connected to (empty: none), `onConfigure` gives its keys (none: no keys).
  using ImportHandler = std::function<QString(int platform)>;
  using ConfigureHandler = std::function<std::optional<SharePlatformConfig>(int platform)>;
  virtual void registerApp(const QString& appKey, const QList<int>& activePlatforms,
                           const ImportHandler& onImport, const ConfigureHandler& onConfigure) = 0;
  // Forgets the authorisation held for `platform`.
  virtual void cancelAuthorize(int platform) = 0;

  // States of a user-information request: 1 success (with the user), 2 failure,
  // 3 cancelled by the user; other values are intermediate states.
  enum UserInfoState : int { UserInfoSuccess = 1, UserInfoFail = 2, UserInfoCancel = 3 };
  using UserInfoHandler = std::function<void(int state, const SocialUser& user)>;
  // The user information of the account on `platform` (WeChat 997, QQ 998, Weibo 1),
  // authorising with the platform first where needed. `onState` hears every state
  // change on the main thread, after this call has returned.
  virtual void getUserInfo(int platform, UserInfoHandler onState) = 0;
  // Shares `content` to `platform` (a share platform id). `onState` hears every state, on
  // whatever thread the kit reports on, after this call has returned.
  virtual void share(int platform, const ShareContent& content, ShareStateHandler onState) = 0;
};

class RecordingShareKit : public ShareKit {
 public:
  void registerApp(const QString& appKey, const QList<int>& activePlatforms,
                   const ImportHandler& onImport, const ConfigureHandler& onConfigure) override;
  void cancelAuthorize(int platform) override;
  // Plays the states scripted for the platform (the first script left, in order); with
  // none scripted, answers success with the sample account.
  void getUserInfo(int platform, UserInfoHandler onState) override;

  struct UserInfoStep {
    int state = UserInfoSuccess;
    SocialUser user;
  };
  // Scripts of the next requests per platform, each a list of states played in order.
  QMap<int, QList<QList<UserInfoStep>>> scriptedUserInfo;
  // The account a platform answers without a script: a sample user named after it.
  static SocialUser sampleUser(int platform);
  QList<int> userInfoRequests;

  // Logs the share and plays the states scripted for the platform (the first script left);
  // with none scripted, begun then succeeded. On the main queue, or from a worker while
  // `reportFromWorker` is set.
  void share(int platform, const ShareContent& content, ShareStateHandler onState) override;
  struct ShareStep {
    int state = ShareSuccess;
    QString errorMessage;  // for a failure; none leaves "error_message" out
  };
  QMap<int, QList<QList<ShareStep>>> scriptedShares;
  bool reportFromWorker = false;
  struct SentShare {
    int platform;
    ShareContent content;
  };
  QList<SentShare> shares;

  QString appKey;
  QList<int> activePlatforms;
  QMap<int, QString> connectors;
  QMap<int, SharePlatformConfig> configs;
  QList<int> cancelledAuthorizations;
};

}  // namespace platform::kits
