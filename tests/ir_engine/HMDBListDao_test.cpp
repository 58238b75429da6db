// The user's remote list in device_list.db and the migration of the older file.

#include "HMDBListDao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "CLAir.h"
#include "FileModes.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMIrDatabaseInstall.h"
#include "IrTestSupport.h"
#include "platform/core/AppPaths.h"

namespace {

CLDevicePtr dbListDaoRemote(qint64 typeId, const QString& brandId, const QString& remoteId,
                            const QString& showName, qint64 count = 0) {
  auto& gain = HMGainIrData::sharedInstance();
  return CLDevice::initWithType_Brand_Count_remoteId_showName(
      gain.getTypeObjWithTypeId(typeId), gain.getBrandObjWithBrandId(brandId).value(), count,
      remoteId, showName);
}

QString rows(const QString& sql =
                 "select remote_id, type_id, brand_id, code_id, count, "
                 "ifnull(show_name,'-'), ifnull(code_value,'-'), "
                 "ifnull(ext2,'-'), ifnull(ext3,'-') from device_list") {
  return irtest::sqliteShell(HMDBListDao::getDBListPath(), sql).trimmed();
}

class RemoteList : public ::testing::Test {
 protected:
  void SetUp() override { irtest::installShippedDatabase(); }
  HMGainListData& list = HMGainListData::sharedInstance();
};

// The older file as a previous version kept it: columns 2 (type name), 4 (Chinese brand
// name), 9 (show name) and 10 (remote id) are the ones that matter.
void writeOlderFile(const QString& rowsSql) {
  irtest::sqliteShell(
      HMDBListDao::getOldDBListPath(),
      "CREATE TABLE device_list (_id INTEGER PRIMARY KEY, kind INTEGER, type TEXT, brand TEXT, "
      "brand_zh TEXT, model TEXT, c6 TEXT, c7 TEXT, c8 TEXT, show_name TEXT, remote_id TEXT);" +
          rowsSql);
}

QString olderRow(const QString& type, const QString& brandZh, const QString& showName,
                 const QString& id) {
  return QStringLiteral(
             "INSERT INTO device_list (type, brand_zh, show_name, remote_id) "
             "VALUES ('%1', '%2', '%3', '%4');")
      .arg(type, brandZh, showName, id);
}

}  // namespace

TEST_F(RemoteList, RemotesAreStoredReadUpdatedAndDeletedByRemoteId) {
  // An empty table: empty lists, not failures.
  EXPECT_EQ(list.getDeviceList().value().size(), 0);
  EXPECT_EQ(list.getShowNameList(), QStringList());
  EXPECT_EQ(list.getDeviceWithRemoteID("r1"), nullptr);

  ASSERT_TRUE(list.insertToTableWith(*dbListDaoRemote(1, "1_1", "r1", "Sony TV", 1)));
  ASSERT_TRUE(list.insertToTableWith(*dbListDaoRemote(3, "3_1", "r2", QString())));
  ASSERT_TRUE(list.insertToTableWith(*dbListDaoRemote(1, "1_2", "r3", "Samsung TV")));
  // Every column as the remote gives it; a nil text, code_value and the spare columns NULL.
  EXPECT_EQ(rows(),
            "r1|1|1_1|1004|1|Sony TV|-|-|-\n"
            "r2|3|3_1|3001|0|-|-|-|-\n"
            "r3|1|1_2|1003|0|Samsung TV|-|-|-");
  EXPECT_EQ(list.getShowNameList(), QStringList({"Sony TV", "Samsung TV"}));

  const auto all = list.getDeviceList().value();
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[0]->remoteID(), "r1");
  EXPECT_EQ(all[0]->code_id(), "1004");
  EXPECT_EQ(all[0]->nowCount(), 1);
  EXPECT_EQ(all[0]->totalCount(), 3);
  EXPECT_EQ(all[0]->devBrand().brand_name_en(), "Sony");
  EXPECT_EQ(all[1]->showName(), QString());
  EXPECT_TRUE(std::dynamic_pointer_cast<CLAir>(all[1]->model()));

  const CLDevicePtr found = list.getDeviceWithRemoteID("r3");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->showName(), "Samsung TV");
  // Values reach SQL only as bound values.
  EXPECT_EQ(list.getDeviceWithRemoteID("r1' or '1'='1"), nullptr);

  EXPECT_TRUE(list.updateShowNameWithRemoteId_showName("r1", "Living room"));
  EXPECT_EQ(list.getDeviceWithRemoteID("r1")->showName(), "Living room");

  EXPECT_TRUE(list.deleteDeciceWithRemoteId("r2"));
  EXPECT_TRUE(list.deleteDeciceWithRemoteId("no-such-id"));  // completes, nothing matched
  EXPECT_TRUE(list.updateShowNameWithRemoteId_showName("no-such-id", "x"));
  EXPECT_EQ(rows("select remote_id from device_list"), "r1\nr3");
}

