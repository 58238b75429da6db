// The image picker: its album (a settings folder, bounded reads, the square crop) and its camera.

#include "platform/ui/ImagePicker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "MineTestSupport.h"
#include "platform/core/Settings.h"
#include "platform/media/Capture.h"

using namespace platform::ui;
using namespace minetest;

// The wide image is red just in columns 100 to 199, exactly the centred 100x100 square. A crop one
// column too far left would show blue at its first pixel, one too far right would show it at its
// last, so two corner checks pin the position.
TEST(ImagePicker, SquareCropKeepsTheCentreAndBoundsTheSide) {
  QImage wide(300, 100, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x) wide.setPixelColor(x, y, Qt::red);
  struct Case {
    int maxSide;
    int side;
  };
  // 640 is above the short side of 100, so the crop keeps 100 and is not scaled up. 50 shrinks the
  // crop to 50, and 0 acts as no bound.
  for (const Case& c : {Case{640, 100}, Case{50, 50}, Case{0, 100}}) {
    SCOPED_TRACE(c.maxSide);
    const QImage square = ImagePicker::squareCrop(wide, c.maxSide);
    EXPECT_EQ(square.size(), QSize(c.side, c.side));
    EXPECT_EQ(square.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(square.pixelColor(c.side - 1, c.side - 1), QColor(Qt::red));
  }
  EXPECT_TRUE(ImagePicker::squareCrop(QImage(), 640).isNull());
}

TEST(ImagePicker, TheAlbumFolderListsPicturesAndReadsThemWithinLimits) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage small(40, 30, QImage::Format_RGB32);
  small.fill(Qt::green);
  ASSERT_TRUE(small.save(dir.filePath("a.png")));
  QImage big(400, 300, QImage::Format_RGB32);
  big.fill(Qt::green);
  ASSERT_TRUE(big.save(dir.filePath("b.jpg")));
  // The name looks like a picture but the bytes do not decode. It is expected in the listing and
  // yet loads as null, so the listing goes by name and type of entry, and broken pictures show up
  // first at loading.
  QFile junk(dir.filePath("c.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  // The link points at a picture that is listed itself, so following links would show the same
  // picture twice.
  QFile::link(dir.filePath("a.png"), dir.filePath("link.png"));
  QFile text(dir.filePath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.close();

  auto& settings = platform::core::Settings::shared();
  settings.override("imagePicker.albumFolder", dir.path());
  // The limit lies between the two pictures: 40 x 30 = 1,200 pixels pass, 400 x 300 = 120,000 do
  // not.
  settings.override("imagePicker.maxImagePixels", 50000);
  EXPECT_TRUE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));
  EXPECT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::Camera));
  QStringList names;
  for (const QString& f : ImagePicker::albumFiles()) names << QFileInfo(f).fileName();
  EXPECT_EQ(names, (QStringList{"a.png", "b.jpg", "c.png"}));  // no link, no text file
  EXPECT_EQ(ImagePicker::loadBounded(dir.filePath("a.png")).size(), QSize(40, 30));
  EXPECT_TRUE(ImagePicker::loadBounded(dir.filePath("b.jpg")).isNull());  // too many pixels
  EXPECT_TRUE(ImagePicker::loadBounded(dir.filePath("c.png")).isNull());
  // a.png loaded a moment ago and the pixel limit is unchanged, so the null below comes from the
  // byte limit alone. The limits are read at each load.
  settings.override("imagePicker.maxFileBytes", 10);
  EXPECT_TRUE(ImagePicker::loadBounded(dir.filePath("a.png")).isNull());  // too many bytes
  // The same shared picker answered yes above, so availability follows the current setting and the
  // folder's existence.
  settings.override("imagePicker.albumFolder", dir.filePath("missing"));
  EXPECT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));
}

