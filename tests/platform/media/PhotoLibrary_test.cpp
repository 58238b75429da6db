/*
 * Runs the shared photo library against real picture files under the test's home folder: listing
 * albums, scaling pictures, walking an album and saving new photos. Tests that read albums first
 * write files with writePicture, then look the album up by name and hand that value to the call
 * under test. Walks and saves report through callbacks that capture the test's locals by
 * reference, so those tests wait for the last callback before they read the results or return. The
 * listing and saving tests count albums and photos exactly, so they need a home without leftovers.
 */
#include "platform/media/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <atomic>

#include "TestSupport.h"
#include "platform/core/Settings.h"

using platform::core::QueuePriority;
using platform::media::PhotoAlbum;
using platform::media::PhotoAsset;
using platform::media::PhotoLibrary;

namespace {

// Writes a picture of that size and colour into the album folder under the root.
void writePicture(const QString& album, const QString& name, QSize size,
                  QColor colour = Qt::red) {
  // The album may be a nested path such as "Trip 2/Nested"; mkpath makes every missing parent, the
  // library's root included.
  const QString folder = QDir(PhotoLibrary::shared().rootPath()).filePath(album);
  QDir().mkpath(folder);
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  // Qt picks the file format from the name's suffix. A failed save ends only this helper, and the
  // test goes on with the failure recorded.
  ASSERT_TRUE(image.save(QDir(folder).filePath(name)));
}

// Keeps the list's order, so comparing the result checks the sorting as well as the members.
QStringList names(const QList<PhotoAsset>& assets) {
  QStringList out;
  for (const auto& a : assets) out << a.fileName;
  return out;
}

}  // namespace

