// Installing the shipped ir.db at launch: new install, missing copy, upgrade carry-over.

#include "HMIrDatabaseInstall.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMNetBrandListUpdate.h"
#include "IrTestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Preferences.h"

namespace {

const QString kVersionKey = QStringLiteral("USERDEFAULT_DATABASE_VERSION");

qint64 storedVersion() {
  return platform::core::Preferences::standard().integerForKey(kVersionKey);
}

// The database an older version left: the shipped one with the user's downloaded code
// sets added, and a shipped code set changed since.
void makeOldDatabase() {
  const QString path = irtest::installShippedDatabase();
  auto& dao = HMDBIrDao::sharedIrDao();
  const QByteArray userSet = HMGainIrData::sharedInstance().handleGzipandBase64(QJsonObject{
      {"1", QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}}}}});
  ASSERT_TRUE(dao.insertToKeyValueWithCodeId_protocal_data("user_1", 7, userSet));
  ASSERT_TRUE(dao.insertToKeyValueWithCodeId_protocal_data("user_2", 2, QByteArray(20, 'q')));
  ASSERT_TRUE(dao.insertToKeyValueWithCodeId_protocal_data("orphan", 0, userSet));
  irtest::sqliteShell(path, "update KeyValue set protocal=9 where id='1001'");
}

QString blobOf(const QString& id) {
  return irtest::sqliteShell(
      HMDBIrDao::databasePath(),
      QStringLiteral("select protocal || ':' || hex(data) from KeyValue where id='%1'").arg(id));
}

}  // namespace

TEST(IrDatabaseInstall, NewInstallAndMissingCopyInstallTheShippedFile) {
  auto& gain = HMGainIrData::sharedInstance();
  HMIrDatabaseInstall::initDatabase(true, false);
  EXPECT_TRUE(gain.isCodeExistWithCodeId("1001"));
  EXPECT_EQ(storedVersion(), 36);

  // Normal launch with the copy deleted: copied again; a version above 35 stays.
  QFile::remove(HMDBIrDao::databasePath());
  platform::core::Preferences::standard().setInteger(kVersionKey, 40);
  HMIrDatabaseInstall::initDatabase(false, false);
  EXPECT_TRUE(gain.isCodeExistWithCodeId("1001"));
  EXPECT_EQ(storedVersion(), 40);

  // A version of 35 or less rises to 36 on any launch; with the copy present and no
  // upgrade nothing is copied.
  HMDBIrDao::sharedIrDao().insertToKeyValueWithCodeId_protocal_data("mine", 0, "x");
  platform::core::Preferences::standard().setInteger(kVersionKey, 35);
  HMIrDatabaseInstall::initDatabase(false, false);
  EXPECT_EQ(storedVersion(), 36);
  EXPECT_TRUE(gain.isCodeExistWithCodeId("mine"));

  // Without a shipped file nothing is copied, and the version is still written.
  QFile::remove(HMDBIrDao::databasePath());
  platform::core::Preferences::standard().setInteger(kVersionKey, 3);
  HMIrDatabaseInstall::initDatabase(false, false, {}, QDir::tempPath() + "/no-such-ir.db");
  EXPECT_FALSE(QFile::exists(HMDBIrDao::databasePath()));
  EXPECT_EQ(storedVersion(), 36);
}

TEST(IrDatabaseInstall, UpgradeCarriesTheUsersCodeSetsOver) {
  makeOldDatabase();
  const QString user1 = blobOf("user_1");
  const QString user2 = blobOf("user_2");
  platform::core::Preferences::standard().setInteger(kVersionKey, 40);
  int asked = 0;
  HMIrDatabaseInstall::initDatabase(
      false, true,
      [&] {
        ++asked;
        // Asked while the old file is still in place.
        EXPECT_TRUE(HMGainIrData::sharedInstance().isCodeExistWithCodeId("orphan"));
        return QStringList{"user_1", "1001", "user_2", "missing"};
      },
      HMDBIrDao::packagedDatabasePath());
  EXPECT_EQ(asked, 1);
  // The user's records come back exactly as they were, unsealable ones too.
  EXPECT_EQ(blobOf("user_1"), user1);
  EXPECT_EQ(blobOf("user_2"), user2);
  EXPECT_TRUE(user1.startsWith("7:"));
  // A code set the new file holds is left as the new file has it; others are gone.
  EXPECT_TRUE(blobOf("1001").startsWith("0:"));
  EXPECT_EQ(blobOf("orphan"), QString());
  EXPECT_EQ(blobOf("missing"), QString());
  EXPECT_EQ(storedVersion(), 36);
}

