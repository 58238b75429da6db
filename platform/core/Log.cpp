/*
 * Formats messages as lines on stderr after masking the values of sensitive names. Plain text is
 * masked by pattern in redact(), while redacted() walks nested maps and lists and judges them by
 * key. The two rely on separate name lists, so a new sensitive name has to be added to both.
 */
#include "platform/core/Log.h"

#include <QRegularExpression>
#include <cstdio>

namespace platform::core {

namespace {

// The outer group matters: without it, the ^ and $ put around this list would bind only to its
// first and last names.
const char* kSensitive =
    "(?:access_?token|accessToken|token|ak|password|passwd|pwd|pass|secret|"
    "client_secret|appsecret|sign|signature|session|cookie|authorization|key)";

void writeLine(const char* level, const QString& category, const QString& message) {
  const QByteArray line = QStringLiteral("[%1] %2: %3\n")
                              .arg(QString::fromLatin1(level), category, Log::redact(message))
                              .toUtf8();
  // One fwrite for the whole line, so that lines from several threads do not mix.
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

}  // namespace

void Log::debug(const QString& c, const QString& m) {
  // Being set is enough, even to an empty value.
  if (qEnvironmentVariableIsSet("HC_DEBUG_LOG")) writeLine("debug", c, m);
}
void Log::info(const QString& c, const QString& m) { writeLine("info", c, m); }
void Log::warn(const QString& c, const QString& m) { writeLine("warn", c, m); }
void Log::error(const QString& c, const QString& m) { writeLine("error", c, m); }

// The patterns are made once and never destroyed: any thread logs, pool threads included
// while the process exits.
bool Log::isSensitiveKey(const QString& key) {
  static const auto* re =
      new QRegularExpression(QStringLiteral("^%1$").arg(QString::fromLatin1(kSensitive)),
                             QRegularExpression::CaseInsensitiveOption);
  // Short names such as "ak" or "key" must match whole, or "keyboard" would count; these longer
  // ones count anywhere, as in "userTokenOld".
  static const auto* contains = new QRegularExpression(
      QStringLiteral("token|password|passwd|secret"), QRegularExpression::CaseInsensitiveOption);
  return re->match(key).hasMatch() || contains->match(key).hasMatch();
}

QString Log::redact(const QString& text) {
  const QString keyPattern = QStringLiteral(
      "[A-Za-z_]*(?:token|Token|TOKEN|password|Password|PASSWORD|passwd|pwd|"
      "secret|Secret|SECRET)[A-Za-z_]*|ak|sign|signature|authorization|"
      "Authorization|cookie|Cookie");
  // "key":"value" and "key": value
  static const auto* quoted = new QRegularExpression(
      QStringLiteral("(\"(?:%1)\"\\s*[:=]\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)")
          .arg(keyPattern));
  // key=value (query strings, form bodies, headers) and key: value
  static const auto* plain = new QRegularExpression(
      QStringLiteral("(?<![A-Za-z_])((?:%1)\\s*[=:]\\s*)([^&\\s,;}\"]+)").arg(keyPattern));
  QString out = text;
  // The mask is always quoted, so "token": 12 becomes "token": "***".
  out.replace(*quoted, QStringLiteral("\\1\"***\""));
  // a=1&token=abc&b=2 becomes a=1&token=***&b=2. The lookbehind in the pattern keeps "ak" from
  // matching inside break=1.
  out.replace(*plain, QStringLiteral("\\1***"));
  return out;
}

QString Log::oneLine(QString text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    // Replaced one for one, so the length stays the same.
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029) c = QLatin1Char('?');
  }
  return text;
}

QVariant Log::redacted(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QVariantMap: {
      QVariantMap out;
      const QVariantMap in = value.toMap();
      for (auto it = in.begin(); it != in.end(); ++it) {
        // A sensitive key masks its whole value, even a nested map, without descending into it.
        out.insert(it.key(), isSensitiveKey(it.key()) ? QVariant(QStringLiteral("***"))
                                                      : redacted(it.value()));
      }
      return out;
    }
    case QMetaType::QVariantList: {
      QVariantList out;
      for (const QVariant& v : value.toList()) out << redacted(v);
      return out;
    }
    default:
      // Other types come back unchanged: a string holding token=abc is not searched here.
      return value;
  }
}

}  // namespace platform::core
