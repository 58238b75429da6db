// Plugins load on first use from the search path, once; a missing plugin, or one asked for
// as an interface it does not implement, answers null.

#include "platform/core/Plugins.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include <QWidget>
#include <memory>

#include "platform/media/MediaCodecs.h"
#include "platform/media/MultimediaBackend.h"
#include "platform/web/WebBackend.h"

using platform::core::Plugins;

TEST(Plugins, LoadsOnceFromTheBuildFolderAndAnswersNullForAMissingOrMismatchedOne) {
  auto& plugins = Plugins::shared();
  const QString file = Plugins::locate(QStringLiteral("hc_ffmpeg"));
  ASSERT_FALSE(file.isEmpty()) << Plugins::searchPath().join(':').toStdString();
  EXPECT_TRUE(file.endsWith(QStringLiteral("/plugins/hc_ffmpeg.so"))) << file.toStdString();

  QObject* codecs = plugins.instance(QStringLiteral("hc_ffmpeg"));
  ASSERT_NE(codecs, nullptr);
  // The same pointer again shows that the second request reuses the loaded instance.
  EXPECT_EQ(plugins.instance(QStringLiteral("hc_ffmpeg")), codecs);
  EXPECT_NE(plugins.as<platform::media::MediaCodecs>(QStringLiteral("hc_ffmpeg")), nullptr);
  // The plugin is loaded by now, so null here comes from the interface not matching, not from a
  // missing file.
  EXPECT_EQ(plugins.as<platform::web::WebEngineFactory>(QStringLiteral("hc_ffmpeg")), nullptr);

  // Asks twice for the missing plugin with stderr captured, to count how often the failure is
  // logged.
  testing::internal::CaptureStderr();
  EXPECT_EQ(plugins.instance(QStringLiteral("hc_no_such_plugin")), nullptr);
  EXPECT_EQ(plugins.instance(QStringLiteral("hc_no_such_plugin")), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  const auto first = log.find("no plugin hc_no_such_plugin");
  EXPECT_NE(first, std::string::npos) << log;
  // Searching from one past the first match finds a repeat, if any; there must be none, so the
  // second failed request stays silent.
  EXPECT_EQ(log.find("no plugin hc_no_such_plugin", first + 1), std::string::npos) << log;
}

TEST(Plugins, TheSoundDevicesLoadAsTheirInterfaceAndMakePlayersWithAView) {
  auto* backend = platform::media::MultimediaBackend::shared();
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(Plugins::shared().as<platform::media::MediaCodecs>(QStringLiteral("hc_multimedia")),
            nullptr);
  QWidget* view = nullptr;
  auto player = backend->createPlayback(&view);
  // Takes the view before the checks, so that it is deleted even when the ASSERT below leaves the
  // test early.
  std::unique_ptr<QWidget> owned(view);
  ASSERT_NE(player, nullptr);
  EXPECT_NE(view, nullptr);
  EXPECT_EQ(player->positionMs(), 0);
  // The view argument is optional: a player can be made without asking for one.
  EXPECT_NE(backend->createPlayback(), nullptr);
}
