#pragma once
// Logs in at the passport server with mobile number and password, with mobile number
// and SMS code, or by the stored token (auto-login), and then fetches the profile. One
// result per attempt reaches the delegate, on the main thread.
//
// A login belongs to the user's session it was sent in (HMUserData::sessionGeneration):
// an answer that comes after that session ended (a logout, the account taken over,
// another login starting) stores nothing, fetches nothing and reports nothing, so a late
// automatic login never signs in whoever is there by then.

#include <atomic>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceLoginDelegate {
 public:
  virtual ~HMHttpServiceLoginDelegate() = default;
  // flag 0 success, 1 refused (the answer, or {} when it was not JSON), 2 network
  // failure ({"error": description}).
  virtual void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {}
};

// The login fields of an accepted passport login answer ("access_token", "user_id",
// "hx_account", "hx_passwd"). An answer counts as a login only when it carries both an
// access token (non-empty text) and a user id (non-empty text, or a whole number).
struct HMLoginFields {
  QString accessToken;
  QString userId;
  QString hxAccount;
  QString hxPasswd;

  static std::optional<HMLoginFields> fromAnswer(const QJsonObject& answer);
};

// What one answer of a login object means, read from the status, the text and the
// request name alone: reading stores nothing and sends nothing (a fuzzing driver calls
// it with bytes alone). The object then acts on it.
struct HMLoginAnswer {
  enum class Step {
    Ignore,        // not an answer this object reports
    Report,        // report `flag` with `answer`
    FetchProfile,  // store `fields` in the user record, then ask for the profile
    ApplyProfile,  // copy `answer` into the user record, then report success
  };
  Step step = Step::Ignore;
  int flag = 1;
  QJsonObject answer;  // the parsed answer ({} when it was not a JSON object)
  HMLoginFields fields;
};

class HMHttpServiceLogin : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceLoginDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceLoginDelegate* d) { delegate_.set(d); }  // a QObject

  void loginZoduzAvorWithUsername_password(const QString& mobile, const QString& password);
  void loginZoduzAvorWithMobile_captcha(const QString& mobile, const QString& captcha);
  void autoLogin();
  void getUserInfoByAccessToken();
  // Moves to the main queue and hands the result to the delegate there.
  void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic);

  // Reads one answer of this class's requests ("LoginByZoduzAvor", "LoginByCaptcha",
  // "AutoLogin", "LoginInfo"). A login step that is accepted but lacks the token or the
  // user id is a refusal (flag 1): nothing is stored and no profile is asked for.
  static HMLoginAnswer readAnswer(qint64 statusCode, const QString& responseString,
                                  const QString& requestName);

  // Shared with the social-account login. A login step is accepted only for status 200
  // and a JSON object whose "code" is exactly 0; anything else leaves the user record
  // alone.
  static bool isAccepted(qint64 statusCode, const std::optional<QJsonObject>& answer);
  // Stores the login fields in the user record. Main thread (the screens read the
  // record there).
  static void storeLoginFields(const HMLoginFields& fields);
  // The signed passport query of `table` (appkey/time/vuid-style requests).
  static QString signedPassportUrl(const QString& path, const QJsonObject& table);
  // The profile request's address: "?appkey=…&ak=…&uid=…&time=…&sign=…".
  static QString profileUrl();

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;
  // Acts on a read answer: reports, or stores and asks for the profile, or applies the
  // profile; the user record is written on the main thread.
  void apply(const HMLoginAnswer& reading);

 private:
  // Keeps the session the login is sent in.
  void sending();

  platform::core::WeakDelegate<HMHttpServiceLoginDelegate> delegate_;
  std::atomic<quint64> session_{0};
};