TEST(IrDatabaseInstall, UpgradeTakesTheCodeIdsFromTheRemoteList) {
  makeOldDatabase();
  const QString user1 = blobOf("user_1");
  ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
  irtest::sqliteShell(
      HMDBListDao::getDBListPath(),
      "insert into device_list (remote_id, type_id, brand_id, code_id, count, show_name) "
      "values ('r1', 1, '1_1', 'user_1', 0, 'TV'), ('r2', 3, '3_1', NULL, 0, 'AC')");
  HMIrDatabaseInstall::initDatabase(false, true);
  EXPECT_EQ(blobOf("user_1"), user1);
  EXPECT_EQ(blobOf("orphan"), QString());
}

TEST(IrDatabaseInstall, AFailedUpgradeCopyKeepsTheOldFile) {
  makeOldDatabase();
  const QString before = blobOf("orphan");
  // A shipped "file" that cannot be copied.
  const QString unreadable = platform::core::paths::tmp() + "/ir.db";
  QDir().mkpath(unreadable);
  HMIrDatabaseInstall::initDatabase(
      false, true, [] { return QStringList{"user_1"}; }, unreadable);
  EXPECT_EQ(blobOf("orphan"), before);
  EXPECT_TRUE(blobOf("1001").startsWith("9:"));
  EXPECT_TRUE(HMGainIrData::sharedInstance().isCodeExistWithCodeId("user_1"));
  EXPECT_EQ(storedVersion(), 36);
  const QStringList leftovers =
      QDir(QFileInfo(HMDBIrDao::databasePath()).path()).entryList(QDir::Files);
  EXPECT_EQ(leftovers, QStringList{"ir.db"});
}

TEST(IrDatabaseInstall, ReplacingTheFileForgetsTheBrandListVersions) {
  auto& prefs = platform::core::Preferences::standard();
  const QString tv = HMNetBrandListUpdate::versionKey(1);
  const QString air = HMNetBrandListUpdate::versionKey(13);
  const QString unreadable = platform::core::paths::tmp() + "/unreadable-ir.db";
  QDir().mkpath(unreadable);
  const struct {
    const char* what;
    bool newInstall, upgrade, removeCopy;
    QString packaged;  // empty: the shipped file
    bool forgets;
  } cases[] = {
      {"new install", true, false, false, {}, true},
      {"normal launch", false, false, false, {}, false},
      {"copy missing", false, false, true, {}, true},
      {"upgrade", false, true, false, {}, true},
      {"upgrade whose copy fails", false, true, false, unreadable, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    irtest::installShippedDatabase();
    if (c.removeCopy) QFile::remove(HMDBIrDao::databasePath());
    prefs.setInteger(tv, 7);
    prefs.setInteger(air, 3);
    prefs.setInteger("USERDEFAULT_OTHER", 5);
    HMIrDatabaseInstall::initDatabase(
        c.newInstall, c.upgrade, [] { return QStringList(); },
        c.packaged.isEmpty() ? HMDBIrDao::packagedDatabasePath() : c.packaged);
    EXPECT_EQ(prefs.hasStoredValue(tv), !c.forgets);
    EXPECT_EQ(prefs.hasStoredValue(air), !c.forgets);
    EXPECT_EQ(prefs.integerForKey("USERDEFAULT_OTHER"), 5);
  }
}
