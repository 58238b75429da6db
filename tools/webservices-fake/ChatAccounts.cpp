#include "ChatAccounts.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace hc::standin {

namespace {

// Runs "prosodyctl --config <config> <verb> <account>", giving it `password` twice on its
// standard input (the new password and its repetition). False with the reason in `why`.
bool accountCommand(const QString& config, const QString& verb, const QString& account,
                    const QString& password, QString* why) {
  QProcess command;
  command.setProcessChannelMode(QProcess::MergedChannels);
  command.start(QStringLiteral("prosodyctl"), {QStringLiteral("--config"), config, verb, account});
  if (!command.waitForStarted(5000)) {
    if (why) *why = QStringLiteral("prosodyctl cannot be started (scripts/setup installs it)");
    return false;
  }
  const QByteArray line = password.toUtf8() + '\n';
  command.write(line + line);
  command.closeWriteChannel();
  if (!command.waitForFinished(5000)) {
    command.kill();
    command.waitForFinished(1000);
    if (why) *why = QStringLiteral("prosodyctl did not finish");
    return false;
  }
  if (command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0) {
    if (why) {
      *why = QStringLiteral("prosodyctl failed: ") +
             QString::fromUtf8(command.readAll()).trimmed().section(QLatin1Char('\n'), -1);
    }
    return false;
  }
  return true;
}

}  // namespace

bool addChatAccount(const QString& config, const QString& user, const QString& domain,
                    const QString& password, QString* why) {
  // Names we make ourselves; anything else is refused rather than handed to the command.
  static const QRegularExpression plain(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,63}$"));
  if (!plain.match(user).hasMatch() || !plain.match(domain).hasMatch() || password.isEmpty() ||
      password.contains(QLatin1Char('\n'))) {
    if (why) *why = QStringLiteral("not a plain account name, domain or password");
    return false;
  }
  const QString account = user + QLatin1Char('@') + domain;
  QString failed;
  if (accountCommand(config, QStringLiteral("adduser"), account, password, &failed)) return true;
  // The chat server keeps its accounts while the stand-in's user ids start again at each
  // start: an account of this name left from an earlier start is this user's now.
  if (!failed.contains(QLatin1String("already exists"))) {
    if (why) *why = failed;
    return false;
  }
  return accountCommand(config, QStringLiteral("passwd"), account, password, why);
}

bool chatAccountExists(const QString& config, const QString& user, const QString& domain) {
  QFile file(config);
  if (!file.open(QIODevice::ReadOnly)) return false;
  static const QRegularExpression dataPath(QStringLiteral("^\\s*data_path\\s*=\\s*\"([^\"]+)\""),
                                           QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = dataPath.match(QString::fromUtf8(file.read(1 << 20)));
  if (!m.hasMatch()) return false;
  // The server's store names each file by its name with every character but letters and
  // digits written "%xx".
  const auto encoded = [](const QString& name) {
    QString out;
    for (const char c : name.toUtf8()) {
      if (QChar::isLetterOrNumber(uchar(c)) && uchar(c) < 0x80) {
        out += QLatin1Char(c);
      } else {
        out += QLatin1Char('%') + QStringLiteral("%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
      }
    }
    return out;
  };
  return QFile::exists(m.captured(1) + QLatin1Char('/') + encoded(domain) +
                       QStringLiteral("/accounts/") + encoded(user) + QStringLiteral(".dat"));
}

QString newChatPassword() {
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return QString::fromLatin1(bytes.toHex());
}

}  // namespace hc::standin
