/*
 * Answers account requests from tables held in memory, with refusals given as a number in the JSON
 * "code". The constructor and serveLinkedAccounts() bind URL paths to handlers, which share
 * accounts_, codes_ and replacedTokens_. A code written by sendCode() under its purpose and number
 * is used up by takeCode() in the handler that needs it. Successful logins end in loginAnswer(),
 * which swaps the account's token. Handlers for a signed-in user start at byToken(), which accepts
 * just the current token. state() and restore() carry the accounts over to another instance.
 */
#include "AccountServicesFake.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>

#include "platform/core/Clock.h"

namespace hc::fakes {

namespace {

// A token no one can guess: 128 random bits under the user's id.
QString newToken(const QString& userId) {
  // Four 32-bit words are 16 bytes, so user id "1" gives "token-1-" followed by 32 hex digits.
  quint32 bits[4];
  QRandomGenerator::system()->fillRange(bits);
  return QStringLiteral("token-%1-").arg(userId) +
         QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bits), sizeof bits).toHex());
}

FakeAnswer accountServicesFakeRefused(int code) {
  return FakeAnswer::json(QJsonObject{{"code", code}});
}
FakeAnswer ok() { return FakeAnswer::json(QJsonObject{{"code", 0}}); }
// Purpose 1 for 13800000000 gives "1:13800000000", so codes for different purposes of one number
// live side by side and cannot stand in for each other.
QString codeKey(const QString& mobile, qint64 bid) {
  return QString::number(bid) + ":" + mobile;
}
// A "bid" that is missing or is not a JSON number reads as 0.
qint64 bidOf(const QJsonObject& body) { return qint64(body.value("bid").toDouble()); }
// Time comes from the platform clock and not from the system directly, so the dates kept here
// follow whatever clock the program has installed. The text carries no zone.
QString accountNowText() {
  return QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                        platform::core::clock().timeZone())
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
// The key of an account a social login made (it has no number).
const QString kSocialKey = QStringLiteral("social:");
// Platform "p" and id "42" give "social:p:42". These keys share accounts_ with plain numbers, and
// the prefix keeps the two kinds apart.
QString socialKey(const QString& from, const QString& id) { return kSocialKey + from + ':' + id; }
// A kept password's digest: PBKDF2 with SHA-256 over a salt of the account's own.
constexpr int kDigestRounds = 20000;
// The result is 32 bytes. Neither the round count nor the length is written beside a kept digest,
// so changing either makes the digests in existing state files stop matching.
QByteArray passwordDigest(const QString& password, const QByteArray& salt) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                            kDigestRounds, 32);
}
}  // namespace

// The base address is taken once, here, and later put in front of avatar paths. The handlers
// registered below hold `this`, so this object must stay alive and in place for as long as `fake`
// can call them.
AccountServicesFake::AccountServicesFake(WebServicesFake& fake) : base_(fake.baseUrl()) {
  // The inner lambda takes `fn` by value because it runs long after route() has returned;
  // `&AccountServicesFake::sendCode` and the others are then called on this object.
  auto route = [&](const QString& path, FakeAnswer (AccountServicesFake::*fn)(const RecordedRequest&)) {
    fake.on(path, [this, fn](const RecordedRequest& r) { return (this->*fn)(r); });
  };
  route("/v1/captcha/mobile/send", &AccountServicesFake::sendCode);
  route("/v1/captcha/mobile/validate", &AccountServicesFake::checkCode);
  route("/v1/user/register/mobile", &AccountServicesFake::registerAccount);
  route("/v1/account/login/mobile", &AccountServicesFake::loginByPassword);
  route("/v1/account/reglogin/mobile", &AccountServicesFake::loginByCode);
  route("/v1/account/autologin", &AccountServicesFake::autoLogin);
  route("/v1/user/profile/get", &AccountServicesFake::profile);
  route("/v1/user/password-reset/mobile", &AccountServicesFake::resetPassword);
  route("/v1/account/bind/mobile", &AccountServicesFake::bindMobile);
  route("/v1/user/profile/update", &AccountServicesFake::updateProfile);
  route("/v1/user/avatar-base64/upload", &AccountServicesFake::uploadAvatar);
  // avatars_ is keyed by the full path, "/avatar/" included, so the request path is looked up as
  // it is.
  fake.onPrefix("/avatar/", [this](const RecordedRequest& r) {
    const auto it = avatars_.constFind(r.path);
    return it == avatars_.constEnd() ? FakeAnswer::text("no such avatar", 404)
                                     : FakeAnswer::text(*it, 200, "image/jpeg");
  });
  // Any invitation that is not empty passes; the check uses no account and keeps nothing.
  fake.on("/v1/user/invitation-code/validate", [](const RecordedRequest& r) {
    return r.query("invitation").isEmpty() ? accountServicesFakeRefused(400) : ok();
  });
}

