// The older layout of ir.db: its statements, the facade entries over them, and the
// incremental update file that writes it.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "HMGainIrData.h"
#include "IrTestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

namespace {

// Whole lists are compared with ==, so an entry needs exactly these two fields to match what the
// dao reads back.
QJsonObject entry(const char* type, qint64 indexKey) {
  return QJsonObject{{"type", type}, {"indexKey", indexKey}};
}

QJsonObject keyData(int tag) { return QJsonObject{{"key", tag}}; }

class IrOlderLayout : public ::testing::Test {
 protected:
  // Sony (TV) with two code sets under key indexes 3 and 5; three set-top boxes, two of
  // them bound to a region; key data under index 3; highest key index 7.
  void SetUp() override {
    // The file is built anew before each test. Starting the counter at 7 makes 8 the first index
    // an incremental update hands out.
    dbPath = irtest::installOlderLayoutDatabase(7);
    ASSERT_TRUE(dao.insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
        "TV_Sony_0", "TV", "Sony",
        gain.handleGzipandBase64(QJsonArray{entry("nec", 3), entry("rc5", 5)}), 0, 2, 0));
    // The last argument is the area code: 21 here and 5 for O'Brien put a brand among the regional
    // boxes, 0 puts ZTE among the others.
    ASSERT_TRUE(dao.insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
        "STB_Huawei_0", "STB", "Huawei", gain.handleGzipandBase64(QJsonArray()), 0, 0, 21));
    ASSERT_TRUE(dao.insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
        "STB_ZTE_0", "STB", "ZTE", gain.handleGzipandBase64(QJsonArray()), 0, 0, 0));
    ASSERT_TRUE(dao.insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
        "STB_O'Brien_0", "STB", "O'Brien", gain.handleGzipandBase64(QJsonArray()), 0, 0, 5));
    ASSERT_TRUE(dao.insertKeyValueWithId_data(3, gain.handleGzipandBase64(keyData(3))));
  }

  QString sql(const QString& statement) { return irtest::sqliteShell(dbPath, statement); }

  HMGainIrData& gain = HMGainIrData::sharedInstance();
  HMDBIrDao& dao = HMDBIrDao::sharedIrDao();
  QString dbPath;
};

// Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, not the
// calling test. The file is flushed and closed when f goes out of scope, before the caller reads
// it.
void olderLayoutWriteDocumentsFile(const QString& name, const QByteArray& bytes) {
  QFile f(platform::core::paths::documents() + QLatin1Char('/') + name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

bool olderLayoutDocumentsFileExists(const QString& name) {
  return QFile::exists(platform::core::paths::documents() + QLatin1Char('/') + name);
}

}  // namespace

TEST_F(IrOlderLayout, StatementsReadAndWriteTheirTables) {
  EXPECT_EQ(dao.getDeviceBrandWithType("TV"), QStringList{"Sony"});
  EXPECT_EQ(dao.getDeviceBrandWithType("STB"), QStringList({"Huawei", "ZTE", "O'Brien"}));
  // Spliced into the statement, this text would make the condition true for each row; compared as
  // a value it matches no type.
  EXPECT_EQ(dao.getDeviceBrandWithType("TV' or '1'='1"), QStringList());  // a value
  EXPECT_EQ(dao.getSTBDeviceByArea(true), QStringList({"Huawei", "O'Brien"}));
  EXPECT_EQ(dao.getSTBDeviceByArea(false), QStringList{"ZTE"});

  EXPECT_EQ(dao.getDeviceDataWithType_Brand("TV", "Sony"),
            QJsonArray({entry("nec", 3), entry("rc5", 5)}));
  EXPECT_EQ(dao.getDeviceDataWithType_Brand("TV", "Nobody"), QJsonArray());
  EXPECT_EQ(dao.getKeyWithIndex(3), keyData(3));
  EXPECT_EQ(dao.getKeyWithIndex(4), QJsonArray());

  EXPECT_TRUE(dao.insertDeviceTypeWithType_name_ind("TV", "电视", 2));
  EXPECT_EQ(sql("select _id, type, name, ind from deviceType"), "1000|TV|电视|2");

  EXPECT_TRUE(dao.updateDeviceTypeBrandWithData_type_brand_length(
      gain.handleGzipandBase64(QJsonArray{entry("nec", 3)}), "TV", "Sony", 1));
  EXPECT_EQ(dao.getDeviceDataWithType_Brand("TV", "Sony"), QJsonArray{entry("nec", 3)});
  EXPECT_EQ(sql("select length from deviceTypeBrand where brand='Sony'"), "1");
  // True says the statement ran, not that a row changed: no row matches Nobody, so the unsealed x
  // is stored nowhere.
  EXPECT_TRUE(dao.updateDeviceTypeBrandWithData_type_brand_length("x", "TV", "Nobody", 1));

  EXPECT_EQ(dao.getCurrentMaxKeyIndex(), 7);
  EXPECT_TRUE(dao.updateCurrentMaxKeyIndex(9));
  EXPECT_EQ(dao.getCurrentMaxKeyIndex(), 9);
  sql("delete from KeyValueIndex");
  EXPECT_EQ(dao.getCurrentMaxKeyIndex(), -1);     // no row 1
  EXPECT_TRUE(dao.updateCurrentMaxKeyIndex(10));  // completes, changes nothing
  EXPECT_EQ(dao.getCurrentMaxKeyIndex(), -1);

  // Key data that cannot be unsealed reads as undefined.
  ASSERT_TRUE(dao.insertKeyValueWithId_data(6, QByteArray(20, 'z')));
  // Twenty bytes are not a whole number of 16-byte AES blocks. Undefined keeps this case apart
  // from index 4 above, where a missing row gives an empty array.
  EXPECT_TRUE(dao.getKeyWithIndex(6).isUndefined());
}

// The current-layout file replaces the one SetUp made, and the second pass then deletes it. Both
// passes must give the same failure values, and for lists and data these differ from the empty
// results that mean nothing was found.
TEST_F(IrOlderLayout, AgainstTheCurrentLayoutOrNoFileTheyAnswerTheirFailureValues) {
  for (const bool fileMissing : {false, true}) {
    SCOPED_TRACE(fileMissing ? "no file" : "current layout");
    irtest::installShippedDatabase();
    if (fileMissing) QFile::remove(dbPath);
    EXPECT_FALSE(dao.getDeviceBrandWithType("TV").has_value());
    EXPECT_FALSE(dao.getSTBDeviceByArea(true).has_value());
    EXPECT_TRUE(dao.getDeviceDataWithType_Brand("TV", "Sony").isUndefined());
    EXPECT_TRUE(dao.getKeyWithIndex(1001).isUndefined());  // column 1 is not key data
    EXPECT_FALSE(dao.insertDeviceTypeWithType_name_ind("TV", "电视", 1));
    EXPECT_FALSE(dao.insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
        "TV_Sony_0", "TV", "Sony", "x", 0, 1, 0));
    EXPECT_FALSE(dao.updateDeviceTypeBrandWithData_type_brand_length("x", "TV", "Sony", 1));
    EXPECT_EQ(dao.getCurrentMaxKeyIndex(), -1);
    EXPECT_FALSE(dao.updateCurrentMaxKeyIndex(3));
    EXPECT_FALSE(gain.getDataIndexWithType_Brand("TV", "Sony").has_value());
    // The count has no failure value of its own: 0 here is also what an unknown brand gives.
    EXPECT_EQ(gain.getTotalCountWithType_Brand("TV", "Sony"), 0);
    // Opening a missing database with SQLite's default flags creates a file, so this also checks
    // that none of the calls above left one behind.
    EXPECT_EQ(QFile::exists(dbPath), !fileMissing);
  }
}