// The user's remotes are theirs alone: the list is made 0600 in a folder others cannot
// read, and a list an earlier version left readable is tightened when next opened.
TEST_F(RemoteList, TheListIsReadableByTheUserAlone) {
  hc::test::UsualUmask usual;
  const QString path = HMDBListDao::getDBListPath();
  ASSERT_TRUE(list.insertToTableWith(*dbListDaoRemote(1, "1_1", "r1", "Sony TV")));
  EXPECT_EQ(hc::test::permissionsOf(path), 0600);
  EXPECT_EQ(hc::test::permissionsOf(platform::core::paths::documents()), 0700);
  ASSERT_TRUE(QFile::setPermissions(
      path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  ASSERT_TRUE(list.insertToTableWith(*dbListDaoRemote(1, "1_2", "r2", "Samsung TV")));
  EXPECT_EQ(hc::test::permissionsOf(path), 0600);
  EXPECT_EQ(rows("select remote_id from device_list"), "r1\nr2");
}

TEST_F(RemoteList, ACodeSetSwitchWritesItsThreeColumnsOnly) {
  ASSERT_TRUE(list.insertToTableWith(*dbListDaoRemote(1, "1_1", "r1", "Sony TV")));
  ASSERT_TRUE(list.insertToTableWith(*dbListDaoRemote(1, "1_2", "r2", "Samsung TV")));
  EXPECT_TRUE(list.updateCodeId_NowCount_CodeValue_withRemoteId("1012", 2, "v", "r1"));
  EXPECT_EQ(rows(),
            "r1|1|1_1|1012|2|Sony TV|v|-|-\n"
            "r2|1|1_2|1003|0|Samsung TV|-|-|-");
  const CLDevicePtr back = list.getDeviceWithRemoteID("r1");
  EXPECT_EQ(back->code_id(), "1012");
  EXPECT_EQ(back->nowCount(), 2);
}

TEST_F(RemoteList, AFileThatCannotBeOpenedFailsEveryOperation) {
  QDir().mkpath(HMDBListDao::getDBListPath());  // a folder where the file should be
  EXPECT_FALSE(list.getDeviceList().has_value());
  EXPECT_FALSE(list.getShowNameList().has_value());
  EXPECT_EQ(list.getDeviceWithRemoteID("r1"), nullptr);
  EXPECT_FALSE(list.insertToTableWith(*dbListDaoRemote(1, "1_1", "r1", "Sony TV")));
  EXPECT_FALSE(list.deleteDeciceWithRemoteId("r1"));
  EXPECT_FALSE(list.updateCodeId_NowCount_CodeValue_withRemoteId("1", 0, {}, "r1"));
}

TEST_F(RemoteList, JsonHelpersWriteAndReadJson) {
  EXPECT_EQ(list.toArrayOrNSDictionary(list.toJSONData(QJsonObject{{"a", 1}})),
            QJsonValue(QJsonObject{{"a", 1}}));
  EXPECT_TRUE(list.toJSONData(QJsonValue(3)).isNull());
  EXPECT_EQ(list.toArrayOrNSDictionary("7"), QJsonValue(7));
  EXPECT_FALSE(list.toArrayOrNSDictionary("{nope").has_value());
}

TEST_F(RemoteList, AnUpgradeMigratesTheOlderFileAndDropsUnknownTypesAndBrands) {
  writeOlderFile(olderRow("tv", "索尼", "Old TV", "old1") + olderRow("vcr", "索尼", "VCR", "old2") +
                 olderRow("air_conditioner", "格力", "Old AC", "old3") +
                 olderRow("tv", "没有这个", "Gone", "old4"));
  auto& dao = HMDBListDao::sharedListDao();

  // Not an upgrade: the older file is neither read nor removed.
  EXPECT_TRUE(dao.initDBList(false));
  EXPECT_TRUE(QFile::exists(HMDBListDao::getOldDBListPath()));
  EXPECT_EQ(list.getDeviceList()->size(), 0);

  EXPECT_TRUE(dao.initDBList(true));
  EXPECT_FALSE(QFile::exists(HMDBListDao::getOldDBListPath()));
  // Code-set position 0 of the brand, the remote id and show name from the older row.
  EXPECT_EQ(rows(),
            "old1|1|1_1|1001|0|Old TV|-|-|-\n"
            "old3|3|3_1|3001|0|Old AC|-|-|-");
}

TEST_F(RemoteList, TheOlderFileIsKeptWhenItCannotBeReadOrARemoteCannotBeWritten) {
  auto& dao = HMDBListDao::sharedListDao();
  // Unreadable: nothing migrated, the file stays.
  {
    QFile f(HMDBListDao::getOldDBListPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  EXPECT_FALSE(dao.checkOldDBList(true));
  EXPECT_TRUE(QFile::exists(HMDBListDao::getOldDBListPath()));
  EXPECT_EQ(list.getDeviceList()->size(), 0);

  // Readable, but the second remote cannot be written: the file stays.
  QFile::remove(HMDBListDao::getOldDBListPath());
  writeOlderFile(olderRow("tv", "索尼", "Old TV", "old1") +
                 olderRow("air_conditioner", "格力", "Old AC", "old3"));
  ASSERT_TRUE(dao.initDBList(false));
  irtest::sqliteShell(HMDBListDao::getDBListPath(),
                      "CREATE TRIGGER no_ac BEFORE INSERT ON device_list WHEN NEW.type_id = 3 "
                      "BEGIN SELECT RAISE(ABORT, 'full'); END;");
  EXPECT_FALSE(dao.checkOldDBList(true));
  EXPECT_TRUE(QFile::exists(HMDBListDao::getOldDBListPath()));
  EXPECT_EQ(rows("select remote_id from device_list"), "old1");

  // The next upgrade finishes the job without writing the first remote twice.
  irtest::sqliteShell(HMDBListDao::getDBListPath(), "DROP TRIGGER no_ac;");
  EXPECT_TRUE(dao.checkOldDBList(true));
  EXPECT_FALSE(QFile::exists(HMDBListDao::getOldDBListPath()));
  EXPECT_EQ(rows("select remote_id from device_list"), "old1\nold3");
}

TEST_F(RemoteList, AnOlderFileLargerThanARemoteListCanBeIsNotRead) {
  writeOlderFile(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
      "INSERT INTO device_list (type, brand_zh, show_name, remote_id) "
      "SELECT 'tv', '索尼', 'TV', 'r' || i FROM n;");
  EXPECT_FALSE(HMDBListDao::sharedListDao().getOldDeviceList().has_value());
  QFile::remove(HMDBListDao::getOldDBListPath());
  writeOlderFile(olderRow("tv", "索尼", QString(2000, 'n'), "r"));
  EXPECT_FALSE(HMDBListDao::sharedListDao().getOldDeviceList().has_value());
}

TEST_F(RemoteList, TheLaunchMigratesOnceTheCodeDatabaseIsInPlace) {
  // An upgrade whose ir.db went missing: the migration's brand look-ups need the copy
  // the launch installs first.
  QFile::remove(HMDBIrDao::databasePath());
  writeOlderFile(olderRow("tv", "三星", "Old TV", "old1"));
  HMIrDatabaseInstall::initDatabase(false, true);
  EXPECT_FALSE(QFile::exists(HMDBListDao::getOldDBListPath()));
  EXPECT_EQ(rows("select remote_id, brand_id, code_id from device_list"), "old1|1_2|1003");
}
