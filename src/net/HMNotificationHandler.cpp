/*
 * Turns the answers of the push service into dots on tabs. A fetch fills redFlags_ and hands the
 * list to the caller's block; handleRedFlagsWithArray_showBadge then weighs such a list against
 * the records kept in the preferences and decides per area whether to raise a dot and post the
 * area's key. Separately, a detach started at the end of a session runs as a small retry loop
 * through sendDetach, with detach_ as its state and detachWanted as the test that ends it. Service
 * callbacks hold a weak copy of alive_ and check it before touching the handler.
 */
#include "HMNotificationHandler.h"

#include <QJsonArray>

#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

HMNotificationHandler& HMNotificationHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMNotificationHandler>();
}

QString HMNotificationHandler::notificationKeyForRedFlagsType(qint64 type) {
  switch (type) {
    case 1001:
      return HMNotificationFormRedFlagsOfMoments;
    case 1002:
      return HMNotificationFormRedFlagsOfOrders;
    case 1003:
      return HMNotificationFormRedFlagsOfStoreMessages;
    case 1004:
      return HMNotificationFormRedFlagsOfInstallServiceActivity;
    case 1005:
      return HMNotificationFormRedFlagsOfMaintainServiceActivity;
    case 1006:
      return HMNotificationFormRedFlagsOfCleanServiceActivity;
    default:
      return QString();
  }
}

// Covers the same types as notificationKeyForRedFlagsType. The dot loop skips a type that either
// function turns down, so a new type has to be added to both.
int HMNotificationHandler::badgeIndexForRedFlagsType(qint64 type) {
  if (type == 1002) return 2;
  if (type == 1001 || (type >= 1003 && type <= 1006)) return 1;
  return -1;
}

HMHttpServiceNotification& HMNotificationHandler::httpService() {
  if (!httpService_) httpService_ = std::make_shared<HMHttpServiceNotification>();
  return *httpService_;
}

// After a null service, the next httpService() call builds a default one.
void HMNotificationHandler::setHttpService(std::shared_ptr<HMHttpServiceNotification> service) {
  httpService_ = std::move(service);
}

void HMNotificationHandler::getRedFlagsOfAllServiceWithBlock(RedFlagsBlock block) {
  // Flags asked for one user are not the next one's: an answer after the session ended
  // changes nothing and calls nothing.
  httpService().getRedFlagsOfAllServiceWithBlock(
      [this, alive = std::weak_ptr<int>(alive_), block = std::move(block),
       session = HMUserData::sharedInstance().sessionGeneration()](
          const std::optional<platform::net::HttpError>& error, const QJsonObject& answer) {
        // The session number was taken when the request was made, so a logout in between makes the
        // two differ. alive is tested first because the rest uses the handler.
        if (alive.expired() || !HMUserData::sharedInstance().isSessionGeneration(session)) return;
        // Cleared before the outcome is looked at: an error hands out an empty list, and an answer
        // with another "code" leaves the kept list empty although no block runs.
        redFlags_.clear();
        if (error) {
          if (block) block(error, redFlags_);
          return;
        }
        const auto code = HMHttpAnswer::code(answer);
        if (!code || *code != 0) return;
        for (const QJsonValue& v : answer.value("data").toArray()) {
          const QJsonObject item = v.toObject();
          const QJsonValue type = item.value("point_type");
          // A type that is no exact integer becomes 0. The record stays in the list, but 0 has no
          // key, so the dot loop passes over it.
          const qint64 pointType = platform::core::json::exactInteger(type).value_or(0);
          redFlags_.append(
              HMNotificationModel(pointType, HMHttpAnswer::text(item.value("insert_time")), false));
        }
        if (block) block(std::nullopt, redFlags_);
      });
}

void HMNotificationHandler::saveLatestHandledRedFlags_forKey(
    const std::optional<HMNotificationModel>& model, const QString& key) {
  if (!model || key.isEmpty()) return;
  platform::core::Preferences& prefs = platform::core::Preferences::standard();
  prefs.setObject(key, model->encodeWithCoder());
  prefs.synchronize();
}

std::optional<HMNotificationModel> HMNotificationHandler::latesHandledRedFlagsForKey(
    const QString& key) const {
  if (key.isEmpty()) return std::nullopt;
  const QByteArray data = platform::core::Preferences::standard().dataForKey(key);
  if (data.isEmpty()) return std::nullopt;
  return HMNotificationModel::initWithCoder(data);
}

// With the records gone, the next fetched flag of a known type finds nothing stored and counts as
// new. A further area needs its key in this list too, or its record would outlive the clearing.
void HMNotificationHandler::clearLocalRedFlagRecords() {
  platform::core::Preferences& prefs = platform::core::Preferences::standard();
  for (const QString& key :
       {HMNotificationFormRedFlagsOfMoments, HMNotificationFormRedFlagsOfOrders,
        HMNotificationFormRedFlagsOfStoreMessages, HMNotificationFormRedFlagsOfCleanServiceActivity,
        HMNotificationFormRedFlagsOfInstallServiceActivity,
        HMNotificationFormRedFlagsOfMaintainServiceActivity}) {
    prefs.removeObjectForKey(key);
  }
  prefs.synchronize();
}

