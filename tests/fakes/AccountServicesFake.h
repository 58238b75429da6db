#pragma once
// The passport's account endpoints with state, on a WebServicesFake: SMS codes (sent,
// checked, used up by the request they serve), registration, password and SMS-code login
// (a new number is registered on the fly), automatic login and the profile by token,
// password reset, mobile binding, the nickname change and the invitation check. It keeps
// the accounts it has
// registered and tells `onCodeSent` every code it sends (the local stand-in prints them),
// so a newcomer can register, log out and log in again against it. An avatar uploaded
// (POST "/v1/user/avatar-base64/upload", {"avatar": base64 JPEG of at most kMaxAvatarBytes})
// is kept with its account and served at "/avatar/<user id>/<n>.jpg": the upload answers
// {"code": 0, "url"} with that address and the profile names it as "avatar".
//
// What a restart of the local stand-in should find again (its --state file) comes and goes
// through state() and restore(): the accounts with their tokens, chat accounts and
// avatars, the tokens later logins replaced and the next user id; a login password is
// kept only as a salted digest (PBKDF2-SHA256), never as it was typed. SMS codes are not
// kept.
//
// serveLinkedAccounts() adds the social accounts (the local stand-in's; tests route those
// paths themselves): a social login (POST "/v1/account/login/third_account" {"ext_from",
// "ext_id", "nick_name"}) logs in the account that social account is linked to, with a new
// token as every login, or registers a new account linked to it (onRegistered hears it);
// the signed-in user (query "uid" and "ak") links one (POST "/v1/account/bind/third_account"
// {"ext_from", "ext_id", "nick_name"}; one linked to another account is refused), unlinks
// one (POST "/v1/account/unbind/third_account" {"ext_from", "ext_id"}) and lists its number
// and its links (GET "/v1/user/bind-account/query": "accounts", each {"ext_from", "ext_id",
// "nick_name", "bind_time", "is_third"}). The links are kept with their accounts (state()).
// A login by password needs a password: an account without one (made by a code or a
// social login) is not logged in by an empty one.
//
// Refusals carry the response-code table's codes: 100001 wrong number or password,
// 100002 number already registered, 100003 number not registered, 100004 wrong code,
// 100006 a nickname that is empty or blank, 100007 a number or social account that is
// another user's, 403002 unknown token, 400 a request without what it needs.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>

#include "WebServicesFake.h"

namespace hc::fakes {

class AccountServicesFake {
 public:
  struct Account {
    QString userId;
    QString mobile;
    QString password;
    QString nickname;
    QString token;
    QString boundMobile;
    // The chat account the login answers name ("hx_account", "hx_passwd"); empty for an
    // account without one.
    QString chatAccount;
    QString chatPassword;
    // The address of the uploaded avatar; empty without one.
    QString avatarUrl;
    // For an account read back by restore(): "<salt>:<digest>" (hex) of its password, which
    // `password` then leaves empty.
    QString passwordDigest;
    // The social accounts linked to it, each {"ext_from", "ext_id", "nick_name",
    // "bind_time"}, in the order they were linked.
    QList<QJsonObject> linked;
    // When the account was made ("yyyy-MM-dd HH:mm:ss"): the number's "bind_time".
    QString since;
  };
  // The sample account's user id.
  static constexpr auto kSampleUserId = "1";
  static constexpr qsizetype kMaxAvatarBytes = 2 << 20;

  // Routes the account endpoints of `fake` here (replacing earlier routes of those paths).
  explicit AccountServicesFake(WebServicesFake& fake);
  // Routes the social login and the social accounts' links here too.
  void serveLinkedAccounts(WebServicesFake& fake);

  // The sample account the local run signs in with: user id "1", a random token of its own
  // (as every login gives), mobile 13800000000, password "123456", chat account "user1"
  // (password "local-chat-user1", the account scripts/run makes on the local Prosody).
  void seedSampleAccount();
  void addAccount(const Account& account);
  // The sample account's current token; empty without one.
  QString sampleToken() const;
  // Gives the sample account a new random token (the one it had no longer answers).
  void renewSampleToken();

  // What the fake holds, as JSON for the stand-in's state file; and the same taken back,
  // replacing every account (the avatars' addresses then name this fake's address).
  QJsonObject state() const;
  void restore(const QJsonObject& state);
  // Every account held.
  QList<Account> accounts() const { return accounts_.values(); }

  // The last code sent to `mobile` for purpose `bid` that is not used up; empty if none.
  QString lastCode(const QString& mobile, qint64 bid) const;
  const Account* account(const QString& mobile) const;
  // The account whose user id is `uid` and whose current token is `token`; none else.
  const Account* signedIn(const QString& uid, const QString& token) const;
  // How another service of the user's refuses a request of `uid` with `token`: 0 when the
  // token is that user's current one, 403001 when a later login replaced it, else 403002.
  qint64 refusalOf(const QString& uid, const QString& token) const;
  // Whether `token` was an account's until a later login gave it a new one (that login
  // took the account over from the device that held the token).
  bool tokenReplaced(const QString& token) const { return replacedTokens_.contains(token); }

  std::function<void(const QString& line)> onCodeSent;
  // Hears every account the fake registers (by registration or a first SMS-code login)
  // before its login answer goes out: the local stand-in gives it a chat account here.
  std::function<void(Account& account)> onRegistered;

 private:
  FakeAnswer sendCode(const RecordedRequest& r);
  FakeAnswer checkCode(const RecordedRequest& r);
  FakeAnswer registerAccount(const RecordedRequest& r);
  FakeAnswer loginByPassword(const RecordedRequest& r);
  FakeAnswer loginByCode(const RecordedRequest& r);
  FakeAnswer autoLogin(const RecordedRequest& r);
  FakeAnswer profile(const RecordedRequest& r);
  FakeAnswer resetPassword(const RecordedRequest& r);
  FakeAnswer bindMobile(const RecordedRequest& r);
  FakeAnswer updateProfile(const RecordedRequest& r);
  FakeAnswer uploadAvatar(const RecordedRequest& r);
  FakeAnswer loginBySocialAccount(const RecordedRequest& r);
  FakeAnswer linkSocialAccount(const RecordedRequest& r);
  FakeAnswer unlinkSocialAccount(const RecordedRequest& r);
  FakeAnswer linkedAccounts(const RecordedRequest& r);
  // The account a social account is linked to; none when it is nobody's.
  Account* linkedTo(const QString& from, const QString& id);
  bool takeCode(const QString& mobile, qint64 bid, const QString& code);
  Account* byToken(const RecordedRequest& r);
  Account& create(const QString& mobile, const QString& password, const QString& nickname);
  FakeAnswer loginAnswer(Account& account);
  bool passwordMatches(const Account& account, const QString& given) const;
  // "<salt>:<digest>" of the account's password, made once for each password.
  QString digestOf(const Account& account) const;

  QString base_;
  // By mobile; an account made by a social login, which has none, by "social:<from>:<id>".
  QHash<QString, Account> accounts_;
  QHash<QString, QByteArray> avatars_;  // the uploaded pictures, by path
  QHash<QString, QString> codes_;     // "<bid>:<mobile>" -> code
  QSet<QString> replacedTokens_;
  int nextUserId_ = 1000;
  int avatarCount_ = 0;
  // By mobile: the password a digest was made for, and that digest.
  mutable QHash<QString, QPair<QString, QString>> digests_;
};

}  // namespace hc::fakes
