/*
 * Measures the caches folder and deletes the files in it on a background queue, then returns to
 * the main thread with the outcome. Measuring and deleting share walk, which visits the entries
 * below a folder. The two asynchronous calls copy the paths and settings into the work they queue,
 * so the background part reads no member of the service. The static pieces can also be called
 * directly and block their caller until they finish.
 */
#include "HMCleanCache.h"

#include <sys/stat.h>

#include <QPointer>
#include <filesystem>

#include "ACLanguageUtil.h"
#include "HMFile.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"

namespace fs = std::filesystem;
using platform::ui::ProgressHud;

namespace {

// The folder as a real folder (not a link to one), or none.
bool isPlainFolder(const QString& folder) {
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link to a folder gives false; so does a missing
  // path.
  return fs::is_directory(fs::symlink_status(fs::path(folder.toStdString()), ec));
}

// Every item below `folder`, depth first, without entering links.
template <typename F>
void walk(const QString& folder, F&& visit) {
  if (!isPlainFolder(folder)) return;
  std::error_code ec;
  // An error while opening or advancing ends the loop without a report, so the caller keeps what
  // was visited up to then.
  for (auto it = fs::recursive_directory_iterator(fs::path(folder.toStdString()),
                                                  fs::directory_options::none, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    visit(it->path());
  }
}

}  // namespace

HMCleanCache& HMCleanCache::sharedInstance() {
  return platform::core::AppContext::current().service<HMCleanCache>();
}

HMCleanCache::HMCleanCache() : cacheFilePath_(HMFile::sharedInstance().getCacheDirectoryPath()) {}

qint64 HMCleanCache::sizeOfFolder(const QString& folder) {
  qint64 total = 0;
  walk(folder, [&](const fs::path& p) {
    struct stat info {};
    // An entry that can't be read, such as one deleted since it was listed, adds nothing to the
    // total.
    if (::lstat(p.c_str(), &info) == 0) total += qint64(info.st_size);
  });
  return total;
}

QString HMCleanCache::sizeText(qint64 bytes) {
  const double megabytes = double(bytes) / 1048576.0;
  // The limit is tested before rounding: 104857 bytes is just under 0.1 and gives "0M", 104858
  // gives "0.10M" and 1572864 gives "1.50M".
  if (megabytes < 0.1) return QStringLiteral("0M");
  return QString::asprintf("%.2fM", megabytes);
}

int HMCleanCache::removeFilesBelow(const QString& folder) {
  // Listed once, then deleted, as the walk would otherwise change under itself.
  std::vector<fs::path> files;
  walk(folder, [&](const fs::path& p) {
    std::error_code ec;
    // A link to a folder has the type of a link here, so it is listed for deletion. An entry whose
    // status can't be read is left out.
    if (!fs::is_directory(fs::symlink_status(p, ec)) && !ec) files.push_back(p);
  });
  int removed = 0;
  for (const fs::path& p : files) {
    std::error_code ec;
    // remove gives false without an error when the file is already gone; that is neither counted
    // nor logged. A failure is logged and the loop goes on with the next file.
    if (fs::remove(p, ec)) {
      ++removed;
    } else if (ec) {
      platform::core::Log::warn(QStringLiteral("mine"),
                                QStringLiteral("Error removing file at path: %1")
                                    .arg(QString::fromStdString(ec.message())));
    }
  }
  return removed;
}

void HMCleanCache::getCacheSize(std::function<void(const QString&)> done) const {
  const QString folder = cacheFilePath_;
  auto work = [folder, done] {
    const QString text = sizeText(sizeOfFolder(folder));
    platform::core::dispatchMain([done, text] {
      if (done) done(text);
    });
  };
  if (measureRunner_) {
    measureRunner_(std::move(work));
  } else {
    platform::core::dispatchGlobal(platform::core::QueuePriority::Default, std::move(work));
  }
}

void HMCleanCache::cleanCache(std::function<void()> done) const {
  QPointer<ProgressHud> hud;
  platform::ui::Window* window = platform::ui::Window::keyWindow();
  // Without a window or root controller the cleaning still runs and calls done, just with no
  // overlay.
  if (window && window->rootViewController()) {
    hud = ProgressHud::showHUDAddedTo(window->rootViewController()->view(), true);
    hud->setMode(ProgressHud::Mode::Indeterminate);
    hud->setLabelText(
        ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("MORE_CLEANING")));
  }
  const QString folder = cacheFilePath_;
  const QString images = platform::ui::ImageCache::shared().diskCachePath();
  const qint64 maxAge = platform::ui::ImageCache::maxCacheAgeMs();
  const qint64 now = platform::core::clock().nowMs();
  platform::core::dispatchGlobal(
      platform::core::QueuePriority::Default, [folder, images, maxAge, now, hud, done] {
        platform::ui::ImageCache::cleanDiskAt(images, maxAge, now);
        removeFilesBelow(folder);
        platform::core::dispatchMain([hud, done] {
          // The overlay may have been destroyed during the cleaning, which clears the QPointer;
          // done is called either way.
          if (hud) {
            hud->setMode(ProgressHud::Mode::Text);
            hud->setLabelText(ACLanguageUtil::sharedInstance().localizedStringForKey(
                QStringLiteral("MORE_DONE")));
            hud->hideAnimated(true, kDoneShownMs);
          }
          if (done) done();
        });
      });
}
