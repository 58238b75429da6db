// Lookups in the shipped ir.db, the packaged tables, and importing downloads.

#include "HMGainIrData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <thread>

#include "HMIControl.h"
#include "HMIRSharedFunction.h"
#include "HMLanguageData.h"
#include "IrTestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"

namespace {

// Base for the ir.db tests. SetUp runs before each test and installs the shipped database again,
// so a test may edit rows or delete the file at dbPath without spoiling the next one. dbPath is
// also what the tests hand to irtest::sqliteShell to look at or change rows without going through
// HMGainIrData. The gain object is a shared instance, so unlike the file it outlives the single
// test.
class IrData : public ::testing::Test {
 protected:
  void SetUp() override { dbPath = irtest::installShippedDatabase(); }
  HMGainIrData& gain = HMGainIrData::sharedInstance();
  QString dbPath;
};

// Keeps the order of the brands, so comparing the result with a QStringList checks the order as
// well as the names.
QStringList namesOf(const QList<HMIDeviceBrand>& brands) {
  QStringList names;
  for (const auto& b : brands) names << b.brand_name_en();
  return names;
}

// Returns void because a fatal gtest assertion needs that. A failed open ends only this helper and
// not the test that called it. The QFile goes out of scope on return, which flushes and closes it
// before the caller starts an import.
void gainIrDataWriteDocumentsFile(const QString& name, const QByteArray& bytes) {
  QFile f(platform::core::paths::documents() + QLatin1Char('/') + name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

bool gainIrDataDocumentsFileExists(const QString& name) {
  return QFile::exists(platform::core::paths::documents() + QLatin1Char('/') + name);
}

}  // namespace

TEST_F(IrData, BrandLookupsAnswerRecordsEmptyRecordsOrNothing) {
  const auto sony = gain.getBrandObjWithBrandId(QStringLiteral("1_1"));
  ASSERT_TRUE(sony.has_value());
  EXPECT_EQ(sony->type_id(), 1);
  EXPECT_EQ(sony->brand_name_en(), QStringLiteral("Sony"));
  EXPECT_EQ(sony->brand_name_zh(), QStringLiteral("索尼"));
  EXPECT_EQ(sony->code_list(), QStringList({"1001", "1004", "1012"}));
  // An absent region list is nullopt, which is different from a list with no regions in it.
  EXPECT_FALSE(sony->area().has_value());

  // No match: the empty record by id and by English name, nothing by Chinese name.
  const auto byId = gain.getBrandObjWithBrandId(QStringLiteral("1_999"));
  // The optional tells whether the lookup got an answer; isEmpty() tells whether that answer holds
  // a brand. The ASSERT has to come first, since reading through an empty optional is undefined.
  ASSERT_TRUE(byId.has_value());
  EXPECT_TRUE(byId->isEmpty());
  const auto byEn = gain.getBrandObjWithTypeId_brandNameEn(1, QStringLiteral("Nobody"));
  ASSERT_TRUE(byEn.has_value());
  EXPECT_TRUE(byEn->isEmpty());
  // Here nullopt means that no brand matched, so callers of the Chinese-name lookup test
  // has_value(), while callers of the other two must also test isEmpty().
  EXPECT_FALSE(gain.getBrandObjWithTypeId_brandNameZh(1, QStringLiteral("无名")).has_value());
  EXPECT_EQ(gain.getBrandObjWithTypeId_brandNameZh(3, QStringLiteral("海尔"))->brand_id(),
            QStringLiteral("3_3"));

  // Names holding a quote are values, not statement text.
  const auto quoted = gain.getBrandObjWithTypeId_brandNameEn(3, QStringLiteral("De'Longhi"));
  ASSERT_TRUE(quoted.has_value());
  EXPECT_EQ(quoted->brand_id(), QStringLiteral("3_9"));
  // Spliced into a statement, this text would make the condition true for every row and return
  // some brand. The next check does the same with double quotes, which SQLite can also read as
  // string delimiters.
  EXPECT_TRUE(gain.getBrandObjWithTypeId_brandNameEn(3, QStringLiteral("x' or '1'='1"))->isEmpty());
  EXPECT_TRUE(gain.getBrandObjWithBrandId(QStringLiteral("1_1\" or \"1\"=\"1"))->isEmpty());

  // A brand without a Chinese name reads as nil.
  EXPECT_TRUE(gain.getBrandObjWithBrandId(QStringLiteral("7_2"))->brand_name_zh().isNull());
}

TEST_F(IrData, BrandListsByTypeAndRegion) {
  const auto tvs = gain.getBrandObjWithTypeId(1);
  ASSERT_TRUE(tvs.has_value());
  EXPECT_EQ(tvs->size(), 14);
  EXPECT_EQ(tvs->first().brand_name_en(), QStringLiteral("Sony"));  // table order

  const auto none = gain.getBrandObjWithTypeId(8);  // a type id with no brands
  // No brands for a type is a valid answer: the optional is set and the list in it is empty. Only
  // a database that cannot be read gives nullopt, as checked further down.
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->isEmpty());

  // With the area flag, an empty region list stays and a NULL one goes.
  EXPECT_EQ(namesOf(*gain.getBrandObjWithTypeId_hasArea(2, true)),
            QStringList({"Huawei", "ZTE", "Jiuzhou", "Coship", "Skyworth"}));
  // One more than the five names above: the sixth brand of type 2 has a NULL region list, so only
  // the call with the area flag drops it.
  EXPECT_EQ(gain.getBrandObjWithTypeId_hasArea(2, false)->size(), 6);
  EXPECT_EQ(gain.getBrandObjWithBrandId(QStringLiteral("2_1"))->area(),
            QJsonArray({QStringLiteral("北京"), QStringLiteral("上海")}));

  QFile::remove(dbPath);  // an unreadable database answers nothing, and is not created
  EXPECT_FALSE(gain.getBrandObjWithTypeId(1).has_value());
  EXPECT_FALSE(gain.getBrandObjWithBrandId(QStringLiteral("1_1")).has_value());
  EXPECT_FALSE(gain.getCodeObjWithCodeId(QStringLiteral("1001")).has_value());
  // Checked after the lookups have run, because SQLite by default creates a missing file when it
  // opens one. An empty new database would turn "cannot be read" into "nothing found".
  EXPECT_FALSE(QFile::exists(dbPath));
  // This method returns a plain list, so a missing database looks the same as a type that has no
  // top brands.
  EXPECT_TRUE(gain.getTop10BrandListWithTypeId(1).isEmpty());
}

// A type's list is read again only when the file changed; every change shows at the
// next ask, whoever made it.
TEST_F(IrData, BrandListsFollowEveryChangeOfTheFile) {
  auto& dao = HMDBIrDao::sharedIrDao();
  // A failed read becomes an empty list here, so it shows up as a failed comparison instead of a
  // read through an empty optional.
  const auto tvNames = [&] {
    return namesOf(gain.getBrandObjWithTypeId(1).value_or(QList<HMIDeviceBrand>()));
  };
  const QStringList shipped = tvNames();
  ASSERT_EQ(shipped.size(), 14);
  // What a caller does with its copy stays with it.
  QList<HMIDeviceBrand> mine = *gain.getBrandObjWithTypeId(1);
  // Changes only the caller's list. If the change reached a list kept for later calls, the next
  // tvNames() would start with "Mine" instead of "Sony".
  mine[0].setBrand_name_en(QStringLiteral("Mine"));
  EXPECT_EQ(tvNames(), shipped);

  ASSERT_TRUE(dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
      "1_90", 1, "Newco", {}, R"(["1001"])", {}));
  // The new row comes last because brands are listed in table order.
  EXPECT_EQ(tvNames(), shipped + QStringList{"Newco"});
  // Reading type 3 in between checks that switching types does not bring back an outdated list for
  // type 1.
  EXPECT_FALSE(gain.getBrandObjWithTypeId(3)->isEmpty());  // another type in between
  // Outside the app, a name of the same length: the file keeps its size.
  ASSERT_EQ(irtest::sqliteShell(dbPath,
                                "update DeviceTypeBrand set brand_name_en='Oldco' "
                                "where id='1_90'"),
            QString());
  EXPECT_EQ(tvNames(), shipped + QStringList{"Oldco"});
  // Swaps the whole file for the packaged one, so row 1_90 is gone and the list must shrink back
  // to the 14 shipped names.
  ASSERT_TRUE(dao.replaceDatabaseWithFile(HMDBIrDao::packagedDatabasePath()));
  EXPECT_EQ(tvNames(), shipped);
  QFile::remove(dbPath);
  // A list remembered from the earlier calls must not stand in for a database that is no longer
  // there.
  EXPECT_FALSE(gain.getBrandObjWithTypeId(1).has_value());
}

