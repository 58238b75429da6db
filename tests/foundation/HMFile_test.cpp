/*
 * Checks reading, replacing and deleting files in the Documents folder: cached texts, downloaded
 * increment files and the installed database. The cases work on real files below the test's home
 * and look at the disk directly as well as through HMFile. Failed writes are provoked by a file
 * size limit, after which the old content must still be there and no partial file left. Names that
 * are not plain are tried against a listing of the home taken beforehand.
 */
#include "HMFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

#include "TestSupport.h"
#include "platform/core/AppPaths.h"

namespace {

QString docs() { return platform::core::paths::documents(); }

// Creates the parent folders and replaces an existing file. The bytes are sure to be on disk only
// once the QFile closes at the end of the function. A failing ASSERT leaves just this helper: the
// test is marked as failed, but its caller carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing the result with a non-empty text also
// shows that the file exists.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below the test's home, relative to it.
QStringList filesUnderHome() {
  // Walks the tree with a stack of folders still to visit instead of recursion. Only files are
  // listed, so a folder that was merely created makes no difference.
  QStringList out;
  const QDir home(hc::test::home());
  QStringList stack{hc::test::home()};
  while (!stack.isEmpty()) {
    QDir d(stack.takeLast());
    // QDir sorts by name unless told otherwise, which lets two listings of an unchanged tree
    // compare equal.
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (fi.isDir())
        stack << fi.absoluteFilePath();
      else
        out << home.relativeFilePath(fi.absoluteFilePath());
    }
  }
  return out;
}

