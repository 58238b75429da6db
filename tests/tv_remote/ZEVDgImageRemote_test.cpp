// The photo pad with a fixture album: pushes that the TV fake fetches from the phone's
// media server, rotation, auto-push and the album read.

#include "ZEVDgImageRemote.h"

#include <QDir>
#include <QImage>

#include "TvPadTestSupport.h"
#include "ZEVAppTool.h"
#include "ZEVHud.h"
#include "ZEVUnityClass.h"
#include "platform/core/Settings.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/net/StaticFileServer.h"

using namespace tvpads;
using platform::media::PhotoAlbum;
using platform::media::PhotoLibrary;

namespace {

// Photo i is 160 x 120, its top half coloured i and its bottom half white, so a turn by
// 180 degrees shows.
QColor colourOf(int i) { return QColor::fromHsv(i * 70 % 360, 220, 230); }

PhotoAlbum makeAlbum(int count) {
  const QString folder = QDir(PhotoLibrary::shared().rootPath()).filePath("Holiday");
  QDir().mkpath(folder);
  for (int i = 0; i < count; ++i) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 160; ++x) image.setPixelColor(x, y, colourOf(i));
    image.save(QDir(folder).filePath(QString("IMG_%1.png").arg(i + 1)));
  }
  return PhotoLibrary::shared().albumNamed("Holiday");
}

class PadRecorder : public QObject, public ZEVDgImageRemoteDelegate {
 public:
  int stopped = 0, noDevice = 0;
  void autoPushStoped() override { ++stopped; }
  void noDeviceConnect() override { ++noDevice; }
};

QString visibleToast() {
  for (auto* hud : QApplication::allWidgets())
    if (auto* h = qobject_cast<ZEVHud*>(hud); h && h->isVisible()) return h->m_textLabel()->text();
  return {};
}

class PhotoPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::core::Settings::shared().override("mediaServer.port", 0);
    ZEVAppTool::sharedManager().initServer();
    // The addresses pushes carry name the port the server took.
    platform::core::Settings::shared().override(
        "mediaServer.port", ZEVAppTool::sharedManager().httpServer()->port());
  }

  void open(Host& host, int count) {
    album = makeAlbum(count);
    state().setM_currentAblum(QVariant::fromValue(album));
    state().setM_index(0);
    pad = new ZEVDgImageRemote(host.middle(), host.view());
    pad->setDelegate(&recorder);
    pad->show();
    pad->getDatasource();
    ASSERT_TRUE(hc::test::waitUntil([&] { return pad->m_flowView() != nullptr; }));
    drv::processEvents();
    drv::advance(400);
  }

  // Pushes the fake got: (name, url) in order.
  static QStringList pushes(const TvFake& fake) {
    QStringList out;
    for (const auto& d : fake.received())
      if (d.cmd() == "ZEV_COMMAND_PLAYER_PLAY" && d.paramObject)
        out << d.paramObject->value("name").toString() + " " +
                   d.paramObject->value("url").toString().section('/', -1);
    return out;
  }

  PhotoAlbum album;
  ZEVDgImageRemote* pad = nullptr;
  PadRecorder recorder;
};

}  // namespace

TEST_F(PhotoPadTest, TheAlbumIsListedLastPhotoFirst) {
  Host host;
  open(host, 4);
  ASSERT_EQ(pad->m_assetArray().size(), 4);
  EXPECT_EQ(pad->m_assetArray().first().fileName, "IMG_4.png");
  EXPECT_EQ(pad->m_assetArray().last().fileName, "IMG_1.png");
  EXPECT_EQ(pad->m_flowView()->pageCount(), 4);
  EXPECT_EQ(pad->m_viewWidth(), 213);  // 375 / 1.76
  // An unchanged album is not read again; after clearAllData the carousel comes back.
  const PagedFlowView* first = pad->m_flowView();
  pad->getDatasource();
  EXPECT_EQ(pad->m_flowView(), first);
  pad->clearAllData();
  EXPECT_EQ(pad->m_flowView(), nullptr);
  pad->getDatasource();
  ASSERT_NE(pad->m_flowView(), nullptr);
  EXPECT_EQ(pad->m_assetArray().size(), 4);
  // A cancelled read leaves the list empty and never completes.
  makeAlbum(6);
  pad->cancelEnumeratePhoto();
  pad->getDatasource();
  hc::test::processEvents();
  platform::core::waitForBackgroundWork();
  drv::processEvents();
  EXPECT_TRUE(pad->m_assetArray().isEmpty());
}