TEST_F(IrData, PackagedTablesAgreeWithTheDatabase) {
  const auto types = gain.getDeviceTypeList();
  ASSERT_FALSE(types.isEmpty());
  EXPECT_EQ(types.first().type_id(), 1);
  EXPECT_EQ(gain.getTypeObjWithTypeId(3)->name_en_l(), QStringLiteral("Air Conditioner"));
  EXPECT_FALSE(gain.getTypeObjWithTypeId(99).has_value());

  for (const auto& type : types) {
    const auto top = gain.getTop10BrandListWithTypeId(type.type_id());
    for (const auto& brand : top) {
      // A lookup by id answers an unknown brand with an empty record, so this catches a top brand
      // that has no row. The type check after it catches one that is listed under the wrong type.
      // A type with an empty top list passes without any check.
      EXPECT_FALSE(brand.isEmpty()) << type.type_id();
      EXPECT_EQ(brand.type_id(), type.type_id());
    }
    const auto brands = gain.getBrandObjWithTypeId(type.type_id());
    ASSERT_TRUE(brands.has_value());
    for (const auto& brand : *brands) {
      // The language table is keyed by the Chinese name, so brands without one cannot be looked
      // up. If a key is missing, the chain of value() and toObject() ends in an empty string,
      // which fails the comparison with the English name.
      if (!brand.brand_name_zh().isNull()) {
        EXPECT_EQ(HMLanguageData::sharedInstance()
                      .dicLanBrand()
                      .value(brand.brand_name_zh())
                      .toObject()
                      .value(QStringLiteral("en"))
                      .toString(),
                  brand.brand_name_en());
      }
    }
    EXPECT_TRUE(HMLanguageData::sharedInstance().dicLanType().contains(type.name_zh()));
  }
  HMLanguageData::registerLanguageTables();
  EXPECT_EQ(HMIRSharedFunction::languageChangeBrandWithKeyZH_keyOtherLan("德龙", "en"),
            "De'Longhi");
  // The short English name comes from the language table; name_en_l of the same type, checked
  // above, is the long one, "Air Conditioner". The "fr" lookup after it shows that an unknown
  // language gives an empty string and does not fall back to another language.
  EXPECT_EQ(HMIRSharedFunction::languageChangeTypeWithKeyZH_keyOtherLan("空调", "en"), "AC");
  EXPECT_EQ(HMIRSharedFunction::languageChangeTypeWithKeyZH_keyOtherLan("空调", "fr"), "");
  // Coship comes before Jiuzhou here, while the type's full list has them the other way round, so
  // the order is that of the top list and not of the table.
  EXPECT_EQ(namesOf(gain.getTop10BrandListWithTypeId(2)),
            QStringList({"Huawei", "ZTE", "Coship", "Jiuzhou"}));
  EXPECT_TRUE(gain.getTop10BrandListWithTypeId(12).isEmpty());
}

