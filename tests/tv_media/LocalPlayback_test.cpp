// The phone's videos and songs played on the phone, with the clock-driven players: the
// full-screen player closed by its key gives the list back, and a video or a song that
// cannot be played (its file gone since the list was read, or no longer a regular file)
// says so instead of leaving a black screen or a song standing at 00:00. Screenshots at
// 375×667 and 320×568.

#include <QFile>
#include <functional>
#include <memory>

#include "ACLanguageUtil.h"
#include "LocalMediaFixture.h"
#include "ZEVAudioView.h"
#include "ZEVLocalViewController.h"
#include "ZEVVideoView.h"
#include "platform/core/Dispatch.h"

using namespace localmedia;
namespace ui = platform::ui;

namespace {

const QStringList kPlaybackProfiles{"375x667", "320x568"};

QString cannotPlay() {
  return ACLanguageUtil::sharedInstance().localizedStringForKey("LOCAL_MEDIA_CANNOT_PLAY");
}

class PlaybackTest : public LocalMediaTest {
 protected:
  ZEVLocalViewController* openKind(qint64 kind, const QString& profile) {
    auto* page = open(new ZEVLocalViewController(kind), profile);
    EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    drv::advance(300);
    settle();
    return page;
  }
  bool tapRow(ui::TableView* table, int row) {
    return drv::tap(table->cellForRowAtIndexPath({0, row}));
  }
  QString shot(const QString& name, const QString& profile) {
    return drv::screenshot(QString("local_media_%1_%2").arg(name, profile), window.get());
  }
};

}  // namespace

