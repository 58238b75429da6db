#pragma once
// The lottery state kept on this device (whether a draw took place, whether the points
// for the drawn prize were credited, and the prize's id) and one draw result. The points
// handler writes both from the draw and prize-claim answers.
//
// HMLuckDraw keeps nothing itself: every getter reads the preferences store and every
// setter writes it at once, so the state survives restarts. A service of the
// application context; callable from any thread.

#include <QString>

class HMLuckDraw {
 public:
  static constexpr const char* kIsDrawedKey = "USERDEFAULT_LUCKDRAW_IS_DRAWED";
  static constexpr const char* kIsAwaredKey = "USERDEFAULT_LUCKDRAW_IS_AWARED";
  static constexpr const char* kAwardIdKey = "USERDEFAULT_LUCKDRAW_AWARD_ID";

  static HMLuckDraw& sharedInstance();

  bool isDrawed() const;  // NO when absent
  void setIsDrawed(bool v);
  bool isAwared() const;  // NO when absent
  void setIsAwared(bool v);
  QString award_id() const;  // null when absent
  // A null text removes the key.
  void setAward_id(const QString& v);

  // The empty award id and both flags NO.
  void resetValues();
};

// One draw result: "wining", "award_id" and "award_name" of the draw answer.
struct CLLuckDraw {
  qint64 wining = 0;
  QString award_id;
  QString award_name;
};
