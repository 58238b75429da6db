#pragma once
// The app launched as a whole in the test's context, against the web-services fake.

#include <QFile>
#include <QJsonDocument>

#include "../platform/ui/UiTestSupport.h"
#include "AppDelegate.h"
#include "HMAppData.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Preferences.h"
#include "platform/ui/Window.h"

namespace apptest {

// The local stand-in's sample answers (the same file scripts/run serves).
inline QJsonObject sampleAnswers() {
  QFile f(hc::test::sourceDir() + QStringLiteral("/tools/webservices-fake/answers.json"));
  f.open(QIODevice::ReadOnly);
  return QJsonDocument::fromJson(f.readAll()).object();
}

// A launch before this one: the app ran this very build, so this launch is neither a
// new install nor an upgrade.
inline void seedEarlierLaunch() {
  const auto& info = platform::core::DeviceInfo::shared();
  platform::core::Preferences::standard().setString("USERDEFAULT_APP_LAST_RUN_VERSION",
                                                    info.appBuildNumber());
}

// A user who logged in before: token, id and the auto-login flag stored.
inline void seedUser() {
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID("1");
  user.setSh_AccessToken("stored-token");
  user.setBNeedAutoLogin(true);
}

struct Launch {
  explicit Launch(const QString& profile = "375x667") {
    platform::core::DeviceInfo::shared().setProfile(*platform::core::DeviceInfo::profileNamed(profile));
    fake.useForAllServers();
    fake.loadAnswers(sampleAnswers());
  }
  AppDelegate& start(const QVariantMap& options = {}) {
    AppDelegate& d = AppDelegate::sharedAppDelegate();
    d.application_willFinishLaunchingWithOptions(options);
    d.application_didFinishLaunchingWithOptions(options);
    hc::test::processEvents();
    return d;
  }
  // Starts as a launch after the first with a signed-in user; the main screen's controller.
  HMMainVC* startSignedIn() {
    seedEarlierLaunch();
    seedUser();
    return start().mainVC();
  }
  platform::ui::ViewController* root() const {
    return platform::ui::Window::shared().rootViewController();
  }
  hc::fakes::WebServicesFake fake;
};

}  // namespace apptest