TEST_F(IrData, ShippedCodeSetsUnsealIntoCodeObjects) {
  // The last field is the exact number of entries in the unsealed object, so a set that unseals
  // only in part fails as well.
  const struct {
    const char* id;
    qint64 protocal;
    int keys;
  } cases[] = {{"1001", 0, 25}, {"3001", 2, 601}, {"3004", 2, 23}, {"3006", 2, 1}, {"5002", 0, 4}};
  for (const auto& c : cases) {
    const auto code = gain.getCodeObjWithCodeId(QString::fromLatin1(c.id));
    ASSERT_TRUE(code.has_value()) << c.id;
    EXPECT_EQ(code->protocal(), c.protocal) << c.id;
    // Checked apart from the record itself, because a record can exist while its data could not be
    // unsealed.
    ASSERT_TRUE(code->data().has_value()) << c.id;
    EXPECT_EQ(code->data()->size(), c.keys) << c.id;
  }
  // A pulse-distance key: 38 kHz, 34 lead pairs (leader, 32 bits, stop), 2 repeat pairs.
  const QJsonArray frame = gain.getCodeObjWithCodeId(QStringLiteral("1001"))
                               ->data()
                               ->value(QStringLiteral("1"))
                               .toObject()
                               .value(QStringLiteral("codes"))
                               .toArray()
                               .first()
                               .toArray();
  EXPECT_EQ(frame.at(0).toInt(), 38000);
  EXPECT_EQ(frame.at(1).toInt(), 34);
  EXPECT_EQ(frame.at(2).toInt(), 2);
  // Each pair is two numbers, so after the three header values come 2 * 34 = 68 lead values and 2
  // * 2 = 4 repeat values, 75 in all.
  EXPECT_EQ(frame.size(), 3 + 2 * 34 + 2 * 2);
  EXPECT_EQ(frame.at(3).toInt(), 342);  // 9 ms at 38 kHz
  EXPECT_TRUE(gain.getCodeObjWithCodeId(QStringLiteral("3001"))->data()->contains("00125"));
  EXPECT_TRUE(gain.getCodeObjWithCodeId(QStringLiteral("3001"))->data()->contains("0"));
  // The import tests below insert 1099. They can do so only while the shipped database has no row
  // for it, since ids are unique.
  EXPECT_FALSE(gain.isCodeExistWithCodeId(QStringLiteral("1099")));  // left to download

  // Every shipped key decodes; the state-keyed sets answer the initial powered-on state.
  for (const char* id : {"1001", "1004", "1005", "2003", "4002", "9002"}) {
    // The object is copied into a local so that begin() and end() refer to the same object and it
    // outlives the loop; the record it came from is a temporary.
    const QJsonObject keys = *gain.getCodeObjWithCodeId(QString::fromLatin1(id))->data();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
      EXPECT_TRUE(HMIControl::decodeData(it.value().toObject()).has_value())
          << id << it.key().toStdString();
    }
  }
  for (const char* id : {"3001", "3002", "3006"}) {
    HMIControl ac;
    // The protocal and the code table are both set before the object is asked for a code. A new
    // HMIControl for each set keeps anything from the previous one out of the result.
    ac.setProtocal(2);
    ac.setDicCode(*gain.getCodeObjWithCodeId(QString::fromLatin1(id))->data());
    // The last four numbers written together are 00125, the key looked for in set 3001 above. Set
    // 3006 has a single key and must still give an answer.
    const auto on = ac.getArrayCodeWithStatusKey_feature({1, 0, 0, 1, 25}, 10);
    ASSERT_TRUE(on.has_value()) << id;
    // The values are in units of 16 microseconds, so 4400 / 16 = 275. A mark lasts a whole number
    // of carrier cycles and so rarely hits that exactly: at 38 kHz, for example, 167 cycles last
    // about 4394.7 microseconds, or 274.7 units, which is within the tolerance of 1.
    EXPECT_NEAR(on->front(), 4400.0 / 16, 1.0) << id;  // 4.4 ms leader mark, whole cycles
  }
}

