// The full-screen movie player, clock-driven as in every test: why it reports the end
// (the movie over, a file it cannot read, each way the user closes it) and the input that
// must leave it on show.

#include "platform/media/QueuePlayer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTest>
#include <functional>

#include "../ui/UiTestSupport.h"
#include "TestSupport.h"
#include "platform/core/AppPaths.h"

using platform::media::MoviePlayer;
namespace drv = platform::ui::testing;

namespace {

using Reason = MoviePlayer::FinishReason;

// A movie of `seconds` that FFmpeg reads (made by ffmpeg from its test source).
QString makeMovie(double seconds) {
  const QString path = QDir(platform::core::paths::home()).filePath("movie.mp4");
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
                          "-t", QString::number(seconds), "-c:v", "mpeg4", path});
  EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
      << ffmpeg.readAllStandardError().toStdString();
  return path;
}

// The player's view over a shown window, as the video list places it.
struct Shown {
  std::unique_ptr<platform::ui::Window> window = hc::test::shownWindow();
  MoviePlayer* player;
  std::vector<Reason> reasons;
  explicit Shown(const QString& file) : player(new MoviePlayer(QUrl::fromLocalFile(file))) {
    QWidget* v = player->view();
    v->setParent(window.get());
    v->setGeometry(window->rect());
    v->show();
    v->raise();
    QObject::connect(player, &MoviePlayer::playbackDidFinish,
                     [this](Reason r) { reasons.push_back(r); });
    player->play();
    drv::processEvents();
  }
  ~Shown() { delete player; }
  QWidget* view() const { return player->view(); }
};

}  // namespace

TEST(MoviePlayer, EveryWayOutIsReportedWithItsReasonAndADragInsideIsNot) {
  const QString movie = makeMovie(20);
  struct Case {
    const char* name;
    std::function<void(Shown&)> act;
    std::vector<Reason> reported;
  };
  const int w = 375, h = 667;
  const std::vector<Case> cases{
      {"close key", [](Shown&) { EXPECT_TRUE(drv::tap("moviePlayerClose")); }, {Reason::UserExited}},
      {"Escape", [](Shown& s) { QTest::keyClick(s.window.get(), Qt::Key_Escape); },
       {Reason::UserExited}},
      {"swipe from the left edge",
       [&](Shown& s) { drv::drag(s.view(), {3, h / 2}, {w * 2 / 3, h / 2 + 10}); },
       {Reason::UserExited}},
      {"a drag from the middle", [&](Shown& s) { drv::drag(s.view(), {w / 3, h / 2}, {w - 10, h / 2}); },
       {}},
      {"a short move from the edge", [&](Shown& s) { drv::drag(s.view(), {3, h / 2}, {40, h / 2}); },
       {}},
      {"a tap on the movie", [&](Shown& s) { drv::tap(s.view(), {w / 2, h / 2}); }, {}},
      {"the movie's end", [](Shown&) { drv::advance(20000); }, {Reason::PlaybackEnded}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown(movie);
    ASSERT_TRUE(drv::find("moviePlayerClose"));
    c.act(shown);
    EXPECT_EQ(shown.reasons, c.reported);
    EXPECT_EQ(shown.player->isPlaying(), c.reported.empty());
  }
}

TEST(MoviePlayer, AFileItCannotReadEndsPlaybackAsAnError) {
  const QString gone = QDir(platform::core::paths::home()).filePath("gone.mp4");
  Shown shown(gone);
  EXPECT_TRUE(shown.reasons.empty());  // reported after the call, as a player's own report
  drv::advance(0);
  EXPECT_EQ(shown.reasons, std::vector<Reason>{Reason::PlaybackError});
  EXPECT_FALSE(shown.player->errorString().isEmpty());
  drv::advance(60000);
  EXPECT_EQ(shown.reasons.size(), 1u);
}