// Makes writes past `bytes` fail (EFBIG) while it lives, as a full disk would.
class FileSizeLimit {
 public:
  // The signal must be ignored before the limit drops: by default SIGXFSZ ends the process,
  // whereas ignored it lets the write return an error. Only the soft limit is lowered, so the
  // destructor may raise it again without privileges. The limit holds for the whole process, so
  // keep the scope small.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  // Undone in reverse: with the limit lifted first, there is no moment when a write could raise
  // the signal under its old handling.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  // The limits as they were before, hard limit included, for the destructor to put back.
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace

TEST(HMFileTest, CacheRoundTripCreatesFoldersAndReplacesInPlace) {
  HMFile& file = HMFile::sharedInstance();
  const QString folder = docs() + "/moment";
  // If the folder were already there, the check after the read would prove nothing.
  ASSERT_FALSE(QDir(folder).exists());

  // A read of a missing file answers nothing but leaves the folder.
  EXPECT_FALSE(file.readCacheMessageDirectory_fileName("moment", "moment.json").has_value());
  EXPECT_TRUE(QDir(folder).exists());

  const QString text = QString::fromUtf8("{\"title\":\"社区\"}");
  ASSERT_TRUE(file.writeCacheMessage_directory_fileName(text, "ad_banner", "ad_banner.json"));
  // Reading past HMFile pins the location, Documents/directory/name, and the UTF-8 encoding.
  EXPECT_EQ(readFile(docs() + "/ad_banner/ad_banner.json"), text.toUtf8());
  EXPECT_EQ(file.readCacheMessageDirectory_fileName("ad_banner", "ad_banner.json"), text);

  // The new text is shorter than the old one, so a write that did not truncate would leave a tail
  // behind.
  ASSERT_TRUE(file.writeCacheMessage_directory_fileName("[]", "ad_banner", "ad_banner.json"));
  EXPECT_EQ(file.readCacheMessageDirectory_fileName("ad_banner", "ad_banner.json"), "[]");

  // Deleting takes the file and leaves its folder.
  file.deleteCacheMessageDirectory_fileName("ad_banner", "ad_banner.json");
  EXPECT_FALSE(file.readCacheMessageDirectory_fileName("ad_banner", "ad_banner.json"));
  EXPECT_TRUE(QDir(docs() + "/ad_banner").exists());
}

TEST(HMFileTest, CacheThatIsNotUtf8ReadsAsMissing) {
  // 0xff cannot occur in UTF-8. The length is given so that exactly these four bytes are written.
  writeFile(docs() + "/historyLogs/historyLogs.json", QByteArray("\xff\xfe{}", 4));
  EXPECT_FALSE(HMFile::sharedInstance()
                   .readCacheMessageDirectory_fileName("historyLogs", "historyLogs.json")
                   .has_value());
}

TEST(HMFileTest, FailedCacheWriteKeepsTheOldFile) {
  HMFile& file = HMFile::sharedInstance();
  ASSERT_TRUE(
      file.writeCacheMessage_directory_fileName("old", "roq_category", "roq_category.json"));
  {
    FileSizeLimit limit(4096);  // the write of a larger text fails half-way
    EXPECT_FALSE(file.writeCacheMessage_directory_fileName(QString(64 * 1024, 'n'), "roq_category",
                                                           "roq_category.json"));
  }
  EXPECT_EQ(file.readCacheMessageDirectory_fileName("roq_category", "roq_category.json"), "old");
  // The only file in the folder is the old one, so the failed write left no temporary file.
  EXPECT_EQ(QDir(docs() + "/roq_category").entryList(QDir::Files),
            QStringList{"roq_category.json"});
}

TEST(HMFileTest, HostileNamesNeverLeaveDocuments) {
  HMFile& file = HMFile::sharedInstance();
  // Bait for the names that climb out with "..". It is written before the listing is taken, so
  // that it counts as part of the expected state.
  writeFile(hc::test::home() + "/secret", "top");
  const QStringList before = filesUnderHome();

  struct Case {
    QString directory, fileName;
  };
  // A directory has to be one plain component as well, which is why "a/b" is refused although it
  // would stay below Documents. Empty parts, dots, a backslash and an absolute path are covered
  // too.
  const std::vector<Case> cases = {
      {"..", "secret"},       {"moment", "../../secret"},
      {".", "moment.json"},   {"", "moment.json"},
      {"moment", ""},         {"moment", ".."},
      {"a/b", "moment.json"}, {"moment", "..\\x"},
      {"/tmp", "evil.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.directory + " | " + c.fileName).toStdString());
    EXPECT_FALSE(file.writeCacheMessage_directory_fileName("pwned", c.directory, c.fileName));
    EXPECT_FALSE(file.readCacheMessageDirectory_fileName(c.directory, c.fileName).has_value());
    // Deleting returns nothing to check; its effect would show in the listing compared after the
    // loop.
    file.deleteCacheMessageDirectory_fileName(c.directory, c.fileName);
  }
  // Download paths whose last component is not a plain name.
  for (const QString& path :
       {QString("http://h/a/.."), QString("http://h/a/"), QString(".."), QString("x/.")}) {
    EXPECT_FALSE(file.readIcrementDBFileWithFilePath(path).has_value()) << path.toStdString();
    file.deleteFileWithFilePath(path);
  }
  EXPECT_EQ(filesUnderHome(), before);
  EXPECT_EQ(readFile(hc::test::home() + "/secret"), "top");
}

TEST(HMFileTest, IncrementFileIsFoundByTheLastComponentOfItsPath) {
  HMFile& file = HMFile::sharedInstance();
  // The name is whatever follows the last slash: the whole text when there is none, and empty
  // after a trailing slash.
  EXPECT_EQ(HMFile::getFileName("http://127.0.0.1/ir/update/inc_36.db"), "inc_36.db");
  EXPECT_EQ(HMFile::getFileName("inc_36.db"), "inc_36.db");
  EXPECT_EQ(HMFile::getFileName("a/b/"), "");

  EXPECT_FALSE(file.readIcrementDBFileWithFilePath("http://127.0.0.1/inc_36.db").has_value());
  writeFile(docs() + "/inc_36.db", "codes");
  // Host and folders of the address play no part, so this finds the file that another address with
  // the same last component would name.
  EXPECT_EQ(file.readIcrementDBFileWithFilePath("http://127.0.0.1/x/inc_36.db"), "codes");
  // A limit refuses a larger file and takes one of exactly its size.
  EXPECT_EQ(file.readIcrementDBFileWithFilePath("inc_36.db", 5), "codes");
  EXPECT_FALSE(file.readIcrementDBFileWithFilePath("inc_36.db", 4).has_value());
  // The folder in the path is ignored here too: the file that goes is the one in Documents.
  file.deleteFileWithFilePath("/elsewhere/inc_36.db");
  EXPECT_FALSE(QFile::exists(docs() + "/inc_36.db"));
}

TEST(HMFileTest, DatabaseCopyReplacesOnlyWhenComplete) {
  HMFile& file = HMFile::sharedInstance();
  // Asking for the path also creates the folder, as the next checks show.
  const QString db = file.getLocalDatabaseFilePath();
  EXPECT_EQ(db, docs() + "/dbLocation/ir.db");
  EXPECT_TRUE(QDir(docs() + "/dbLocation").exists());

  const QString source = hc::test::home() + "/bundle/ir.db";
  writeFile(source, QByteArray(3 << 20, 'v'));  // larger than one copy chunk
  ASSERT_TRUE(file.copyDatabaseToDoucument(source));
  EXPECT_EQ(readFile(db), QByteArray(3 << 20, 'v'));

  // Ten bytes over 3 MiB: comparing the whole file shows that nothing of the longer one remains.
  writeFile(source, "version 36");
  ASSERT_TRUE(file.copyDatabaseToDoucument(source));
  EXPECT_EQ(readFile(db), "version 36");

  // A copy that fails half-way, a missing source, or one that cannot be read, keeps the
  // installed database.
  writeFile(source, QByteArray(64 * 1024, 'w'));
  {
    // The source had to be written before this point, because the limit would stop writeFile as
    // well.
    FileSizeLimit limit(4096);
    EXPECT_FALSE(file.copyDatabaseToDoucument(source));
  }
  EXPECT_FALSE(file.copyDatabaseToDoucument(hc::test::home() + "/bundle/missing.db"));
  // This path is a folder: it exists but cannot be read as a file.
  EXPECT_FALSE(file.copyDatabaseToDoucument(hc::test::home() + "/bundle"));
  EXPECT_FALSE(file.copyDatabaseToDoucument(""));
  EXPECT_EQ(readFile(db), "version 36");
  EXPECT_EQ(QDir(docs() + "/dbLocation").entryList(QDir::Files), QStringList{"ir.db"});
}

TEST(HMFileTest, FoldersLieInTheAppHome) {
  HMFile& file = HMFile::sharedInstance();
  // Both sides are made canonical so that a home reached through a symbolic link still compares
  // equal.
  const QString home = QDir(hc::test::home()).canonicalPath();
  EXPECT_EQ(QDir(file.getHomeDirectoryPath()).canonicalPath(), home);
  EXPECT_EQ(file.getDocumentDirectoryPath(), docs());
  EXPECT_TRUE(file.getCacheDirectoryPath().endsWith("/Library/Caches"));
  EXPECT_TRUE(file.getLibraryDirectoryPath().endsWith("/Library"));
}
