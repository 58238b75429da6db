/*
 * Exercises the preference and secret stores through real files under the test home. Values are
 * written and read back through the same store, a second store on the same path or a helper
 * process, so the tests cover what reaches the disk as well as what a live object answers.
 * Unreadable files are planted with writeFile before the first value is read, and movedAside then
 * finds the copies the store set apart. File modes are read with stat, and the last test checks
 * the folders themselves.
 */
#include "platform/core/Preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>

#include "TestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Keychain.h"
#include "platform/core/StoreFormat.h"

using namespace platform::core;

// Runs in a process of its own, started by runHelper, and stores the second argument as a string
// under the key given first.
HC_TEST_HELPER(prefs_write) {
  Preferences::standard().setObject(args.value(0), args.value(1));
  return 0;
}

HC_TEST_HELPER(prefs_read) {
  const QString v = Preferences::standard().stringForKey(args.value(0));
  // A missing key reads as a null string, which would print just like an empty one; the marker
  // keeps the two apart.
  fputs(v.isNull() ? "<absent>" : v.toUtf8().constData(), stdout);
  return 0;
}

TEST(Preferences, TypedValuesRoundTrip) {
  auto& p = Preferences::standard();
  p.setBool("b", true);
  p.setInteger("i", 9007199254740993LL);  // beyond a double's exact range
  p.setDouble("d", 2.5);
  p.setString("s", QStringLiteral("中文"));
  // The length is given because the bytes start with a zero, where a plain C string would end.
  p.setObject("bytes", QByteArray("\x00\x01\xff", 3));
  p.setObject("list", QVariantList{1, "two", QVariantList{3}});
  p.setObject("dict", QVariantMap{{"a", 1}, {"n", QVariantMap{{"x", "y"}}}});

  EXPECT_TRUE(p.boolForKey("b"));
  EXPECT_EQ(p.integerForKey("i"), 9007199254740993LL);
  EXPECT_DOUBLE_EQ(p.doubleForKey("d"), 2.5);
  EXPECT_EQ(p.stringForKey("s"), QStringLiteral("中文"));
  EXPECT_EQ(p.dataForKey("bytes"), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(p.arrayForKey("list").at(2).toList().at(0).toLongLong(), 3);
  EXPECT_EQ(p.dictionaryForKey("dict").value("n").toMap().value("x").toString(), "y");
  // Absent or mistyped keys read as empty values, not as something else.
  EXPECT_TRUE(p.stringForKey("missing").isNull());
  // The key holds a string, so asking for it as a dictionary gives an empty one instead of a
  // conversion.
  EXPECT_TRUE(p.dictionaryForKey("s").isEmpty());
  EXPECT_EQ(p.integerForKey("missing"), 0);
  // Types the store does not keep are refused and change nothing.
  EXPECT_FALSE(p.setObject("s", QVariant::fromValue(QSize(1, 2))));
  EXPECT_EQ(p.stringForKey("s"), QStringLiteral("中文"));
  // Several at once: the refused one is left out, the rest are stored or removed.
  EXPECT_FALSE(p.setObjects({{"s", QVariant::fromValue(QSize(1, 2))}, {"i", 7}, {"b", QVariant()}}));
  EXPECT_EQ(p.stringForKey("s"), QStringLiteral("中文"));
  EXPECT_EQ(p.integerForKey("i"), 7);
  EXPECT_FALSE(p.hasStoredValue("b"));
  EXPECT_TRUE(p.setObjects({{"i", 8}}));
  EXPECT_EQ(p.integerForKey("i"), 8);
}

TEST(Preferences, StoringNoValueRemovesTheKeyAndDefaultsAnswerForAbsentKeys) {
  auto& p = Preferences::standard();
  // Defaults answer reads but are not stored: after the removal below, hasStoredValue and
  // storedValues no longer know the key, while stringForKey gives "default" again.
  p.registerDefaults({{"k", "default"}});
  EXPECT_EQ(p.stringForKey("k"), "default");
  p.setString("k", "stored");
  EXPECT_EQ(p.stringForKey("k"), "stored");
  p.setObject("k", QVariant());
  EXPECT_FALSE(p.hasStoredValue("k"));
  EXPECT_FALSE(p.storedValues().contains("k"));
  EXPECT_EQ(p.stringForKey("k"), "default");
}

TEST(Preferences, ValuesWrittenByOneProcessAreReadByAnother) {
  Preferences::standard().setString("fromParent", "p1");
  QByteArray out;
  // The child has only the file to go by, so its output proves that setString had already written
  // the value when it returned.
  ASSERT_EQ(hc::test::runHelper("prefs_read", {"fromParent"}, &out), 0);
  EXPECT_EQ(out, "p1");

  // Read before and after the other process writes: every read looks again.
  EXPECT_TRUE(Preferences::standard().stringForKey("fromChild").isNull());
  ASSERT_EQ(hc::test::runHelper("prefs_write", {"fromChild", "c1"}), 0);
  EXPECT_EQ(Preferences::standard().stringForKey("fromChild"), "c1");
  ASSERT_EQ(hc::test::runHelper("prefs_write", {"fromChild", "c2"}), 0);
  EXPECT_EQ(Preferences::standard().stringForKey("fromChild"), "c2");
  EXPECT_EQ(Preferences::standard().stringForKey("fromParent"), "p1");
}

TEST(Preferences, ConcurrentWritersLoseNothing) {
  auto& p = Preferences::standard();
  std::atomic<int> done{0};
  for (int t = 0; t < 4; ++t) {
    dispatchGlobal(QueuePriority::Default, [&, t] {
      // The writers share no keys, so all 4 × 25 = 100 entries must be there at the end. A writer
      // that saved the file from an outdated copy would drop the others' keys and leave fewer.
      for (int i = 0; i < 25; ++i) p.setInteger(QStringLiteral("t%1_%2").arg(t).arg(i), i);
      ++done;
    });
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return done.load() == 4; }));
  EXPECT_EQ(p.storedValues().size(), 100);
}

