// What web pages stored for a user goes from the disk with the user's session: at once
// when no browser profile runs in the process, else once no page uses it any more; the
// start removes what an earlier run left. Nothing of it is left for the next user's pages.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Plugins.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebView.h"

namespace paths = platform::core::paths;
namespace web = platform::web;

namespace {

// Writes a file of `text` at `path`, its folders made.
bool writeFile(const QString& path, const QByteArray& text) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The storage folders (names beginning "WebKit") in Library and in Library/Caches.
QStringList storageFolders() {
  QStringList out;
  for (const QString& base : {paths::library(), paths::caches()}) {
    for (const QString& name :
         QDir(base).entryList({QStringLiteral("WebKit*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
      out << QDir(base).filePath(name);
    }
  }
  out.sort();
  return out;
}

// A browser engine that writes what a real one writes (cookies, local storage, a cache)
// into the folders of the storage its pages are made on, holds a renewed storage while a
// page made on it lives, as the engine's plugin does, and, as the real engine does, goes
// on writing a storage's files for a while after it released it.
class StorageEngine : public QObject, public web::WebEngineFactory {
  Q_OBJECT
  Q_INTERFACES(platform::web::WebEngineFactory)

 public:
  StorageEngine() : replaced_(platform::core::Plugins::shared().install(kPlugin, this)) {}
  ~StorageEngine() override { platform::core::Plugins::shared().install(kPlugin, replaced_); }
  StorageEngine(const StorageEngine&) = delete;
  StorageEngine& operator=(const StorageEngine&) = delete;

  std::unique_ptr<web::WebProfileBackend> createProfile(const web::WebProfileOptions& options,
                                                        web::WebProfileHost& host) override {
    return std::make_unique<Profile>(options, host);
  }

 private:
  static constexpr const char* kPlugin = "hc_webengine";

  struct Storage {
    web::WebProfileOptions options;
    int pages = 0;
    bool renewed = false;
  };

  static void release(const Storage& storage, web::WebProfileHost& host) {
    host.profileStorageReleased(storage.options);
    writeFile(storage.options.storagePath + "/History", "written after the release");
  }

  class Page : public web::WebPageBackend {
   public:
    Page(std::shared_ptr<Storage> storage, web::WebProfileHost& host)
        : storage_(std::move(storage)), host_(host) {
      ++storage_->pages;
      const auto& o = storage_->options;
      writeFile(o.storagePath + "/Cookies", "who=first");
      writeFile(o.storagePath + "/Local Storage/leveldb/000003.log", "who=first");
      for (int i = 0; i < 40; ++i) writeFile(o.cachePath + "/Cache/f_" + QString::number(i), "x");
    }
    ~Page() override {
      if (--storage_->pages == 0 && storage_->renewed) release(*storage_, host_);
    }
    void attachView() override {}
    void setViewGeometry(const QRect&) override {}
    void load(const QUrl&) override {}
    void setHtml(const QString&, const QUrl&) override {}
    void trigger(Action) override {}
    bool canTrigger(Action) const override { return false; }
    QUrl url() const override { return {}; }
    QString title() const override { return {}; }
    void runScript(const QString&, bool, std::function<void(const QVariant&)>) override {}
    QPointF scrollOffset() const override { return {}; }
    QSizeF contentSize() const override { return {}; }
    void setBackgroundColor(const QColor&) override {}
    QString userAgent() const override { return QStringLiteral("StorageEngine"); }
    void setDocumentScript(const QString&, const QString&, bool, bool) override {}
    void setZoomFactor(double) override {}
    void setScrollBarsShown(bool) override {}

   private:
    std::shared_ptr<Storage> storage_;
    web::WebProfileHost& host_;
  };

  class Profile : public web::WebProfileBackend {
   public:
    Profile(const web::WebProfileOptions& options, web::WebProfileHost& host)
        : storage_(std::make_shared<Storage>(Storage{options})), host_(host) {}
    QString userAgent() const override { return QStringLiteral("StorageEngine"); }
    void setUserAgent(const QString&) override {}
    void setCookie(const QNetworkCookie&, const QUrl&) override {}
    void deleteCookie(const QNetworkCookie&, const QUrl&) override {}
    void deleteAllCookies() override {}
    void clearHttpCache() override {}
    void renewStorage(const web::WebProfileOptions& options) override {
      storage_->renewed = true;
      if (storage_->pages == 0) release(*storage_, host_);
      storage_ = std::make_shared<Storage>(Storage{options});
    }
    std::unique_ptr<web::WebPageBackend> createPage(web::WebPageHost&, QWidget*) override {
      return std::make_unique<Page>(storage_, host_);
    }

   private:
    std::shared_ptr<Storage> storage_;
    web::WebProfileHost& host_;
  };

  QObject* replaced_;
};

}  // namespace

TEST(WebProfileStorage, TheSessionsEndRemovesTheStoredFoldersWhenNoEngineRuns) {
  platform::core::Settings::shared().override("web.persistentStorage", true);
  ASSERT_EQ(platform::core::AppContext::current().existing<web::WebProfile>(), nullptr);
  const QStringList folders = {paths::library() + "/WebKit/Local Storage",
                               paths::library() + "/WebKit-1700000000000-1",
                               paths::caches() + "/WebKit/Cache"};
  for (const QString& folder : folders) ASSERT_TRUE(writeFile(folder + "/Cookies", "who=first"));
  const QString unrelated = paths::library() + "/Preferences-of-another-kind";
  ASSERT_TRUE(QDir().mkpath(unrelated));
  platform::core::Preferences::standard().setString("HC_WEB_STORAGE_FOLDER",
                                                    "WebKit-1700000000000-1");

  web::WebProfile::endUserSession();

  // Gone from their places at once; their files from the disk once the worker is done.
  for (const QString& folder : folders) EXPECT_FALSE(QDir(folder).exists()) << folder.toStdString();
  EXPECT_FALSE(QDir(paths::library() + "/WebKit").exists());
  platform::core::waitForBackgroundWork();
  EXPECT_EQ(storageFolders(), QStringList());
  EXPECT_TRUE(QDir(unrelated).exists());
  EXPECT_FALSE(platform::core::Preferences::standard().hasStoredValue("HC_WEB_STORAGE_FOLDER"));
  // Still no engine made for it.
  EXPECT_EQ(platform::core::AppContext::current().existing<web::WebProfile>(), nullptr);
}

// Every session's end makes a storage of its own (two folders): those of ended sessions
// stayed on disk until the next start, the last user's local storage with them (62 after
// 31 ends). They go once no page uses them; what an earlier run left goes at the start;
// the storage in force stays.
TEST(WebProfileStorage, TheFoldersOfEndedSessionsGoOnceNoPageUsesThem) {
  platform::core::Settings::shared().override("web.persistentStorage", true);
  StorageEngine engine;
  const QStringList leftByAnEarlierRun = {paths::library() + "/WebKit", paths::caches() + "/WebKit",
                                          paths::library() + "/WebKit.discarded-1"};
  for (const QString& folder : leftByAnEarlierRun) {
    ASSERT_TRUE(writeFile(folder + "/Local Storage/leveldb/000003.log", "who=earlier"));
  }
  platform::core::Preferences::standard().setString("HC_WEB_STORAGE_FOLDER",
                                                    "WebKit-1700000000000-1");
  web::WebProfile& profile = web::WebProfile::shared();
  ASSERT_TRUE(profile.hasEngine());
  platform::core::waitForBackgroundWork();
  const QStringList first = {paths::caches() + "/WebKit-1700000000000-1",
                             paths::library() + "/WebKit-1700000000000-1"};
  EXPECT_EQ(storageFolders(), first);

  // A page of the first user's stays open through 31 ends, then goes. A storage is
  // removed once the engine has settled after its release.
  const qint64 settled = platform::core::Settings::shared().integer("web.storageRemovalDelayMs");
  ASSERT_GT(settled, 0);
  auto page = std::make_unique<web::WebView>();
  for (int end = 0; end < 31; ++end) {
    web::WebProfile::endUserSession();
    hc::test::advance(100);
  }
  hc::test::advance(settled);
  platform::core::waitForBackgroundWork();
  const QString inForce =
      platform::core::Preferences::standard().stringForKey("HC_WEB_STORAGE_FOLDER");
  ASSERT_NE(inForce, "WebKit-1700000000000-1");
  QStringList held = first;
  held << paths::caches() + "/" + inForce << paths::library() + "/" + inForce;
  held.sort();
  EXPECT_EQ(storageFolders(), held);

  page.reset();
  hc::test::advance(settled);
  platform::core::waitForBackgroundWork();
  QStringList left = {paths::caches() + "/" + inForce, paths::library() + "/" + inForce};
  left.sort();
  EXPECT_EQ(storageFolders(), left);
}

#include "WebProfileStorage_test.moc"