// These handlers work on the same accounts_ as the constructor's, so a token from a social login
// also opens the profile and avatar endpoints.
void AccountServicesFake::serveLinkedAccounts(WebServicesFake& fake) {
  auto route = [&](const QString& path, FakeAnswer (AccountServicesFake::*fn)(const RecordedRequest&)) {
    fake.on(path, [this, fn](const RecordedRequest& r) { return (this->*fn)(r); });
  };
  route("/v1/account/login/third_account", &AccountServicesFake::loginBySocialAccount);
  route("/v1/account/bind/third_account", &AccountServicesFake::linkSocialAccount);
  route("/v1/account/unbind/third_account", &AccountServicesFake::unlinkSocialAccount);
  route("/v1/user/bind-account/query", &AccountServicesFake::linkedAccounts);
}

// The values are matched to Account's fields by position, the empty QString() being boundMobile.
// Adding or moving a field in Account shifts them. `since` is set by name because other fields lie
// between it and the last one listed.
void AccountServicesFake::seedSampleAccount() {
  Account sample{kSampleUserId, "13800000000", "123456", "Sample user", newToken(kSampleUserId),
                 QString(), "user1", "local-chat-user1"};
  sample.since = QStringLiteral("2024-06-01 08:00:00");
  addAccount(sample);
}

// An account already held under the same number is replaced.
void AccountServicesFake::addAccount(const Account& account) { accounts_.insert(account.mobile, account); }

QString AccountServicesFake::sampleToken() const {
  for (const Account& a : accounts_) {
    if (a.userId == QLatin1String(kSampleUserId)) return a.token;
  }
  return {};
}

// The old token is not put into replacedTokens_, so refusalOf() treats it as unknown (403002) and
// not as taken over by a later login (403001).
void AccountServicesFake::renewSampleToken() {
  for (Account& a : accounts_) {
    if (a.userId == QLatin1String(kSampleUserId)) a.token = newToken(a.userId);
  }
}