namespace {

// A file of the earlier data-stream format ("HCS1", one entry "k") whose value claims
// a list of 2^32 - 1 entries: Qt's reader reserved room for all of them and ended the
// process on the first preference read.
const QByteArray kListBomb = QByteArray::fromHex("48435331" "00000001" "00000002006b"
                                                 "00000009" "00" "ffffffff");

// Returns nothing because ASSERT_TRUE can only be used in a function returning void. A failure
// here ends this function, not the test that called it. The file is closed, and its bytes flushed,
// when f goes out of scope, so a store opened afterwards sees them whole.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Files beside `path` that were moved aside, with their bytes.
QList<QByteArray> movedAside(const QString& path) {
  // Looks in the same folder for the file's name followed by ".unreadable-" and anything. The
  // contents are returned, not the names, so that callers can compare bytes and count copies
  // without knowing the ending.
  const QFileInfo info(path);
  QList<QByteArray> out;
  for (const QFileInfo& f : QDir(info.absolutePath())
                                .entryInfoList({info.fileName() + ".unreadable-*"}, QDir::Files)) {
    QFile file(f.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) out << file.readAll();
  }
  return out;
}

}  // namespace

TEST(Preferences, AFileThatDoesNotReadIsKeptAsideAndTheStoreStartsFromDefaults) {
  // A valid file made by the store's own encoder; the case below that leaves off its last byte
  // differs from a readable one in nothing else.
  const QByteArray goodFile = [] {
    QByteArray b = *storeformat::encode({{"k", QStringLiteral("v")}});
    return b;
  }();
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"a hostile file of the earlier format", kListBomb},
      {"an empty file", QByteArray("")},
      {"a file cut short", goodFile.left(goodFile.size() - 1)},
      {"random bytes", QByteArray::fromHex("00ff13370badf00d")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder named after it, so movedAside counts only the copies of that case.
    const QString file = hc::test::home() + "/" + c.what + "/preferences.dat";
    writeFile(file, c.bytes);
    Preferences prefs(file);
    prefs.registerDefaults({{"k", "default"}});
    EXPECT_EQ(prefs.stringForKey("k"), "default");
    // The default answered just above, yet nothing counts as stored: the entry "k" in the cut file
    // must not be salvaged.
    EXPECT_TRUE(prefs.storedValues().isEmpty());
    // The bad file is kept, byte for byte, under another name; the store works on.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(movedAside(file), QList<QByteArray>{c.bytes});
    prefs.setString("k", "stored");
    // A new store on the same path has to read the file, so this shows that the value was saved
    // there.
    EXPECT_EQ(Preferences(file).stringForKey("k"), "stored");
    // Still one copy: the newly written file reads well, so opening it again moved nothing aside.
    EXPECT_EQ(movedAside(file).size(), 1);
  }
}

TEST(Preferences, TheAppStartsWithACorruptPreferencesFile) {
  // Planted at the shared store's own path before any value is read from it here, so the next line
  // is the first read to meet it.
  writeFile(Preferences::standard().filePath(), kListBomb);
  EXPECT_FALSE(Preferences::standard().boolForKey("USERDEFAULT_LOGIN_IS_NEED_AUTO"));
  Preferences::standard().setBool("USERDEFAULT_LOGIN_IS_NEED_AUTO", true);
  EXPECT_TRUE(Preferences::standard().boolForKey("USERDEFAULT_LOGIN_IS_NEED_AUTO"));
  // The write made a fresh file and left the copy of the bad one in place.
  EXPECT_EQ(movedAside(Preferences::standard().filePath()).size(), 1);
}