TEST(ImagePicker, TheAlbumPageAnswersTheTappedPictureAsASquare) {
  QTemporaryDir dir;
  QImage image(120, 80, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  ASSERT_TRUE(image.save(dir.filePath("one.png")));
  platform::core::Settings::shared().override("imagePicker.albumFolder", dir.path());
  Shell s;
  s.stackOverHome();
  std::optional<PickedMedia> picked;
  // Counted apart from the value, because a second callback with the same picture would otherwise
  // go unnoticed.
  int answers = 0;
  ImagePicker::shared().present(s.top(), ImagePicker::SourceType::PhotoLibrary, "Pick",
                                [&](const std::optional<PickedMedia>& m) {
                                  picked = m;
                                  ++answers;
                                });
  drv::advance(1000);
  drv::screenshot("image_picker_album_375x667", s.window.get());
  ASSERT_TRUE(drv::tap("one.png"));
  drv::advance(1000);
  ASSERT_EQ(answers, 1);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->mediaType, PickedMedia::kImageType);
  // The short side of 120x80 sets the square: 80x80.
  EXPECT_EQ(picked->editedImage.size(), QSize(80, 80));
  EXPECT_FALSE(s.top()->presentedViewController());
}

TEST(ImagePicker, TheCameraPageAnswersTheFrameOnShowOrNothingWhenCancelled) {
  // No camera: the source is not available and nothing is presented.
  platform::media::CaptureDevice::setFactory([] { return nullptr; });
  EXPECT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::Camera));
  Shell s;
  s.stackOverHome();
  int answers = 0;
  std::optional<PickedMedia> picked;
  // Opens the camera three times in this test, with picked and answers shared by all three, so the
  // count runs on from one opening to the next.
  auto present = [&] {
    ImagePicker::shared().present(s.top(), ImagePicker::SourceType::Camera, "Camera",
                                  [&](const std::optional<PickedMedia>& m) {
                                    picked = m;
                                    ++answers;
                                  });
    drv::advance(1000);
  };
  // This opening must not call back either: the count is expected to be 1 after the first shot
  // below, and an answer here would make it 2.
  present();
  EXPECT_FALSE(drv::find("imagePickerShutter"));

  // Borrowed pointer. The factory hands ownership to its caller and stores the newest device here,
  // so it may be used just while the camera page holds that device.
  platform::media::ImageFeedDevice* device = nullptr;
  platform::media::CaptureDevice::setFactory([&device] {
    auto d = std::make_unique<platform::media::ImageFeedDevice>();
    device = d.get();
    return d;
  });
  EXPECT_TRUE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::Camera));
  // Shooting comes first on purpose: picked still holds that picture when the cancel round starts,
  // so an empty picked afterwards proves that cancelling calls back with nothing.
  for (const bool shoot : {true, false}) {
    SCOPED_TRACE(shoot);
    present();
    ASSERT_TRUE(drv::find("imagePickerShutter"));
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(shoot ? Qt::darkCyan : Qt::darkYellow);
    // (640 - 480) / 2 = 80, so the magenta square covers columns 80 to 559 and leaves a band of
    // the other colour on both sides.
    QPainter(&frame).fillRect(80, 0, 480, 480, Qt::magenta);  // the middle square
    device->feed(frame);
    drv::processEvents();
    if (shoot) drv::screenshot("image_picker_camera_375x667", s.window.get());
    ASSERT_TRUE(drv::tap(shoot ? "imagePickerShutter" : "imagePickerCameraCancel"));
    drv::advance(1000);
    ASSERT_EQ(answers, shoot ? 1 : 2);
    EXPECT_EQ(bool(picked), shoot);
    if (shoot) {
      // The original is the whole frame; the edited image its middle square, as the
      // album's.
      EXPECT_EQ(picked->originalImage.size(), QSize(640, 480));
      EXPECT_EQ(picked->originalImage.pixelColor(0, 0), QColor(Qt::darkCyan));
      EXPECT_EQ(picked->editedImage.size(), QSize(480, 480));
      EXPECT_EQ(picked->editedImage.pixelColor(0, 0), QColor(Qt::magenta));
      EXPECT_EQ(picked->editedImage.pixelColor(479, 479), QColor(Qt::magenta));
    }
    EXPECT_FALSE(drv::find("imagePickerShutter"));
  }
  // The installed factory captures the local device by reference, so it must be taken out before
  // this function returns.
  platform::media::CaptureDevice::setFactory({});
}
