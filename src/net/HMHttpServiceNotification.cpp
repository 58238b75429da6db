/*
 * Builds signed requests to the push server and turns each SessionResult into the small answer its
 * caller wants: a bool, a DetachResult, or an error with an object. A request starts from a table
 * of user entries, which pushUrl signs into an address; manager_ then sends it with the writer and
 * reader chosen in the constructor. The completions capture the caller's block and not this
 * object, so they can run after it is gone. A caller may pass an empty block; the request is still
 * sent.
 */
#include "HMHttpServiceNotification.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"

using platform::net::SessionResult;

namespace {
// The answer's "code" when the token was replaced by a login on another device.
constexpr qint64 kTokenReplaced = 403001;

QJsonObject userTable(const QString& uid, const QString& accessToken) {
  return QJsonObject{{"uid", uid},
                     {"ak", accessToken},
                     {"appkey", HMHttpService::appKey()},
                     {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
}
// Reads the user record at the moment of the call, so the request speaks for whoever is logged in
// then. A detach for a session that has ended needs the overload above, with the id and token kept
// from that session.
QJsonObject userTable() {
  HMUserData& user = HMUserData::sharedInstance();
  return userTable(user.sh_UserID(), user.sh_AccessToken());
}
}  // namespace

HMHttpServiceNotification::HMHttpServiceNotification() {
  manager_.setRequestWriter(platform::net::RequestWriter::Json);
  manager_.setResponseReader(platform::net::ResponseReader::Json);
}

// The signature is made from the table as it stands here, so an entry such as "vuid" has to be
// inserted before this call.
QString HMHttpServiceNotification::pushUrl(const QString& path, const QJsonObject& table) const {
  return signedUrl(serverAddress("push") + path, table, key("shopPushSuffix"));
}

bool HMHttpServiceNotification::isAccepted(const SessionResult& result) {
  if (!result.ok() || !result.json.isObject()) return false;
  // An answer from which no code can be read is not accepted: a missing "code" does not count as
  // 0.
  const auto code = HMHttpAnswer::code(result.json.toObject());
  return code && *code == 0;
}

HMHttpServiceNotification::DetachResult HMHttpServiceNotification::detachResultOf(
    const SessionResult& result) {
  if (isAccepted(result)) return DetachResult::Done;
  const int status = result.status();
  const bool requestRefused = status >= 400 && status < 500 && status != 408 && status != 429;
  const std::optional<qint64> code =
      result.json.isObject() ? HMHttpAnswer::code(result.json.toObject()) : std::nullopt;
  // An empty optional never equals kTokenReplaced, so an answer without a readable code is judged
  // by its status alone. Status 404 gives Refused, 429 or 503 gives Failed, and status 200 with
  // code 403001 gives Refused.
  return requestRefused || code == kTokenReplaced ? DetachResult::Refused : DetachResult::Failed;
}

void HMHttpServiceNotification::registerDeviceTokenToUser_withBlock(const QString& deviceToken,
                                                                    ResultBlock block) {
  const QJsonObject body{
      {"vuid", HMIRSharedFunction::getUUIDString()}, {"device_token", deviceToken}, {"bid", 201}};
  manager_.post(QUrl(pushUrl("/v3/user/save", userTable())), body,
                [block = std::move(block)](const SessionResult& r) {
                  if (block) block(isAccepted(r));
                });
}

void HMHttpServiceNotification::unregisterDeviceTokenToUserWithBlock(ResultBlock block) {
  HMUserData& user = HMUserData::sharedInstance();
  unregisterDeviceTokenOfUser_accessToken_withBlock(
      user.sh_UserID(), user.sh_AccessToken(), [block = std::move(block)](DetachResult result) {
        // Failed and Refused both become false here; a caller that must decide whether to try
        // again needs the DetachResult version.
        if (block) block(result == DetachResult::Done);
      });
}

void HMHttpServiceNotification::unregisterDeviceTokenOfUser_accessToken_withBlock(
    const QString& uid, const QString& accessToken, DetachBlock block) {
  manager_.get(QUrl(pushUrl("/v3/user/quit_login", userTable(uid, accessToken))), QJsonObject(),
               [block = std::move(block)](const SessionResult& r) {
                 if (block) block(detachResultOf(r));
               });
}

void HMHttpServiceNotification::getRedFlagsOfAllServiceWithBlock(RedFlagsBlock block) {
  QJsonObject table = userTable();
  table.insert("vuid", HMIRSharedFunction::getUUIDString());
  manager_.get(QUrl(pushUrl("/v3/redpoint/query", table)), QJsonObject(),
               [block = std::move(block)](const SessionResult& r) {
                 if (!block) return;
                 if (!r.ok()) {
                   block(r.error, QJsonObject());
                 } else if (!r.json.isObject()) {
                   // The client can accept JSON that is not an object, such as an array; r.error
                   // would not describe that case, so an error is made here to keep the block's
                   // promise of an error or an object.
                   block(platform::net::HttpError::make(platform::net::HttpError::Kind::Unreadable),
                         QJsonObject());
                 } else {
                   block(std::nullopt, r.json.toObject());
                 }
               });
}
