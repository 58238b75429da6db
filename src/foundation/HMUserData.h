#pragma once
// The logged-in user: identity, login state, remembered login name, profile, chat
// account and the social login under way. One shared instance.
//
// Persisted fields are read from the preferences store on every access and written
// through at once; a null QString stores no value (removes the key). Secrets do not go
// to the preferences store: the access token and the remembered password live in the
// keychain (service: the "app.bundleIdentifier" setting).
//
// Change announcements: shUserState, sh_Nickname and sh_Avatar are observed by the
// screens that show the user's header. A change made through their setters emits the
// Qt signal of the same name + "Changed" on this object, carrying the new value; the
// avatar download stores its picture through the setter too, and only while the address
// it fetched is still the user's and the session it was asked in still runs. The record belongs to
// the main thread: write it there (results of requests are handed there first). Connect to the
// signals of sharedInstance() on the main thread.

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>

// A WeChat, QQ or Weibo user as the share kit answers an authorisation.
struct HMThirdUser {
  QString uid;
  QString nickname;
  QString iconUrl;
};

class HMUserData : public QObject {
  Q_OBJECT

 public:
  static HMUserData& sharedInstance();
  // Tests make their own records; the app uses sharedInstance().
  HMUserData();
  ~HMUserData() override;

  // Login types.
  enum LoginType : qint64 {
    kLoginPassword = 0,
    kLoginTVBrand = 1,
    kLoginWeChat = 2,
    kLoginQQ = 3,
    kLoginWeibo = 4,
    kLoginSMSCode = 5
  };
  // Login states.
  enum UserState : int {
    kStateLoggedOut = 0,
    kStateLoggingIn = 1,
    kStateLoggedIn = 2,
    kStateAutoLoginFailed = 3
  };

  // Persisted. The user id and the token read "" when absent; the others null.
  QString sh_UserID() const;
  void setSh_UserID(const QString& v);
  QString sh_AccessToken() const;  // keychain
  void setSh_AccessToken(const QString& v);
  QString sh_UserNameLocal() const;  // Base64 of the UTF-8 bytes in the store
  void setSh_UserNameLocal(const QString& v);
  QString sh_PassWordLocal() const;  // keychain, never the preferences store
  void setSh_PassWordLocal(const QString& v);
  bool bNeedAutoLogin() const;
  void setBNeedAutoLogin(bool v);
  qint64 loginType() const;
  void setLoginType(qint64 v);
  QString sh_Nickname() const;
  void setSh_Nickname(const QString& v);  // announced
  QString sh_avatarUrl() const;
  // Stores the address; starts the avatar download when the address is not empty and
  // no picture is held yet.
  void setSh_avatarUrl(const QString& v);
  // Whether the stored avatar address was stored in the session in force: false while a
  // session ends (its number is raised first, the ended user's address cleared later),
  // so a header redrawn meanwhile asks for no picture of the ended user.
  bool isAvatarUrlOfThisSession() const { return avatarUrlSession_.load() == sessionGeneration(); }
  QString sh_Mobile() const;
  void setSh_Mobile(const QString& v);

  // In memory.
  int shUserState() const { return shUserState_; }
  void setShUserState(int v);  // announced
  QString sh_Username() const { return sh_Username_; }
  void setSh_Username(const QString& v) { sh_Username_ = v; }
  QString sh_Password() const { return sh_Password_; }
  void setSh_Password(const QString& v) { sh_Password_ = v; }
  QImage sh_Avatar() const { return sh_Avatar_; }
  void setSh_Avatar(const QImage& v);  // announced
  QVariant sh_Gender() const { return sh_Gender_; }
  void setSh_Gender(const QVariant& v) { sh_Gender_ = v; }
  QString sh_slogan() const { return sh_slogan_; }
  void setSh_slogan(const QString& v) { sh_slogan_ = v; }
  QString sh_birthday() const { return sh_birthday_; }
  void setSh_birthday(const QString& v) { sh_birthday_ = v; }
  QString sh_IDCard() const { return sh_IDCard_; }
  void setSh_IDCard(const QString& v) { sh_IDCard_ = v; }
  QString sh_InviteCode() const { return sh_InviteCode_; }
  void setSh_InviteCode(const QString& v) { sh_InviteCode_ = v; }
  QString sh_hx_account() const { return sh_hx_account_; }
  void setSh_hx_account(const QString& v) { sh_hx_account_ = v; }
  QString sh_hx_passwd() const { return sh_hx_passwd_; }
  void setSh_hx_passwd(const QString& v) { sh_hx_passwd_ = v; }
  QString strNickname() const { return strNickname_; }
  void setStrNickname(const QString& v) { strNickname_ = v; }
  QString avatarUrl() const { return avatarUrl_; }
  void setAvatarUrl(const QString& v) { avatarUrl_ = v; }
  QString openID() const { return openID_; }
  void setOpenID(const QString& v) { openID_ = v; }

  // Copies the profile answer's "mobile", "nick_name", "gender", "avatar", "slogan",
  // "birthday", "idcard" and "invite_code" (present keys only; JSON null stores no
  // value). Called off the main thread, it is posted there and applied in order.
  void setSHPropertyWithDictionary(const QJsonObject& dic);
  // The TV-brand account's authorisation answer; an empty object does nothing.
  void setThirdPropertyWithDictionary(const QJsonObject& dic);
  // A share-kit authorisation; nullptr does nothing.
  void setThirdPropertyWithSSDKUser(const HMThirdUser* user);
  // Clears the social-login fields only.
  void setAllPropertiesNil();

  // The session of the user in force, a number that every end of a session raises. A
  // request made for a user keeps it and its answer is dropped once it has changed, so
  // nothing asked for one user reaches the next (any thread).
  quint64 sessionGeneration() const { return sessionGeneration_.load(); }
  bool isSessionGeneration(quint64 generation) const { return generation == sessionGeneration(); }
  // Ends the user's session in the record. The session number is raised first; then the
  // login state goes to 0 (logged out), the user id, access token, remembered password
  // and chat account and password are cleared, in that order; then nothing of the user
  // is kept for the next one: mobile, nickname, avatar address and the held picture
  // (announced), the profile fields held in memory, the name and password of a login
  // under way and the social-login fields. The remembered login name and the login type
  // stay. Then sessionEnded. Main thread.
  void endSession();

  // The avatar download: fetch `url` and call `done` with the picture (a null image on
  // failure), on any thread. The default reads a file URL, or fetches an http(s) URL
  // through the platform HTTP client (given up after 15 s without progress on the
  // platform clock); other schemes answer a null image.
  using AvatarLoader = std::function<void(const QString& url, std::function<void(QImage)> done)>;
  static void setAvatarLoader(AvatarLoader loader);

 signals:
  void shUserStateChanged(int state);
  void sh_NicknameChanged(const QString& nickname);
  void sh_AvatarChanged(const QImage& avatar);
  // The user's session ended (endSession): whatever is kept for that user goes now.
  void sessionEnded();

 private:
  int shUserState_ = 0;
  QString sh_Username_, sh_Password_;
  QImage sh_Avatar_;
  QVariant sh_Gender_;
  QString sh_slogan_, sh_birthday_, sh_IDCard_, sh_InviteCode_;
  QString sh_hx_account_, sh_hx_passwd_;
  QString strNickname_, avatarUrl_, openID_;
  std::atomic<quint64> sessionGeneration_{0};
  std::atomic<quint64> avatarUrlSession_{0};  // the session the avatar address was stored in
};
