// Pushing a photo from the photo grid: the tile's ring, the files written into the served
// folder, the pushes the TV fake gets and the bytes it fetches, one push at a time, the
// device types, and the cases that push nothing but must leave the grid usable.

#include "LocalMediaFixture.h"
#include "ZEVImageCell.h"
#include "ZEVImageGirdView.h"
#include "ZEVLocalViewController.h"
#include "platform/kits/Analytics.h"

using namespace localmedia;
using platform::ui::ToastTestApi;

namespace {

class PhotoPushTest : public LocalMediaTest {
 protected:
  // Opens the photo page on the first album and answers the tile of the grid's first cell.
  ZEVImageItem* openGrid() {
    page = open(new ZEVLocalViewController(10000));
    EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    drv::advance(100);
    EXPECT_TRUE(waitUntil([&] {
      drv::processEvents();
      return !page->imgGirdView()->girdArr().isEmpty() &&
             !page->imgGirdView()->girdView()->visibleCells().isEmpty();
    }));
    auto* cell =
        static_cast<ZEVImageCell*>(page->imgGirdView()->girdView()->cellForItemAtIndexPath({0, 0}));
    EXPECT_TRUE(cell);
    drv::advance(400);  // the fly-in ends
    return cell ? cell->m_imageItem() : nullptr;
  }
  // Taps the tile and answers the virtual ms from the tap until the ring has ended.
  qint64 tapAndRing(ZEVImageItem* item) {
    const qint64 start = hc::test::clock().nowMs();
    EXPECT_TRUE(drv::tap(item));
    qint64 end = -1;
    for (int i = 0; i < 100 && end < 0; ++i) {
      drv::advance(16);
      if (!item->isTimerRunning()) end = hc::test::clock().nowMs() - start;
    }
    settle();
    return end;
  }
  ZEVLocalViewController* page = nullptr;
};

}  // namespace

TEST_F(PhotoPushTest, APhotoReachesTheTvUnderItsEncodedAddressByteForByte) {
  const QString path = makePhoto("Camera", "a b#1.png", QSize(3840, 2160));
  connectTv(3);
  ZEVImageItem* item = openGrid();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->m_imageAsset().path, path);

  const qint64 ringMs = tapAndRing(item);
  EXPECT_GE(ringMs, 750);
  EXPECT_LE(ringMs, 1000);
  ASSERT_TRUE(waitUntil([&] { return !fake.fetched().empty() && fake.fetched()[0].completed; }));
  const auto pushes = plays(fake);
  ASSERT_EQ(pushes.size(), 1u);  // device type 3: no thumbnail push
  EXPECT_EQ(pushes[0].value("name").toString(), "a b#1_tvrq_4k.jpg");  // unencoded
  EXPECT_EQ(pushes[0].value("url").toString(), base + "a%20b%231_tvrq_4k.jpg");
  EXPECT_EQ(pushes[0].value("preUrl").toString(), "");
  EXPECT_EQ(pushes[0].value("mediaType").toString(), "MEDIA_PICTURE");
  const TvFake::Fetch& f = fake.fetched()[0];
  EXPECT_EQ(f.status, 200);
  EXPECT_EQ(f.body, readFile(served("a b#1_tvrq_4k.jpg")));
  EXPECT_TRUE(f.body.startsWith("\x89PNG"));  // PNG data under the ".jpg" name
  EXPECT_TRUE(readFile(served("a b#1_tvrq_thumb.jpg")).startsWith("\xFF\xD8"));
  EXPECT_TRUE(state().m_imgPushStatus());
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("已推送"));
  drv::advance(300);  // the mask fades out
  EXPECT_FALSE(item->maskView()->isVisible());
}

TEST_F(PhotoPushTest, TheFourKNameStartsAtExactly3840By2160) {
  makePhoto("Camera", "small.png", QSize(3839, 2160));
  connectTv(3);
  ZEVImageItem* item = openGrid();
  ASSERT_TRUE(item);
  tapAndRing(item);
  ASSERT_TRUE(waitUntil([&] { return plays(fake).size() == 1; }));
  EXPECT_EQ(plays(fake)[0].value("name").toString(), "small_tvrq.jpg");
  EXPECT_TRUE(QFile::exists(served("small_tvrq.jpg")));
  EXPECT_FALSE(QFile::exists(served("small_tvrq_4k.jpg")));
}

