#pragma once
// The red dots: fetches the latest news times of the six areas from the push server,
// keeps the records of the last fetch, stores the last handled record of each area in
// the preferences store, decides which tab gets a dot, and binds the push token to the
// user (detaching it at logout, asked again until it holds). Main thread.

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include "HMHttpServiceNotification.h"
#include "HMNotificationModel.h"
#include "platform/core/Clock.h"

class HMNotificationHandler {
 public:
  using RedFlagsBlock = std::function<void(const std::optional<platform::net::HttpError>& error,
                                           const QList<HMNotificationModel>& redFlags)>;

  static HMNotificationHandler& sharedInstance();
  HMNotificationHandler() = default;
  ~HMNotificationHandler();

  // The key of type 1001 to 1006; null for any other type.
  static QString notificationKeyForRedFlagsType(qint64 type);
  // The tab whose dot a type raises: 1 (service) for 1001 and 1003 to 1006, 2 (mine) for
  // 1002; -1 for any other type.
  static int badgeIndexForRedFlagsType(qint64 type);

  const QList<HMNotificationModel>& redFlags() const { return redFlags_; }
  void setRedFlags(const QList<HMNotificationModel>& v) { redFlags_ = v; }
  HMHttpServiceNotification& httpService();
  void setHttpService(std::shared_ptr<HMHttpServiceNotification> service);

  // Fetches the flags. A failed query hands the error and an empty list; an answer with
  // "code" 0 hands no error and the records of its "data" in order (each unchecked); an
  // answer with any other "code" calls nothing. An answer that comes after the user's
  // session ended (HMUserData::sessionGeneration) changes nothing and calls nothing.
  void getRedFlagsOfAllServiceWithBlock(RedFlagsBlock block);
  // Archives the record under the key; nothing for no record or an empty key.
  void saveLatestHandledRedFlags_forKey(const std::optional<HMNotificationModel>& model,
                                        const QString& key);
  // The stored record of the key; none for an empty key, nothing stored or an archive
  // that does not read back.
  std::optional<HMNotificationModel> latesHandledRedFlagsForKey(const QString& key) const;
  // Removes the six stored records.
  void clearLocalRedFlagRecords();
  // Raises the dots of fetched records, in order. For each record of a known type: with
  // nothing stored, or a stored time that compares below the new one (case-insensitive
  // text), the dot is shown, the record stored and its key posted; with the same or a
  // later time the dot is shown and the key posted only while the stored record is
  // unchecked. Records of other types are skipped.
  void handleRedFlagsWithArray_showBadge(const QList<HMNotificationModel>& redFlags,
                                         const std::function<void(int index)>& showBadge);

  void registerDeviceTokenToUser_withBlock(const QString& deviceToken,
                                           HMHttpServiceNotification::ResultBlock block);
  void unregisterDeviceTokenToUserWithBlock(HMHttpServiceNotification::ResultBlock block);
  // Detaches the push token from the user whose session just ended (`uid`, signed with
  // that user's `accessToken`; called after HMUserData::endSession), so that user's
  // pushes stop coming to this device. A detach refused for good (DetachResult::Refused:
  // the token was replaced by a login elsewhere, or the request was turned down) is not
  // asked again. One that fails otherwise (no answer, a server error, another "code")
  // is asked again after "push.detachRetryMs", the wait doubling
  // each time up to "push.detachRetryMaxMs" (platform clock), until one succeeds or a
  // user is logged in (the login state reaches 2: the push token then goes to that user
  // by its own binding). A login that starts and then fails or is abandoned ends a
  // session of nobody and leaves the detach going. A later detach replaces one still
  // being retried.
  void detachDeviceTokenOfEndedSession(const QString& uid, const QString& accessToken);
  // A failed detach waits to be asked again.
  bool isDetachRetryPending() const { return detachRetry_.isActive(); }

 private:
  void sendDetach(quint64 attempt);
  bool detachWanted(quint64 attempt) const;
  QList<HMNotificationModel> redFlags_;
  std::shared_ptr<HMHttpServiceNotification> httpService_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers after the handler went
  void giveUpDetach();
  // The detach being asked: whose, which attempt, the wait before the next, and whether
  // a user has been logged in since it began (it is that user's token then).
  struct Detach {
    QString uid, accessToken;
    quint64 attempt = 0;
    qint64 waitMs = 0;
    bool userLoggedIn = false;
  } detach_;
  platform::core::Timer detachRetry_;
  // Hears the login state while a detach is asked (goes with the handler).
  std::unique_ptr<QObject> loginWatch_;
};
