// The TV module's cache folder: names that stay inside it, the memory caches in front of
// the files, downloads, list caches and topic pictures.

#include "ZEVFileManger.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestSupport.h"
#include "WebServicesFake.h"
#include "ZEVCurState.h"
#include "platform/core/Settings.h"
#include "ui/PictureFixtures.h"

using hc::test::waitUntil;

namespace {

// Encodes a square of one colour in memory, so the tests need no picture file. PNG loses nothing,
// which lets a test compare a decoded pixel with the colour exactly. The default of 4 keeps the
// pixels (0, 0) and (1, 1) in range; a larger size makes a picture that goes over a pixel cap.
QByteArray png(QColor color, int size = 4) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "PNG");
  return bytes;
}

// Waits for one completion of the image operations.
struct ImageResult {
  // Kept apart from the image because a completion without an image is a valid answer too: a
  // missing file sets done and leaves image empty.
  bool done = false;
  std::optional<QImage> image;
  ZEVFileManger::ImageCompletion completion() {
    // The callback writes through this, so the ImageResult must outlive the pending operation. The
    // tests keep it on the stack and wait for done before they leave its scope.
    return [this](const std::optional<QImage>& i) {
      done = true;
      image = i;
    };
  }
};

}  // namespace

TEST(ZEVFileManger, PathsLiveUnderTheCachesRoot) {
  EXPECT_EQ(ZEVFileManger::getDocumentsPath(), hc::test::home() + "/Library/Caches/");
  EXPECT_EQ(ZEVFileManger::getCacheRootPath(), hc::test::home() + "/Library/Caches/ZevImgCache");
  EXPECT_EQ(ZEVFileManger::getFolderPathInRoot("juhePoster"),
            ZEVFileManger::getCacheRootPath() + "/juhePoster");
  EXPECT_EQ(ZEVFileManger::imagePath("42", "juhePoster"),
            ZEVFileManger::getCacheRootPath() + "/juhePoster/42.png");
  // Only path functions have run so far, so this also shows that asking for a path creates no
  // folder.
  EXPECT_FALSE(ZEVFileManger::isFolderExist("juhePoster"));
  ZEVFileManger::createAllFolder();
  for (const QString& f : ZEVFileManger::allFolders()) EXPECT_TRUE(ZEVFileManger::isFolderExist(f));
  EXPECT_EQ(ZEVFileManger::allFolders().size(), 12);
}