TEST_F(PhotoPadTest, ASwipeUpPushesTheThumbnailThenThePictureWhichTheTvFetches) {
  ConnectedTv tv(1);
  tv.fake.setFetchPushedMedia(true);
  Host host;
  open(host, 4);
  pad->scrollImgToPage(1);
  drv::advance(400);
  QWidget* card = pad->m_flowView()->getCurrentView();
  ASSERT_NE(card, nullptr);
  drv::swipe(card, QPoint(card->width() / 2, card->height() / 2 + 60), 0, -1, 120);
  ASSERT_TRUE(hc::test::waitUntil([&] {
    return tv.fake.fetched().size() == 2 && tv.fake.fetched()[0].completed &&
           tv.fake.fetched()[1].completed;
  }));
  EXPECT_EQ(pushes(tv.fake), QStringList({"1_tvrq.jpg 1_tvrq_thumb.jpg", "1_tvrq.jpg 1_tvrq.jpg"}));
  const auto& thumb = tv.fake.fetched()[0];
  const auto& full = tv.fake.fetched()[1];
  EXPECT_EQ(thumb.status, 200);
  EXPECT_TRUE(thumb.body.startsWith("\xFF\xD8"));  // JPEG
  EXPECT_EQ(full.status, 200);
  EXPECT_TRUE(full.body.startsWith("\x89PNG"));  // PNG data under the ".jpg" name
  // Page 1 is the album's third photo.
  EXPECT_EQ(QImage::fromData(full.body).pixel(5, 5), colourOf(2).rgb());
  drv::advance(1200);
  drv::screenshot("tv_photo_pad_375x667", host.window.get());
}

TEST_F(PhotoPadTest, RotatingTwiceTurnsThePictureHalfWay) {
  ConnectedTv tv(1);
  tv.fake.setFetchPushedMedia(true);
  Host host;
  open(host, 3);
  // Each turn is fetched before the next one replaces the file.
  pad->transBtnClick();
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return tv.fake.fetched().size() == 2 && tv.fake.fetched()[1].completed; }));
  pad->transBtnClick();
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return tv.fake.fetched().size() == 4 && tv.fake.fetched()[3].completed; }));
  EXPECT_EQ(pushes(tv.fake).last(), "trans_0_img.png trans_0_img.png");
  const QImage once = QImage::fromData(tv.fake.fetched()[1].body);
  const QImage twice = QImage::fromData(tv.fake.fetched()[3].body);
  const QRgb top = colourOf(2).rgb();  // page 0: the album's last photo
  // A quarter turn clockwise puts the coloured top half on the right.
  EXPECT_EQ(once.size(), QSize(120, 160));
  EXPECT_EQ(once.pixel(once.width() - 5, 5), top);
  EXPECT_EQ(once.pixel(5, 5), QColor(Qt::white).rgb());
  // Half a turn: coloured at the foot.
  EXPECT_EQ(twice.size(), QSize(160, 120));
  EXPECT_EQ(twice.pixel(5, twice.height() - 5), top);
  EXPECT_EQ(twice.pixel(5, 5), QColor(Qt::white).rgb());
  // Another photo starts again from its own picture.
  pad->setM_curPage(1);
  pad->transBtnClick();
  ASSERT_TRUE(hc::test::waitUntil([&] { return tv.fake.fetched().size() == 6; }));
  ASSERT_TRUE(hc::test::waitUntil([&] { return tv.fake.fetched()[5].completed; }));
  EXPECT_EQ(QImage::fromData(tv.fake.fetched()[5].body).size(), QSize(120, 160));
}

TEST_F(PhotoPadTest, AutoPushStopsOnTheLastPhoto) {
  ConnectedTv tv(1);
  Host host;
  open(host, 4);
  struct Case {
    qint64 start;
    QStringList pushed;
  } cases[] = {
      // From the last but one: the last is pushed, then the show stops.
      {2, {"3_tvrq.jpg 3_tvrq_thumb.jpg", "3_tvrq.jpg 3_tvrq.jpg"}},
      // From the last: nothing follows, so it stops at once (it used to run on).
      {3, {}},
  };
  for (const Case& c : cases) {
    pad->setM_curPage(c.start);
    const int stopped = recorder.stopped;
    pad->imgPlayBtnClick();
    EXPECT_TRUE(pad->m_isPPTShow());
    EXPECT_FALSE(pad->m_canSwip());
    EXPECT_EQ(visibleToast(), "开启自动推送");
    drv::advance(0);
    ConnectedTv::settle();
    EXPECT_EQ(str(pushes(tv.fake)), str(c.pushed)) << c.start;
    EXPECT_EQ(recorder.stopped, stopped + 1) << c.start;
    EXPECT_EQ(visibleToast(), "停止自动推送") << c.start;
    EXPECT_FALSE(pad->m_isPPTShow());
    EXPECT_EQ(pad->m_imgTimer(), nullptr);
    EXPECT_EQ(pad->m_curPage(), 3);
    drv::advance(3 * ZEVDgImageRemote::kAutoPushMs);
    ConnectedTv::settle();
    EXPECT_EQ(str(pushes(tv.fake)), str(c.pushed)) << c.start;
    // The show is over: swiping pushes again (it used to stay blocked until the key was
    // pressed twice more).
    EXPECT_TRUE(pad->m_canSwip()) << c.start;
    tv.fake.clear();
    drv::advance(2000);
  }
  pad->imgPlayBtnClick();
  pad->imgPlayBtnClick();
  EXPECT_TRUE(pad->m_canSwip());
}