TEST_F(PhotoPushTest, TapsDuringAPushStartNothingAndTheItemHandlerRunsBeforeTheCells) {
  makePhoto("Camera", "p1.png", QSize(40, 30));
  makePhoto("Camera", "p2.png", QSize(40, 30));
  connectTv(3);
  ZEVImageItem* first = openGrid();
  ASSERT_TRUE(first);
  auto* second =
      static_cast<ZEVImageCell*>(page->imgGirdView()->girdView()->cellForItemAtIndexPath({0, 1}))
          ->m_imageItem();
  ASSERT_TRUE(drv::tap(first));
  // The tile saw the flag before the grid cleared it: its ring runs, the flag is down.
  EXPECT_TRUE(first->isTimerRunning());
  EXPECT_FALSE(state().m_imgPushStatus());
  EXPECT_EQ(state().m_index(), 0);
  ASSERT_TRUE(drv::tap(second));
  EXPECT_FALSE(second->isTimerRunning());  // no second ring
  EXPECT_EQ(state().m_index(), 1);         // still the current photo
  drv::advance(1100);
  settle();
  ASSERT_TRUE(waitUntil([&] { return plays(fake).size() == 1; }));
  settle();
  EXPECT_EQ(plays(fake).size(), 1u);
  EXPECT_TRUE(state().m_imgPushStatus());
}

// The grid refills the ringing tile with another photo (here another album opened): the
// ring pushes the photo that was tapped, which stays the grid's current photo.
TEST_F(PhotoPushTest, ATileRefilledDuringItsRingPushesThePhotoTapped) {
  makePhoto("Camera", "tapped.png", QSize(40, 30));
  makePhoto("Other", "other.png", QSize(40, 30));
  connectTv(3);
  ASSERT_TRUE(openGrid());
  ZEVImageGirdView* grid = page->imgGirdView();
  // The grid's first tile once `album` is open and shows its photo `name`.
  auto showAlbum = [&](const QString& album, const QString& name) -> ZEVImageItem* {
    grid->ZEVImageGirdViewWithAblum(platform::media::PhotoLibrary::shared().albumNamed(album));
    drv::advance(50);
    ZEVImageItem* tile = nullptr;
    EXPECT_TRUE(waitUntil([&] {
      drv::processEvents();
      auto* cell = static_cast<ZEVImageCell*>(grid->girdView()->cellForItemAtIndexPath({0, 0}));
      tile = cell ? cell->m_imageItem() : nullptr;
      return tile && tile->m_imageAsset().fileName == name;
    }));
    return tile;
  };
  ZEVImageItem* item = showAlbum("Camera", "tapped.png");
  ASSERT_TRUE(item);
  drv::advance(400);  // the fly-in ends
  ASSERT_TRUE(drv::tap(item));
  ASSERT_TRUE(item->isTimerRunning());

  // The same tile now holds the other album's photo.
  ASSERT_EQ(showAlbum("Other", "other.png"), item);
  ASSERT_TRUE(item->isTimerRunning());
  drv::advance(1100);
  settle();
  ASSERT_TRUE(waitUntil([&] { return plays(fake).size() == 1; }));
  EXPECT_EQ(plays(fake)[0].value("name").toString(), "tapped_tvrq.jpg");
  EXPECT_TRUE(QFile::exists(served("tapped_tvrq.jpg")));
  EXPECT_FALSE(QFile::exists(served("other_tvrq.jpg")));
  EXPECT_EQ(state().m_index(), 0);
  EXPECT_TRUE(state().m_imgPushStatus());
}

TEST_F(PhotoPushTest, DeviceTypesDecideTheThumbnailPushAndThePreAddress) {
  struct Case {
    int type;
    QStringList names;
    QString pre;
  };
  makePhoto("Camera", "d.png", QSize(40, 30));
  const std::vector<Case> cases{{0, {"d_tvrq_thumb.jpg", "d_tvrq.jpg"}, "null"},
                                {2, {"d_tvrq_thumb.jpg", "d_tvrq.jpg"}, "null"},
                                {1, {"d_tvrq.jpg"}, "null"},
                                {5, {"d_tvrq.jpg"}, "null"},
                                {3, {"d_tvrq.jpg"}, ""},
                                {4, {"d_tvrq.jpg"}, ""},
                                {6, {"d_tvrq.jpg"}, ""},
                                {7, {"d_tvrq.jpg"}, ""},
                                {8, {"d_tvrq.jpg"}, ""}};
  connectTv(3);
  ZEVImageItem* item = openGrid();
  ASSERT_TRUE(item);
  size_t seen = 0;
  for (const Case& c : cases) {
    state().setM_deviceType(c.type);
    tapAndRing(item);
    ASSERT_TRUE(waitUntil([&] { return plays(fake).size() == seen + size_t(c.names.size()); }))
        << c.type;
    const auto pushes = plays(fake);
    for (int i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(pushes[seen + i].value("name").toString(), c.names[i]) << c.type;
      EXPECT_EQ(pushes[seen + i].value("preUrl").toString(), c.pre) << c.type;
    }
    seen = pushes.size();
  }
}

