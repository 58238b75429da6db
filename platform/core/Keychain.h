#pragma once
// A small secret store keyed by service and account, kept in a file that only the
// user can read (mode 0600) under the app home. A file that does not read is kept aside
// and the keychain starts empty (FileStore.h).

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>

namespace platform::core {

class FileStore;

class Keychain {
 public:
  // The context's keychain.
  static Keychain& shared();
  Keychain();
  ~Keychain();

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

 private:
  FileStore& store() const;

  mutable QMutex mutex_;
  mutable std::map<QString, std::unique_ptr<FileStore>> stores_;  // by file, per app home
};

}  // namespace platform::core
