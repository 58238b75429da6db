// What web pages stored for a user is removed with the user's session when no browser
// profile runs in the process: nothing of it is left on disk for the next user's pages.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/web/WebProfile.h"

namespace paths = platform::core::paths;

TEST(WebProfileStorage, TheSessionsEndRemovesTheStoredFoldersWhenNoEngineRuns) {
  platform::core::Settings::shared().override("web.persistentStorage", true);
  ASSERT_EQ(platform::core::AppContext::current().existing<platform::web::WebProfile>(), nullptr);
  const QStringList folders = {paths::library() + "/WebKit/Local Storage",
                               paths::library() + "/WebKit-1700000000000-1",
                               paths::caches() + "/WebKit/Cache"};
  for (const QString& folder : folders) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(folder + "/Cookies");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("who=first");
  }
  const QString unrelated = paths::library() + "/Preferences-of-another-kind";
  ASSERT_TRUE(QDir().mkpath(unrelated));
  platform::core::Preferences::standard().setString("HC_WEB_STORAGE_FOLDER",
                                                    "WebKit-1700000000000-1");

  platform::web::WebProfile::endUserSession();

  for (const QString& folder : folders) EXPECT_FALSE(QDir(folder).exists()) << folder.toStdString();
  EXPECT_FALSE(QDir(paths::library() + "/WebKit").exists());
  EXPECT_TRUE(QDir(unrelated).exists());
  EXPECT_FALSE(platform::core::Preferences::standard().hasStoredValue("HC_WEB_STORAGE_FOLDER"));
  // Still no engine made for it.
  EXPECT_EQ(platform::core::AppContext::current().existing<platform::web::WebProfile>(), nullptr);
}
