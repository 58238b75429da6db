// The device history: one row per name, the newest read back, every value bound.

#include "HMRoqSearchDB.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "TestSupport.h"

TEST(HMRoqSearchDB, TheFileAndItsTable) {
  HMRoqSearchDB& db = HMRoqSearchDB::sharedInstance();
  EXPECT_EQ(HMRoqSearchDB::databasePath(), hc::test::home() + "/Documents/ROQSEARCH.db");
  EXPECT_TRUE(QFileInfo::exists(HMRoqSearchDB::databasePath()));
  EXPECT_TRUE(db.db_isTableExist("DeviceInfo"));
  const QString sql = db.db()->stringForQuery(
      "select sql from sqlite_master where type = 'table' and name = ?", {"DeviceInfo"});
  EXPECT_EQ(sql,
            "CREATE TABLE DeviceInfo (DeviceName text,DeviceIP text,DeviceType text,DevType "
            "integer,DevIsNewDe integer)");
  bool called = false;
  db.db_isDeviceExist_completion("Nobody", [&](bool exists, HMRoqSearchDB::Database&) {
    called = true;
    EXPECT_FALSE(exists);
  });
  EXPECT_TRUE(called);  // the queue runs the work before the call returns
}

TEST(HMRoqSearchDB, ConnectingAThenBThenAKeepsTwoRowsNewestA) {
  HMRoqSearchDB& db = HMRoqSearchDB::sharedInstance();
  db.db_updateDevice_ip_type_isNewDe("A", "127.0.0.2", 3, true);
  db.db_updateDevice_ip_type_isNewDe("B", "127.0.0.3", 8, false);
  EXPECT_EQ(db.db_getDeviceInfo()->m_spName(), "B");
  EXPECT_EQ(db.db_getDeviceInfo()->m_spType(), 8);
  EXPECT_FALSE(db.db_getDeviceInfo()->m_isNewDEService());
  db.db_updateDevice_ip_type_isNewDe("A", "127.0.0.4", 1, true);
  const auto newest = db.db_getDeviceInfo();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->m_spName(), "A");
  EXPECT_EQ(newest->m_spIp(), "127.0.0.4");
  EXPECT_EQ(newest->m_spType(), 1);
  EXPECT_TRUE(newest->m_isNewDEService());
  EXPECT_EQ(newest->m_status(), 2);

  QStringList rows;
  db.db()->executeQuery("SELECT DeviceName, DeviceType FROM DeviceInfo ORDER BY rowid", {},
                        [&](const QVariantMap& r) {
                          rows << r.value("DeviceName").toString();
                          EXPECT_TRUE(r.value("DeviceType").isNull());
                        });
  EXPECT_EQ(rows, (QStringList{"B", "A"}));
}

TEST(HMRoqSearchDB, NamesAreValuesNotStatementText) {
  HMRoqSearchDB& db = HMRoqSearchDB::sharedInstance();
  EXPECT_EQ(db.db_getDeviceInfo(), nullptr);
  const QString hostile = "TV'); DROP TABLE DeviceInfo; --";
  db.db_updateDevice_ip_type_isNewDe(hostile, "127.0.0.2", 3, true);
  db.db_updateDevice_ip_type_isNewDe(hostile, "127.0.0.3", 3, true);
  EXPECT_TRUE(db.db_isTableExist("DeviceInfo"));
  ASSERT_NE(db.db_getDeviceInfo(), nullptr);
  EXPECT_EQ(db.db_getDeviceInfo()->m_spName(), hostile);
  EXPECT_EQ(db.db_getDeviceInfo()->m_spIp(), "127.0.0.3");
  // A newest row with an empty name reads as no device.
  db.db_updateDevice_ip_type_isNewDe("", "127.0.0.9", 3, true);
  EXPECT_EQ(db.db_getDeviceInfo(), nullptr);
  EXPECT_FALSE(db.db_isTableExist("Missing"));
}

// The old row goes only with the new one: when the new row cannot be written (here an
// address over the store's value limit), the device stays remembered as it was.
TEST(HMRoqSearchDB, AnUpdateWhoseInsertFailsKeepsTheDevice) {
  HMRoqSearchDB& db = HMRoqSearchDB::sharedInstance();
  db.db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.2", 3, true);
  db.db_updateDevice_ip_type_isNewDe("Living room", QString(2 * 1024 * 1024, u'9'), 3, true);
  const auto kept = db.db_getDeviceInfo();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->m_spName(), "Living room");
  EXPECT_EQ(kept->m_spIp(), "127.0.0.2");
  // The store takes the next update as usual.
  db.db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.5", 3, true);
  EXPECT_EQ(db.db_getDeviceInfo()->m_spIp(), "127.0.0.5");
}
