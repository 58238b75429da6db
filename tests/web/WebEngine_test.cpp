// Engine start-up switches: kept from the environment and added once; the sandbox off
// only for root, and there only when the settings allow it (else no engine at all).

#include "platform/web/WebEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../platform/ui/UiTestSupport.h"
#include "WebTestSupport.h"
#include "platform/core/Settings.h"
#include "platform/web/WebProfile.h"

namespace {

// Puts an environment variable back as it was.
class SavedEnv {
 public:
  // Records whether the variable was set apart from its value, since qgetenv gives an empty array
  // both for an unset variable and for one set to nothing. Only the pointer to the name is kept,
  // so the name must outlive the object, as the string literals used here do.
  explicit SavedEnv(const char* name)
      : name_(name), set_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
  // Runs on every way out of a test, including the early return of a failed ASSERT, so later tests
  // in the process see the environment as it was.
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

TEST(WebEngine, AddsItsSwitchesOnceAfterThoseAlreadySet) {
  SavedEnv flags("QTWEBENGINE_CHROMIUM_FLAGS");
  SavedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX");
  // --user-switch is given both here and in the call below, so a plain append would list it twice.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--user-switch --no-pings");
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");

  platform::web::prepareWebEngine({"--extra-switch", "--user-switch"});

  // Splitting at blanks makes the counts below compare whole switches, not parts of longer ones.
  const QStringList set = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(' ');
  EXPECT_EQ(set.mid(0, 2), QStringList({"--user-switch", "--no-pings"}));
  EXPECT_EQ(set.count("--no-pings"), 1);
  EXPECT_EQ(set.count("--user-switch"), 1);
  // --user-switch comes last in the argument list but is already present, which leaves
  // --extra-switch at the end.
  EXPECT_EQ(set.last(), "--extra-switch");
  for (const QString& s : platform::web::quietSwitches())
    EXPECT_TRUE(set.contains(s)) << s.toStdString();
  EXPECT_FALSE(platform::web::sandboxDisabled());  // not decided here
}

TEST(WebEngine, TheSandboxIsOffOnlyForRootAndOnlyWhenTheSettingsSaySo) {
  SavedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX");
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  // For an ordinary user the setting makes no difference: both calls succeed and the sandbox stays
  // on.
  if (geteuid() != 0) {
    EXPECT_TRUE(platform::web::prepareSandbox(false));
    EXPECT_TRUE(platform::web::prepareSandbox(true));
    EXPECT_FALSE(platform::web::sandboxDisabled());
    return;
  }
  ::testing::internal::CaptureStderr();
  // The refusal is checked first, while the sandbox is still on; the allowed call after it turns
  // the sandbox off.
  EXPECT_FALSE(platform::web::prepareSandbox(false));
  EXPECT_FALSE(platform::web::sandboxDisabled());
  EXPECT_TRUE(platform::web::prepareSandbox(true));
  EXPECT_TRUE(platform::web::sandboxDisabled());
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("web.allowNoSandbox is off: no web pages"), std::string::npos) << log;
  EXPECT_NE(log.find("the browser sandbox is off"), std::string::npos) << log;
}

TEST(WebEngine, WithoutTheEngineAWebViewShowsNothingAndEveryLoadFails) {
  if (geteuid() != 0) GTEST_SKIP() << "the engine is refused only to root";
  SavedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX");
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  platform::core::Settings::shared().override("web.allowNoSandbox", false);
  ASSERT_FALSE(platform::web::WebProfile::shared().hasEngine());
  auto window = hc::test::shownWindow();
  auto* view = new platform::web::WebView;
  window->setRootWidget(view);
  hc::test::RecordingWebDelegate delegate;
  view->setDelegate(&delegate);
  view->loadRequest(QUrl("http://127.0.0.1:9/page.html"));
  view->loadHTMLString("<p>text</p>");
  // Waits for one failure from each of the two loads, as the log is compared as a whole next.
  ASSERT_TRUE(hc::test::waitUntil([&] { return delegate.log.size() == 2; }));
  EXPECT_EQ(delegate.log, QStringList({"fail:-1:Web pages cannot be shown.",
                                       "fail:-1:Web pages cannot be shown."}));
  EXPECT_FALSE(view->hasEngine());
  EXPECT_FALSE(view->canGoBack());
  EXPECT_TRUE(view->title().isEmpty());
}
