#pragma once
// Shared by the mine pages' tests: the login road's window and web-services fake, a
// logged-in user, the mine tab or a page on a stack, and small probes (alerts, points
// reports, the spinner).

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "AccountTestSupport.h"
#include "HMBindHandler.h"
#include "HMPageStandIn.h"
#include "platform/ui/Overlay.h"

namespace minetest {
using namespace accounttest;

inline QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

// A logged-in user with the given mobile number (none: absent).
inline void logIn(const QString& userId = "u1",
                  const std::optional<QString>& mobile = QString("13800000000"),
                  int state = HMUserData::kStateLoggedIn) {
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_UserID(userId);
  user.setSh_AccessToken("token-" + userId);
  user.setBNeedAutoLogin(true);
  user.setShUserState(state);
  user.setSh_Nickname("nick-" + userId);
  user.setSh_Mobile(mobile ? *mobile : QString());
}

inline QList<platform::ui::AlertView*> alerts() {
  return platform::ui::AlertViewTestApi::visibleAlerts();
}

// Behaviour ids sent in the points reports so far.
inline QList<qint64> reportedBehaviours(const hc::fakes::WebServicesFake& fake) {
  QList<qint64> ids;
  for (const auto& r : fake.requests()) {
    if (r.path != "/v1/point/actionrpt") continue;
    for (const QJsonValue& a : r.json().value("action").toArray()) {
      ids << a.toObject().value("action_id").toVariant().toLongLong();
    }
  }
  return ids;
}

inline QString pageName(platform::ui::ViewController* vc) {
  if (auto* standIn = qobject_cast<HMPageStandIn*>(vc)) return standIn->pageName();
  return vc ? vc->objectName() : QString();
}

inline bool spinnerOn(platform::ui::ViewController* vc) {
  return platform::ui::Toast::activityFor(vc->view()) != nullptr;
}

}  // namespace minetest
