#pragma once
// The push server: binds this device's push token to the logged-in user, detaches it at
// logout, and fetches the latest news times of the services (the red dots). Signed with
// the push server's suffix; sent through the HTTP client with a JSON writer and reader.
// Completions run on the main thread.

#include <functional>

#include "HMHttpService.h"
#include "platform/net/SessionClient.h"

class HMHttpServiceNotification : public HMHttpService {
 public:
  // YES only when the client accepts the answer (2xx, JSON) and its "code" is 0.
  using ResultBlock = std::function<void(bool success)>;
  // (none, the answer) on success; (the error, {}) on failure.
  using RedFlagsBlock =
      std::function<void(const std::optional<platform::net::HttpError>& error, const QJsonObject&)>;

  HMHttpServiceNotification();

  void registerDeviceTokenToUser_withBlock(const QString& deviceToken, ResultBlock block);
  // Detaches the token from the user in force.
  void unregisterDeviceTokenToUserWithBlock(ResultBlock block);
  // How a detach went: held; failed in a way a later attempt may mend (no answer, a
  // server error, a "code" other than 0 and 403001); or refused for good, which asking
  // again cannot change: "code" 403001 (the token it is signed with was replaced by a
  // login on another device) or a 4xx status other than 408 and 429.
  enum class DetachResult { Done, Failed, Refused };
  using DetachBlock = std::function<void(DetachResult)>;
  // Detaches the token from the user `uid` (signed with that user's access token), also
  // once that user's session has ended.
  void unregisterDeviceTokenOfUser_accessToken_withBlock(const QString& uid,
                                                         const QString& accessToken,
                                                         DetachBlock block);
  void getRedFlagsOfAllServiceWithBlock(RedFlagsBlock block);

  const platform::net::SessionClient& manager() const { return manager_; }
  void setManager(const platform::net::SessionClient& manager) { manager_ = manager; }

  // The answer counts as success: accepted by the client, a JSON object, "code" 0.
  static bool isAccepted(const platform::net::SessionResult& result);
  static DetachResult detachResultOf(const platform::net::SessionResult& result);

 private:
  QString pushUrl(const QString& path, const QJsonObject& table) const;
  platform::net::SessionClient manager_;
};