TEST(PhotoLibrary, AlbumsAreFoldersWithPhotosInNameOrder) {
  EXPECT_EQ(PhotoLibrary::shared().rootPath(), QDir(hc::test::home()).filePath("Photos"));
  EXPECT_TRUE(PhotoLibrary::shared().albums().isEmpty());  // no root folder yet
  // Written before "Trip 2", and also first by plain character order, so only an order that reads
  // the digits as a number puts it second.
  writePicture("Trip 10", "a.png", {4, 4});
  writePicture("Trip 2", "IMG_10.png", {4, 4});
  writePicture("Trip 2", "IMG_2.jpg", {4, 4});
  writePicture("Trip 2", "img_3.PNG", {4, 4});
  QDir(PhotoLibrary::shared().rootPath()).mkpath("Empty");
  QFile notes(QDir(PhotoLibrary::shared().rootPath()).filePath("Trip 2/notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("not a photo");
  notes.close();
  // Neither this picture nor the text file may change the count of "Trip 2", which stays 3, and
  // the nested folder is no album of its own.
  writePicture("Trip 2/Nested", "deep.png", {4, 4});

  const QList<PhotoAlbum> albums = PhotoLibrary::shared().albums();
  ASSERT_EQ(albums.size(), 2);  // the empty folder is no album
  EXPECT_EQ(albums[0].name, "Trip 2");
  EXPECT_EQ(albums[0].count, 3);
  EXPECT_EQ(albums[1].name, "Trip 10");
  EXPECT_EQ(names(PhotoLibrary::shared().assets(albums[0])),
            QStringList({"IMG_2.jpg", "img_3.PNG", "IMG_10.png"}));
  EXPECT_EQ(PhotoLibrary::shared().albumNamed("Trip 2"), albums[0]);
  // "../Photos" leads back to the root and "Trip 2/Nested" exists with a picture in it, yet
  // neither is accepted: a name must be that of a folder directly under the root.
  for (const char* bad : {"", ".", "..", "../Photos", "Trip 2/Nested", "Missing"})
    EXPECT_FALSE(PhotoLibrary::shared().albumNamed(bad).isValid()) << bad;

  // The album value is a copy; the count is read again.
  writePicture("Trip 2", "IMG_11.png", {4, 4});
  EXPECT_EQ(albums[0].count, 3);
  EXPECT_EQ(PhotoLibrary::shared().numberOfAssets(albums[0]), 4);
}

TEST(PhotoLibrary, PicturesAreScaledAndCappedAtTheSettings) {
  writePicture("A", "wide.png", {400, 200});
  writePicture("A", "tall.png", {100, 300});
  writePicture("A", "small.png", {20, 10});
  const auto list = PhotoLibrary::shared().assets(PhotoLibrary::shared().albumNamed("A"));
  ASSERT_EQ(names(list), QStringList({"small.png", "tall.png", "wide.png"}));
  // These indexes rely on the name order asserted just above.
  const PhotoAsset small = list[0], tall = list[1], wide = list[2];

  // The images are made while this table is filled, before the caps below are set. Wide is
  // 400x200, so fitting it into 200x300 halves it to 200x100; tall is 100x300, so a longest side
  // of 100 leaves 33 for its width.
  struct Case {
    const char* what;
    QImage image;
    QSize size;
  } cases[] = {
      {"square of wide", PhotoLibrary::squareThumbnail(wide, 50), {50, 50}},
      {"square of tall", PhotoLibrary::squareThumbnail(tall), {150, 150}},
      {"aspect of wide", PhotoLibrary::aspectThumbnail(wide, 100), {100, 50}},
      {"aspect of tall", PhotoLibrary::aspectThumbnail(tall, 100), {33, 100}},
      {"aspect never enlarges", PhotoLibrary::aspectThumbnail(small, 100), {20, 10}},
      {"full screen fits", PhotoLibrary::fullScreenImage(wide, {200, 300}), {200, 100}},
      {"full screen keeps small", PhotoLibrary::fullScreenImage(small, {200, 300}), {20, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.image.size(), c.size) << c.what;
  EXPECT_EQ(PhotoLibrary::pixelSize(wide), QSize(400, 200));

  // Too many pixels or too many bytes: nothing is decoded.
  platform::core::Settings::shared().override("photos.maxImagePixels", 400 * 200 - 1);
  // Wide has 80000 pixels, one over the cap of 79999; tall has 30000 and still passes.
  EXPECT_TRUE(PhotoLibrary::aspectThumbnail(wide).isNull());
  EXPECT_FALSE(PhotoLibrary::aspectThumbnail(tall).isNull());
  platform::core::Settings::shared().override("photos.maxFileBytes", 10);
  // Small has only 200 pixels, so it is the byte cap that refuses it.
  EXPECT_TRUE(PhotoLibrary::fullScreenImage(small, {100, 100}).isNull());
  EXPECT_TRUE(PhotoLibrary::squareThumbnail(PhotoAsset{}).isNull());
}

TEST(PhotoLibrary, AWalkHandsOutPhotosInOrderAndStopsWhenCancelled) {
  for (int i = 0; i < 5; ++i) writePicture("W", QString("p%1.png").arg(i), {2, 2});
  const PhotoAlbum album = PhotoLibrary::shared().albumNamed("W");

  QStringList seen;
  // -1 until the walk ends, then 1 for a full walk and 0 for one cut short. The list has no lock:
  // it is read only after this atomic has changed.
  std::atomic<int> ended{-1};
  PhotoLibrary::shared().enumerateAssets(
      album, QueuePriority::Background,
      [&](const PhotoAsset& a, int index) {
        seen << QString("%1:%2").arg(index).arg(a.fileName);
        return true;
      },
      [&](bool completed) { ended = completed ? 1 : 0; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return ended != -1; }));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(seen, QStringList({"0:p0.png", "1:p1.png", "2:p2.png", "3:p3.png", "4:p4.png"}));

  // Cancelled from inside the walk after the second photo: no third.
  seen.clear();
  ended = -1;
  // The handler needs the handle that the call returns, which may not be stored yet when the first
  // photo comes, so it waits for the flag. This needs a walk that does not run inside the call
  // itself.
  auto holder = std::make_shared<platform::media::PhotoEnumerationPtr>();
  std::atomic<bool> ready{false};
  *holder = PhotoLibrary::shared().enumerateAssets(
      album, QueuePriority::Background,
      [&, holder](const PhotoAsset& a, int index) {
        while (!ready) {
        }
        seen << a.fileName;
        // The handler still answers true here, so the cancel alone has to stop the walk.
        if (index == 1) (*holder)->cancel();
        return true;
      },
      [&](bool completed) { ended = completed ? 1 : 0; });
  ready = true;
  ASSERT_TRUE(hc::test::waitUntil([&] { return ended != -1; }));
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(seen, QStringList({"p0.png", "p1.png"}));

  // A handler that answers false ends the walk as well.
  ended = -1;
  // The handler answers true for calls 1 and 2 and false for the third, so two of the five photos
  // are never handed out.
  int calls = 0;
  PhotoLibrary::shared().enumerateAssets(
      album, QueuePriority::Default, [&](const PhotoAsset&, int) { return ++calls < 3; },
      [&](bool completed) { ended = completed ? 1 : 0; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return ended != -1; }));
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(calls, 3);
}

TEST(PhotoLibrary, SavingWritesANewPhotoIntoTheSavedAlbum) {
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // Each callback appends to both lists, so one index gives a photo and its error. The loop below
  // does not assume which of the three answers is the failed one.
  QList<PhotoAsset> saved;
  QStringList errors;
  for (int i = 0; i < 2; ++i)
    PhotoLibrary::shared().saveImage(picture, [&](const PhotoAsset& a, const QString& error) {
      saved << a;
      errors << error;
    });
  PhotoLibrary::shared().saveImage(QImage(), [&](const PhotoAsset& a, const QString& error) {
    saved << a;
    errors << error;
  });
  ASSERT_TRUE(hc::test::waitUntil([&] { return saved.size() == 3; }));
  QStringList paths;
  for (int i = 0; i < 3; ++i) {
    if (!saved[i].isValid()) {
      EXPECT_FALSE(errors[i].isEmpty());
      continue;
    }
    paths << saved[i].path;
    EXPECT_TRUE(errors[i].isEmpty());
    EXPECT_EQ(QImage(saved[i].path).size(), QSize(8, 6));
  }
  ASSERT_EQ(paths.size(), 2);
  EXPECT_NE(paths[0], paths[1]);  // the second save did not overwrite the first
  const PhotoAlbum album = PhotoLibrary::shared().albumNamed("Saved");
  // The null image has left nothing in the album.
  EXPECT_EQ(album.count, 2);
}
