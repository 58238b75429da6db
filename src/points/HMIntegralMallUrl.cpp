/*
 * Builds a signed query address from the app key, the layout version, the clock and, for a
 * logged-in user, the token and id. The overload without arguments reads the current state and
 * passes it on, and loginUrlWithRedirect appends to that result. The values are listed twice, once
 * for signing and once for sending, and both lists must change together.
 */
#include "HMIntegralMallUrl.h"

#include <QJsonObject>

#include "HMHttpService.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"

QString HMIntegralMallUrl::loginUrl() {
  return loginUrl(HMUserData::sharedInstance().shUserState());
}

QString HMIntegralMallUrl::loginUrl(int loginState) {
  HMUserData& user = HMUserData::sharedInstance();
  const bool loggedIn = loginState == HMUserData::kStateLoggedIn;
  const QString appKey = HMHttpService::appKey();
  const QString vc = QString::number(HMIRSharedFunction::kLayoutVersionCode);
  // Read once, so the signed time and the sent time are the same second.
  const qint64 time = HMIRSharedFunction::getCurrentTimeSince1970();
  const QString token = user.sh_AccessToken().isNull() ? QString("") : user.sh_AccessToken();
  const QString userId = user.sh_UserID().isNull() ? QString("") : user.sh_UserID();

  QJsonObject signedSet{
      {"appkey", appKey}, {"vc", HMIRSharedFunction::kLayoutVersionCode}, {"time", time}};
  if (loggedIn) {
    signedSet.insert("ak", token);
    signedSet.insert("uid", userId);
  }
  const QString sign = HMHttpService::signValueByEncodingKeyValueDic_withSuffix(
      signedSet, HMHttpService::key(QStringLiteral("pointsSuffix")));

  QList<QPair<QString, QString>> query{{"appkey", appKey}, {"vc", vc}};
  if (loggedIn) query << qMakePair(QString("ak"), token) << qMakePair(QString("uid"), userId);
  query << qMakePair(QString("time"), QString::number(time)) << qMakePair(QString("sign"), sign);
  return HMHttpService::serverAddress(QStringLiteral("points")) +
         QStringLiteral("/v1/integralmall/login?") + HMHttpService::queryInOrder(query);
}

QString HMIntegralMallUrl::loginUrlWithRedirect(const QString& redirectUrl) {
  // Can start with "&" because loginUrl() already ends inside a query.
  return loginUrl() + QStringLiteral("&redirect=") +
         HMHttpService::encodeToPercentEscapeString(redirectUrl);
}