TEST(Preferences, ValuesPastTheStoreLimitsAreRefusedAndChangeNothing) {
  // Limits small enough to reach with a few values; the limits are handed to this one store, so
  // the shared one is not affected.
  StoreLimits limits;
  limits.maxBytes = 1024;
  limits.maxDepth = 3;
  Preferences prefs(hc::test::home() + "/limited/preferences.dat", limits);
  // Lists built by appending (a QVariantList braced from one list is not nested by
  // every compiler): a list in a list is level 3, one more is past the limit.
  QVariantList inner;
  inner.append(QVariant(QVariantList()));
  ASSERT_TRUE(prefs.setObject("list", inner));
  QVariantList deep;
  // Now a list in a list in a list, which is level 4 against a limit of 3.
  deep.append(QVariant(inner));
  EXPECT_FALSE(prefs.setObject("deep", deep));
  // 2048 bytes of value alone are twice the 1024 allowed, whatever the format adds.
  EXPECT_FALSE(prefs.setObject("big", QByteArray(2048, 'x')));
  // Only the accepted key is left, so neither refusal stored a part of its value.
  EXPECT_EQ(prefs.storedValues().keys(), QStringList{"list"});
}

TEST(Preferences, TheFileIsTheUsersAloneAndAnOpenTightensAnOlderOne) {
  // The user's profile lives here.
  Preferences::standard().setString("USERDEFAULT_MOBILE", "13800000000");
  const QString file = paths::preferences() + "/preferences.dat";
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  // The mask keeps the nine permission bits and drops the file type, which stat returns in the
  // same field.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(paths::preferences()).constData(), &st), 0);
  // The folder has the execute bit too, without which its owner could not reach the files in it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A file (and lock) an earlier version left readable by everyone.
  const QString older = hc::test::home() + "/older/preferences.dat";
  {
    // This store creates both the file and its lock; the scope ends it before the modes are
    // loosened, so that only the reopened store can tighten them.
    Preferences before(older);
    before.setString("USERDEFAULT_NAME", "someone");
  }
  for (const QString& f : {older, older + ".lock"})
    ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0644), 0);
  // Nothing is read or written through this store before the modes are checked, so opening it must
  // be enough to bring both files from 0644 to 0600.
  Preferences reopened(older);
  for (const QString& f : {older, older + ".lock"}) {
    ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f.toStdString();
  }
  EXPECT_EQ(reopened.stringForKey("USERDEFAULT_NAME"), "someone");
}

TEST(Keychain, AFileThatDoesNotReadIsKeptAsideAndTheKeychainStartsEmpty) {
  auto& k = Keychain::shared();
  // The keychain is given the same bytes as the preferences, and has to treat them alike: set them
  // aside and start empty.
  writeFile(k.filePath(), kListBomb);
  EXPECT_TRUE(k.secret("svc", "acct").isNull());
  EXPECT_EQ(movedAside(k.filePath()), QList<QByteArray>{kListBomb});
  ASSERT_TRUE(k.setSecret("svc", "acct", QByteArray("")));
  EXPECT_FALSE(k.secret("svc", "acct").isNull());  // an empty secret is still one
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(k.filePath()).constData(), &st), 0);
  // The file written in place of the bad one must be private from the start, as no earlier good
  // file lent it its mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Keychain, SecretsRoundTripInAFileOnlyTheUserCanRead) {
  auto& k = Keychain::shared();
  // The test above stores a secret under these same names, so this also relies on each test
  // starting without what another one left.
  EXPECT_TRUE(k.secret("svc", "acct").isNull());
  ASSERT_TRUE(k.setSecretText("svc", "acct", "s3cret"));
  ASSERT_TRUE(k.setSecretText("svc", "other", "x"));
  EXPECT_EQ(k.secretText("svc", "acct"), "s3cret");
  EXPECT_TRUE(k.removeSecret("svc", "acct"));
  EXPECT_TRUE(k.secret("svc", "acct").isNull());
  // Both accounts belong to one service; removing the first must leave the second.
  EXPECT_EQ(k.secretText("svc", "other"), "x");

  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(k.filePath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The file has to lie in the test home, or the tests would write to the keychain of whoever runs
  // them.
  EXPECT_TRUE(k.filePath().startsWith(hc::test::home()));
}

TEST(AppPaths, FoldersLieUnderTheTestHome) {
  for (const QString& dir : {paths::documents(), paths::caches(), paths::tmp()}) {
    EXPECT_TRUE(dir.startsWith(hc::test::home())) << dir.toStdString();
    // Nothing here creates the folders, so asking for a path has to be enough for it to exist.
    EXPECT_TRUE(QFileInfo(dir).isDir());
  }
  EXPECT_TRUE(paths::documents().endsWith("/Documents"));
  EXPECT_TRUE(paths::caches().endsWith("/Library/Caches"));
  EXPECT_TRUE(QFileInfo::exists(paths::resource("config/defaults.json")));
}