TEST_F(IrOlderLayout, FacadeReadsTheCodeSetIndex) {
  EXPECT_EQ(gain.getSTBDevice(true), QStringList({"Huawei", "O'Brien"}));
  EXPECT_EQ(gain.getDeviceBrandListWithType("STB")->size(), 3);
  EXPECT_EQ(gain.getDataIndexWithType_Brand("TV", "Sony")->size(), 2);
  EXPECT_EQ(gain.getDataIndexWithType_Brand("TV", "Nobody"), QJsonArray());
  EXPECT_EQ(gain.getTotalCountWithType_Brand("TV", "Sony"), 2);
  EXPECT_EQ(gain.getTotalCountWithType_Brand("TV", "Nobody"), 0);
  // n is a position counted from 0: the two Sony entries answer at 0 and 1, while 2 is just past
  // the end and -1 before the start.
  const struct {
    qint64 n;
    qint64 indexKey;
    const char* keyType;  // null: nil
  } cases[] = {{0, 3, "nec"}, {1, 5, "rc5"}, {2, -1, nullptr}, {-1, -1, nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(gain.getIndexWithType_Brand_Count("TV", "Sony", c.n), c.indexKey) << c.n;
    const QString keyType = gain.getCombineTypeWithType_Brand_Count("TV", "Sony", c.n);
    EXPECT_EQ(keyType, c.keyType ? QString(c.keyType) : QString()) << c.n;
    // A null QString equals an empty one under ==, so null has to be checked separately.
    EXPECT_EQ(keyType.isNull(), c.keyType == nullptr) << c.n;
  }
  EXPECT_EQ(gain.getKeyWithIndex(3), keyData(3));
  EXPECT_EQ(gain.changeDataFromBase64ForKey(
                QString::fromLatin1(QByteArray::fromHex("8503007f01").toBase64())),
            QList<qint64>({5, 131}));
}

TEST_F(IrOlderLayout, AnIncrementalUpdateAddsKeyDataAndIndexEntries) {
  auto& prefs = platform::core::Preferences::standard();
  prefs.setInteger("USERDEFAULT_DATABASE_VERSION", 36);
  // The sealed bytes are binary, so they travel in the JSON as base64 text. Each tag equals the
  // key index the item should receive: the counter starts at 7, so four items in order get 8 to
  // 11.
  auto item = [&](const char* type, const char* brand, qint64 index, const char* keyType, int tag) {
    return QJsonObject{
        {"type", type},
        {"brand", brand},
        {"areaCode", 12},
        {"index", index},
        {"keyType", keyType},
        {"data", QString::fromLatin1(gain.handleGzipandBase64(keyData(tag)).toBase64())}};
  };
  // Sony starts as 3, 5. Position 1 gives 3, 8, 5; position -1 appends, giving 3, 8, 5, 9;
  // position 5 exceeds the length of 4 and adds nothing.
  const QJsonObject file{
      {"version", 40},
      {"items", QJsonArray{item("TV", "Sony", 1, "a", 8), item("TV", "Sony", -1, "b", 9),
                           item("TV", "Sony", 5, "c", 10),  // past the end
                           item("STB", "New", 0, "d", 11)}}};
  olderLayoutWriteDocumentsFile("inc_40.json", QJsonDocument(file).toJson());

  // Only the last part of the path counts: the file is found in Documents under inc_40.json, where
  // the helper wrote it.
  EXPECT_TRUE(gain.databaseIncrementUpdateWithFilePath("http://127.0.0.1/x/inc_40.json"));
  EXPECT_FALSE(olderLayoutDocumentsFileExists("inc_40.json"));
  EXPECT_EQ(prefs.integerForKey("USERDEFAULT_DATABASE_VERSION"), 40);
  // All four items use up an index, 7 + 4 = 11, even the one whose position is past the end; its
  // key data is stored under 10 with no list entry pointing to it.
  EXPECT_EQ(dao.getCurrentMaxKeyIndex(), 11);
  for (int tag = 8; tag <= 11; ++tag) EXPECT_EQ(gain.getKeyWithIndex(tag), keyData(tag)) << tag;
  // Inserted at 1, appended, and a position past the end left the list as it was.
  EXPECT_EQ(gain.getDataIndexWithType_Brand("TV", "Sony"),
            QJsonArray({entry("nec", 3), entry("a", 8), entry("rc5", 5), entry("b", 9)}));
  EXPECT_EQ(sql("select length from deviceTypeBrand where brand='Sony'"), "4");
  // A brand without an index gets a row of its own.
  EXPECT_EQ(gain.getDataIndexWithType_Brand("STB", "New"), QJsonArray{entry("d", 11)});
  EXPECT_EQ(sql("select _id, score, length, areaCode from deviceTypeBrand where brand='New'"),
            "STB_New_0|0|1|12");

  // A lower version never lowers the stored one; a file that is not JSON is read and
  // removed without changes; a missing file is NO.
  olderLayoutWriteDocumentsFile("inc_old.json",
                                QJsonDocument(QJsonObject{{"version", 38}}).toJson());
  EXPECT_TRUE(gain.databaseIncrementUpdateWithFilePath("inc_old.json"));
  EXPECT_EQ(prefs.integerForKey("USERDEFAULT_DATABASE_VERSION"), 40);
  olderLayoutWriteDocumentsFile("inc_bad.json", "not json");
  EXPECT_TRUE(gain.databaseIncrementUpdateWithFilePath("inc_bad.json"));
  EXPECT_FALSE(olderLayoutDocumentsFileExists("inc_bad.json"));
  EXPECT_EQ(dao.getCurrentMaxKeyIndex(), 11);
  EXPECT_FALSE(gain.databaseIncrementUpdateWithFilePath("inc_none.json"));

  // A file larger than the limit is not read, and stays.
  platform::core::Settings::shared().override("ir.maxUnsealedBytes", 64);
  // This is the update already applied above. Were it read again, its four items would move the
  // counter from 11 to 15.
  olderLayoutWriteDocumentsFile("inc_big.json", QJsonDocument(file).toJson());
  EXPECT_FALSE(gain.databaseIncrementUpdateWithFilePath("inc_big.json"));
  EXPECT_TRUE(olderLayoutDocumentsFileExists("inc_big.json"));
  EXPECT_EQ(dao.getCurrentMaxKeyIndex(), 11);
}

// Each pair of hex digits, in either case, becomes one character of that value: e9 gives U+00E9,
// so the bytes are not taken as UTF-8. In zz41 the first pair is worth 0 and ends the text before
// 41; in 4g41 the first pair is worth 4 and reading goes on to A.
TEST(IrHexText, PairsUpToTheFirstZeroByte) {
  const struct {
    const char* hex;
    QString text;
  } cases[] = {
      {"48656c6C6f", "Hello"},
      {"48690048", "Hi"},  // stops at the zero byte
      {"486", "H"},        // a trailing odd character is ignored
      {"", ""},
      {"zz41", ""},                       // no digits: a zero byte
      {"4g41", QString(QChar(4)) + "A"},  // read as far as the digits go
      {"e9", QString(QChar(0xe9))},
  };
  for (const auto& c : cases) EXPECT_EQ(HMDBDao::stringFromHexString(c.hex), c.text) << c.hex;
}
