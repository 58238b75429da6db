#pragma once
// What the login, registration, reset and binding pages share: their texts, the
// network test, toasts, the keyboard lift, the steps that end every successful login and
// the reset after a failed one, and the password rule. Main thread.

#include <QJsonObject>
#include <QString>

class QWidget;

namespace platform::ui {
class GestureRecognizer;
}

namespace HMAccountForm {

// The text of a key in the chosen language.
QString L(const QString& key);

// Only "not reachable" counts as offline; a status not yet known counts as reachable.
bool isNetworkReachable();

// A 1 s toast in the centre of the window.
void toast(const QString& text);
// A 1 s toast at the bottom of the window.
void toastBottom(const QString& text);
// The response-code table's text for the answer's "code", as a 1 s toast in the centre;
// nothing when the table has none (a transport failure carries no "code").
void showRefusal(const QJsonObject& answer);

// The keyboard lift: how far a field whose top is `fieldTop` in a view `viewHeight`
// high lifts the view above a 216-point keyboard (0 when it need not move).
int keyboardLift(int fieldTop, int viewHeight);
// Lifts `view` for `field` in a 0.3 s animation (when the lift is above 0).
void liftViewForField(QWidget* view, QWidget* field);
// Puts `view` back at the top at once.
void dropView(QWidget* view);
// Passwords are 6 to 25 UTF-16 code units long.
bool isPasswordLengthValid(const QString& password);

// One login at a time: whether a login or registration request is out now (the login
// state is 1, set by the request as it goes; a failure or success ends it).
bool loginIsOut();
// Before a login or registration starts (the password, SMS-code, social and TV-brand
// logins and the registration): false while another one is out, and the caller sends
// nothing; else whatever an earlier user's session left ends first
// (HMUserLogout::endUserSession, road NewLogin), and true.
bool beginLogin();
// A page that started a login or registration goes while its request is out: that
// login ends unanswered (HMUserLogout::endUserSession, road NewLogin: the state is
// logged out again and the session number moves on, so the late answer changes
// nothing), and the next login can start. Nothing when no login is out.
void abandonLogin();

// The end of every successful login and registration: the success toast (1 s, at
// `toastPoint` when given, else the screen's centre), "USERDEFAULT_LOGIN_IS_FIRST_SUCCESS"
// turned from YES to NO, the event "id_login_success" (logins only) and the rebuild of
// the root controllers. The in-memory password is cleared.
void loginSuccessSteps();
// A failed login or registration: logged out (state 0), the access token, user id and
// chat account cleared, the in-memory password cleared.
void loginFailed();

}  // namespace HMAccountForm
