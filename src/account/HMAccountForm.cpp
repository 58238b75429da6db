/*
 * Gives the account pages free functions over shared state: the login state lives in HMUserData,
 * so a login begun on one page blocks the others. A login passes through beginLogin() before its
 * request, then ends in loginSuccessSteps(), loginFailed() or, if its page goes first,
 * abandonLogin(). The toast and keyboard helpers stand apart from that sequence.
 */
#include "HMAccountForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "HMUserLogout.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;

namespace HMAccountForm {

namespace {
const QString kFirstSuccess = QStringLiteral("USERDEFAULT_LOGIN_IS_FIRST_SUCCESS");
constexpr int kKeyboardHeight = 216;
constexpr int kToastMs = 1000;
}  // namespace

QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }

bool isNetworkReachable() {
  return platform::net::Reachability::shared().status() !=
         platform::net::Reachability::Status::NotReachable;
}

void toast(const QString& text) { Toast::show(text, kToastMs, Toast::Position::Center); }

void toastBottom(const QString& text) { Toast::show(text, kToastMs, Toast::Position::Bottom); }

void showRefusal(const QJsonObject& answer) {
  const QString text = HMIRSharedFunction::getErrorInfoByErrorDic(answer);
  if (!text.isEmpty()) toast(text);
}

int keyboardLift(int fieldTop, int viewHeight) {
  // In a view 667 high the limit is 667 - 216 - 35 = 416. A field at 400 gives 450 - 416 = 34, so
  // the view rises by 34; a field at 300 gives -66, which becomes 0.
  const int lift = fieldTop + 50 - (viewHeight - kKeyboardHeight - 35);
  return lift > 0 ? lift : 0;
}

void liftViewForField(QWidget* view, QWidget* field) {
  if (!view || !field) return;
  // The position is taken relative to `view`, so a view already lifted gives the same lift again
  // and not a growing one. mapTo() needs `view` to be an ancestor of `field`.
  const int lift = keyboardLift(field->mapTo(view, QPoint(0, 0)).y(), view->height());
  if (lift < 1) return;
  AnimationOptions options;
  options.durationMs = 300;
  Animator::animate(view, ViewTarget{QRect(0, -lift, view->width(), view->height()), {}, {}},
                    options);
}

void dropView(QWidget* view) {
  if (!view) return;
  // A lift still running would go on setting the geometry and undo the reset below, so it is
  // stopped first.
  Animator::stopAll(view);
  view->setGeometry(0, 0, view->width(), view->height());
}

bool isPasswordLengthValid(const QString& password) {
  return password.size() > 5 && password.size() < 26;
}

bool loginIsOut() {
  return HMUserData::sharedInstance().shUserState() == HMUserData::kStateLoggingIn;
}

bool beginLogin() {
  // Tested before the session is ended; in the other order a second tap would end the login
  // already under way.
  if (loginIsOut()) return false;
  HMUserLogout::endUserSession(HMUserLogout::Road::NewLogin);
  return true;
}

void abandonLogin() {
  // Without this test, a page closing after its login had succeeded would end the new user's
  // session.
  if (!loginIsOut()) return;
  platform::core::Log::info(QStringLiteral("account"),
                            QStringLiteral("login: its page went before the answer; ended"));
  HMUserLogout::endUserSession(HMUserLogout::Road::NewLogin);
}

void loginSuccessSteps() {
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  Toast::show(L(QStringLiteral("TOAST_LOGIN_SUCCESS")), kToastMs, Toast::Position::Point,
              QPointF(screen.width() / 2.0, screen.height() / 2.0));
  auto& prefs = platform::core::Preferences::standard();
  // Written only when it is still true, so later logins cause no needless save.
  if (prefs.boolForKey(kFirstSuccess)) {
    prefs.setBool(kFirstSuccess, false);
    prefs.synchronize();
  }
  HMUserData::sharedInstance().setSh_Password(QString());
  platform::kits::Analytics::shared().event(QStringLiteral("id_login_success"));
  // Comes last, so the rebuilt controllers start with the flag and the password already settled.
  HMAppShell::initControllers();
}

void loginFailed() {
  HMUserData& user = HMUserData::sharedInstance();
  // Leaving the logging-in state is what lets the next beginLogin() through.
  user.setShUserState(HMUserData::kStateLoggedOut);
  user.setSh_AccessToken(QString());
  user.setSh_UserID(QString());
  user.setSh_hx_account(QString());
  user.setSh_hx_passwd(QString());
  user.setSh_Password(QString());
}

}  // namespace HMAccountForm