void HMNotificationHandler::handleRedFlagsWithArray_showBadge(
    const QList<HMNotificationModel>& redFlags, const std::function<void(int index)>& showBadge) {
  for (const HMNotificationModel& flag : redFlags) {
    const QString key = notificationKeyForRedFlagsType(flag.pointType());
    const int index = badgeIndexForRedFlagsType(flag.pointType());
    if (key.isNull() || index < 0) continue;
    const std::optional<HMNotificationModel> stored = latesHandledRedFlagsForKey(key);
    // Times are compared as text, not parsed: a stored "09:30" is below "10:15" and gives a new
    // flag, while equal texts do not.
    const bool newer = !stored || QString::compare(stored->lastUpdateTime(), flag.lastUpdateTime(),
                                                   Qt::CaseInsensitive) < 0;
    if (newer) {
      HMNotificationModel fresh = flag;
      // Stored as unchecked, so a later pass with the same time takes the other branch and shows
      // the dot again until the stored record is marked checked.
      fresh.setModelChecked(false);
      if (showBadge) showBadge(index);
      // Saved before the key is posted, so a listener that reads the record finds the new one.
      saveLatestHandledRedFlags_forKey(fresh, key);
      platform::core::NotificationCenter::defaultCenter().post(key);
    } else if (!stored->modelChecked()) {
      if (showBadge) showBadge(index);
      platform::core::NotificationCenter::defaultCenter().post(key);
    }
  }
}

void HMNotificationHandler::registerDeviceTokenToUser_withBlock(
    const QString& deviceToken, HMHttpServiceNotification::ResultBlock block) {
  httpService().registerDeviceTokenToUser_withBlock(deviceToken, std::move(block));
}

void HMNotificationHandler::unregisterDeviceTokenToUserWithBlock(
    HMHttpServiceNotification::ResultBlock block) {
  httpService().unregisterDeviceTokenToUserWithBlock(std::move(block));
}

HMNotificationHandler::~HMNotificationHandler() = default;

void HMNotificationHandler::detachDeviceTokenOfEndedSession(const QString& uid,
                                                            const QString& accessToken) {
  // A retry still waiting belongs to the detach about to be replaced.
  detachRetry_.stop();
  const auto& settings = platform::core::Settings::shared();
  // The higher attempt number makes late answers to an earlier detach fail detachWanted. The wait
  // is at least 1 ms, since a wait of 0 would stay 0 when doubled.
  detach_ = Detach{uid, accessToken, detach_.attempt + 1,
                   std::max<qint64>(1, settings.integer(QStringLiteral("push.detachRetryMs"), 5000)),
                   false};
  // A user logged in at any moment from now on owns the token, even one who is gone
  // again before the next attempt: the detach of the user before is over then. A login
  // that starts and fails, or is abandoned, never reaches the state and changes nothing.
  loginWatch_ = std::make_unique<QObject>();
  // The watch object is the connection's context: replacing it drops the earlier connection, so
  // one listener is left. It is connected before the request goes out, so a login during the
  // request is noticed.
  QObject::connect(&HMUserData::sharedInstance(), &HMUserData::shUserStateChanged,
                   loginWatch_.get(), [this](int state) {
                     if (state == HMUserData::kStateLoggedIn) giveUpDetach();
                   });
  sendDetach(detach_.attempt);
}

// The mark stays set when that user logs out again, and only a new detach resets it. A request
// already in flight is not recalled; its answer is ignored by detachWanted.
void HMNotificationHandler::giveUpDetach() {
  detach_.userLoggedIn = true;
  detachRetry_.stop();
}

void HMNotificationHandler::sendDetach(quint64 attempt) {
  httpService().unregisterDeviceTokenOfUser_accessToken_withBlock(
      detach_.uid, detach_.accessToken,
      [this, alive = std::weak_ptr<int>(alive_), attempt](
          HMHttpServiceNotification::DetachResult result) {
        if (alive.expired() || !detachWanted(attempt)) return;
        if (result == HMHttpServiceNotification::DetachResult::Refused) {
          platform::core::Log::info(QStringLiteral("push"),
                                    QStringLiteral("detach refused for good: not asked again"));
        }
        // Success and refusal both end the loop here; only a failure goes on to the timer.
        if (result != HMHttpServiceNotification::DetachResult::Failed) return;
        const qint64 wait = detach_.waitMs;
        // The ceiling is never below the current wait, so a small configured maximum cannot
        // shorten it. With the defaults the waits run 5000, 10000, 20000, 40000, 80000, 160000 and
        // then 300000 ms.
        const qint64 most = std::max<qint64>(
            wait, platform::core::Settings::shared().integer(
                      QStringLiteral("push.detachRetryMaxMs"), 300000));
        detach_.waitMs = std::min(wait * 2, most);
        detachRetry_.startOnce(wait, [this, attempt] {
          // Asked again when the timer fires, because a login or a newer detach may have come
          // during the wait.
          if (detachWanted(attempt)) sendDetach(attempt);
        });
      });
}

// The attempt is the detach in force (no later one replaced it) and no user has been
// logged in since it began. Sessions that end meanwhile without a user (a login that
// starts and then fails or is abandoned) leave it wanted.
bool HMNotificationHandler::detachWanted(quint64 attempt) const {
  // The state is read as well as the mark, since the signal tells of changes and would miss a user
  // who was already logged in when the detach began.
  return attempt == detach_.attempt && !detach_.userLoggedIn &&
         HMUserData::sharedInstance().shUserState() != HMUserData::kStateLoggedIn;
}
