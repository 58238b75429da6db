/*
 * Fills the account record from three sources whose fields differ in name and completeness. The
 * two setters change the id and nickname of an existing record, while fromBoundAccount() builds a
 * new one. The helpers above them absorb loosely typed JSON.
 */
#include "HMBindAccountInfo.h"

#include <cmath>

#include "platform/net/HttpWriters.h"

namespace {

// A text field of an answer: null when the key is absent or null.
QString textOf(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (v.isUndefined() || v.isNull()) return QString();
  return platform::net::scalarText(v);
}

// "is_third" by its integer value: numbers (whole part), booleans, numeric text.
std::optional<qint64> integerOf(const QJsonValue& v) {
  if (v.isBool()) return v.toBool() ? 1 : 0;
  if (v.isDouble()) {
    const double d = v.toDouble();
    if (!std::isfinite(d)) return std::nullopt;
    // Converting a double outside the qint64 range is undefined, so large values keep just their
    // sign; zero or non-zero is what matters here.
    if (std::abs(d) >= 9e15) return d > 0 ? 1 : -1;
    return static_cast<qint64>(std::trunc(d));
  }
  if (v.isString()) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    // " 1 " gives 1, while "abc" and "1.5" give 0, not an empty optional.
    return ok ? n : 0;
  }
  return std::nullopt;
}

}  // namespace

void HMBindAccountInfo::setProperyWithDictionary(const QJsonObject& info) {
  // A missing key overwrites the old id with a null string.
  accountID_ = textOf(info, "open_id");
  accountNickname_ = textOf(info, "nick_name");
}

void HMBindAccountInfo::setProperyWithSSDKUser(const platform::kits::SocialUser& user) {
  accountID_ = user.uid;
  accountNickname_ = user.nickname;
}

HMBindAccountInfo HMBindAccountInfo::fromBoundAccount(const QJsonObject& entry) {
  HMBindAccountInfo info;
  info.setAccountType(textOf(entry, "ext_from"));
  info.setAccountID(textOf(entry, "ext_id"));
  info.setAccountNickname(textOf(entry, "nick_name"));
  info.setBindTime(textOf(entry, "bind_time"));
  // Stays empty for a missing or null key, which differs from 0.
  info.setIsThird(integerOf(entry.value("is_third")));
  return info;
}