TEST_F(IrData, AnUnsealableBlobStillGivesARecordWithItsBytes) {
  auto& dao = HMDBIrDao::sharedIrDao();
  const QByteArray odd(37, '\x5a');
  // The insert stores the bytes as they are given and does not check that they can be unsealed;
  // that shows only when the record is read.
  ASSERT_TRUE(dao.insertToKeyValueWithCodeId_protocal_data(QStringLiteral("odd"), 0, odd));
  const auto code = gain.getCodeObjWithCodeId(QStringLiteral("odd"));
  ASSERT_TRUE(code.has_value());
  EXPECT_FALSE(code->data().has_value());
  EXPECT_EQ(code->orginData(), odd);
  // The id is unique: a second row with it is refused and changes nothing.
  EXPECT_FALSE(dao.insertToKeyValueWithCodeId_protocal_data(QStringLiteral("odd"), 1, "x"));
  // One row of 37 bytes means that the refused insert neither added a row nor replaced the first
  // blob with its single byte.
  EXPECT_EQ(
      irtest::sqliteShell(dbPath, "select count(*), length(data) from KeyValue where id='odd'"),
      QStringLiteral("1|37"));
}

TEST_F(IrData, BrandListEntriesAreInsertedOrUpdated) {
  // Puts a mark in a column that the brand list entries below do not carry, to show later whether
  // the existing row was updated in place.
  ASSERT_EQ(irtest::sqliteShell(dbPath, "update DeviceTypeBrand set ext='kept' where id='1_3'"),
            QString());
  const QJsonArray list{
      QJsonObject{{"id", "1_3"},
                  {"en", "LG Electronics"},
                  {"zh", QJsonValue::Null},
                  {"code_list", QJsonArray{"1002", "1099"}}},
      QJsonObject{{"id", "2_40"},
                  {"en", "O'Brien"},
                  {"zh", "新品牌"},
                  {"code_list", QJsonArray{"2001"}},
                  {"area", QJsonArray{"江苏"}}},
      QJsonObject{{"id", "2_41"},
                  {"en", "Plain"},
                  {"code_list", QJsonArray{"2001"}},
                  {"area", QJsonValue::Null}},
  };
  // Entry 1_3 exists already and is updated, while 2_40 and 2_41 are inserted. An entry has no
  // type field: the type is the number before the underscore of its id, so 2_40 goes under type 2.
  EXPECT_TRUE(gain.databaseBrandListInsertWith(list));
  const auto updated = gain.getBrandObjWithBrandId(QStringLiteral("1_3"));
  EXPECT_EQ(updated->brand_name_en(), QStringLiteral("LG Electronics"));
  EXPECT_TRUE(updated->brand_name_zh().isNull());
  EXPECT_EQ(updated->code_list(), QStringList({"1002", "1099"}));
  // Deleting and inserting the row again would have lost this mark, so an update must touch only
  // the columns that the list supplies.
  EXPECT_EQ(updated->ext(), QStringLiteral("kept"));
  const auto inserted = gain.getBrandObjWithTypeId_brandNameEn(2, QStringLiteral("O'Brien"));
  EXPECT_EQ(inserted->brand_id(), QStringLiteral("2_40"));
  EXPECT_EQ(inserted->area(), QJsonArray({QStringLiteral("江苏")}));
  EXPECT_FALSE(gain.getBrandObjWithBrandId("2_41")->area().has_value());
  // Reads the stored columns directly: 1_3 has type 1 and a NULL Chinese name, so a JSON null is
  // stored as SQL NULL and not as text; 2_40 has type 2 and a name.
  EXPECT_EQ(irtest::sqliteShell(dbPath,
                                "select type_id, brand_name_zh is null from DeviceTypeBrand "
                                "where id in ('1_3','2_40') order by id"),
            QStringLiteral("1|1\n2|0"));

  // Entries that cannot be written are skipped and logged; the rest still go in, and the
  // answer says the list was stored (so its version is kept).
  const QJsonArray mixed{
      QJsonObject{{"id", "5_9"}, {"en", "Good"}, {"code_list", QJsonArray{"5001"}}},
      QJsonObject{{"id", "noprefix"}, {"en", "Bad"}, {"code_list", QJsonArray{}}},
      QJsonObject{{"id", "5_10"}, {"en", "Bad"}, {"code_list", "5001"}}};
  // Capturing starts just before the import and ends right after it, so the text searched below is
  // what this one call logged.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(gain.databaseBrandListInsertWith(mixed));
  const std::string log = testing::internal::GetCapturedStderr();
  // The number in the message is the entry's position counted from 0, so the good entry 5_9 is #0.
  // This one is skipped because its id has no type number before an underscore, the next because
  // its code_list is a string and not an array.
  EXPECT_NE(log.find("brand-list entry #1 noprefix cannot be stored: skipped"), std::string::npos)
      << log;
  EXPECT_NE(log.find("brand-list entry #2 5_10 cannot be stored: skipped"), std::string::npos)
      << log;
  EXPECT_TRUE(gain.isBrandExistWithBrandId(QStringLiteral("5_9")));
  EXPECT_FALSE(gain.isBrandExistWithBrandId(QStringLiteral("5_10")));
  // An empty list counts as stored, since there is nothing to write. An undefined value is not a
  // list at all and is refused.
  EXPECT_TRUE(gain.databaseBrandListInsertWith(QJsonArray()));
  EXPECT_FALSE(gain.databaseBrandListInsertWith(QJsonValue(QJsonValue::Undefined)));

  QFile::remove(dbPath);
  // Skipped entries still give true, but a database that cannot be written gives false, so a
  // caller can tell the two apart.
  EXPECT_FALSE(gain.databaseBrandListInsertWith(list));
}

