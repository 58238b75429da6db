#pragma once
// The logout the profile's logout button runs (no confirmation): red-dot records cleared,
// the push token detached (not awaited), logged out with the user id, access token,
// remembered password and chat account cleared, then the mobile number, nickname, avatar
// address, the held avatar picture and the bound accounts cleared too (a next user must
// not inherit them), the social authorisation of a WeChat, QQ or Weibo login cancelled,
// auto-login off, the login view asked for, "NOTIFICATION_LOGIN_QUIT" posted and the root
// rebuilt (the login guide with the password login on top). The remembered user name and
// the login type stay. Main thread.

namespace HMUserLogout {

void logout();

}  // namespace HMUserLogout
