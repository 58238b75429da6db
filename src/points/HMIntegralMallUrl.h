#pragma once
// The points mall's login address: a signed address of the points service
// ("servers.points" + "/v1/integralmall/login") that the mall's web page loads, built
// afresh from the login state at each call. Pure; callable from any thread.
//
// Query, in this order: "appkey", "vc" (28), "ak" and "uid" (only when logged in, state
// 2; an absent token or id is empty text), "time" (seconds), "sign" over the raw values
// of the items before it with "keys.pointsSuffix"; each value percent-escaped once.

#include <QString>

class HMIntegralMallUrl {
 public:
  static QString loginUrl();
  // The same for the given login state (the user's token and id only for state 2).
  static QString loginUrl(int loginState);
  // loginUrl() + "&redirect=" + the page address escaped as one query value ("&", "?",
  // "=" and "/" in it included, so it never adds a parameter). Not signed.
  static QString loginUrlWithRedirect(const QString& redirectUrl);
};