TEST_F(IrData, ImportsADownloadedCodeSetAndRemovesTheFile) {
  // The smallest useful frame: a 38000 Hz carrier, 1 lead pair, 0 repeat pairs and then the one
  // pair 342, 171, which makes 3 + 2 * 1 = 5 numbers.
  const QJsonObject keys{
      {"1", QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}}}}};
  const QJsonObject file{{"id", "1099"}, {"protocal", 0}, {"data", keys}};
  gainIrDataWriteDocumentsFile("code_1099.bin", irtest::serverSeal(file, HMDBDao::downloadKey()));

  // The location may be given as a file URL, as here, or as a bare file name, as in the later
  // calls. The file is removed only after a successful import, so a failed one can be tried again.
  EXPECT_TRUE(gain.databaseCodeValueInsertWithFilePath(
      QUrl::fromLocalFile(platform::core::paths::documents() + "/code_1099.bin").toString(),
      "1099"));
  EXPECT_FALSE(gainIrDataDocumentsFileExists("code_1099.bin"));
  const auto code = gain.getCodeObjWithCodeId(QStringLiteral("1099"));
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(code->data(), keys);  // resealed under the storage key

  // A second copy cannot be inserted (the id is taken): NO, and the file stays.
  gainIrDataWriteDocumentsFile("code_1099.bin", irtest::serverSeal(file, HMDBDao::downloadKey()));
  EXPECT_FALSE(gain.databaseCodeValueInsertWithFilePath("code_1099.bin", "1099"));
  EXPECT_TRUE(gainIrDataDocumentsFileExists("code_1099.bin"));

  // A bad seal (wrong key, or not sealed at all) changes nothing.
  const QJsonObject other{{"id", "3099"}, {"protocal", 2}, {"data", keys}};
  // This file is properly sealed, but under the key for stored rows. Downloads are opened with the
  // download key, so the import has to refuse it.
  gainIrDataWriteDocumentsFile("code_3099.bin", irtest::serverSeal(other, HMDBDao::storageKey()));
  EXPECT_FALSE(gain.databaseCodeValueInsertWithFilePath("/x/code_3099.bin", "3099"));
  EXPECT_TRUE(gainIrDataDocumentsFileExists("code_3099.bin"));
  EXPECT_FALSE(gain.isCodeExistWithCodeId(QStringLiteral("3099")));

  // Names that would leave the Documents folder are refused.
  for (const char* name : {"", "/", "..", "."}) {
    EXPECT_FALSE(gain.databaseCodeValueInsertWithFilePath(QString::fromLatin1(name), "1099"))
        << name;
  }
}

