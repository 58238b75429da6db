/*
 * Tests a thumbnail grid with the photo browser it opens, and a zooming scroll view. The grid
 * tests feed it lists of addresses and check the slot layout, the square crop, and what a slot
 * shows when an answer is late, fails or belongs to an earlier list. Pictures come from a fake web
 * server or straight from the shared image cache, which outlives a test, so the tests that depend
 * on its contents clear memory and disk first. The zoom tests tap or pinch on a shown window and
 * check scale, offset and size.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTest>

#include "../platform/ui/UiTestSupport.h"
#include "MRZoomScrollView.h"
#include "SDWeiXinPhotoContainerView.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"

using namespace platform::ui;
using hc::fakes::FakeAnswer;
namespace drv = platform::ui::testing;

struct SDWeiXinPhotoContainerViewTestApi {
  // The browser the grid opened last.
  static PhotoBrowser* photoBrowser(const SDWeiXinPhotoContainerView& grid) {
    return grid.browser_;
  }
};
using GridApi = SDWeiXinPhotoContainerViewTestApi;

namespace {

// The colour depends on the position, so a crop taken at the wrong offset differs from the right
// one. The pattern repeats after 256 pixels, far more than the 50-pixel offsets tested here.
QImage picture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  }
  return img;
}

FakeAnswer png(int w, int h) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  picture(w, h).save(&b, "PNG");
  return FakeAnswer::text(out, 200, "image/png");
}

QStringList urls(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString("http://127.0.0.1:9/p%1.png").arg(i);
  return out;
}

struct GridCase {
  const char* profile;
  int pictures;
  int side;
  QSize container;
  QPoint lastSlot;
};

}  // namespace

TEST(PhotoGrid, GeometryFollowsThePictureCountAndScreenWidth) {
  // Slots stand 5 apart, so a row of three 70-pixel slots is 3 * 70 + 2 * 5 = 220 wide. Three and
  // four pictures go in two columns, five and twelve in three, which puts the fourth of four and
  // the fifth of five both at (75, 75). Twelve pictures are cut to nine, with the last slot at 2 *
  // (80 + 5) = 170.
  const GridCase cases[] = {
      {"320x568", 1, 120, {120, 120}, {0, 0}},  {"375x667", 1, 120, {120, 120}, {0, 0}},
      {"320x568", 4, 70, {145, 145}, {75, 75}}, {"375x667", 4, 80, {165, 165}, {85, 85}},
      {"320x568", 5, 70, {220, 145}, {75, 75}}, {"375x667", 5, 80, {250, 165}, {85, 85}},
      {"375x667", 3, 80, {165, 165}, {0, 85}},  {"375x667", 12, 80, {250, 250}, {170, 170}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1 with %2").arg(c.profile).arg(c.pictures).toStdString());
    platform::core::DeviceInfo::shared().setProfile(
        *platform::core::DeviceInfo::profileNamed(c.profile));
    SDWeiXinPhotoContainerView grid;
    grid.setPicPathStringsArray(urls(c.pictures));
    EXPECT_EQ(grid.size(), c.container);
    EXPECT_EQ(grid.fixedWidth(), c.container.width());
    EXPECT_EQ(grid.fixedHeight(), c.container.height());
    const int shown = std::min(c.pictures, 9);
    const auto views = grid.imageViewsArray();
    ASSERT_EQ(views.size(), 9);
    EXPECT_EQ(views[shown - 1]->geometry(), QRect(c.lastSlot, QSize(c.side, c.side)));
    // isHidden() reads the slot's own flag; isVisible() would be false for every slot, because the
    // grid itself isn't shown here.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(!views[i]->isHidden(), i < shown) << i;
  }
  SDWeiXinPhotoContainerView grid;
  grid.setPicPathStringsArray(urls(5));
  grid.setPicPathStringsArray({});
  EXPECT_EQ(grid.height(), 0);
  EXPECT_EQ(grid.fixedHeight(), 0);
  for (auto* s : grid.imageViewsArray()) EXPECT_TRUE(s->isHidden());
}

TEST(PhotoGrid, ThumbnailIsTheCentredSquare) {
  const QImage portrait = picture(300, 400), landscape = picture(400, 300);
  EXPECT_EQ(SDWeiXinPhotoContainerView::getSquarePartOfImage(portrait),
            portrait.copy(0, 50, 300, 300));
  EXPECT_EQ(SDWeiXinPhotoContainerView::getSquarePartOfImage(landscape),
            landscape.copy(50, 0, 300, 300));
}

TEST(PhotoGrid, APictureArrivingAfterTheListChangedStaysOutOfTheSlot) {
  ImageCache::shared().clearMemory();
  ImageCache::shared().clearDisk();
  hc::fakes::WebServicesFake fake;
  fake.on("/slow.png", png(40, 60).after(1000));
  fake.on("/fast.png", png(10, 10));
  SDWeiXinPhotoContainerView grid;
  grid.setPicPathStringsArray({fake.baseUrl() + "/slow.png", fake.baseUrl() + "/slow.png"});
  // The list may change only after the request has reached the fake; otherwise there might be no
  // late answer to turn away.
  ASSERT_TRUE(fake.waitForCount("/slow.png", 1));
  grid.setPicPathStringsArray({fake.baseUrl() + "/fast.png"});
  ImageView* slot0 = grid.imageViewsArray()[0];
  ImageView* slot1 = grid.imageViewsArray()[1];
  ASSERT_TRUE(hc::test::waitUntil([&] { return !slot0->image().isNull(); }));
  EXPECT_EQ(slot0->image().size(), QSizeF(10, 10));
  drv::advance(1000);
  // The late picture is read off the main thread and handed back on it.
  ASSERT_TRUE(hc::test::waitUntil([] { return ImageCache::shared().downloadsInFlight() == 0; }));
  drv::processEvents();
  EXPECT_EQ(slot0->image().size(), QSizeF(10, 10));
  EXPECT_TRUE(slot1->image().isNull());
  EXPECT_TRUE(slot1->isHidden());

  // A slot that asks for the slow picture again gets its centred square.
  grid.setPicPathStringsArray({fake.baseUrl() + "/slow.png"});
  // No wait is needed: the late answer was kept out of the slot but stayed in the cache. The 40 x
  // 60 picture is cropped to 40 x 40.
  EXPECT_EQ(slot0->image().size(), QSizeF(40, 40));
}

// A grid reused for another post (a list's cell) empties a slot given another address:
// it shows nothing until that picture comes, and nothing when it fails, never the last
// post's picture; a slot given its own address again keeps its picture.
TEST(PhotoGrid, ASlotGivenAnotherAddressShowsNothingUntilItsPictureComes) {
  ImageCache::shared().clearMemory();
  ImageCache::shared().clearDisk();
  hc::fakes::WebServicesFake fake;
  fake.on("/first.png", png(30, 30));
  fake.on("/second.png", png(20, 20));
  fake.on("/late.png", png(40, 40).after(1000));
  fake.on("/gone.png", FakeAnswer::text("no", 404));
  SDWeiXinPhotoContainerView grid;
  ImageView* slot0 = grid.imageViewsArray()[0];
  ImageView* slot1 = grid.imageViewsArray()[1];
  grid.setPicPathStringsArray({fake.baseUrl() + "/first.png", fake.baseUrl() + "/second.png"});
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return !slot0->image().isNull() && !slot1->image().isNull(); }));

  // The next post: its first picture is late, its second fails.
  grid.setPicPathStringsArray({fake.baseUrl() + "/late.png", fake.baseUrl() + "/gone.png"});
  EXPECT_TRUE(slot0->image().isNull());
  EXPECT_TRUE(slot1->image().isNull());
  ASSERT_TRUE(fake.waitForCount("/gone.png", 1));
  ASSERT_TRUE(fake.waitForCount("/late.png", 1));
  // One download left means the failed one has ended while the late one still runs, so the next
  // check on slot1 sees the state after the failure.
  ASSERT_TRUE(hc::test::waitUntil([] { return ImageCache::shared().downloadsInFlight() == 1; }));
  drv::processEvents();
  EXPECT_TRUE(slot1->image().isNull());
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !slot0->image().isNull(); }));
  EXPECT_EQ(slot0->image().size(), QSizeF(40, 40));
  EXPECT_TRUE(slot1->image().isNull());

  // The same post again (a reload): the picture stays as it is.
  grid.setPicPathStringsArray({fake.baseUrl() + "/late.png"});
  EXPECT_EQ(slot0->image().size(), QSizeF(40, 40));
}

// The browser's page shows the picture the image cache holds: a copy only on disk is
// read off the main thread (the placeholder is only what memory holds).
TEST(PhotoGrid, TappingAThumbnailOpensTheBrowserOnTheCachedPicture) {
  auto window = hc::test::shownWindow("375x667");
  ImageCache::shared().clearMemory();
  ImageCache::shared().clearDisk();
  const QStringList paths = urls(3);
  ImageCache::shared().storeImage(picture(33, 44), {}, ImageCache::keyForURL(QUrl(paths[2])));
  ImageCache::shared().clearMemory();
  auto* grid = new SDWeiXinPhotoContainerView(QRect(10, 100, 0, 0), window.get());
  grid->setPicPathStringsArray(paths);
  grid->show();
  drv::processEvents();
  ASSERT_TRUE(drv::tap(grid->imageViewsArray()[2]));
  PhotoBrowser* browser = GridApi::photoBrowser(*grid);
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_EQ(browser->currentImageIndex, 2);
  EXPECT_EQ(browser->imageCount, 3);
  EXPECT_EQ(browser->sourceImagesContainerView, grid);
  EXPECT_EQ(browser->pageIndex(), 2);
  // 33 x 44 is the whole picture; the square crop used for a slot would be 33 x 33.
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return browser->imageViewAtIndex(2)->image().size() == QSizeF(33, 44); }));
  EXPECT_EQ(grid->photoBrowser_highQualityImageURLForIndex(*browser, 2), QUrl(paths[2]));
  EXPECT_TRUE(grid->photoBrowser_placeholderImageForIndex(*browser, 0).isNull());
  EXPECT_EQ(browser->indexLabel()->text(), "3/3");
  ASSERT_TRUE(drv::tap(browser));
  drv::processEvents();
  EXPECT_EQ(GridApi::photoBrowser(*grid), nullptr);
}

TEST(ZoomScrollView, DoubleTapsZoomInOneAndAHalfFoldStepsUpToFullSize) {
  auto window = hc::test::shownWindow("320x480");
  auto* zoom = new MRZoomScrollView(QRect(0, 0, 320, 400), window.get());
  zoom->show();
  drv::processEvents();
  // The scale is relative to a full size of four times the view: 320 x 400 at 0.25 is 1280 x 1600
  // at 1.0.
  EXPECT_EQ(zoom->zoomScale(), 0.25);
  EXPECT_EQ(zoom->imageView()->size(), QSize(320, 400));

  // Two taps with no time between them make one double tap. The pause afterwards lets the zoom
  // finish and keeps the next pair of taps separate from this one.
  auto doubleTap = [&](QPoint at) {
    drv::tap(zoom->imageView(), at);
    drv::tap(zoom->imageView(), at);
    drv::advance(500);
  };
  doubleTap(QPoint(160, 200));
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 0.375);
  // At 1.5 times the scale the tapped point (160, 200) moves to (240, 300); less its place in the
  // view, that leaves (80, 100).
  EXPECT_EQ(zoom->contentOffset(), QPointF(80, 100));  // around the tapped point
  EXPECT_EQ(zoom->contentSize(), QSizeF(480, 600));
  // 0.84375 * 1.5 would be 1.265625, so the third of these double taps stops at 1.0 and the fourth
  // stays there.
  const double steps[] = {0.5625, 0.84375, 1.0, 1.0};
  for (double s : steps) {
    doubleTap((zoom->contentOffset() + QPointF(20, 20)).toPoint());
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), s);
  }
  EXPECT_EQ(zoom->imageView()->size(), QSize(1280, 1600));
}

namespace {
// Two fingers on `w` from `spread0` to `spread1` apart, centred on `centre`.
void pinch(QWidget* w, QPoint centre, int spread0, int spread1) {
  static QPointingDevice* device = QTest::createTouchDevice();
  QWindow* win = w->window()->windowHandle();
  const QPoint c = w->mapTo(w->window(), centre);
  auto at = [&](int spread, int side) { return c + QPoint(side * spread / 2, 0); };
  // QTest sends the collected points when the temporary is destroyed at the end of the statement,
  // so chaining the calls puts both fingers in one event.
  QTest::touchEvent(win, device).press(0, at(spread0, -1), win).press(1, at(spread0, 1), win);
  const int steps = 6;
  for (int i = 1; i <= steps; ++i) {
    drv::advance(20);
    // Multiplying before dividing makes the last step land exactly on spread1: from 100 to 200 the
    // spreads are 116, 133, 150, 166, 183 and 200.
    const int s = spread0 + (spread1 - spread0) * i / steps;
    QTest::touchEvent(win, device).move(0, at(s, -1), win).move(1, at(s, 1), win);
  }
  QTest::touchEvent(win, device).release(0, at(spread1, -1), win).release(1, at(spread1, 1), win);
  drv::processEvents();
}
}  // namespace

TEST(ZoomScrollView, PinchingZoomsBetweenAQuarterAndFullSize) {
  auto window = hc::test::shownWindow("320x480");
  auto* zoom = new MRZoomScrollView(QRect(0, 0, 320, 400), window.get());
  zoom->show();
  drv::processEvents();
  pinch(zoom, QPoint(160, 200), 100, 200);
  // Twice the spread doubles 0.25 to 0.5. The picture is then 640 x 800, and its centre (320, 400)
  // less (160, 200) gives the offset below.
  EXPECT_NEAR(zoom->zoomScale(), 0.5, 0.01);
  // The point under the fingers stays there: the centre of the picture.
  EXPECT_NEAR(zoom->contentOffset().x(), 160, 2);
  EXPECT_NEAR(zoom->contentOffset().y(), 200, 2);
  // Five times the spread asks for 2.5 and is held at 1.0. The next pinch, to a fifteenth, asks
  // for about 0.067 and is held at 0.25, where the picture just fills the 320 x 400 view and no
  // offset is left.
  pinch(zoom, QPoint(160, 200), 60, 300);
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1.0);
  pinch(zoom, QPoint(160, 200), 300, 20);
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 0.25);
  EXPECT_EQ(zoom->contentOffset(), QPointF(0, 0));
}
