/*
 * Keeps a drawn lottery prize in the preferences store together with the user it belongs to.
 * recordDraw notes the owner, the prize id and the drawn flag; hasPrizeToClaim then tells whether
 * the current user may claim it, and awardIdToClaim hands out the id. A prize without an owner is
 * open to whoever is logged in, until awardIdToClaim binds it.
 */
#include "HMLuckDraw.h"

#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Preferences.h"

namespace {
platform::core::Preferences& luckDrawPrefs() { return platform::core::Preferences::standard(); }

// The id of the user logged in now (not null, empty when it is unknown); null when
// nobody is.
QString loggedInUser() {
  const HMUserData& user = HMUserData::sharedInstance();
  if (user.shUserState() != HMUserData::kStateLoggedIn) return QString();
  const QString id = user.sh_UserID();
  return id.isNull() ? QStringLiteral("") : id;
}
}  // namespace

HMLuckDraw& HMLuckDraw::sharedInstance() {
  return platform::core::AppContext::current().service<HMLuckDraw>();
}

bool HMLuckDraw::isDrawed() const { return luckDrawPrefs().boolForKey(kIsDrawedKey); }
void HMLuckDraw::setIsDrawed(bool v) { luckDrawPrefs().setBool(kIsDrawedKey, v); }
bool HMLuckDraw::isAwared() const { return luckDrawPrefs().boolForKey(kIsAwaredKey); }
void HMLuckDraw::setIsAwared(bool v) { luckDrawPrefs().setBool(kIsAwaredKey, v); }
QString HMLuckDraw::award_id() const { return luckDrawPrefs().stringForKey(kAwardIdKey); }

void HMLuckDraw::setAward_id(const QString& v) {
  if (v.isNull()) {
    luckDrawPrefs().removeObjectForKey(kAwardIdKey);
  } else {
    luckDrawPrefs().setString(kAwardIdKey, v);
  }
}

void HMLuckDraw::resetValues() {
  setAward_id(QStringLiteral(""));
  setIsDrawed(false);
  setIsAwared(false);
  luckDrawPrefs().removeObjectForKey(kOwnerKey);
}

QString HMLuckDraw::owner() const { return luckDrawPrefs().stringForKey(kOwnerKey); }

void HMLuckDraw::recordDraw(const QString& awardId) {
  const QString user = loggedInUser();
  if (user.isEmpty()) {
    // Removing the key keeps an earlier draw's owner from sticking to this prize.
    luckDrawPrefs().removeObjectForKey(kOwnerKey);
  } else {
    luckDrawPrefs().setString(kOwnerKey, user);
  }
  setAward_id(awardId);
  setIsDrawed(true);
}

bool HMLuckDraw::hasPrizeToClaim() const {
  const QString user = loggedInUser();
  const QString kept = owner();
  // The null test lets a logged-in user with an unknown id through, but only for a prize without
  // an owner; asking binds nothing.
  return !user.isNull() && isDrawed() && !isAwared() && (kept.isEmpty() || kept == user);
}

QString HMLuckDraw::awardIdToClaim() {
  const QString id = award_id();
  if (id.isEmpty()) return QString();
  const QString kept = owner();
  if (kept.isEmpty()) {
    // Drawn while logged out, then asked for by user "7", the prize becomes theirs, and user "8"
    // later gets a null string. Without a known user id it stays unbound.
    const QString user = loggedInUser();
    if (!user.isEmpty()) luckDrawPrefs().setString(kOwnerKey, user);  // theirs from now on
    return id;
  }
  return kept == loggedInUser() ? id : QString();
}
