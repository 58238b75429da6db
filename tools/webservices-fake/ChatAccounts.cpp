#include "ChatAccounts.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace hc::standin {

bool addChatAccount(const QString& config, const QString& user, const QString& domain,
                    const QString& password, QString* why) {
  // Names we make ourselves; anything else is refused rather than handed to the command.
  static const QRegularExpression plain(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,63}$"));
  if (!plain.match(user).hasMatch() || !plain.match(domain).hasMatch() || password.isEmpty() ||
      password.contains(QLatin1Char('\n'))) {
    if (why) *why = QStringLiteral("not a plain account name, domain or password");
    return false;
  }
  QProcess command;
  command.setProcessChannelMode(QProcess::MergedChannels);
  command.start(QStringLiteral("prosodyctl"),
                {QStringLiteral("--config"), config, QStringLiteral("adduser"),
                 user + QLatin1Char('@') + domain});
  if (!command.waitForStarted(5000)) {
    if (why) *why = QStringLiteral("prosodyctl cannot be started (scripts/setup installs it)");
    return false;
  }
  // Asked twice: the new password and its repetition.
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

QString newChatPassword() {
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return QString::fromLatin1(bytes.toHex());
}

}  // namespace hc::standin
