#pragma once
// The caches folder behind the settings page: measures it and empties it. Measuring adds
// the size of every item below the folder (files, folders and links alike, each by its
// own entry: links are never followed); cleaning asks the image cache to drop its
// expired entries, then deletes every item below the folder that is not a folder, so the
// folder tree stays with its files gone. A link is deleted as a link, never followed, and
// a caches folder that is itself a link is left alone; nothing outside the folder is
// touched. Work runs on a background queue; completions run on the main thread.
//
// A service of the application context.

#include <QString>
#include <functional>

class HMCleanCache {
 public:
  static HMCleanCache& sharedInstance();
  HMCleanCache();

  QString cacheFilePath() const { return cacheFilePath_; }

  // Measures in the background; `done` gets "0M" below 0.1 MB, else "%.2fM".
  void getCacheSize(std::function<void(const QString& size)> done) const;
  // Shows the progress overlay on the window's root view, cleans in the background, then
  // shows "done" for 1 s and calls `done` at once.
  void cleanCache(std::function<void()> done) const;

  // The pieces, from the calling thread.
  static qint64 sizeOfFolder(const QString& folder);
  static QString sizeText(qint64 bytes);
  // Answers how many files went.
  static int removeFilesBelow(const QString& folder);

  static constexpr qint64 kDoneShownMs = 1000;

 private:
  friend struct HMCleanCacheTestApi;  // holds measurements, to decide the order answers come
  QString cacheFilePath_;
  // Runs a measurement's work; a background queue unless a test holds them.
  std::function<void(std::function<void()> work)> measureRunner_;
};
