/*
 * Passes start-up choices to the browser engine through the process environment, which is also the
 * only place they are kept. prepareWebEngine merges command-line switches into one variable, and
 * prepareSandbox later sets another that sandboxDisabled reads back. Both must run before the
 * engine starts.
 */
#include "platform/web/WebEngine.h"

#include <unistd.h>

#include <QCoreApplication>

#include "platform/core/Log.h"

namespace platform::web {

QStringList quietSwitches() {
  return {QStringLiteral("--disable-background-networking"),
          QStringLiteral("--disable-component-update"),
          QStringLiteral("--disable-domain-reliability"),
          QStringLiteral("--disable-client-side-phishing-detection"),
          QStringLiteral("--disable-sync"),
          QStringLiteral("--no-pings"),
          QStringLiteral("--dns-prefetch-disable"),
          QStringLiteral("--disable-breakpad")};
}

// An unset variable, or one that is not an integer, reads as 0 and so as not disabled.
bool sandboxDisabled() { return qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0; }

void prepareWebEngine(const QStringList& extraSwitches) {
  if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

  QStringList switches = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                             .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& s : quietSwitches() + extraSwitches) {
    // Compares whole strings, so a second call adds no duplicates, but the same switch with two
    // different values is kept twice.
    if (!switches.contains(s)) switches << s;
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", switches.join(QLatin1Char(' ')).toLocal8Bit());
}

bool prepareSandbox(bool allowNoSandbox) {
  if (geteuid() != 0) return true;
  // Tested before the environment, so as root a sandbox already turned off there does not replace
  // the setting.
  if (!allowNoSandbox) {
    core::Log::error(QStringLiteral("web"),
                     QStringLiteral("running as root, where the browser runs only without its "
                                    "sandbox, and web.allowNoSandbox is off: no web pages"));
    return false;
  }
  // Once the variable is set, later calls neither write it nor log the warning again.
  if (!sandboxDisabled()) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    core::Log::warn(QStringLiteral("web"),
                    QStringLiteral("running as root: the browser sandbox is off "
                                   "(web.allowNoSandbox)"));
  }
  return true;
}

}  // namespace platform::web
