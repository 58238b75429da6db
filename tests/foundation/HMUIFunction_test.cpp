/*
 * Checks frame offsets, image scaling, blurring and decoding, and view snapshots by looking at
 * sizes and single pixels. The sources are plain colours or coloured columns, so a pixel's colour
 * tells which part of the source landed there, and an alpha of 0 tells that nothing was drawn. Two
 * tests set the shared device profile before the call, because the answer follows the screen
 * height or the scale.
 */
#include "HMUIFunction.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QWidget>

#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "platform/core/DeviceInfo.h"

using namespace imgtest;

TEST(HMUIFunctionTest, FrameOffsets) {
  // Only y changes: 100 becomes 120, 100, 164 and 51, offsets of +20, 0, +64 and -49.
  const QRectF r(0, 100, 320, 50);
  EXPECT_EQ(HMUIFunction::changeRectForAutoResize(r), QRectF(0, 120, 320, 50));
  EXPECT_EQ(HMUIFunction::changeRectForAutoResizeForTable(r), r);
  EXPECT_EQ(HMUIFunction::changeRectForAutoResizeForRemote(r), QRectF(0, 164, 320, 50));
  EXPECT_EQ(HMUIFunction::changeRectForAutoResizeForBottom(r), QRectF(0, 51, 320, 50));
}

TEST(HMUIFunctionTest, HeadsetBelowOnTheTallerPhonesOnly) {
  const std::vector<std::pair<int, bool>> cases = {
      {480, false}, {568, true}, {667, true}, {736, true}, {1024, false}};
  for (const auto& [height, below] : cases) {
    // Width and scale stay the same from round to round, so height alone decides. The answer is
    // false at 480 and again at 1024, so a simple minimum height would not do.
    platform::core::DeviceInfo::shared().setProfile({"test", 320, height, 2});
    EXPECT_EQ(HMUIFunction::isHeadsetBelow(), below) << height;
  }
}

TEST(HMUIFunctionTest, ScalingKeepsAspectAtTheTopLeft) {
  // Wider than tall: the width fills, the lower half stays clear.
  const QImage wide = HMUIFunction::scalingImageReal_size(solid(Qt::red, 200, 100), {100, 100});
  // 200 × 100 shrinks by half to 100 × 50 at the top, so y = 25 lies in the picture and y = 75
  // below it.
  ASSERT_EQ(wide.size(), QSize(100, 100));
  EXPECT_EQ(at(wide, 50, 25), QColor(Qt::red));
  EXPECT_EQ(at(wide, 50, 75).alpha(), 0);
  // Taller than wide: the height fills, the right half stays clear.
  const QImage tall = HMUIFunction::scalingImageReal_size(solid(Qt::red, 100, 200), {100, 100});
  // Here the picture is 50 × 100 at the left, with x = 25 inside it and x = 75 outside.
  EXPECT_EQ(at(tall, 25, 50), QColor(Qt::red));
  EXPECT_EQ(at(tall, 75, 50).alpha(), 0);
  // Stretched: fills exactly.
  const QImage stretched = HMUIFunction::scalingImage_size(solid(Qt::red, 200, 100), {30, 40});
  EXPECT_EQ(stretched.size(), QSize(30, 40));
  EXPECT_EQ(at(stretched, 29, 39), QColor(Qt::red));
}

TEST(HMUIFunctionTest, CroppingFillsAndCutsBothSidesEqually) {
  const QColor a(Qt::red), b(Qt::blue), c(Qt::green), d(Qt::yellow);
  // 200 × 100 to 100 × 100: drawn at 200 × 100 at x = -50, so the middle two quarters show.
  const QImage wide =
      HMUIFunction::scallingImageAndCropping_size(columns({a, b, c, d}, 50, 100), {100, 100});
  // After the shift by -50, b covers x from 0 to 50 and c from 50 to 100; the pixels read are the
  // middles of these.
  ASSERT_EQ(wide.size(), QSize(100, 100));
  EXPECT_EQ(at(wide, 25, 50), b);
  EXPECT_EQ(at(wide, 75, 50), c);
  // 100 × 200 to 50 × 50: scaled by 0.5, y = -25.
  QImage tallSource = columns({a, b, c, d}, 50, 100).transformed(QTransform().rotate(90));
  const QImage tall = HMUIFunction::scallingImageAndCropping_size(tallSource, {50, 50});
  // The bands are 25 high after scaling. Moved up by 25, b fills y from 0 to 25 and c from 25 to
  // 50. The comparison leaves room for the blending that scaling down can cause.
  EXPECT_TRUE(near(at(tall, 25, 10), b));  // rotated: a is at the top
  EXPECT_TRUE(near(at(tall, 25, 40), c));
  // Same size: unchanged.
  const QImage same = HMUIFunction::scallingImageAndCropping_size(columns({a, b}, 5, 5), {10, 5});
  EXPECT_EQ(at(same, 0, 0), a);
  EXPECT_EQ(at(same, 9, 4), b);
}

