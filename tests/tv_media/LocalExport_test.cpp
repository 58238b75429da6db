// Pushing a video or a song from its list: the export into the served folder, the push
// the TV fake gets and the bytes it fetches (with the container the file must have), the
// row's ring and "已推送", another row taking over, stop, and a failed export.

#include "HeldMediaExports.h"
#include "LocalMediaFixture.h"
#include "ZEVAudioView.h"
#include "ZEVLocalViewController.h"
#include "ZEVVideoView.h"
#include "platform/kits/MotionKit.h"

using namespace localmedia;
using platform::ui::IndexPath;
using platform::ui::ToastTestApi;

namespace {

// What a manager tells its list, in order.
class LocalExportRecorder : public QObject, public ZEVLocalManagerDelegate {
 public:
  QStringList events;
  void zevLocalManagerBeginLoadingResource_withIndexPath(ZEVLocalManager&, IndexPath p) override {
    events << QString("begin %1").arg(p.row);
  }
  void zevLocalManagerStopLoadingResource_withIndexPath(ZEVLocalManager&, IndexPath p) override {
    events << QString("stop %1").arg(p.row);
  }
  void zevLocalManagerFinisedLoadingResource_withIndexPath(ZEVLocalManager&, IndexPath p) override {
    events << QString("finished %1").arg(p.row);
  }
};

class ExportTest : public LocalMediaTest {
 protected:
  template <typename Cell>
  Cell* rowCell(platform::ui::TableView* table, int row) {
    return static_cast<Cell*>(table->cellForRowAtIndexPath({0, row}));
  }
  // Runs the export's progress ticks until the push has gone out.
  bool exportUntilPushed(size_t pushes) {
    return waitUntil(
        [&] {
          drv::advance(100);
          return plays(fake).size() >= pushes;
        },
        60000);
  }
};

}  // namespace

TEST_F(ExportTest, AVideoIsExportedPushedAndFetchedAsMpeg4) {
  makeMovie(homePath("Media/Movies/Holiday trip.mov"), 2);
  connectTv(3);
  auto* page = open(new ZEVLocalViewController(10001));
  ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
  drv::advance(100);
  auto* cell = rowCell<ZEVVideoCell>(page->videoView()->m_tableView(), 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->m_title()->text(), "Holiday trip.mp4");
  hc::test::HeldMediaExports held;  // exporting until the test lets it end
  ASSERT_TRUE(drv::tap(cell->m_pushButton()));
  ASSERT_TRUE(held.waitStarted(1));
  EXPECT_TRUE(page->videoView()->localManager().isSaveing());
  EXPECT_TRUE(cell->m_pushButton()->isSelected());  // loading
  EXPECT_TRUE(plays(fake).empty());
  held.release();
  ASSERT_TRUE(exportUntilPushed(1));
  const auto push = plays(fake)[0];
  EXPECT_EQ(push.value("url").toString(), base + "local_video.mp4");
  EXPECT_EQ(push.value("preUrl").toString(), base + "local_video.mp4");
  EXPECT_EQ(push.value("name").toString(), "Holiday trip");
  EXPECT_EQ(push.value("mediaType").toString(), "MEDIA_VIDEO");
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("已推送"));
  ASSERT_TRUE(
      waitUntil([&] { return !fake.fetched().empty() && fake.fetched()[0].completed; }, 30000));
  EXPECT_EQ(fake.fetched()[0].status, 200);
  EXPECT_EQ(fake.fetched()[0].body, readFile(served("local_video.mp4")));
  const QString brand = majorBrand(served("local_video.mp4"));
  EXPECT_TRUE(brand == "isom" || brand == "mp42") << brand.toStdString();
  // The ring fills on the following ticks and the button returns to idle.
  drv::advance(1600);
  EXPECT_FALSE(page->videoView()->localManager().isTimerRunning());
  EXPECT_FALSE(cell->m_pushButton()->isSelected());
}

TEST_F(ExportTest, ASongIsServedAsMp3WithQuickTimeBytesAndStopKeepsIt) {
  makeSong(homePath("Media/Music/s.mp3"), 2, "Song", "Singer");
  connectTv(1);  // a legacy receiver: preUrl "null"
  auto* page = open(new ZEVLocalViewController(10002));
  ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
  drv::advance(100);
  auto* cell = rowCell<ZEVAudioCell>(page->audioView()->m_tableView(), 0);
  ASSERT_TRUE(cell);
  auto& idle = platform::kits::IdleTimer::shared();
  ASSERT_FALSE(idle.isIdleTimerDisabled());
  hc::test::HeldMediaExports held;
  ASSERT_TRUE(drv::tap(cell->m_pushButton()));
  // Exporting, nothing pushed yet.
  ASSERT_TRUE(held.waitStarted(1));
  EXPECT_FALSE(idle.isIdleTimerDisabled());
  EXPECT_TRUE(plays(fake).empty());
  held.release();
  ASSERT_TRUE(exportUntilPushed(1));
  EXPECT_TRUE(idle.isIdleTimerDisabled());  // the TV may fetch the song: stay awake
  const auto push = plays(fake)[0];
  EXPECT_EQ(push.value("url").toString(), base + "local_music.mp3");
  EXPECT_EQ(push.value("preUrl").toString(), "null");
  EXPECT_EQ(push.value("name").toString(), "Song");
  ASSERT_TRUE(
      waitUntil([&] { return !fake.fetched().empty() && fake.fetched()[0].completed; }, 30000));
  EXPECT_EQ(fake.fetched()[0].body, readFile(served("local_music.mov")));
  EXPECT_EQ(majorBrand(served("local_music.mp3")), "qt");

  // Stop removes the exported files but keeps the served song and the photos.
  ASSERT_TRUE(mediatest::tool().publishFile("p_tvrq.jpg", mediatest::pngBytes(100)));
  makeMovie(served("local_video.mp4"), 1);
  page->audioView()->localManager().stopLoadingResouce();
  EXPECT_FALSE(idle.isIdleTimerDisabled());  // stopped: set back as it was
  EXPECT_FALSE(QFile::exists(served("local_video.mp4")));
  EXPECT_FALSE(QFile::exists(served("local_music.mov")));
  EXPECT_TRUE(QFile::exists(served("local_music.mp3")));
  EXPECT_TRUE(QFile::exists(served("p_tvrq.jpg")));

  // A screen that already kept the phone awake (the motion remote) keeps it so.
  idle.setIdleTimerDisabled(true);
  ASSERT_TRUE(drv::tap(cell->m_pushButton()));
  ASSERT_TRUE(exportUntilPushed(2));
  page->audioView()->localManager().stopLoadingResouce();
  EXPECT_TRUE(idle.isIdleTimerDisabled());
  idle.setIdleTimerDisabled(false);
}