TEST(ZEVFileManger, NamesFromServersOrUsersNeverLeaveTheirFolder) {
  ZEVFileManger::createAllFolder();
  // A file beside the root that a name with ".." would reach.
  const QString outside = ZEVFileManger::getDocumentsPath() + "victim.png";
  // The temporary QFile creates the empty file and closes it at the end of the statement. From the
  // folder juhePoster, "../../victim" plus ".png" climbs two levels to the Caches folder and names
  // exactly this file.
  QFile(outside).open(QIODevice::WriteOnly);
  struct Case {
    const char* name;
    const char* folder;
  } cases[] = {
      {"../../victim", "juhePoster"}, {"..", "juhePoster"}, {"a/b", "juhePoster"}, {"x", ".."},
      {"x", "../juhePoster"},         {"", "juhePoster"},   {"a\\b", "juhePoster"}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.name + QString(" in ") + c.folder).toStdString());
    EXPECT_FALSE(ZEVFileManger::imagePath(c.name, c.folder));
    EXPECT_FALSE(ZEVFileManger::saveImage_imgName_toFolder(png(Qt::red), c.name, c.folder));
    // Returns nothing to check. That the outside file still exists after the loop is the evidence
    // that a climbing name removed nothing.
    ZEVFileManger::removeImg_fromFolder(c.name, c.folder);
  }
  EXPECT_TRUE(ZEVFileManger::getFolderPathInRoot("../Preferences").isNull());
  EXPECT_TRUE(QFileInfo::exists(outside));
  // User ids and dates of topic pictures likewise.
  EXPECT_FALSE(ZEVFileManger::saveUserTopicImage_userId_createDate(
      QImage(2, 2, QImage::Format_RGB32), "..", "2024"));
  // The file name is the user id followed directly by the date: u1 and 20240601 give
  // u120240601.jpg. A date that starts with "/" would turn the id into a folder name and let the
  // dots after it climb.
  EXPECT_FALSE(ZEVFileManger::saveUserTopicImage_userId_createDate(
      QImage(2, 2, QImage::Format_RGB32), "u1", "/../../x"));
  ZEVFileManger::deleteUserTopicImageWithUserId_createDate("u1", "/../../../victim");
  EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST(ZEVFileManger, TheSecondLookupComesFromMemory) {
  ZEVFileManger::createFolder("juhePoster");
  ASSERT_TRUE(ZEVFileManger::saveImage_imgName_toFolder(png(Qt::blue), "7", "juhePoster"));
  ImageResult first;
  {
    // Read by the picture decoder, off the main thread.
    hc::test::HeldPictureReads held;
    // While the reads are held the decoder has started but cannot finish, so done must still be
    // false. The held object leaves its scope before the wait below, which needs the read to
    // complete.
    ZEVFileManger::getImage_fromFolder_originalImage("7", "juhePoster", first.completion());
    ASSERT_TRUE(held.waitStarted(1));
    EXPECT_FALSE(first.done);  // always later, on the main thread
    EXPECT_EQ(held.sources(), QStringList{"tv-files"});
  }
  ASSERT_TRUE(waitUntil([&] { return first.done; }));
  ASSERT_TRUE(first.image);
  EXPECT_EQ(first.image->pixelColor(0, 0), QColor(Qt::blue));

  ZEVFileManger::removeImg_fromFolder("7", "juhePoster");
  // This lookup goes to the file and now finds none. The image that the next call still delivers
  // can therefore only come from memory, which removing the file leaves alone.
  EXPECT_FALSE(ZEVFileManger::getImage_fromFolder("7", "juhePoster"));
  ImageResult second;
  ZEVFileManger::getImage_fromFolder_originalImage("7", "juhePoster", second.completion());
  // A hit in memory is not delivered inside the call either, so a caller sees the same order of
  // events whether or not the image was cached.
  EXPECT_FALSE(second.done);
  ASSERT_TRUE(waitUntil([&] { return second.done; }));
  EXPECT_TRUE(second.image);

  ImageResult missing;
  ZEVFileManger::getImage_fromFolder_originalImage("8", "juhePoster", missing.completion());
  ASSERT_TRUE(waitUntil([&] { return missing.done; }));
  EXPECT_FALSE(missing.image);
}

TEST(ZEVFileManger, ClearingMemoryKeepsTheRecommendPosters) {
  ZEVCurState& s = ZEVCurState::sharedManager();
  // Both caches belong to the one shared state object, so the entries are put in directly, one in
  // each. Clearing must then tell the two caches apart.
  s.m_recommendImgCache().insert("r", new QImage(1, 1, QImage::Format_RGB32));
  s.m_otherImgCache().insert("o", new QImage(1, 1, QImage::Format_RGB32));
  ZEVFileManger::clearMemoryCache();
  EXPECT_TRUE(s.m_recommendImgCache().contains("r"));
  EXPECT_FALSE(s.m_otherImgCache().contains("o"));
}