TEST_F(PhotoPushTest, NothingPushedRestoresTheFlagAndShowsNoToast) {
  // A file that is no picture fails to write; the TV going or the Wi-Fi address going
  // during the ring leaves nothing to push to.
  for (const char* what : {"broken photo", "tv gone", "no wifi address"}) {
    SCOPED_TRACE(what);
    const QString album = QString("Album ") + what;
    if (QString(what) == "broken photo") {
      QDir().mkpath(homePath("Photos/" + album));
      QFile f(homePath("Photos/" + album + "/x.png"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("\x89PNG\r\n\x1a\n broken");
    } else {
      makePhoto(album, "x.png", QSize(40, 30));
    }
  }
  connectTv(3);
  struct Step {
    QString album;
    std::function<void()> duringRing;
  };
  const std::vector<Step> steps{
      {"Album broken photo", [] {}},
      {"Album tv gone", [] { state().setM_isConnected(false); }},
      {"Album no wifi address",
       [] {
         platform::net::NetworkFacts::shared().simulate({std::nullopt, QString("HomeNet")});
       }},
  };
  page = open(new ZEVLocalViewController(10000));
  ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.album.toStdString());
    state().setM_isConnected(true);
    page->imgGirdView()->ZEVImageGirdViewWithAblum(
        platform::media::PhotoLibrary::shared().albumNamed(s.album));
    drv::advance(100);
    ASSERT_TRUE(waitUntil([&] {
      drv::processEvents();
      return page->imgGirdView()->girdView()->cellForItemAtIndexPath({0, 0}) != nullptr;
    }));
    drv::advance(400);
    auto* item =
        static_cast<ZEVImageCell*>(page->imgGirdView()->girdView()->cellForItemAtIndexPath({0, 0}))
            ->m_imageItem();
    ASSERT_TRUE(drv::tap(item));
    ASSERT_TRUE(item->isTimerRunning());
    s.duringRing();
    drv::advance(1100);
    settle();
    drv::advance(16);
    EXPECT_TRUE(state().m_imgPushStatus());
    EXPECT_FALSE(ToastTestApi::visibleTexts().contains("已推送"));
    EXPECT_TRUE(plays(fake).empty());
    platform::net::NetworkFacts::shared().simulate(
        {platform::net::Ipv4Entry{"127.0.0.1", "255.0.0.0"}, QString("HomeNet")});
  }
}

// Going back while a photo's ring runs, early in it or late, gives the one push the grid
// allows back: a fresh visit's tap starts a push (it used to start nothing, for good,
// when the page went within the first tenth of a second).
TEST_F(PhotoPushTest, LeavingDuringARingGivesThePushBack) {
  makePhoto("Camera", "r.png", QSize(40, 30));
  connectTv(3);
  for (qint64 leaveAfter : {100, 600}) {
    SCOPED_TRACE(leaveAfter);
    ZEVImageItem* item = openGrid();
    ASSERT_TRUE(item);
    ASSERT_TRUE(drv::tap(item));
    ASSERT_TRUE(item->isTimerRunning());
    EXPECT_FALSE(state().m_imgPushStatus());
    drv::advance(leaveAfter);
    QPointer<ZEVImageItem> tile(item);
    nav->popViewControllerAnimated(true);
    drv::advance(platform::ui::NavigationController::kPushDurationMs + 50);
    settle();
    ASSERT_FALSE(tile);  // the page and its tiles are gone, the first time mid-ring
    drv::advance(2000);
    settle();
    EXPECT_TRUE(state().m_imgPushStatus());

    ZEVImageItem* again = openGrid();
    ASSERT_TRUE(again);
    ASSERT_TRUE(drv::tap(again));
    EXPECT_TRUE(again->isTimerRunning());
    drv::advance(1100);
    settle();
    EXPECT_TRUE(state().m_imgPushStatus());
  }
}

TEST_F(PhotoPushTest, NotConnectedATapOpensTheSearchScreenAndStartsNoRing) {
  makePhoto("Camera", "n.png", QSize(40, 30));
  ZEVImageItem* item = openGrid();
  ASSERT_TRUE(item);
  ASSERT_TRUE(drv::tap(item));
  EXPECT_FALSE(item->isTimerRunning());
  drv::advance(500);
  EXPECT_TRUE(presentsSearch());
  EXPECT_TRUE(state().m_imgPushStatus());
}