TEST_F(IrData, DownloadedCodeSetsUnpackWithinTheLimit) {
  const QJsonObject keys{
      {"1", QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}}}},
      // Compresses well: unpacks to far more than it is.
      {"2", QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}},
                        {"note", QString(4000, QChar(u'x'))}}}};
  const QByteArray sealed = irtest::serverSeal(
      QJsonObject{{"id", "1099"}, {"protocal", 0}, {"data", keys}}, HMDBDao::downloadKey());
  // The exact size of the unsealed content, used below as a limit that just fits and, less one, as
  // a limit that just fails.
  const qsizetype unpacked = irtest::rawUnseal(sealed, HMDBDao::downloadKey()).size();
  // Makes sure that the content is over four times the size of the file, so a limit on the file
  // size alone would not bound what it unpacks to.
  ASSERT_LT(sealed.size(), unpacked / 4);

  // The parser from bytes: whole within the limit, nothing past it or for other bytes.
  const auto set = HMGainIrData::parseDownloadedCodeSet(sealed, HMDBDao::downloadKey(), unpacked);
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(set->code_id, "1099");
  EXPECT_EQ(set->data, keys);
  // The limit is inclusive: content of exactly that many bytes is accepted, as above, and one byte
  // more is refused.
  EXPECT_FALSE(HMGainIrData::parseDownloadedCodeSet(sealed, HMDBDao::downloadKey(), unpacked - 1));
  // In turn: no bytes, 16 zero bytes, a seal cut off after 32 bytes, a good seal around an array
  // instead of an object, and an object that has an id but no protocal or data.
  for (const QByteArray& bytes :
       {QByteArray(), QByteArray(16, '\0'), sealed.left(32),
        irtest::serverSeal(QJsonArray{1}, HMDBDao::downloadKey()),
        irtest::serverSeal(QJsonObject{{"id", "1"}}, HMDBDao::downloadKey())}) {
    // The limit is 1048576 bytes, far above these small inputs, so they are refused for their
    // content and not for their size.
    EXPECT_FALSE(HMGainIrData::parseDownloadedCodeSet(bytes, HMDBDao::downloadKey(), 1 << 20));
  }

  // The import reads and unpacks within ir.maxCodeSetBytes; a refused file stays.
  auto& settings = platform::core::Settings::shared();
  // One setting bounds two sizes. With this value the file itself fits but its content is one byte
  // too long; the later override is smaller than the file, so the import fails on that.
  settings.override("ir.maxCodeSetBytes", unpacked - 1);
  gainIrDataWriteDocumentsFile("code_1099.bin", sealed);
  EXPECT_FALSE(gain.databaseCodeValueInsertWithFilePath("code_1099.bin", "1099"));
  EXPECT_TRUE(gainIrDataDocumentsFileExists("code_1099.bin"));
  EXPECT_FALSE(gain.isCodeExistWithCodeId("1099"));
  settings.override("ir.maxCodeSetBytes", sealed.size() - 1);  // the file itself is larger
  EXPECT_FALSE(gain.databaseCodeValueInsertWithFilePath("code_1099.bin", "1099"));
  settings.override("ir.maxCodeSetBytes", unpacked);
  // Works on the file written before the two refusals, which also shows that they left it intact
  // and stored no row under this id.
  EXPECT_TRUE(gain.databaseCodeValueInsertWithFilePath("code_1099.bin", "1099"));
  EXPECT_EQ(gain.getCodeObjWithCodeId("1099")->data(), keys);
}