TEST(HMUIFunctionTest, ColourImageUsesDeviceScale) {
  platform::core::DeviceInfo::shared().setProfile({"test", 414, 736, 3});
  const QImage img = HMUIFunction::makeImageWithColor_Size(Qt::blue, {10, 5});
  // The size asked for is in points: 10 × 5 at scale 3 gives 30 × 15 pixels, and the pixel ratio
  // of 3 lets Qt draw it at 10 × 5 again.
  EXPECT_EQ(img.size(), QSize(30, 15));
  EXPECT_EQ(img.devicePixelRatio(), 3.0);
  EXPECT_EQ(at(img, 29, 14), QColor(Qt::blue));
}

TEST(HMUIFunctionTest, GaussianBlurSpreadsBeyondTheEdges) {
  const QImage img = HMUIFunction::makeImageWithGaussianBlur(solid(Qt::red, 100, 80));
  const int s = HMUIFunction::kBlurSpread;
  // The blur adds a border of s pixels on each side, so a source pixel (x, y) is found at (s + x,
  // s + y).
  ASSERT_EQ(img.size(), QSize(100 + 2 * s, 80 + 2 * s));
  EXPECT_TRUE(near(at(img, s + 50, s + 40), Qt::red, 1));  // the middle keeps its colour
  EXPECT_EQ(at(img, 0, 0).alpha(), 0);
  const int edgeOut = at(img, s - 3, s + 40).alpha();  // just outside the old edge
  // A blurred straight edge has about half the full alpha, near 128, at the edge itself. Three
  // pixels outside it must be below that, yet still clearly visible.
  EXPECT_GT(edgeOut, 60);
  EXPECT_LT(edgeOut, 128);
}

TEST(HMUIFunctionTest, Base64ImagesIgnoreForeignCharactersButNotAPrefix) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  solid(Qt::green, 4, 3).save(&buffer, "PNG");
  QString b64 = QString::fromLatin1(png.toBase64());
  // Cut after 10 and after 17 characters, so the pieces still add up to the whole text with only
  // foreign characters between them.
  const QString noisy = b64.left(10) + "\n *" + b64.mid(10, 7) + "\t" + b64.mid(17);

  const auto decoded = HMUIFunction::dataURL2Image(noisy);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->size(), QSize(4, 3));
  EXPECT_EQ(at(*decoded, 3, 2), QColor(Qt::green));
  // The letters and the slash of the prefix belong to the Base64 alphabet. They are not skipped as
  // foreign but read as data, and the bytes no longer begin like a picture.
  EXPECT_FALSE(HMUIFunction::dataURL2Image("data:image/png;base64," + b64).has_value());
  EXPECT_FALSE(HMUIFunction::dataURL2Image("aGVsbG8=").has_value());
}

TEST(HMUIFunctionTest, ViewSnapshotHasTheViewsSize) {
  QWidget view;
  view.resize(30, 20);
  // Lets Qt fill the view with the palette's Window colour, which gives the snapshot a known
  // colour right to its last pixel.
  view.setAutoFillBackground(true);
  QPalette pal = view.palette();
  pal.setColor(QPalette::Window, Qt::red);
  view.setPalette(pal);
  const QImage img = HMUIFunction::getImageFromView(&view);
  EXPECT_EQ(img.size(), QSize(30, 20));
  EXPECT_EQ(at(img, 29, 19), QColor(Qt::red));
  EXPECT_TRUE(HMUIFunction::getImageFromView(nullptr).isNull());
}