// An account with no plain password hands back the digest it was restored with, which is empty if
// it has no password at all. Otherwise the digest is made once and cached, so repeated state()
// calls neither run the rounds again nor change the text through a fresh salt.
QString AccountServicesFake::digestOf(const Account& account) const {
  if (account.password.isEmpty()) return account.passwordDigest;
  const auto made = digests_.constFind(account.mobile);
  // The cached password must equal the current one, so a changed password gets a new salt and
  // digest. Accounts without a number share the empty cache key, and this comparison also keeps
  // them from getting the digest of a different password.
  if (made != digests_.constEnd() && made->first == account.password) return made->second;
  // The salt may start uninitialized because the next call fills all of it: 4 words of 4 bytes are
  // the 16 bytes.
  QByteArray salt(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
  // The text is 32 hex digits of salt, a colon and 64 hex digits of digest. A colon cannot occur
  // in hex, so passwordMatches() can split there.
  const QString digest =
      QString::fromLatin1(salt.toHex() + ':' + passwordDigest(account.password, salt).toHex());
  digests_.insert(account.mobile, {account.password, digest});
  return digest;
}

bool AccountServicesFake::passwordMatches(const Account& account, const QString& given) const {
  if (given.isEmpty()) return false;
  // A plain password takes precedence over a digest. With neither, the empty stored password is
  // compared with a `given` known not to be empty, so an account without a password matches
  // nothing.
  if (!account.password.isEmpty() || account.passwordDigest.isEmpty()) {
    return account.password == given;
  }
  // The digest is recomputed with the salt before the colon and compared as lower-case hex with
  // the part after it. Text that yields no salt matches nothing.
  const QByteArray salt = QByteArray::fromHex(account.passwordDigest.section(':', 0, 0).toLatin1());
  return !salt.isEmpty() &&
         passwordDigest(given, salt).toHex() == account.passwordDigest.section(':', 1).toLatin1();
}

// A QHash has no stable order, so the keys are sorted, as are the replaced tokens below; equal
// contents then give the same JSON.
QJsonObject AccountServicesFake::state() const {
  QStringList keys = accounts_.keys();
  keys.sort();
  QJsonArray accounts;
  for (const QString& key : keys) {
    const Account* a = &*accounts_.constFind(key);
    QJsonArray linked;
    for (const QJsonObject& link : a->linked) linked.append(link);
    // "password" holds the digest text, which restore() reads into passwordDigest. "key" is
    // written beside "mobile" because an account made by a social login has no number to be filed
    // under.
    QJsonObject o{{"key", key},
                  {"userId", a->userId},
                  {"mobile", a->mobile},
                  {"password", digestOf(*a)},
                  {"nickname", a->nickname},
                  {"token", a->token},
                  {"boundMobile", a->boundMobile},
                  {"chatAccount", a->chatAccount},
                  {"chatPassword", a->chatPassword},
                  {"linked", linked},
                  {"since", a->since}};
    // Just the path is saved, since the base address may differ in the instance that reads it
    // back. An account without an avatar gives an empty path, which avatars_ does not hold, and
    // gets no avatar fields.
    const QString avatar = QUrl(a->avatarUrl).path();
    if (avatars_.contains(avatar)) {
      o.insert("avatar", avatar);
      o.insert("avatarPicture", QString::fromLatin1(avatars_.value(avatar).toBase64()));
    }
    accounts.append(o);
  }
  QStringList replaced(replacedTokens_.cbegin(), replacedTokens_.cend());
  replaced.sort();
  return QJsonObject{{"accounts", accounts},
                     {"replacedTokens", QJsonArray::fromStringList(replaced)},
                     {"nextUserId", nextUserId_},
                     {"avatarCount", avatarCount_}};
}

// Fields missing from the JSON read as empty. Passwords come back as digests with `password` left
// empty, so a later state() writes the same digest text again.
void AccountServicesFake::restore(const QJsonObject& state) {
  accounts_.clear();
  avatars_.clear();
  digests_.clear();
  replacedTokens_.clear();
  for (const QJsonValue& v : state.value("accounts").toArray()) {
    const QJsonObject o = v.toObject();
    Account a;
    a.userId = o.value("userId").toString();
    a.mobile = o.value("mobile").toString();
    a.passwordDigest = o.value("password").toString();
    a.nickname = o.value("nickname").toString();
    a.token = o.value("token").toString();
    a.boundMobile = o.value("boundMobile").toString();
    a.chatAccount = o.value("chatAccount").toString();
    a.chatPassword = o.value("chatPassword").toString();
    for (const QJsonValue& link : o.value("linked").toArray()) a.linked.append(link.toObject());
    a.since = o.value("since").toString();
    const QString avatar = o.value("avatar").toString();
    // A path outside "/avatar/" would not reach the route that serves pictures, so it is dropped
    // and the account comes back without an avatar.
    if (avatar.startsWith(QLatin1String("/avatar/"))) {
      avatars_.insert(avatar,
                      QByteArray::fromBase64(o.value("avatarPicture").toString().toLatin1()));
      a.avatarUrl = base_ + avatar;
    }
    // A file written before social logins were kept names each account by its number.
    const QString key = o.contains("key") ? o.value("key").toString() : a.mobile;
    // An entry without a key or a user id is skipped. If two entries share a key, the later one
    // wins.
    if (!key.isEmpty() && !a.userId.isEmpty()) accounts_.insert(key, a);
  }
  for (const QJsonValue& v : state.value("replacedTokens").toArray()) {
    replacedTokens_.insert(v.toString());
  }
  // The counters do not go backwards, so ids and avatar paths given out earlier are not used
  // again: 1000 here and 1007 in the state give 1007, while a state without the field reads as 0
  // and leaves 1000.
  nextUserId_ = qMax(nextUserId_, state.value("nextUserId").toInt());
  avatarCount_ = qMax(avatarCount_, state.value("avatarCount").toInt());
}

QString AccountServicesFake::lastCode(const QString& mobile, qint64 bid) const {
  return codes_.value(codeKey(mobile, bid));
}

// The lookup is by the key in accounts_, so a number that was merely bound to an account does not
// find it. The pointer leads into the hash and must not be kept across a change to accounts_.
const AccountServicesFake::Account* AccountServicesFake::account(const QString& mobile) const {
  auto it = accounts_.constFind(mobile);
  return it == accounts_.constEnd() ? nullptr : &*it;
}

const AccountServicesFake::Account* AccountServicesFake::signedIn(const QString& uid,
                                                                  const QString& token) const {
  for (const Account& a : accounts_) {
    // A new account has an empty token until loginAnswer() runs, so an empty token must be refused
    // here or it would match such an account.
    if (!token.isEmpty() && a.token == token && a.userId == uid) return &a;
  }
  return nullptr;
}

// The current token is checked first. A replaced token gives 403001 whatever `uid` is, while a
// current token sent with another user's id gives 403002.
qint64 AccountServicesFake::refusalOf(const QString& uid, const QString& token) const {
  if (signedIn(uid, token)) return 0;
  return tokenReplaced(token) ? 403001 : 403002;
}

bool AccountServicesFake::takeCode(const QString& mobile, qint64 bid, const QString& code) {
  const QString key = codeKey(mobile, bid);
  // A missing entry reads as an empty string, so an empty code has to be refused before the
  // comparison. A wrong code leaves the stored one in place for another try; a right one works
  // once.
  if (code.isEmpty() || codes_.value(key) != code) return false;
  codes_.remove(key);
  return true;
}

// The cast lets handlers change the account that the const lookup found; accounts_ itself is not
// const here.
AccountServicesFake::Account* AccountServicesFake::byToken(const RecordedRequest& r) {
  return const_cast<Account*>(signedIn(r.query("uid"), r.query("ak")));
}

AccountServicesFake::Account& AccountServicesFake::create(const QString& mobile,
                                                          const QString& password,
                                                          const QString& nickname) {
  // The token stays empty; the caller is expected to go on to loginAnswer(), which sets it.
  Account a{QString::number(nextUserId_++), mobile, password, nickname, QString(), QString()};
  a.since = accountNowText();
  accounts_.insert(mobile, a);
  // The hook gets the stored account and not the local copy, so what it fills in, such as the chat
  // account, is kept and appears in the login answer. It must not add accounts itself, since an
  // insertion can move the entries and leave this reference invalid.
  Account& created = accounts_[mobile];
  if (onRegistered) onRegistered(created);
  return created;
}

FakeAnswer AccountServicesFake::loginAnswer(Account& account) {
  // The old token is noted before it is overwritten, so that its holder can be told of the
  // takeover. On a first login it is empty and must stay out, or tokenReplaced() would be true for
  // a request without a token.
  if (!account.token.isEmpty()) replacedTokens_.insert(account.token);
  account.token = newToken(account.userId);
  return FakeAnswer::json(QJsonObject{{"code", 0},
                                      {"access_token", account.token},
                                      {"user_id", account.userId},
                                      {"hx_account", account.chatAccount},
                                      {"hx_passwd", account.chatPassword}});
}

// The purposes follow from the handlers that take the codes: 1 registers, 2 logs in, 3 resets the
// password and 5 binds a number. Purpose 2 is not checked against the known numbers because
// loginByCode() registers a new one.
FakeAnswer AccountServicesFake::sendCode(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  const QString mobile = body.value("mobile").toString();
  const qint64 bid = bidOf(body);
  // A number starting with the social prefix could equal the key of a social account, and a code
  // for it would let loginByCode() open that account.
  if (mobile.isEmpty() || mobile.startsWith(kSocialKey)) return accountServicesFakeRefused(400);
  const bool known = accounts_.contains(mobile);
  if (bid == 1 && known) return accountServicesFakeRefused(100002);
  if (bid == 3 && !known) return accountServicesFakeRefused(100003);
  // The draw is from 0 to 999999, padded to six digits: 42 becomes "000042".
  const QString code =
      QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
  // A second request for the same purpose and number overwrites the first code, so the latest one
  // counts.
  codes_.insert(codeKey(mobile, bid), code);
  if (onCodeSent) {
    onCodeSent(QStringLiteral("SMS code for %1 (purpose %2): %3").arg(mobile).arg(bid).arg(code));
  }
  return ok();
}

// The code is compared but not removed, so the request it is meant for can still use it up
// afterwards.
FakeAnswer AccountServicesFake::checkCode(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  const QString key = codeKey(body.value("mobile").toString(), bidOf(body));
  const QString code = body.value("captcha").toString();
  return !code.isEmpty() && codes_.value(key) == code ? ok() : accountServicesFakeRefused(100004);
}

FakeAnswer AccountServicesFake::registerAccount(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  const QString mobile = body.value("mobile").toString();
  if (accounts_.contains(mobile)) return accountServicesFakeRefused(100002);
  // The nickname is checked before the code is taken, so a refusal here does not use up the code
  // and the user can try again with it.
  if (body.value("nick_name").toString().trimmed().isEmpty())
    return accountServicesFakeRefused(100006);
  if (!takeCode(mobile, 1, body.value("captcha").toString()))
    return accountServicesFakeRefused(100004);
  Account& a = create(mobile, body.value("password").toString(), body.value("nick_name").toString());
  return loginAnswer(a);
}

FakeAnswer AccountServicesFake::loginByPassword(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  auto it = accounts_.find(body.value("mobile").toString());
  // An unknown number and a wrong password get the same answer.
  if (it == accounts_.end() || !passwordMatches(*it, body.value("password").toString())) {
    return accountServicesFakeRefused(100001);
  }
  return loginAnswer(*it);
}

FakeAnswer AccountServicesFake::loginByCode(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  const QString mobile = body.value("mobile").toString();
  // The code is taken before the account is looked up, so a new account is made only for a number
  // whose code was given.
  if (!takeCode(mobile, 2, body.value("captcha").toString()))
    return accountServicesFakeRefused(100004);
  auto it = accounts_.find(mobile);
  // The account made here has no password and uses the number as its nickname. loginByPassword()
  // refuses it until a reset or a binding sets a password.
  if (it == accounts_.end()) return loginAnswer(create(mobile, QString(), mobile));
  return loginAnswer(*it);
}

// The current token is handed back unchanged, so unlike a login this does not put out another
// device.
FakeAnswer AccountServicesFake::autoLogin(const RecordedRequest& r) {
  Account* a = byToken(r);
  // A token a later login replaced: the account was logged in on another device.
  if (!a && tokenReplaced(r.query("ak"))) return accountServicesFakeRefused(403001);
  if (!a) return accountServicesFakeRefused(403002);
  return FakeAnswer::json(QJsonObject{{"code", 0},
                                      {"access_token", a->token},
                                      {"user_id", a->userId},
                                      {"hx_account", a->chatAccount},
                                      {"hx_passwd", a->chatPassword}});
}

FakeAnswer AccountServicesFake::profile(const RecordedRequest& r) {
  Account* a = byToken(r);
  if (!a) return accountServicesFakeRefused(403002);
  // A bound number is shown in place of the one the account was made with. The invite code is
  // built from the id: user "1000" gets "INV1000".
  return FakeAnswer::json(
      QJsonObject{{"code", 0},
                  {"mobile", a->boundMobile.isEmpty() ? a->mobile : a->boundMobile},
                  {"nick_name", a->nickname},
                  {"gender", 0},
                  {"avatar", a->avatarUrl},
                  {"slogan", ""},
                  {"invite_code", "INV" + a->userId}});
}

FakeAnswer AccountServicesFake::resetPassword(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  const QString mobile = body.value("mobile").toString();
  auto it = accounts_.find(mobile);
  if (it == accounts_.end()) return accountServicesFakeRefused(100003);
  if (!takeCode(mobile, 3, body.value("captcha").toString()))
    return accountServicesFakeRefused(100004);
  it->password = body.value("password").toString();
  // The digest of the old password has to go as well: if the new password were empty,
  // passwordMatches() would fall back to the digest and still accept the old one.
  it->passwordDigest.clear();
  return ok();
}

FakeAnswer AccountServicesFake::bindMobile(const RecordedRequest& r) {
  Account* a = byToken(r);
  if (!a) return accountServicesFakeRefused(403002);
  const QJsonObject body = r.json();
  const QString mobile = body.value("mobile").toString();
  // A number that already has an entry is accepted if the entry is the caller's own, so a user may
  // bind the number they registered with.
  if (accounts_.contains(mobile) && accounts_.value(mobile).userId != a->userId)
    return accountServicesFakeRefused(100007);
  if (!takeCode(mobile, 5, body.value("captcha").toString()))
    return accountServicesFakeRefused(100004);
  // The account stays under its existing key in accounts_; profile() and linkedAccounts() prefer
  // the bound number when they show one.
  a->boundMobile = mobile;
  // The password is optional in this request, and leaving it out keeps the present one.
  if (!body.value("password").toString().isEmpty()) {
    a->password = body.value("password").toString();
    a->passwordDigest.clear();
  }
  return ok();
}

FakeAnswer AccountServicesFake::updateProfile(const RecordedRequest& r) {
  Account* a = byToken(r);
  if (!a) return accountServicesFakeRefused(403002);
  const QString nickname = r.json().value("nick_name").toString();
  // Only the test uses the trimmed text; the nickname is stored as it was sent, outer spaces
  // included.
  if (nickname.trimmed().isEmpty()) return accountServicesFakeRefused(100006);
  a->nickname = nickname;
  return ok();
}

FakeAnswer AccountServicesFake::uploadAvatar(const RecordedRequest& r) {
  Account* a = byToken(r);
  if (!a) return accountServicesFakeRefused(403002);
  const QByteArray text = r.json().value("avatar").toString().toLatin1();
  // The length is tested before decoding, so an oversized text is not decoded. 2097152 / 3 * 4 + 4
  // is 2796204, the padded base64 length of a picture of exactly kMaxAvatarBytes.
  if (text.size() > kMaxAvatarBytes / 3 * 4 + 4) return accountServicesFakeRefused(400);
  const QByteArray picture = QByteArray::fromBase64(text);
  if (picture.isEmpty()) return accountServicesFakeRefused(400);
  // The old picture goes only once the new one has been accepted, so a refused upload leaves the
  // present avatar working.
  if (!a->avatarUrl.isEmpty()) avatars_.remove(QUrl(a->avatarUrl).path());
  // A new address for each upload, so no cache holds the old picture under it.
  const QString path = QStringLiteral("/avatar/%1/%2.jpg").arg(a->userId).arg(++avatarCount_);
  avatars_.insert(path, picture);
  a->avatarUrl = base_ + path;
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"url", a->avatarUrl}});
}

