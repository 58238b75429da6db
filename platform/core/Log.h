#pragma once
// Console logging. Messages pass through redact() first, so access tokens, passwords,
// secrets and signatures never reach the console.

#include <QString>
#include <QVariant>

namespace platform::core {

class Log {
 public:
  static void debug(const QString& category, const QString& message);
  static void info(const QString& category, const QString& message);
  static void warn(const QString& category, const QString& message);
  static void error(const QString& category, const QString& message);

  // Masks the values of sensitive keys in text of the forms key=value, "key":"value"
  // and key: value.
  static QString redact(const QString& text);
  // True for key names whose values are never printed.
  static bool isSensitiveKey(const QString& key);
  // A copy of `value` with the values of sensitive keys masked, at any depth.
  static QVariant redacted(const QVariant& value);
  // Outside text as one log line may show it: every control character (a line break
  // would start a forged line of its own) and line or paragraph separator becomes "?".
  static QString oneLine(QString text);
};

}  // namespace platform::core
