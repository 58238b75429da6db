/*
 * Checks image operations by probing single pixels of small synthetic pictures, where the expected
 * position of a colour can be worked out by hand: reorienting, scaling, rotating, cropping,
 * blurring, captions and stretchable images. JPEG compression is driven through a substitute
 * encoder that dictates the sizes. Loading runs against local files and a fake web server, with
 * the event loop pumped until the callback arrives. The device profile and system version are
 * shared state, so tests that depend on them set them first.
 */
#include "UIImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "ui/PictureFixtures.h"

using hc::fakes::FakeAnswer;
using namespace imgtest;

namespace {

// A 3 × 2 picture with a different colour in every pixel.
QImage sixPixels() {
  QImage img(3, 2, QImage::Format_ARGB32);
  // Red steps through 40, 100 and 160 with x, and green through 50 and 150 with y, so a pixel's
  // colour tells where it came from and a misplaced one can't match by chance.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) img.setPixelColor(x, y, QColor(40 + 60 * x, 50 + 100 * y, 7));
  return img;
}

}  // namespace

TEST(UIImageTest, OrientationRedrawsUpright) {
  const QImage src = sixPixels();
  const int w = 3, h = 2;
  struct Case {
    int orientation;
    QSize size;
    std::function<QPoint(int, int)> to;  // where source pixel (x, y) lands
  };
  // For the quarter turns width and height swap, giving 2 × 3. With orientation 2, the source's
  // top right pixel (2, 0) lands at (0, 3 - 1 - 2) = (0, 0), and its top left one at (0, 2), the
  // bottom.
  const std::vector<Case> cases = {
      {0, {w, h}, [](int x, int y) { return QPoint(x, y); }},
      {1, {w, h}, [=](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
      {2, {h, w}, [=](int x, int y) { return QPoint(y, w - 1 - x); }},  // turned anticlockwise
      {3, {h, w}, [=](int x, int y) { return QPoint(h - 1 - y, x); }},  // turned clockwise
      {4, {w, h}, [=](int x, int y) { return QPoint(w - 1 - x, y); }},
      {5, {w, h}, [=](int x, int y) { return QPoint(x, h - 1 - y); }},
      {6, {h, w}, [](int x, int y) { return QPoint(y, x); }},
      {7, {h, w}, [=](int x, int y) { return QPoint(h - 1 - y, w - 1 - x); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    const QImage out = UIImage::transferImage_orientation(src, c.orientation);
    ASSERT_EQ(out.size(), c.size);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QPoint p = c.to(x, y);
        EXPECT_EQ(at(out, p.x(), p.y()), at(src, x, y)) << x << "," << y;
      }
  }
  EXPECT_EQ(UIImage::transferImage_orientation(solid(Qt::red, 200, 100), 2).size(),
            QSize(100, 200));
  // Orientations outside 0 to 7 give a null image, not an unchanged copy.
  EXPECT_TRUE(UIImage::transferImage_orientation(src, 8).isNull());
  EXPECT_TRUE(UIImage::transferImage_orientation(src, -1).isNull());
}

TEST(UIImageTest, ThumbnailFillsAndTruncatesItsOffsets) {
  const QColor c0(Qt::red), c1(Qt::green), c2(Qt::blue), c3(Qt::yellow), c4(Qt::cyan);
  struct Case {
    QImage source;
    QSizeF target;
    std::vector<std::pair<int, QColor>> probes;  // x of the result on row 1 → colour
  };
  // The picture is scaled by the larger of the two ratios, so it covers the target, and is then
  // centred. For 50 × 20 the scale is 1 and the offset (20 - 50) / 2 = -15, so result x = 2 shows
  // source x = 17, in the second ten-pixel column. In the last case the ratios are 2 and 4, so 10
  // × 5 grows to 40 × 20.
  const std::vector<Case> cases = {
      // 50 × 20 to 20 × 20: drawn at x = -15.
      {columns({c0, c1, c2, c3, c4}, 10, 20), {20, 20}, {{2, c1}, {7, c2}, {17, c3}}},
      // 5 × 2 to 2 × 2: x = trunc(-1.5) = -1 (not rounded to -2).
      {columns({c0, c1, c2, c3, c4}, 1, 2), {2, 2}, {{0, c1}, {1, c2}}},
      // 3 × 2 to 2 × 2: x = trunc(-0.5) = 0, the cut falls on the right only.
      {columns({c0, c1, c2}, 1, 2), {2, 2}, {{0, c0}, {1, c1}}},
      // 10 × 5 to 20 × 20: scaled by 4, x = -10.
      {columns({c0, c1}, 5, 5), {20, 20}, {{3, c0}, {16, c1}}},
  };
  for (const auto& c : cases) {
    // Both functions must give the same result, so they share the table.
    for (auto op : {&UIImage::zoomInOutImage_toScale, &UIImage::scaleImage_toSize}) {
      const QImage out = op(c.source, c.target);
      ASSERT_EQ(out.size(), c.target.toSize());
      for (const auto& [x, colour] : c.probes) EXPECT_TRUE(near(at(out, x, 1), colour)) << x;
    }
  }
  // Taller than the target: cut at top and bottom.
  const QImage rows = columns({c0, c1, c2}, 10, 20).transformed(QTransform().rotate(90));
  // The quarter turn makes the columns into rows of a 20 × 30 picture. It is drawn at y = -5, so
  // result row 2 shows source row 7 in the first band and row 12 shows row 17 in the second.
  const QImage tall = UIImage::zoomInOutImage_toScale(rows, {20, 20});
  EXPECT_TRUE(near(at(tall, 10, 2), c0));
  EXPECT_TRUE(near(at(tall, 10, 12), c1));
}

TEST(UIImageTest, ScalingCompositionAndColourImages) {
  platform::core::DeviceInfo::shared().setProfile({"375x667", 375, 667, 2});
  // The width is the screen's 375 points, not its 750 pixels, and the pixel ratio stays 1 although
  // the device scale is 2.
  EXPECT_EQ(UIImage::createImageWithColor(Qt::red).size(), QSize(375, 1));
  EXPECT_EQ(UIImage::createImageWithColor(Qt::red).devicePixelRatio(), 1.0);
  EXPECT_EQ(at(UIImage::imageWithColor_andSize(Qt::red, {4, 3}), 3, 2), QColor(Qt::red));

  QImage retina = solid(Qt::red, 20, 40);
  retina.setDevicePixelRatio(2);  // 10 × 20 points
  // Scaling starts from the size in points: 10 × 20 times 1.5 is 15 × 30. Starting from pixels
  // would give 30 × 60.
  EXPECT_EQ(UIImage::scaleImage_toScale(retina, 1.5).size(), QSize(15, 30));
  EXPECT_EQ(UIImage::scaleFromImage_toSize(retina, {7, 3}).size(), QSize(7, 3));

  // The first picture is stretched into the rectangle and the second sets the canvas size. The 2 ×
  // 2 blue source therefore covers x and y from 5 up to 15, including the probe at (10, 10).
  const QImage both = UIImage::addImage_toImage_atPosition(solid(Qt::blue, 2, 2),
                                                           solid(Qt::red, 20, 20), {5, 5, 10, 10});
  EXPECT_EQ(both.size(), QSize(20, 20));
  EXPECT_EQ(at(both, 10, 10), QColor(Qt::blue));
  EXPECT_EQ(at(both, 2, 2), QColor(Qt::red));
}

TEST(UIImageTest, RotationKeepsTheCanvas) {
  const QImage src = columns({Qt::red, Qt::blue}, 100, 100);  // 200 × 100
  // Turned by 90 degrees about the centre, the content is 100 wide and 200 high on a canvas that
  // stays 200 × 100. It covers x from 50 to 150, so its top and bottom are lost and x = 10 stays
  // clear.
  const QImage out = UIImage::imageRotatedByDegrees(src, 90);
  ASSERT_EQ(out.size(), QSize(200, 100));
  EXPECT_TRUE(near(at(out, 100, 25), Qt::red));  // the left half turned to the top
  EXPECT_TRUE(near(at(out, 100, 75), Qt::blue));
  EXPECT_EQ(at(out, 10, 50).alpha(), 0);  // corners cut off, sides left clear
  const QImage half = UIImage::imageRotatedByDegrees(src, 180);
  EXPECT_TRUE(near(at(half, 10, 50), Qt::blue));
}

TEST(UIImageTest, EllipseCropWithBorder) {
  const QImage out = UIImage::ellipseImage_withInset_withBorderWidth_withBorderColor_size(
      solid(Qt::red, 40, 40), 2, 2, Qt::blue, {20, 20});
  ASSERT_EQ(out.size(), QSize(20, 20));
  EXPECT_EQ(at(out, 0, 0).alpha(), 0);
  EXPECT_EQ(at(out, 10, 1).alpha(), 0);  // inside the inset
  // The wide tolerance of 40 allows for smoothed edges in a border only two pixels thick.
  EXPECT_TRUE(near(at(out, 10, 3), Qt::blue, 40));
  EXPECT_EQ(at(out, 10, 10), QColor(Qt::red));
  // Without a size argument the result keeps the source's 30 × 20, and with a zero inset the
  // corners outside the ellipse are still cleared.
  const QImage plain = UIImage::ellipseImage_withInset(solid(Qt::red, 30, 20), 0);
  EXPECT_EQ(plain.size(), QSize(30, 20));
  EXPECT_EQ(at(plain, 0, 0).alpha(), 0);
  EXPECT_EQ(at(plain, 15, 10), QColor(Qt::red));
}

TEST(UIImageTest, JpegShrinksUntilOneMebibyteAtMostFiveTimes) {
  const QImage img = solid(Qt::gray, 8, 8);
  struct Case {
    std::vector<qsizetype> sizes;   // encoded size answered per call
    std::vector<double> qualities;  // qualities asked for
  };
  const qsizetype M = 1048576;
  // Exactly 1048576 bytes is accepted; one byte more triggers another try at 0.7 times the
  // previous quality. After the first encoding at most five more follow, ending at 0.7 to the
  // fifth power, 0.16807, even if the data is still too large. The last row lists a seventh size
  // so that one call too many would show up in the quality count.
  const std::vector<Case> cases = {
      {{M}, {1.0}},
      {{M + 1, M}, {1.0, 0.7}},
      {{M + 1, M + 1, 10}, {1.0, 0.7, 0.49}},
      {{M + 9, M + 9, M + 9, M + 9, M + 9, M + 9, M + 9}, {1.0, 0.7, 0.49, 0.343, 0.2401, 0.16807}},
  };
  for (const auto& c : cases) {
    std::vector<double> asked;
    const QImage out = UIImage::compraseImage(img, [&](const QImage& i, double q) {
      // The number of qualities recorded so far is the index of the current call, so the size must
      // be read before the push.
      const qsizetype size = c.sizes[asked.size()];
      asked.push_back(q);
      QByteArray data = UIImage::jpegData(i, q);
      // The real JPEG is kept in front so that the result can still be decoded. When the wanted
      // size is smaller than the JPEG, as with 10, the count is negative, QByteArray gives an
      // empty array and nothing is added.
      data.append(QByteArray(size - data.size(), '\0'));  // padding after the JPEG's end
      return data;
    });
    ASSERT_EQ(asked.size(), c.qualities.size());
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_NEAR(asked[i], c.qualities[i], 1e-9);
    EXPECT_EQ(out.size(), QSize(8, 8));
  }
  EXPECT_EQ(UIImage::compraseImage(img).size(), QSize(8, 8));
}

TEST(UIImageTest, BoxBlurSizesAndDropsAlpha) {
  // White dots sit on the diagonal at 0, 3, 6 and 9, so blurring is visible both as a dot losing
  // brightness and as its black neighbour gaining some.
  QImage dots = solid(Qt::black, 12, 12);
  for (int i = 0; i < 12; i += 3) dots.setPixelColor(i, i, Qt::white);
  const QImage none = UIImage::uie_boxblurImageWithBlur(dots, 0);  // box 1
  EXPECT_FALSE(none.hasAlphaChannel());
  EXPECT_EQ(at(none, 3, 3), QColor(Qt::white));
  EXPECT_EQ(at(none, 4, 3), QColor(Qt::black));
  const QImage light = UIImage::blurredImage(dots, 0.05);  // box 3
  EXPECT_LT(at(light, 3, 3).red(), 255);
  EXPECT_GT(at(light, 4, 3).red(), 0);
  // Three passes of a three-pixel box spread a dot by at most three pixels in each direction. The
  // nearest dots to (9, 0) are six away along one axis.
  EXPECT_EQ(at(light, 9, 0).red(), 0);  // beyond the three passes' reach
  // Out of range counts as half: a box of 21.
  EXPECT_EQ(UIImage::blurredImage(dots, 7), UIImage::blurredImage(dots, 0.5));
  // Guards the check above: if strong blurs all looked alike on this small picture, matching 0.5
  // would prove nothing.
  EXPECT_NE(UIImage::blurredImage(dots, 7), UIImage::blurredImage(dots, 0.4));
  // A see-through picture comes out opaque.
  EXPECT_EQ(at(UIImage::blurredImage(solid(Qt::transparent, 4, 4), 0.1), 1, 1).alpha(), 255);
}

TEST(UIImageTest, CaptionIsDrawnInItsBand) {
  platform::core::DeviceInfo::shared().setProfile({"375x667", 375, 667, 2});
  const QImage src = solid(Qt::black, 200, 100);
  // Returns the first and last pixel rows that contain yellow, or -1 for both if there are none. A
  // missing caption therefore fails the lower bounds below.
  auto yellowRows = [](const QImage& img) {
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = at(img, x, y);
        if (c.red() > 200 && c.green() > 190 && c.blue() < 60) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    return std::make_pair(first, last);
  };
  const QImage one = UIImage::watermarkImage(src, "HELLO 你好");
  // The source's 200 × 100 pixels are taken as points and drawn at the device scale of 2. Rows in
  // the checks below are pixels, twice the value in points.
  ASSERT_EQ(one.size(), QSize(400, 200));
  EXPECT_EQ(one.devicePixelRatio(), 2.0);
  const auto [first1, last1] = yellowRows(one);
  EXPECT_GE(first1, 60);  // band from y 30 points
  EXPECT_LE(last1, 120);  // to y 60 points
  const auto [first2, last2] = yellowRows(UIImage::watermarkImage2(src, "HELLO 你好"));
  // The second variant's band starts higher: rows 44 to 124 are points 22 to 62.
  EXPECT_GE(first2, 44);
  EXPECT_LT(first2, first1);
  EXPECT_LE(last2, 124);
}

TEST(UIImageTest, ResizableFollowsTheSystemVersion) {
  QImage nine(3, 3, QImage::Format_ARGB32_Premultiplied);
  nine.fill(Qt::green);
  // Corners are red, edges green and the centre blue, so after stretching a probe tells which of
  // the nine parts was drawn there.
  for (int p : {0, 2})
    for (int q : {0, 2}) nine.setPixelColor(p, q, Qt::red);
  nine.setPixelColor(1, 1, Qt::blue);
  const UIEdgeInsets caps{1, 1, 1, 1};
  struct Case {
    QString version;
    UIImageResizingMode mode;
  };
  // The requested mode is honoured on 9.3.5, but on 5.1 the result is Tile even though Stretch was
  // asked for.
  for (const Case& c : std::vector<Case>{{"9.3.5", UIImageResizingMode::Stretch},
                                         {"5.1", UIImageResizingMode::Tile}}) {
    platform::core::DeviceInfo::shared().setSystemVersion(c.version);
    const auto r =
        UIImage::stretchImage_capInsets_resizingMode(nine, caps, UIImageResizingMode::Stretch);
    EXPECT_EQ(r.resizingMode, c.mode);
  }
  // On 4.3 the reverse holds: Tile is asked for and Stretch comes back. The insets 1.7 and 1.2 are
  // cut to 1, and the two given as zero also become 1, leaving a one-pixel middle in the 3 × 3
  // picture.
  platform::core::DeviceInfo::shared().setSystemVersion("4.3");
  const auto old = UIImage::stretchImage_capInsets_resizingMode(nine, {1.7, 1.2, 0, 0},
                                                                UIImageResizingMode::Tile);
  EXPECT_EQ(old.resizingMode, UIImageResizingMode::Stretch);
  EXPECT_EQ(old.capInsets.left, 1);
  EXPECT_EQ(old.capInsets.top, 1);
  EXPECT_EQ(old.capInsets.right, 1);
  EXPECT_EQ(old.capInsets.bottom, 1);

  QImage canvas = solid(Qt::transparent, 9, 9);
  {
    // The painter lives in its own scope so that it has finished with the canvas before the pixels
    // are read.
    QPainter p(&canvas);
    old.draw(p, QRectF(0, 0, 9, 9));
  }
  EXPECT_EQ(at(canvas, 0, 0), QColor(Qt::red));
  EXPECT_EQ(at(canvas, 8, 8), QColor(Qt::red));
  EXPECT_EQ(at(canvas, 4, 0), QColor(Qt::green));
  EXPECT_EQ(at(canvas, 4, 4), QColor(Qt::blue));
}

TEST(UIImageTest, ScreenPictureHasTheScreensSizeAtDeviceScale) {
  platform::core::DeviceInfo::shared().setProfile({"320x568", 320, 568, 2});
  QWidget window;
  window.resize(320, 568);
  window.setAutoFillBackground(true);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, Qt::red);
  window.setPalette(pal);
  // imgWithVC takes no window, so this one has to be showing for its contents to be captured.
  window.show();
  const QImage shot = UIImage::imgWithVC();
  EXPECT_EQ(shot.size(), QSize(640, 1136));
  // A probe near the bottom right corner shows that the window fills the whole picture at double
  // scale, not just its top left quarter.
  EXPECT_EQ(at(shot, 600, 1100), QColor(Qt::red));
}

// Pictures are read off the main thread and answered later on it; an SVG, named or
// served as a PNG, is no picture.
TEST(UIImageTest, LoadsFromFilesAndHttpAnsweringLaterOnTheMainThread) {
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solid(Qt::green, 5, 4).save(&buffer, "PNG");
  }
  const QString path = hc::test::home() + "/pic.png";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
  }
  // A picture over the pixel cap is refused before it is decoded.
  platform::core::Settings::shared().override("images.maxPicturePixels", 1'000'000);
  // 1200 × 1000 is 1.2 million pixels, above the cap of one million just set.
  const QByteArray big = pngData(solid(Qt::green, 1200, 1000));
  hc::fakes::WebServicesFake fake;
  fake.on("/pic.png", FakeAnswer::text(png, 200, "image/png"));
  fake.on("/big.png", FakeAnswer::text(big, 200, "image/png"));
  fake.on("/garbage.png", FakeAnswer::text("not a picture", 200, "image/png"));
  // The body is a valid picture, so a failure here can only come from the 404 status.
  fake.on("/error.png", FakeAnswer::text(png, 404, "image/png"));
  const QByteArray svg = hc::test::hostileSvg({1000, 1000}, 40);
  fake.on("/drawing.png", FakeAnswer::text(svg, 200, "image/png"));
  const QString svgPath = hc::test::home() + "/drawing.png";
  {
    QFile f(svgPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svg);
  }

  struct Case {
    QString url;
    bool loads;
    bool read;  // its bytes reach the picture reader (off the main thread)
  };
  // The two flags are separate because a load can fail before or after reading. A missing file
  // still counts as a read attempt, while an error status or an unsupported scheme stops before
  // the reader is reached.
  const std::vector<Case> cases = {
      {path, true, true},
      {QUrl::fromLocalFile(path).toString(), true, true},
      {hc::test::home() + "/missing.png", false, true},
      {svgPath, false, true},
      {fake.baseUrl() + "/pic.png", true, true},
      {fake.baseUrl() + "/big.png", false, true},
      {fake.baseUrl() + "/garbage.png", false, true},
      {fake.baseUrl() + "/drawing.png", false, true},
      {fake.baseUrl() + "/error.png", false, false},  // an error answer is not decoded
      {"ftp://127.0.0.1/pic.png", false, false},
  };
  hc::test::HeldPictureReads reads;
  reads.release();  // counted, not held
  for (const auto& c : cases) {
    const int readsBefore = reads.started();
    int calls = 0;
    bool onMain = false;
    std::optional<QImage> image;
    // The callback writes to locals of this loop pass by reference, so the pass has to wait for
    // the answer before it ends.
    UIImage::loadImageFromUrl(c.url, [&](std::optional<QImage> loaded) {
      ++calls;
      onMain = platform::core::isMainThread();
      image = std::move(loaded);
    });
    EXPECT_EQ(calls, 0) << c.url.toStdString();  // never before the call returns
    ASSERT_TRUE(hc::test::waitUntil([&] { return calls > 0; })) << c.url.toStdString();
    // Another round of events gives a wrongly repeated callback the chance to arrive before the
    // count is checked.
    hc::test::processEvents();
    EXPECT_EQ(calls, 1) << c.url.toStdString();
    EXPECT_TRUE(onMain) << c.url.toStdString();
    EXPECT_EQ(image.has_value(), c.loads) << c.url.toStdString();
    EXPECT_EQ(reads.started() - readsBefore, c.read ? 1 : 0) << c.url.toStdString();
    if (image) {
      // (4, 3) is the last pixel of the 5 × 4 picture, so the whole of it must have been decoded.
      EXPECT_EQ(at(*image, 4, 3), QColor(Qt::green)) << c.url.toStdString();
    }
  }
  EXPECT_FALSE(reads.anyOnMain());
}

TEST(UIImageTest, StalledImageServerIsGivenUpOnThePlatformClock) {
  hc::fakes::WebServicesFake fake;
  fake.on("/slow.png", FakeAnswer::stalled());
  int calls = 0;
  // Starts with a picture in it, so the empty value at the end proves that the callback delivered
  // it.
  std::optional<QImage> image = QImage(1, 1, QImage::Format_RGB32);
  UIImage::loadImageFromUrl(fake.baseUrl() + "/slow.png", [&](std::optional<QImage> loaded) {
    ++calls;
    image = std::move(loaded);
  });
  // The request must have reached the server before the clock moves; otherwise the time could pass
  // before the time-out has begun to count.
  ASSERT_TRUE(fake.waitForCount("/slow.png", 1));
  // Given up after 15 s of clock time, the request's idle time-out (the rate floor counts
  // from the answer's first byte).
  hc::test::advance(14999);
  hc::test::processEvents();
  EXPECT_EQ(calls, 0);
  // 14999 + 1 ms makes exactly 15 s, which pins the limit to the millisecond.
  hc::test::advance(1);
  ASSERT_TRUE(hc::test::waitUntil([&] { return calls > 0; }));
  EXPECT_FALSE(image.has_value());
}