TEST_F(ExportTest, AnotherRowCancelsTheFirstAndItsLateEndChangesNothing) {
  makeMovie(homePath("in/a.mp4"), 2);
  makeMovie(homePath("in/b.mp4"), 2);
  connectTv(3);
  LocalExportRecorder recorder;
  ZEVLocalManager manager;
  manager.setType(0);
  manager.setDelegate(&recorder);
  manager.setMediaTitle("a.mp4");
  manager.beginLoadingResourceWithIndexPath_localURL({0, 0},
                                                     QUrl::fromLocalFile(homePath("in/a.mp4")));
  manager.setMediaTitle("b.mp4");
  manager.beginLoadingResourceWithIndexPath_localURL({0, 1},
                                                     QUrl::fromLocalFile(homePath("in/b.mp4")));
  EXPECT_EQ(recorder.events, QStringList({"begin 0", "stop 0", "begin 1"}));
  ASSERT_TRUE(exportUntilPushed(1));
  settle();
  EXPECT_EQ(recorder.events, QStringList({"begin 0", "stop 0", "begin 1", "finished 1"}));
  ASSERT_EQ(plays(fake).size(), 1u);
  EXPECT_EQ(plays(fake)[0].value("name").toString(), "b.mp4");
  EXPECT_FALSE(manager.isSaveing());
  // The same row again starts over from 0.
  manager.beginLoadingResourceWithIndexPath_localURL({0, 1},
                                                     QUrl::fromLocalFile(homePath("in/b.mp4")));
  EXPECT_EQ(manager.progress(), 0);
  EXPECT_EQ(recorder.events.last(), "begin 1");
}

TEST_F(ExportTest, AFailedExportStopsItsRowAndTheTimerAndTheFolderIsMadeWithItsParents) {
  QDir(QFileInfo(ZEVUnityClass::getServerPath()).absolutePath()).removeRecursively();
  QDir().mkpath(homePath("in"));
  QFile bad(homePath("in/bad.mp4"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no movie");
  bad.close();
  makeMovie(homePath("in/good.mp4"), 1);
  connectTv(3);
  LocalExportRecorder recorder;
  ZEVLocalManager manager;
  manager.setType(0);
  manager.setDelegate(&recorder);
  manager.beginLoadingResourceWithIndexPath_localURL({0, 2},
                                                     QUrl::fromLocalFile(homePath("in/bad.mp4")));
  EXPECT_TRUE(QDir(ZEVUnityClass::getServerPath()).exists());
  ASSERT_TRUE(waitUntil([&] { return !manager.isSaveing(); }, 30000));
  EXPECT_EQ(recorder.events, QStringList({"begin 2", "stop 2"}));
  EXPECT_FALSE(manager.isTimerRunning());
  EXPECT_TRUE(plays(fake).empty());
  // A later push works as ever.
  manager.beginLoadingResourceWithIndexPath_localURL({0, 3},
                                                     QUrl::fromLocalFile(homePath("in/good.mp4")));
  ASSERT_TRUE(exportUntilPushed(1));
}

TEST_F(ExportTest, ATvGoneByPushTimeGetsNothingAndNoToastShows) {
  makeMovie(homePath("Media/Movies/m.mp4"), 1);
  connectTv(3);
  auto* page = open(new ZEVLocalViewController(10001));
  ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
  drv::advance(100);
  auto* cell = rowCell<ZEVVideoCell>(page->videoView()->m_tableView(), 0);
  // The key's own signal, not a tap: a tap processes events, and a short export may
  // finish and push in them before the TV is gone.
  emit cell->m_pushButton()->touchUpInside();
  EXPECT_TRUE(page->videoView()->localManager().isSaveing());
  state().setM_isConnected(false);
  ASSERT_TRUE(waitUntil(
      [&] {
        drv::advance(100);
        return !page->videoView()->localManager().isSaveing();
      },
      30000));
  settle();
  EXPECT_FALSE(page->videoView()->localManager().lastPushSent());
  EXPECT_TRUE(plays(fake).empty());
  EXPECT_FALSE(ToastTestApi::visibleTexts().contains("已推送"));
}

TEST_F(ExportTest, APushWithoutATvOpensTheSearchScreen) {
  makeMovie(homePath("Media/Movies/m.mp4"), 1);
  auto* page = open(new ZEVLocalViewController(10001));
  ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
  drv::advance(100);
  auto* cell = rowCell<ZEVVideoCell>(page->videoView()->m_tableView(), 0);
  ASSERT_TRUE(cell);
  ASSERT_TRUE(drv::tap(cell->m_pushButton()));
  drv::advance(500);
  EXPECT_TRUE(presentsSearch());
  EXPECT_FALSE(page->videoView()->localManager().isSaveing());
}