// Platform and id must both match, since two platforms may use the same id. Callers may change the
// account through the pointer, but must not keep it across an insertion into accounts_.
AccountServicesFake::Account* AccountServicesFake::linkedTo(const QString& from,
                                                            const QString& id) {
  for (Account& a : accounts_) {
    for (const QJsonObject& link : a.linked) {
      if (link.value("ext_from").toString() == from && link.value("ext_id").toString() == id) {
        return &a;
      }
    }
  }
  return nullptr;
}

FakeAnswer AccountServicesFake::loginBySocialAccount(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  const QString from = body.value("ext_from").toString();
  const QString id = body.value("ext_id").toString();
  if (from.isEmpty() || id.isEmpty()) return accountServicesFakeRefused(400);
  // The link decides and not the key, so an account registered by number is also found here once a
  // social account is linked to it.
  if (Account* a = linkedTo(from, id)) return loginAnswer(*a);
  // A social account nobody linked: a new account, linked to it.
  const QString key = socialKey(from, id);
  QString nickname = body.value("nick_name").toString().trimmed();
  if (nickname.isEmpty()) nickname = QStringLiteral("用户");
  Account a{QString::number(nextUserId_++), QString(), QString(), nickname, QString(), QString()};
  a.since = accountNowText();
  a.linked.append(
      QJsonObject{{"ext_from", from}, {"ext_id", id}, {"nick_name", nickname}, {"bind_time", a.since}});
  // The account has no number, so it is filed under its social key. As in create(), the hook then
  // gets the stored entry, before loginAnswer() reads the chat account from it.
  accounts_.insert(key, a);
  Account& created = accounts_[key];
  if (onRegistered) onRegistered(created);
  return loginAnswer(created);
}

