#pragma once
// The lottery state kept on this device (whether a draw took place, whether the points
// for the drawn prize were credited, and the prize's id) and one draw result. The points
// handler writes both from the draw and prize-claim answers.
//
// HMLuckDraw keeps nothing itself: every getter reads the preferences store and every
// setter writes it at once, so the state survives restarts. A service of the
// application context; callable from any thread (the calls that read the logged-in user
// on the main thread).
//
// A draw's prize is the user's who was logged in when the draw's answer came, and only
// that user claims it: another user logging in on this device claims nothing of it. A
// prize drawn while nobody was logged in goes to the next user who claims it.

#include <QString>

class HMLuckDraw {
 public:
  static constexpr const char* kIsDrawedKey = "USERDEFAULT_LUCKDRAW_IS_DRAWED";
  static constexpr const char* kIsAwaredKey = "USERDEFAULT_LUCKDRAW_IS_AWARED";
  static constexpr const char* kAwardIdKey = "USERDEFAULT_LUCKDRAW_AWARD_ID";
  // The id of the user the drawn prize is kept for (absent: nobody yet).
  static constexpr const char* kOwnerKey = "USERDEFAULT_LUCKDRAW_USER_ID";

  static HMLuckDraw& sharedInstance();

  bool isDrawed() const;  // NO when absent
  void setIsDrawed(bool v);
  bool isAwared() const;  // NO when absent
  void setIsAwared(bool v);
  QString award_id() const;  // null when absent
  // A null text removes the key.
  void setAward_id(const QString& v);

  // The empty award id, both flags NO and nobody's.
  void resetValues();

  // A draw's answer: the prize `awardId` was drawn for the user logged in now (for
  // nobody yet when logged out).
  void recordDraw(const QString& awardId);
  // Whether the logged-in user has a drawn prize whose points were not credited yet.
  bool hasPrizeToClaim() const;
  // The award id the logged-in user claims: the stored one when the prize is theirs or
  // nobody's (it becomes theirs), else null.
  QString awardIdToClaim();
  // The user the prize is kept for; null for nobody.
  QString owner() const;
};

// One draw result: "wining", "award_id" and "award_name" of the draw answer.
struct CLLuckDraw {
  qint64 wining = 0;
  QString award_id;
  QString award_name;
};
