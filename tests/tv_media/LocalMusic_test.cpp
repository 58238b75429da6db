// Playing the music list on the phone, with the clock-driven queue player: the queue
// from the tapped row, pause and resume, the row moving on before a song's end and
// wrapping, a now-playing item that is not in the list, and leaving the page.

#include <QFile>

#include "LocalMediaFixture.h"
#include "ZEVAudioView.h"
#include "ZEVLocalViewController.h"
#include "platform/media/QueuePlayer.h"

using namespace localmedia;
using platform::media::QueuePlayer;

namespace {

class MusicTest : public LocalMediaTest {
 protected:
  ZEVAudioView* openSongs(const std::vector<double>& seconds, const QString& profile = "375x667") {
    for (size_t i = 0; i < seconds.size(); ++i)
      makeSong(homePath(QString("Media/Music/%1.mp3").arg(i)), seconds[i],
               QString("Song %1").arg(i), "Singer");
    page = open(new ZEVLocalViewController(10002), profile);
    EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    drv::advance(100);
    return page->audioView();
  }
  void tapRow(ZEVAudioView* view, int row) {
    auto* table = view->m_tableView();
    ASSERT_TRUE(drv::tap(table->cellForRowAtIndexPath({0, row})));
  }
  std::vector<quint64> queueIds(ZEVAudioView* view) {
    std::vector<quint64> out;
    for (const auto& i : view->audioPlayer().queue()) out.push_back(i->persistentID);
    return out;
  }
  quint64 idOf(ZEVAudioView* view, int row) {
    return view->m_dataSource[size_t(row)]->m_mediaItem()->persistentID;
  }
  ZEVLocalViewController* page = nullptr;
};

}  // namespace

TEST_F(MusicTest, TheLastRowQueuesItselfThenTheListFromTheTop) {
  ZEVAudioView* view = openSongs({3, 3, 3});
  ASSERT_EQ(view->m_dataSource.size(), 3u);
  tapRow(view, 2);
  EXPECT_EQ(queueIds(view), (std::vector<quint64>{idOf(view, 2), idOf(view, 0), idOf(view, 1)}));
  EXPECT_TRUE(state().m_isPlayingMusic());
  EXPECT_EQ(view->currentIndex().row, 2);
  EXPECT_TRUE(view->isTimerRunning());
  auto* cell = static_cast<ZEVAudioCell*>(view->m_tableView()->cellForRowAtIndexPath({0, 2}));
  EXPECT_TRUE(cell->m_playback()->isVisible());
  EXPECT_EQ(cell->m_title()->textColor(), QColor(197, 38, 34));
}

// The playing row's elapsed time ends where its "/00:20" begins, "00:02/00:20", from
// the first tick on, at both phone sizes (it stood far to the left of it).
TEST_F(MusicTest, TheElapsedTimeEndsWhereTheDurationBegins) {
  for (const char* profile : {"320x568", "375x667"}) {
    SCOPED_TRACE(profile);
    ZEVAudioView* view = openSongs({20, 20}, profile);
    tapRow(view, 0);
    for (int tick = 1; tick <= 2; ++tick) {
      drv::advance(1000);
      auto* cell = static_cast<ZEVAudioCell*>(view->m_tableView()->cellForRowAtIndexPath({0, 0}));
      ASSERT_TRUE(cell->m_playback()->isVisible());
      EXPECT_EQ(cell->m_duration()->text(), "/00:20");
      EXPECT_EQ(cell->m_playback()->geometry().right() + 1, cell->m_duration()->x()) << tick;
    }
    drv::screenshot(QString("music_playing_%1").arg(profile), window.get());
    tapRow(view, 0);
    window.reset();
    for (int i = 0; i < 2; ++i) QFile::remove(homePath(QString("Media/Music/%1.mp3").arg(i)));
  }
}

TEST_F(MusicTest, ATapOnThePlayingRowPausesAndASecondResumesWhereItStopped) {
  ZEVAudioView* view = openSongs({10, 10});
  tapRow(view, 0);
  drv::advance(3000);
  tapRow(view, 0);
  EXPECT_FALSE(state().m_isPlayingMusic());
  EXPECT_FALSE(view->isTimerRunning());
  EXPECT_EQ(view->audioPlayer().playbackState(), QueuePlayer::State::Paused);
  const double at = view->audioPlayer().currentPlaybackTime();
  drv::advance(5000);
  tapRow(view, 0);
  EXPECT_TRUE(state().m_isPlayingMusic());
  EXPECT_DOUBLE_EQ(view->audioPlayer().currentPlaybackTime(), at);
  EXPECT_EQ(view->playback(), "00:03");
  EXPECT_TRUE(view->isTimerRunning());
}

TEST_F(MusicTest, TheRowMovesOnASecondBeforeTheEndAndWraps) {
  ZEVAudioView* view = openSongs({4, 4});
  tapRow(view, 1);
  drv::advance(2000);
  EXPECT_EQ(view->currentIndex().row, 1);
  drv::advance(1000);  // 3 s of 4: the display moves on
  EXPECT_EQ(view->currentIndex().row, 0);
  drv::advance(1200);  // the player reaches the first song of the list (4 s and a little)
  EXPECT_EQ(view->audioPlayer().nowPlayingItem()->persistentID, idOf(view, 0));
  EXPECT_EQ(view->currentIndex().row, 0);
}

TEST_F(MusicTest, AShortSongDoesNotMoveTheRowEarly) {
  ZEVAudioView* view = openSongs({1, 3});
  tapRow(view, 0);
  EXPECT_EQ(view->currentIndex().row, 0);  // a 1 s song: 0 ≥ 1 − 1 would move at once
  drv::advance(1200);
  EXPECT_EQ(view->currentIndex().row, 1);  // moved with the player
  EXPECT_EQ(view->audioPlayer().nowPlayingItem()->persistentID, idOf(view, 1));
}

TEST_F(MusicTest, AnUnknownNowPlayingItemTurnsTheRowGreyAndLeavingStopsPlayback) {
  ZEVAudioView* view = openSongs({10, 10});
  tapRow(view, 1);
  ASSERT_TRUE(state().m_isPlayingMusic());
  emit view->audioPlayer().nowPlayingItemChanged(12345);
  EXPECT_FALSE(state().m_isPlayingMusic());
  drv::processEvents();
  auto* cell = static_cast<ZEVAudioCell*>(view->m_tableView()->cellForRowAtIndexPath({0, 1}));
  EXPECT_EQ(cell->m_title()->textColor(), QColor(68, 68, 68));

  tapRow(view, 0);
  ASSERT_TRUE(state().m_isPlayingMusic());
  nav->popViewControllerAnimated(false);
  drv::advance(500);
  EXPECT_FALSE(state().m_isPlayingMusic());
}
