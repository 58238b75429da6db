#pragma once
// The TV module's files under one root folder in the app's caches ("ZevImgCache"): poster
// images with the connection state's memory caches in front of them, the folder the
// phone's media server publishes, and a few list caches. Class-level operations only.
//
// Every folder, image, user and date name must make one plain file name (not "", "." or
// "..", no separator): a name built from server values or user ids never leaves its
// folder; anything else is refused (reads as missing, writes do nothing).
// Completions run on the main thread; the memory caches are touched only there.

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ZEVFileManger {
 public:
  ZEVFileManger() = delete;

  using ImageCompletion = std::function<void(const std::optional<QImage>& image)>;

  // The folders, in the order createAllFolder makes them.
  static const QStringList& allFolders();

  // ---- paths ----
  // The app's caches folder, ending with "/".
  static QString getDocumentsPath();
  static QString getCacheRootPath();
  // Root + "/" + folder; a null text for a folder name that is not plain.
  static QString getFolderPathInRoot(const QString& folder);

  // ---- folders ----
  static void createRootFolder();
  static void createFolder(const QString& folder);
  static void createAllFolder();
  // Whether anything exists at the folder's path.
  static bool isFolderExist(const QString& folder);

  // ---- images: folder + "/" + name + ".png", the bytes as saved or downloaded ----
  // The file decoded, without the memory cache.
  static std::optional<QImage> getImage_fromFolder(const QString& name, const QString& folder);
  // From the folder's memory cache, else decoded from the file on a background queue (and
  // then kept in memory). The completion always runs later, on the main thread.
  static void getImage_fromFolder_originalImage(const QString& name, const QString& folder,
                                                ImageCompletion completion);
  // Fetches `address` (never from memory), writes the bytes to the image file (nothing
  // for a failed fetch or a status outside 200–299), decodes them and keeps the picture
  // in memory; the completion gets none when they are no picture.
  static void downLoadAndSaveImage_imgName_toFolder_finish(const QString& address,
                                                           const QString& name,
                                                           const QString& folder,
                                                           ImageCompletion completion);
  // Writes the bytes atomically; answers whether they were stored.
  static bool saveImage_imgName_toFolder(const QByteArray& bytes, const QString& name,
                                         const QString& folder);
  static void removeImg_fromFolder(const QString& name, const QString& folder);
  // Empties the memory cache of every folder but "recommendPoster".
  static void clearMemoryCache();

  // ---- list caches: folder + "/" + folder + ".plist" ----
  static std::optional<QJsonArray> getHomeList();
  static bool saveHomeListWithData(const QJsonArray& list);
  static void deleteHomeList();
  static std::optional<QJsonArray> getSpecialList();
  static bool saveSpecialListWithData(const QJsonArray& list);
  static void deleteSpecialList();
  static std::optional<QJsonArray> getHotTopicList();
  static bool saveHotTopicListWithData(const QJsonArray& list);
  static void deleteHotTopicList();
  static std::optional<QJsonArray> getNewTopicList();
  static bool saveNewTopicListWithData(const QJsonArray& list);
  static void deleteNewTopicList();

  // ---- user topics (folder "cache_UserTopic") ----
  // The user's entry of the folder's map; none for no user or no entry.
  static std::optional<QJsonObject> getUserTopicList(const QString& userId);
  // Does nothing.
  static void saveUserTopic_createDate_topic(const QString& userId, const QString& createDate,
                                             const QJsonObject& topic);
  static void deleteUserTopic_createDate(const QString& userId, const QString& createDate);
  // The picture lies in "cache_UserTopic_image" beside the user's sub-folder, named
  // user id + creation date + ".jpg" (JPEG, quality 50).
  static bool saveUserTopicImage_userId_createDate(const QImage& image, const QString& userId,
                                                   const QString& createDate);
  static std::optional<QImage> getUserTopicImageWithUserId_createDate(const QString& userId,
                                                                      const QString& createDate);
  static void deleteUserTopicImageWithUserId_createDate(const QString& userId,
                                                        const QString& createDate);

  // The image file's path; none when the names would leave the folder.
  static std::optional<QString> imagePath(const QString& name, const QString& folder);
};
