#pragma once
// A small secret store keyed by service and account, kept in a file that only the
// user can read (mode 0600) under the app home.

#include <QByteArray>
#include <QString>

namespace platform::core {

class Keychain {
 public:
  static Keychain& shared();

  // Null when absent.
  QByteArray secret(const QString& service, const QString& account) const;
  QString secretText(const QString& service, const QString& account) const {
    const QByteArray b = secret(service, account);
    return b.isNull() ? QString() : QString::fromUtf8(b);
  }
  bool setSecret(const QString& service, const QString& account, const QByteArray& value);
  bool setSecretText(const QString& service, const QString& account, const QString& value) {
    return setSecret(service, account, value.toUtf8());
  }
  bool removeSecret(const QString& service, const QString& account);

  QString filePath() const;
};

}  // namespace platform::core