// A code set is read up to the size of the largest real ones (an air conditioner's of
// 601 states, as shipped) and no further: one of three times as many codes is refused
// without being stored, though a brand list or an update may unpack to more.
TEST_F(IrData, ACodeSetIsReadUpToTheSizeOfRealOnes) {
  // If the record has no data, the empty object makes the size check below fail.
  const QJsonObject real = gain.getCodeObjWithCodeId("3001")->data().value_or(QJsonObject());
  ASSERT_EQ(real.size(), 601);
  QJsonObject tripled = real;
  for (int copy = 1; copy <= 2; ++copy) {
    for (auto it = real.begin(); it != real.end(); ++it) {
      // Inserting under an existing key would replace its value, so each copy gets a suffix, such
      // as 00125_1 and 00125_2. The result has 601 * 3 = 1803 entries.
      tripled.insert(QStringLiteral("%1_%2").arg(it.key()).arg(copy), it.value());
    }
  }
  const struct {
    const char* id;
    QJsonObject data;
    bool stored;
  } cases[] = {{"1099", real, true}, {"1098", tripled, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const QByteArray sealed = irtest::serverSeal(
        QJsonObject{{"id", c.id}, {"protocal", 2}, {"data", c.data}}, HMDBDao::downloadKey());
    // Both sets stay below the general unsealing limit, so the larger one must be refused by the
    // narrower limit for code sets.
    ASSERT_LT(irtest::rawUnseal(sealed, HMDBDao::downloadKey()).size(),
              HMDBDao::maxUnsealedBytes());
    const QString file = QStringLiteral("code_%1.bin").arg(c.id);
    gainIrDataWriteDocumentsFile(file, sealed);
    EXPECT_EQ(gain.databaseCodeValueInsertWithFilePath(file, c.id), c.stored);
    EXPECT_EQ(gain.isCodeExistWithCodeId(c.id), c.stored);
  }
}

TEST_F(IrData, BrandListEntriesBecomeRowsFromValuesAlone) {
  // The static parser is called directly, so the rows can be checked without reading the database.
  // Bad entries are left out and counted in skipped, and the caller still gets the good ones.
  const auto rows = HMGainIrData::brandRowsFromList(QJsonArray{
      QJsonObject{{"id", "12_7"},
                  {"en", "A"},
                  {"zh", "甲"},
                  {"code_list", QJsonArray{"1"}},
                  {"area", QJsonArray{"北京"}}},
      QJsonObject{{"id", "_7"}, {"code_list", QJsonArray{}}},    // no type id
      QJsonObject{{"id", "x_7"}, {"code_list", QJsonArray{}}},   // not a number
      QJsonObject{{"id", "3_1"}, {"code_list", QJsonObject{}}},  // not a list
      QJsonObject{{"id", "3_2"}, {"code_list", QJsonArray{}}, {"area", 5}}, QJsonValue(7)});
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->rows.size(), 1);
  // Six entries went in and one row came out. Besides the cases noted above, 3_2 is skipped
  // because its area is a number, and the last entry because it is not an object.
  EXPECT_EQ(rows->skipped, 5);
  const auto& row = rows->rows.first();
  // The type id is the whole number before the underscore, so it may have more than one digit.
  EXPECT_EQ(row.type_id, 12);
  EXPECT_EQ(row.brand_name_zh, "甲");
  EXPECT_EQ(QJsonDocument::fromJson(row.code_list.toUtf8()).array(), QJsonArray{"1"});
  EXPECT_EQ(QJsonDocument::fromJson(row.area.toUtf8()).array(), QJsonArray{"北京"});
  // Written back as they came, compact (a server's list is never stored indented).
  EXPECT_EQ(row.code_list, R"(["1"])");
  EXPECT_EQ(row.area, R"(["北京"])");
  // When the outer value is not an array there are no entries to skip, so the answer is nullopt
  // and not an empty set of rows.
  EXPECT_FALSE(HMGainIrData::brandRowsFromList(QJsonObject()).has_value());
}

TEST_F(IrData, OperationsFromTwoThreadsRunOneAtATime) {
  // Both threads add to this counter, so it has to be atomic.
  std::atomic<int> failures{0};
  // Inserts 40 brands, 6_100 to 6_139, each with its own call, so the reads on the main thread can
  // fall between or during the writes.
  std::thread writer([&] {
    for (int i = 0; i < 40; ++i) {
      const QJsonArray list{QJsonObject{{"id", QStringLiteral("6_%1").arg(100 + i)},
                                        {"en", QStringLiteral("Brand %1").arg(i)},
                                        {"code_list", QJsonArray{"6001"}}}};
      if (!gain.databaseBrandListInsertWith(list)) ++failures;
    }
  });
  for (int i = 0; i < 40; ++i) {
    if (!gain.getBrandObjWithTypeId(6).has_value()) ++failures;
  }
  // Must come before the checks: the final count is settled only when the writer has finished, and
  // destroying a thread that was not joined ends the program.
  writer.join();
  EXPECT_EQ(failures.load(), 0);
  // The 40 new brands and the 3 shipped ones of type 6, so no insert was lost while the other
  // thread was reading.
  EXPECT_EQ(gain.getBrandObjWithTypeId(6)->size(), 43);
}