// However a show ends early, it pushes nothing more and swiping pushes again: the TV's
// link lost (the search screen asked for once, not on every tick) or the pad hidden
// (the TV shows something else now).
TEST_F(PhotoPadTest, AShowEndsWithTheLinkOrThePadAndGivesTheSwipeBack) {
  struct Case {
    const char* what;
    std::function<void(ZEVDgImageRemote*)> end;
    int searchAsks;
  };
  const Case cases[] = {
      {"link lost", [](ZEVDgImageRemote*) { state().setM_isConnected(false); }, 1},
      {"pad hidden", [](ZEVDgImageRemote* p) { p->hide(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectedTv tv(1);
    Host host;
    open(host, 5);
    const int asks = recorder.noDevice;
    pad->imgPlayBtnClick();
    drv::advance(0);
    ConnectedTv::settle();
    ASSERT_EQ(pad->m_curPage(), 1);
    c.end(pad);
    tv.fake.clear();
    drv::advance(3 * ZEVDgImageRemote::kAutoPushMs);
    ConnectedTv::settle();
    EXPECT_TRUE(pushes(tv.fake).isEmpty());
    EXPECT_FALSE(pad->m_isPPTShow());
    EXPECT_EQ(pad->m_imgTimer(), nullptr);
    EXPECT_TRUE(pad->m_canSwip());
    EXPECT_EQ(pad->m_curPage(), 1);  // no photo was passed over without its push
    EXPECT_EQ(recorder.noDevice - asks, c.searchAsks);
    delete pad;
  }
}

// Two photo reports while the album is read start two reads: only the newer one lists
// the album, each photo once.
TEST_F(PhotoPadTest, OnlyTheNewestAlbumReadLists) {
  Host host;
  album = makeAlbum(5);
  state().setM_currentAblum(QVariant::fromValue(album));
  pad = new ZEVDgImageRemote(host.middle(), host.view());
  pad->show();
  pad->getDatasource();
  pad->getDatasource();
  ASSERT_TRUE(hc::test::waitUntil([&] { return pad->m_flowView() != nullptr; }));
  platform::core::waitForBackgroundWork();
  hc::test::processEvents();
  drv::processEvents();
  EXPECT_EQ(pad->m_assetArray().size(), 5);
  EXPECT_EQ(pad->m_flowView()->pageCount(), 5);
}

// With no photos the auto-push key does nothing, so the first press once photos are
// there starts the show (it used to say "停止自动推送" for a show that never ran).
TEST_F(PhotoPadTest, TheAutoPushKeyWithoutPhotosDoesNothing) {
  ConnectedTv tv(1);
  Host host;
  pad = new ZEVDgImageRemote(host.middle(), host.view());
  pad->setDelegate(&recorder);
  pad->show();
  pad->imgPlayBtnClick();
  EXPECT_FALSE(pad->m_isPPTShow());
  EXPECT_EQ(visibleToast(), "");
  EXPECT_EQ(pad->m_imgTimer(), nullptr);

  album = makeAlbum(3);
  state().setM_currentAblum(QVariant::fromValue(album));
  pad->getDatasource();
  ASSERT_TRUE(hc::test::waitUntil([&] { return pad->m_assetArray().size() == 3; }));
  pad->imgPlayBtnClick();
  EXPECT_TRUE(pad->m_isPPTShow());
  EXPECT_EQ(visibleToast(), "开启自动推送");
}

TEST_F(PhotoPadTest, WithoutATvAPushGoesToTheDelegate) {
  Host host;
  open(host, 2);
  pad->pushPhoto();
  EXPECT_EQ(recorder.noDevice, 1);
  EXPECT_TRUE(ZEVAppTool::sharedManager().publishedFiles().isEmpty());
}

TEST_F(PhotoPadTest, Screenshots) {
  for (const QString profile : {"375x667", "320x568"}) {
    Host host(profile);
    open(host, 5);
    pad->scrollImgToPage(2);
    pad->pushTipAnimation();
    drv::advance(1800);
    drv::screenshot("tv_photo_pad_" + profile, host.window.get());
    pad->stopTipAnimation();
    delete pad;
  }
}
