// STAND-IN for the foundation's user record (see README.md here).
#include "HMUserData.h"

HMUserData& HMUserData::sharedInstance() {
  static HMUserData d;
  return d;
}

// Updates only the fields whose keys are present; an absent key leaves the earlier value in place.
void HMUserData::setSHPropertyWithDictionary(const QJsonObject& dic) {
  auto text = [](const QJsonValue& v) {
    // A JSON number gives no text through toString, so 123 is first turned into "123".
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
  };
  if (dic.contains("mobile")) setSh_Mobile(text(dic.value("mobile")));
  if (dic.contains("nick_name")) setSh_Nickname(text(dic.value("nick_name")));
  if (dic.contains("avatar")) setSh_avatarUrl(text(dic.value("avatar")));
  if (dic.contains("invite_code")) set(sh_InviteCode_, text(dic.value("invite_code")));
}
