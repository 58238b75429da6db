/*
 * Runs a Prosody process in a temporary folder and hands out accounts on it. start() copies the
 * certificate, fills in the configuration template, launches the server and waits for its two
 * ports; addAccount() writes account files into the same data folder. The blocked words and the
 * share limit go into the configuration, so they have to be set before start(). prosody() keeps a
 * single instance for the whole test run, and a googletest environment stops it at the end.
 */
#include "ProsodyServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include "TestSupport.h"

namespace hc::test {

namespace {

// Port 0 lets the system choose. The listener closes on return, which leaves the port for Prosody
// to bind; 0 means that listening failed.
quint16 freePort() {
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
  return s.serverPort();
}

// Prosody's file names: every character but letters and digits as %xx.
QString encodeName(const QString& name) {
  QString out;
  for (const char c : name.toUtf8()) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += QLatin1Char(c);
    } else {
      // Works on UTF-8 bytes: the dot in "hc.test" is 0x2e, which gives "hc%2etest". In "%%1" only
      // the "%1" is replaced, and the first percent sign stays as part of the name.
      out += QStringLiteral("%%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
  }
  return out;
}

QString luaString(const QString& s) {
  QString e = s;
  // Backslashes come first; the other way round, those added in front of quotes would be doubled
  // and the quote would end the Lua string early.
  e.replace(QLatin1String("\\"), QLatin1String("\\\\"))
      .replace(QLatin1String("\""), QLatin1String("\\\""));
  return QLatin1Char('"') + e + QLatin1Char('"');
}

}  // namespace

ProsodyServer::ProsodyServer() = default;

// The process has to be gone before dir_, destroyed after this body, removes the folder it works
// in.
ProsodyServer::~ProsodyServer() { stop(); }

// On failure the reason is written through why without a null check, so callers must pass a
// string. On success it is left untouched, which prosody() relies on.
bool ProsodyServer::start(QString* why) {
  const QString exe = QStandardPaths::findExecutable(QStringLiteral("prosody"));
  if (exe.isEmpty()) {
    *why = QStringLiteral("prosody is not installed (scripts/setup installs it)");
    return false;
  }
  if (!dir_.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  port_ = freePort();
  httpPort_ = freePort();
  const QString d = dir_.path();
  QDir().mkpath(d + QStringLiteral("/data"));
  QDir().mkpath(d + QStringLiteral("/certs"));
  // The domain's certificate, found by its name: the server offers STARTTLS with it.
  for (const char* ext : {".crt", ".key"}) {
    const QString name = QString::fromLatin1(kDomain) + QLatin1String(ext);
    if (!QFile::copy(fixturesDir() + QStringLiteral("/chat/") + name,
                     d + QStringLiteral("/certs/") + name)) {
      *why = QStringLiteral("cannot copy the certificate %1").arg(name);
      return false;
    }
  }
  QStringList words;
  // Each word becomes a quoted Lua string; two words a and b end up in the template as "a", "b".
  for (const auto& w : blockedWords) words << luaString(w);
  QFile templ(sourceDir() + QStringLiteral("/tools/prosody/prosody.cfg.lua.in"));
  if (!templ.open(QIODevice::ReadOnly)) {
    *why = QStringLiteral("cannot read tools/prosody/prosody.cfg.lua.in");
    return false;
  }
  QString config = QString::fromUtf8(templ.readAll());
  const std::pair<const char*, QString> fill[] = {
      {"@DATA@", d + QStringLiteral("/data")},
      {"@CERTS@", d + QStringLiteral("/certs")},
      {"@PLUGINS@", sourceDir() + QStringLiteral("/tools/prosody")},
      {"@LOG@", d + QStringLiteral("/prosody.log")},
      {"@DIR@", d},
      {"@C2S_PORT@", QString::number(port_)},
      {"@HTTP_PORT@", QString::number(httpPort_)},
      {"@BLOCKED_WORDS@", words.join(QStringLiteral(", "))},
      {"@DOMAIN@", QString::fromLatin1(kDomain)},
      {"@SHARE_LIMIT@", QString::number(fileShareLimit)},
  };
  for (const auto& [name, value] : fill) config.replace(QLatin1String(name), value);
  QFile f(d + QStringLiteral("/prosody.cfg.lua"));
  if (!f.open(QIODevice::WriteOnly) || f.write(config.toUtf8()) < 0) {
    *why = QStringLiteral("cannot write the server's configuration");
    return false;
  }
  // Closing flushes the text to disk before Prosody reads it.
  f.close();
  process_ = std::make_unique<QProcess>();
  process_->setProgram(exe);
  // With -F Prosody stays in the foreground, so process_ is the server itself and its state and
  // terminate() apply to it.
  process_->setArguments({QStringLiteral("--config"), f.fileName(), QStringLiteral("-F")});
  process_->setWorkingDirectory(d);
  // Output goes to files, so log() can still read it after the process has ended.
  process_->setStandardOutputFile(d + QStringLiteral("/stdout.txt"));
  process_->setStandardErrorFile(d + QStringLiteral("/stderr.txt"));
  process_->start();
  if (!process_->waitForStarted(10000)) {
    *why = QStringLiteral("prosody did not start: %1").arg(process_->errorString());
    return false;
  }
  // Up once both its ports take connections.
  auto accepts = [](quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(200);
  };
  const bool up = waitUntil(
      [&] {
        // Also ends the wait when the process has exited, so a refused configuration fails at once
        // instead of after the full time. The state is therefore checked again below.
        return process_->state() != QProcess::Running || (accepts(port_) && accepts(httpPort_));
      },
      30000);
  if (!up || process_->state() != QProcess::Running) {
    *why = QStringLiteral("prosody did not come up:\n%1").arg(log());
    stop();
    return false;
  }
  return true;
}

void ProsodyServer::stop() {
  // Nothing to do if it never started or was stopped before, so the destructor may follow an
  // explicit stop.
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    // Asks for an orderly end first and kills the process only if it has not finished within 10
    // seconds.
    process_->terminate();
    if (!process_->waitForFinished(10000)) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }
  process_.reset();
}

void ProsodyServer::addAccount(const QString& user, const QString& password) {
  const QString folder = dir_.path() + QStringLiteral("/data/") +
                         encodeName(QString::fromLatin1(kDomain)) + QStringLiteral("/accounts");
  QDir().mkpath(folder);
  // For user u1 this is data/hc%2etest/accounts/u1.dat. Opening it for writing empties an existing
  // file, so adding an account again replaces its password.
  QFile f(folder + QLatin1Char('/') + encodeName(user) + QStringLiteral(".dat"));
  if (f.open(QIODevice::WriteOnly)) {
    f.write(QStringLiteral("return { [\"password\"] = %1; };\n").arg(luaString(password)).toUtf8());
  }
}

QString ProsodyServer::newAccount(const QString& prefix) {
  // One counter serves all prefixes: "u" and then "s" on a new server give u1 and s2.
  const QString name = prefix + QString::number(++accounts_);
  addAccount(name, QStringLiteral("pw-") + name);
  return name;
}

QString ProsodyServer::caFile() { return fixturesDir() + QStringLiteral("/chat/ca.pem"); }

QString ProsodyServer::log() const {
  QString out;
  for (const char* name : {"/prosody.log", "/stdout.txt", "/stderr.txt"}) {
    // Takes the last 4000 bytes of each file; one that cannot be opened is left out.
    QFile f(dir_.path() + QLatin1String(name));
    if (f.open(QIODevice::ReadOnly)) out += QString::fromUtf8(f.readAll().right(4000));
  }
  return out;
}

namespace {

// Holds the one server; stopped when the tests end, while the application still stands.
class ProsodyEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { server.reset(); }
  std::unique_ptr<ProsodyServer> server;
  QString failure;
};

ProsodyEnvironment* const g_environment = [] {
  // Googletest owns the environment once it is registered and deletes it itself. Registration has
  // to come before RUN_ALL_TESTS, which a static initializer ensures.
  auto* env = new ProsodyEnvironment;
  ::testing::AddGlobalTestEnvironment(env);
  return env;
}();

}  // namespace

ProsodyServer* prosody(QString* why) {
  auto& env = *g_environment;
  // A failed start is remembered and not tried again, so later calls get the same reason without
  // another wait.
  if (!env.server && env.failure.isEmpty()) {
    auto s = std::make_unique<ProsodyServer>();
    if (s->start(&env.failure)) env.server = std::move(s);
  }
  if (why) *why = env.failure;
  return env.server.get();
}

}  // namespace hc::test