TEST_F(PlaybackTest, TheVideoPlayerCoversTheWindowAndItsCloseKeyGivesTheListBack) {
  makeMovie(homePath("Media/Movies/trip.mp4"), 30);
  for (const QString& profile : kPlaybackProfiles) {
    SCOPED_TRACE(profile.toStdString());
    ZEVVideoView* videos = openKind(10001, profile)->videoView();
    ASSERT_TRUE(tapRow(videos->m_tableView(), 0));
    QWidget* view = drv::find("moviePlayerView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->geometry(), window->rect());
    ASSERT_TRUE(drv::find("moviePlayerClose"));
    EXPECT_FALSE(shot("video_player", profile).isEmpty());
    ASSERT_TRUE(drv::tap("moviePlayerClose"));
    drv::advance(0);
    EXPECT_FALSE(drv::find("moviePlayerView"));
    EXPECT_FALSE(videos->movieView());
    // The list answers again: the row plays once more.
    ASSERT_TRUE(tapRow(videos->m_tableView(), 0));
    EXPECT_TRUE(drv::find("moviePlayerView"));
    window.reset();
  }
}

TEST_F(PlaybackTest, AVideoOrASongThatCannotBePlayedSaysSoAndStops) {
  makeMovie(homePath("Media/Movies/trip.mp4"), 30);
  makeSong(homePath("Media/Music/tune.mp3"), 30, "Tune", "Singer");
  for (const QString& profile : kPlaybackProfiles) {
    SCOPED_TRACE(profile.toStdString());
    ZEVVideoView* videos = openKind(10001, profile)->videoView();
    ASSERT_TRUE(QFile::remove(homePath("Media/Movies/trip.mp4")));
    ASSERT_TRUE(tapRow(videos->m_tableView(), 0));
    drv::advance(100);
    EXPECT_FALSE(drv::find("moviePlayerView"));
    EXPECT_EQ(ui::ToastTestApi::visibleTexts(), QStringList{cannotPlay()});
    EXPECT_FALSE(shot("video_cannot_play", profile).isEmpty());
    window.reset();
    drv::advance(3000);
    makeMovie(homePath("Media/Movies/trip.mp4"), 30);

    ZEVAudioView* songs = openKind(10002, profile)->audioView();
    ASSERT_TRUE(QFile::remove(homePath("Media/Music/tune.mp3")));
    ASSERT_TRUE(tapRow(songs->m_tableView(), 0));
    drv::advance(100);
    EXPECT_FALSE(state().m_isPlayingMusic());
    EXPECT_FALSE(songs->isTimerRunning());
    EXPECT_EQ(songs->audioPlayer().playbackState(), platform::media::QueuePlayer::State::Stopped);
    EXPECT_EQ(ui::ToastTestApi::visibleTexts(), QStringList{cannotPlay()});
    auto* cell = static_cast<ZEVAudioCell*>(songs->m_tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_FALSE(cell->m_playback()->isVisible());  // no time standing at 00:00
    EXPECT_FALSE(shot("music_cannot_play", profile).isEmpty());
    // A second tap tries again (and says so again), not a resume of the failed song.
    drv::advance(3000);
    ASSERT_TRUE(tapRow(songs->m_tableView(), 0));
    drv::advance(100);
    EXPECT_EQ(ui::ToastTestApi::visibleTexts(), QStringList{cannotPlay()});
    window.reset();
    drv::advance(3000);
    makeSong(homePath("Media/Music/tune.mp3"), 30, "Tune", "Singer");
  }
}

// The list was read with two movies; then the first became something that is no regular
// file. Opened, such a file could hold the UI thread for ever (a named pipe nobody writes
// to waits for a writer), so it is refused as a video that cannot be played: the toast,
// no player, and the list answers at once (the other video plays).
TEST_F(PlaybackTest, AVideoThatIsNoLongerARegularFileIsRefusedAndTheListAnswers) {
  makeMovie(homePath("Media/Movies/trip.mp4"), 30);
  makeMovie(homePath("Media/Movies/walk.mp4"), 30);
  const QString trip = homePath("Media/Movies/trip.mp4");
  const QString kept = homePath("trip.keep");
  const struct {
    const char* name;
    // Puts something in the movie's place; answers the pipe it watches, if any.
    std::function<std::unique_ptr<WatchedPipe>()> replace;
    bool plays;
  } cases[] = {
      {"the movie", [] { return nullptr; }, true},
      {"a named pipe nobody writes to",
       [&] {
         EXPECT_TRUE(QFile::rename(trip, kept));
         return std::make_unique<WatchedPipe>(trip);
       },
       false},
      {"a folder named like the movie",
       [&]() -> std::unique_ptr<WatchedPipe> {
         EXPECT_TRUE(QFile::rename(trip, kept));
         EXPECT_TRUE(QDir().mkpath(trip));
         return nullptr;
       },
       false},
      {"a link to a named pipe",
       [&] {
         EXPECT_TRUE(QFile::rename(trip, kept));
         auto pipe = std::make_unique<WatchedPipe>(homePath("elsewhere/pipe"));
         EXPECT_TRUE(QFile::link(homePath("elsewhere/pipe"), trip));
         return pipe;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZEVVideoView* videos = openKind(10001, "375x667")->videoView();
    ASSERT_EQ(videos->m_tableView()->numberOfRowsInSection(0), 2);
    // The rows' pictures are grabbed from the movies on workers: let those end first, so
    // none is between its check of the file and its open when the file is replaced.
    platform::core::waitForBackgroundWork();
    {
      const auto pipe = c.replace();
      ASSERT_TRUE(tapRow(videos->m_tableView(), 0));
      drv::advance(100);
      EXPECT_EQ(bool(drv::find("moviePlayerView")), c.plays);
      EXPECT_EQ(ui::ToastTestApi::visibleTexts(),
                c.plays ? QStringList{} : QStringList{cannotPlay()});
      EXPECT_FALSE(pipe && pipe->opened()) << "the pipe was opened";
    }
    if (c.plays) {
      ASSERT_TRUE(drv::tap("moviePlayerClose"));
      drv::advance(0);
    }
    EXPECT_FALSE(drv::find("moviePlayerView"));
    ASSERT_TRUE(tapRow(videos->m_tableView(), 1));
    EXPECT_TRUE(drv::find("moviePlayerView")) << "the other video does not play";
    window.reset();
    drv::advance(3000);
    if (QFileInfo(trip).isSymLink()) QFile::remove(trip);
    if (QFileInfo(trip).isDir()) QDir(trip).removeRecursively();
    ASSERT_TRUE(!QFile::exists(kept) || QFile::rename(kept, trip));
  }
}
