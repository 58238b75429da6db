#pragma once
// A real XMPP server for the chat tests: Prosody on 127.0.0.1, on free ports, with its own
// configuration and data folder, run as root ("run_as_root": the tests run as root here),
// with offline storage, chat rooms, the HTTP file share and our word filter on. Accounts
// are written straight into its data folder.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace hc::test {

class ProsodyServer {
 public:
  static constexpr const char* kDomain = "hc.test";
  ProsodyServer();
  ~ProsodyServer();

  // Starts the server and waits until it takes connections; false with the reason (a
  // missing prosody names scripts/setup).
  bool start(QString* why);
  void stop();
  quint16 port() const { return port_; }
  quint16 httpPort() const { return httpPort_; }
  QString dir() const { return dir_.path(); }
  // The authority of the server's certificate (streams are plain or STARTTLS).
  static QString caFile();
  // Words the filter refuses.
  QStringList blockedWords{QStringLiteral("forbidden")};
  qint64 fileShareLimit = 1024 * 1024;
  void addAccount(const QString& user, const QString& password);
  // A fresh account name for a test ("<prefix><n>"), with password "pw-<name>".
  QString newAccount(const QString& prefix);
  QString log() const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  quint16 port_ = 0;
  quint16 httpPort_ = 0;
  int accounts_ = 0;
};

// The one server of the test executable, started on first use; a test that needs it
// calls ASSERT_TRUE(prosody()) and fails with the reason when it cannot start.
ProsodyServer* prosody(QString* why = nullptr);

}  // namespace hc::test
