// Engine start-up switches: kept from the environment, added once, and the sandbox off
// only for root.

#include "platform/web/WebEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Puts an environment variable back as it was.
class SavedEnv {
 public:
  explicit SavedEnv(const char* name)
      : name_(name), set_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
  ~SavedEnv() {
    if (set_) {
      qputenv(name_, value_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool set_;
  QByteArray value_;
};

}  // namespace

TEST(WebEngine, AddsItsSwitchesOnceAfterThoseAlreadySetAndTurnsTheSandboxOffOnlyForRoot) {
  SavedEnv flags("QTWEBENGINE_CHROMIUM_FLAGS");
  SavedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--user-switch --no-pings");
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");

  platform::web::prepareWebEngine({"--extra-switch", "--user-switch"});

  const QStringList set = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(' ');
  EXPECT_EQ(set.mid(0, 2), QStringList({"--user-switch", "--no-pings"}));
  EXPECT_EQ(set.count("--no-pings"), 1);
  EXPECT_EQ(set.count("--user-switch"), 1);
  EXPECT_EQ(set.last(), "--extra-switch");
  for (const QString& s : platform::web::quietSwitches())
    EXPECT_TRUE(set.contains(s)) << s.toStdString();
  EXPECT_EQ(platform::web::sandboxDisabled(), geteuid() == 0);
}