TEST(ZEVFileManger, DownloadsWriteTheBytesAndDecodeThem) {
  hc::fakes::WebServicesFake server;
  server.on("/poster.png", hc::fakes::FakeAnswer::text(png(Qt::green), 200, "image/png"));
  server.on("/page", hc::fakes::FakeAnswer::text("<html>not a picture</html>", 200, "text/html"));
  server.on("/missing", hc::fakes::FakeAnswer::text("gone", 404));
  ZEVFileManger::createFolder("juhePoster");

  ImageResult poster;
  ZEVFileManger::downLoadAndSaveImage_imgName_toFolder_finish(
      server.baseUrl() + "/poster.png", "11", "juhePoster", poster.completion());
  ASSERT_TRUE(waitUntil([&] { return poster.done; }));
  ASSERT_TRUE(poster.image);
  EXPECT_EQ(poster.image->pixelColor(1, 1), QColor(Qt::green));
  // The memory cache is keyed by the image name alone, without the folder.
  EXPECT_TRUE(ZEVCurState::sharedManager().m_otherImgCache().contains("11"));
  EXPECT_TRUE(ZEVFileManger::getImage_fromFolder("11", "juhePoster"));

  // Bytes that are no picture are still stored, and reported as none.
  ImageResult page;
  ZEVFileManger::downLoadAndSaveImage_imgName_toFolder_finish(server.baseUrl() + "/page", "12",
                                                              "juhePoster", page.completion());
  ASSERT_TRUE(waitUntil([&] { return page.done; }));
  EXPECT_FALSE(page.image);
  QFile stored(*ZEVFileManger::imagePath("12", "juhePoster"));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), "<html>not a picture</html>");

  // A picture over the pixel cap is refused before it is decoded: on arrival, and again
  // when read back from its cached copy.
  platform::core::Settings::shared().override("images.maxPicturePixels", 1'000'000);
  // 1001 x 1001 is 1,002,001 pixels, just over the cap of 1,000,000 set above.
  server.on("/huge.png", hc::fakes::FakeAnswer::text(png(Qt::green, 1001), 200, "image/png"));
  ImageResult huge;
  ZEVFileManger::downLoadAndSaveImage_imgName_toFolder_finish(server.baseUrl() + "/huge.png", "14",
                                                              "juhePoster", huge.completion());
  ASSERT_TRUE(waitUntil([&] { return huge.done; }));
  EXPECT_FALSE(huge.image);
  EXPECT_FALSE(ZEVCurState::sharedManager().m_otherImgCache().contains("14"));
  ImageResult cached;
  // The refused picture never entered the memory cache, so this lookup has to go to the stored
  // file and meets the cap there.
  ZEVFileManger::getImage_fromFolder_originalImage("14", "juhePoster", cached.completion());
  ASSERT_TRUE(waitUntil([&] { return cached.done; }));
  EXPECT_FALSE(cached.image);

  // An error answer stores nothing.
  ImageResult missing;
  ZEVFileManger::downLoadAndSaveImage_imgName_toFolder_finish(server.baseUrl() + "/missing", "13",
                                                              "juhePoster", missing.completion());
  ASSERT_TRUE(waitUntil([&] { return missing.done; }));
  EXPECT_FALSE(missing.image);
  EXPECT_FALSE(QFileInfo::exists(*ZEVFileManger::imagePath("13", "juhePoster")));
}

TEST(ZEVFileManger, ListCachesAndUserTopics) {
  ZEVFileManger::createAllFolder();
  EXPECT_FALSE(ZEVFileManger::getHomeList());
  const QJsonArray list{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}};
  EXPECT_TRUE(ZEVFileManger::saveHomeListWithData(list));
  EXPECT_EQ(ZEVFileManger::getHomeList(), list);
  EXPECT_TRUE(
      QFileInfo::exists(ZEVFileManger::getFolderPathInRoot("homeList") + "/homeList.plist"));
  EXPECT_FALSE(ZEVFileManger::getHotTopicList());
  ZEVFileManger::deleteHomeList();
  EXPECT_FALSE(ZEVFileManger::getHomeList());

  // Topics: a map of users to their topics by creation date.
  const QString mapFile =
      ZEVFileManger::getFolderPathInRoot("cache_UserTopic") + "/cache_UserTopic.plist";
  QFile f(mapFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Written by hand as JSON text: despite the ".plist" name, that is the format the topic
  // functions read. Both users have a topic dated d1, so a delete that ignored the user would
  // show.
  f.write(R"({"u1":{"d1":{"t":1},"d2":{"t":2}},"u2":{"d1":{}}})");
  f.close();
  EXPECT_FALSE(ZEVFileManger::getUserTopicList(""));
  // Removes one date of one user. u1 keeps d2, and u2 keeps its own d1.
  ZEVFileManger::deleteUserTopic_createDate("u1", "d1");
  EXPECT_EQ(ZEVFileManger::getUserTopicList("u1"), (QJsonObject{{"d2", QJsonObject{{"t", 2}}}}));
  EXPECT_TRUE(ZEVFileManger::getUserTopicList("u2"));

  QImage picture(3, 3, QImage::Format_RGB32);
  picture.fill(Qt::white);
  ASSERT_TRUE(ZEVFileManger::saveUserTopicImage_userId_createDate(picture, "u1", "20240601"));
  const QString imageFolder =
      ZEVFileManger::getFolderPathInRoot("cache_UserTopic") + "/cache_UserTopic_image";
  // Saving makes a folder named after the user, yet the picture lands beside that folder and not
  // in it.
  EXPECT_TRUE(QFileInfo(imageFolder + "/u1").isDir());
  EXPECT_TRUE(QFileInfo::exists(imageFolder + "/u120240601.jpg"));
  EXPECT_TRUE(ZEVFileManger::getUserTopicImageWithUserId_createDate("u1", "20240601"));
  ZEVFileManger::deleteUserTopicImageWithUserId_createDate("u1", "20240601");
  EXPECT_FALSE(ZEVFileManger::getUserTopicImageWithUserId_createDate("u1", "20240601"));
}