FakeAnswer AccountServicesFake::linkSocialAccount(const RecordedRequest& r) {
  Account* a = byToken(r);
  if (!a) return accountServicesFakeRefused(tokenReplaced(r.query("ak")) ? 403001 : 403002);
  const QJsonObject body = r.json();
  const QString from = body.value("ext_from").toString();
  const QString id = body.value("ext_id").toString();
  if (from.isEmpty() || id.isEmpty()) return accountServicesFakeRefused(400);
  const Account* holder = linkedTo(from, id);
  // A link already held by the caller is let through; linking it again refreshes its name and time
  // and moves it to the end of the list.
  if (holder && holder->userId != a->userId) return accountServicesFakeRefused(100007);
  const QJsonObject link{{"ext_from", from},
                         {"ext_id", id},
                         {"nick_name", body.value("nick_name").toString()},
                         {"bind_time", accountNowText()}};
  // One link of each platform: a new one replaces the user's earlier one.
  a->linked.removeIf(
      [&](const QJsonObject& l) { return l.value("ext_from").toString() == from; });
  a->linked.append(link);
  return ok();
}

FakeAnswer AccountServicesFake::unlinkSocialAccount(const RecordedRequest& r) {
  Account* a = byToken(r);
  if (!a) return accountServicesFakeRefused(tokenReplaced(r.query("ak")) ? 403001 : 403002);
  const QJsonObject body = r.json();
  const QString from = body.value("ext_from").toString();
  if (from.isEmpty()) return accountServicesFakeRefused(400);
  // Without "ext_id", the user's link of that platform goes whatever its id; with it, the id must
  // match too. Removing a link that is not there still answers 0.
  a->linked.removeIf([&](const QJsonObject& l) {
    return l.value("ext_from").toString() == from &&
           (!body.contains("ext_id") || l.value("ext_id") == body.value("ext_id"));
  });
  return ok();
}

FakeAnswer AccountServicesFake::linkedAccounts(const RecordedRequest& r) {
  Account* a = byToken(r);
  if (!a) return accountServicesFakeRefused(tokenReplaced(r.query("ak")) ? 403001 : 403002);
  QJsonArray accounts;
  const QString number = a->boundMobile.isEmpty() ? a->mobile : a->boundMobile;
  // The number comes first, marked as not third-party and dated by the account's creation. An
  // account without one lists just its links.
  if (!number.isEmpty()) {
    accounts.append(QJsonObject{{"ext_from", "mobile"},
                                {"ext_id", number},
                                {"nick_name", a->nickname},
                                {"bind_time", a->since},
                                {"is_third", 0}});
  }
  // Each link is copied, so "is_third" goes into the answer and not into the stored links that
  // state() saves.
  for (QJsonObject link : a->linked) {
    link.insert("is_third", 1);
    accounts.append(link);
  }
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", accounts}});
}

}  // namespace hc::fakes
