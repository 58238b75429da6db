/*
 * Answers lookups of infrared device types, brands and key codes, and stores downloaded data.
 * Types and top brand names come from packaged JSON tables; the other lookups go to the database
 * through HMDBIrDao. For a type and brand the database holds a list of entries, each with a key
 * type and an indexKey, the number under which getKeyWithIndex finds the key itself. Increment
 * updates and code sets arrive as files, which are parsed, sealed again by handleGzipandBase64,
 * stored and then deleted; brand lists arrive as JSON values and are checked row by row before
 * writing.
 */
#include "HMGainIrData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtNumeric>
#include <algorithm>
#include <cmath>
#include <limits>

#include "HMCrypto.h"
#include "HMFile.h"
#include "HMIControl.h"
#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace {

// A missing file or malformed JSON gives an empty document, whose object() and array() are empty
// too, so callers see a table without entries instead of an error. The file is read again on each
// call.
QJsonDocument packagedTable(const QString& name) {
  QFile f(platform::core::paths::resource(QStringLiteral("ir/") + name + QStringLiteral(".json")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll());
}

// The integer value of a number (truncated), a decimal text or a boolean; 0 for anything
// else, a number out of range included.
qint64 integerOf(const QJsonValue& v) {
  // "12" gives 12; "1.5" and "abc" do not convert as a whole and give 0.
  if (v.isString()) return v.toString().toLongLong();
  if (v.isBool()) return v.toBool() ? 1 : 0;
  if (!v.isDouble()) return 0;
  // The smallest qint64 marks a number that has no exact integer form. For example, 3.7 yields the
  // marker, goes on to the double path and is cut to 3. A stored value equal to the marker takes
  // that path as well and ends as 0, being beyond the bound there.
  constexpr qint64 kNotExact = std::numeric_limits<qint64>::min();
  if (const qint64 exact = v.toInteger(kNotExact); exact != kNotExact) return exact;
  const double d = v.toDouble();
  // The bound lies just under 2^63 (about 9.223e18), because converting a double outside the
  // qint64 range is undefined behaviour.
  return std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : 0;
}

HMIDeviceType typeFrom(const QJsonObject& o) {
  return HMIDeviceType::initWithId_zh_en_en_long(integerOf(o.value(QStringLiteral("id"))),
                                                 o.value(QStringLiteral("name_zh")).toString(),
                                                 o.value(QStringLiteral("name_en")).toString(),
                                                 o.value(QStringLiteral("name_en_l")).toString());
}

// Compact JSON text of a list or dictionary (it came from a server: written back as
// it came, never indented); a null text when the value is neither.
QString containerText(const QJsonValue& v) {
  if (!v.isArray() && !v.isObject()) return {};
  return QString::fromUtf8(platform::core::json::compact(v));
}

}  // namespace

HMGainIrData& HMGainIrData::sharedInstance() {
  return platform::core::AppContext::current().service<HMGainIrData>();
}

// The names are looked up under the type id as decimal text, for example "1", and the result keeps
// their order. A name without a matching brand still takes its place as an empty HMIDeviceBrand,
// so positions agree with the packaged list. The length is that of the packaged list; nothing here
// cuts it to ten.
QList<HMIDeviceBrand> HMGainIrData::getTop10BrandListWithTypeId(qint64 typeId) {
  QList<HMIDeviceBrand> result;
  const QJsonArray names =
      packagedTable(QStringLiteral("topBrands")).object().value(QString::number(typeId)).toArray();
  if (names.isEmpty()) return result;
  // The type's list answers every name at once (one read, kept while the file is as it
  // was, instead of a scan of the table per name): the name's first row in table order,
  // as a lookup by name finds it. When the file cannot be read every name is left out.
  const auto brands = getBrandObjWithTypeId(typeId);
  if (!brands) return result;
  for (const QJsonValue& name : names) {
    const QString en = name.toString();
    const auto found = std::find_if(brands->begin(), brands->end(), [&en](const HMIDeviceBrand& b) {
      const QString n = b.brand_name_en();
      return !n.isNull() && n == en;  // a NULL name matches no text, not even ""
    });
    result << (found != brands->end() ? *found : HMIDeviceBrand());
  }
  return result;
}

QList<HMIDeviceType> HMGainIrData::getDeviceTypeList() {
  QList<HMIDeviceType> result;
  for (const QJsonValue& v : packagedTable(QStringLiteral("deviceTypes")).array()) {
    result << typeFrom(v.toObject());
  }
  return result;
}

std::optional<HMIDeviceType> HMGainIrData::getTypeObjWithTypeId(qint64 typeId) {
  for (const QJsonValue& v : packagedTable(QStringLiteral("deviceTypes")).array()) {
    // Comparing through integerOf lets an id written as 3 or as "3" match alike. The first match
    // wins.
    if (integerOf(v.toObject().value(QStringLiteral("id"))) == typeId) {
      return typeFrom(v.toObject());
    }
  }
  return std::nullopt;
}

std::optional<QList<HMIDeviceBrand>> HMGainIrData::getBrandObjWithTypeId(qint64 typeId) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId(typeId);
}

std::optional<QList<HMIDeviceBrand>> HMGainIrData::getBrandObjWithTypeId_hasArea(qint64 typeId,
                                                                                 bool hasArea) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId_hasArea(typeId, hasArea);
}

std::optional<HMIDeviceBrand> HMGainIrData::getBrandObjWithBrandId(const QString& brandId) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithBrandId(brandId);
}

std::optional<HMIDeviceBrand> HMGainIrData::getBrandObjWithTypeId_brandNameEn(
    qint64 typeId, const QString& nameEn) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId_brandNameEn(typeId, nameEn);
}

std::optional<HMIDeviceBrand> HMGainIrData::getBrandObjWithTypeId_brandNameZh(
    qint64 typeId, const QString& nameZh) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId_brandNameZh(typeId, nameZh);
}

std::optional<HMIDeviceCode> HMGainIrData::getCodeObjWithCodeId(const QString& codeId) {
  return HMDBIrDao::sharedIrDao().getCodeWithId(codeId);
}

bool HMGainIrData::isCodeExistWithCodeId(const QString& codeId) {
  return getCodeObjWithCodeId(codeId).has_value();
}

// A found brand counts only if its brand id is not null, so a row object without an id is treated
// as absent. databaseBrandListInsertWith chooses between update and insert by this answer.
bool HMGainIrData::isBrandExistWithBrandId(const QString& brandId) {
  const auto brand = getBrandObjWithBrandId(brandId);
  return brand && !brand->brand_id().isNull();
}

std::optional<QStringList> HMGainIrData::getSTBDevice(bool hasArea) {
  return HMDBIrDao::sharedIrDao().getSTBDeviceByArea(hasArea);
}

std::optional<QStringList> HMGainIrData::getDeviceBrandListWithType(const QString& type) {
  return HMDBIrDao::sharedIrDao().getDeviceBrandWithType(type);
}

// An empty optional means that no list could be had, which differs from a list with no entries.
// getTotalCountWithType_Brand turns both into 0.
std::optional<QJsonArray> HMGainIrData::getDataIndexWithType_Brand(const QString& type,
                                                                   const QString& brand) {
  const QJsonValue index = HMDBIrDao::sharedIrDao().getDeviceDataWithType_Brand(type, brand);
  if (!index.isArray()) return std::nullopt;
  return index.toArray();
}

qint64 HMGainIrData::getTotalCountWithType_Brand(const QString& type, const QString& brand) {
  const auto index = getDataIndexWithType_Brand(type, brand);
  return index ? index->size() : 0;
}

// n counts from 0: with three entries, 0 to 2 are valid and 3 gives -1. An entry whose indexKey is
// missing gives 0, not -1, because integerOf turns an absent value into 0.
qint64 HMGainIrData::getIndexWithType_Brand_Count(const QString& type, const QString& brand,
                                                  qint64 n) {
  const auto index = getDataIndexWithType_Brand(type, brand);
  if (!index || n < 0 || n >= index->size()) return -1;
  return integerOf(index->at(qsizetype(n)).toObject().value(QStringLiteral("indexKey")));
}

// Uses the same positions as getIndexWithType_Brand_Count, so one n gives the key type here and
// the key's number there. A position outside the list, or a type that is not text, gives a null
// string.
QString HMGainIrData::getCombineTypeWithType_Brand_Count(const QString& type, const QString& brand,
                                                         qint64 n) {
  const auto index = getDataIndexWithType_Brand(type, brand);
  if (!index || n < 0 || n >= index->size()) return {};
  const QJsonValue keyType = index->at(qsizetype(n)).toObject().value(QStringLiteral("type"));
  return keyType.isString() ? keyType.toString() : QString();
}

QJsonValue HMGainIrData::getKeyWithIndex(qint64 index) {
  return HMDBIrDao::sharedIrDao().getKeyWithIndex(index);
}

QList<qint64> HMGainIrData::changeDataFromBase64ForKey(const QString& text) {
  return HMDBDao::changeDataFromBase64ForKey(text);
}

// Fields that are missing fall back to 0 or a null text, and a missing "items" gives an update
// without items. A missing "index" therefore reads as 0, the front of the list, and not as -1,
// which appends.
HMGainIrData::IncrementUpdate HMGainIrData::parseIncrementUpdate(const QByteArray& bytes) {
  IncrementUpdate update;
  const QJsonObject root = platform::core::json::document(bytes).object();
  update.version = integerOf(root.value(QStringLiteral("version")));
  for (const QJsonValue& v : root.value(QStringLiteral("items")).toArray()) {
    const QJsonObject o = v.toObject();
    IncrementItem item;
    item.type = o.value(QStringLiteral("type")).toString();
    item.brand = o.value(QStringLiteral("brand")).toString();
    item.areaCode = integerOf(o.value(QStringLiteral("areaCode")));
    item.index = integerOf(o.value(QStringLiteral("index")));
    item.keyType = o.value(QStringLiteral("keyType")).toString();
    // With this option a single illegal character rejects the whole text; by default Qt would skip
    // it and return altered bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(o.value(QStringLiteral("data")).toString().toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (decoded) item.data = *decoded;
    update.items << item;
  }
  return update;
}

bool HMGainIrData::databaseIncrementUpdateWithFilePath(const QString& pathOrUrl) {
  const std::optional<QByteArray> bytes = HMFile::sharedInstance().readIcrementDBFileWithFilePath(
      pathOrUrl, HMDBDao::maxUnsealedBytes());
  if (!bytes) return false;
  const IncrementUpdate update = parseIncrementUpdate(*bytes);
  auto& dao = HMDBIrDao::sharedIrDao();
  for (const IncrementItem& item : update.items) {
    // The maximum is read afresh for each item because the end of the loop moves it. If it stands
    // at 500, the first item gets 501 and, once that key is stored, the next gets 502. An item
    // whose number would overflow is passed over.
    qint64 keyIndex = 0;
    if (qAddOverflow(dao.getCurrentMaxKeyIndex(), qint64(1), &keyIndex)) continue;
    // These are the two fields that getCombineTypeWithType_Brand_Count and
    // getIndexWithType_Brand_Count read back, so their names must stay in step.
    const QJsonObject entry{{QStringLiteral("type"), item.keyType},
                            {QStringLiteral("indexKey"), keyIndex}};
    const std::optional<QJsonArray> index = getDataIndexWithType_Brand(item.type, item.brand);
    if (index && !index->isEmpty()) {
      QJsonArray list = *index;
      // -1 appends, and a position inside the list inserts before the entry there. With three
      // entries, 1 puts the new one second and moves the old entries 1 and 2 to 2 and 3.
      if (item.index == -1) {
        list.append(entry);
      } else if (item.index >= 0 && item.index < list.size()) {
        list.insert(qsizetype(item.index), entry);
      }
      // A list that cannot be sealed is not written over the stored one.
      const QByteArray sealed = handleGzipandBase64(list);
      if (!sealed.isNull()) {
        // The length is stored beside the sealed list, so it is taken from the changed list and
        // not from the one that was read.
        dao.updateDeviceTypeBrandWithData_type_brand_length(sealed, item.type, item.brand,
                                                            list.size());
      }
    } else {
      // With no list yet, or an empty one, the item starts a list of its own: its index plays no
      // part, and the row gets score 0 and length 1. Its id joins type and brand, so "tv" and "X"
      // give "tv_X_0".
      QJsonArray list;
      list.append(entry);
      const QByteArray sealed = handleGzipandBase64(list);
      if (!sealed.isNull()) {
        dao.insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
            QStringLiteral("%1_%2_0").arg(item.type, item.brand), item.type, item.brand, sealed, 0,
            1, item.areaCode);
      }
    }
    if (dao.insertKeyValueWithId_data(keyIndex, item.data)) dao.updateCurrentMaxKeyIndex(keyIndex);
  }
  HMFile::sharedInstance().deleteFileWithFilePath(pathOrUrl);
  // The version is set after the items have been worked through, so a run that stops among them
  // leaves the earlier number in place.
  dao.setDatabaseVersion(update.version);
  return true;
}

// Sorts a list into storable rows and skipped entries without touching the database. The result is
// empty only when the value is no array; a bad entry costs just itself. Every skip is counted, but
// only the first kNamedSkips are described.
std::optional<HMGainIrData::BrandRows> HMGainIrData::brandRowsFromList(const QJsonValue& list) {
  if (!list.isArray()) return std::nullopt;
  BrandRows out;
  qsizetype position = -1;
  for (const QJsonValue& v : list.toArray()) {
    // Counts from 0 and includes skipped entries, so the number in a warning points to the entry's
    // place in the received list.
    ++position;
    const QJsonObject entry = v.toObject();
    BrandRow row;
    row.brand_id = entry.value(QStringLiteral("id")).toString();
    row.brand_name_en = entry.value(QStringLiteral("en")).toString();
    const QJsonValue zhValue = entry.value(QStringLiteral("zh"));
    row.brand_name_zh = zhValue.isString() ? zhValue.toString() : QString();
    row.code_list = containerText(entry.value(QStringLiteral("code_list")));
    // A JSON null area reads as absent: the brand is not region-bound.
    const QJsonValue areaValue = entry.value(QStringLiteral("area"));
    const bool hasArea = !areaValue.isUndefined() && !areaValue.isNull();
    // An area that is present but neither list nor object, such as the number 5, becomes a null
    // text. The check below tells this from an absent area through hasArea and skips the entry.
    row.area = hasArea ? containerText(areaValue) : QString();
    const qsizetype underscore = row.brand_id.indexOf(QLatin1Char('_'));
    bool typeOk = false;
    // The type id is the part before the first underscore: "3_120" gives 3, while "tv_1" fails to
    // convert. With no underscore, left(-1) returns the whole text, so "12" would convert; the
    // test for underscore <= 0 is what rejects it, along with "_5".
    row.type_id = row.brand_id.left(underscore).toLongLong(&typeOk);
    // An entry that cannot be written as the table needs it is skipped.
    if (row.brand_id.isEmpty() || underscore <= 0 || !typeOk ||
        !entry.value(QStringLiteral("code_list")).isArray() || (hasArea && row.area.isNull())) {
      // The id comes from outside, so it is cut to 64 characters and put on one line to keep each
      // log entry short and whole.
      if (++out.skipped <= kNamedSkips) {
        out.skippedEntries << QStringLiteral("#%1 %2").arg(position).arg(
            platform::core::Log::oneLine(row.brand_id.left(64)));
      }
      continue;
    }
    out.rows << row;
  }
  return out;
}

// Answers false when the value is no array or a write failed. Skipped entries are logged but do
// not make the answer false.
bool HMGainIrData::databaseBrandListInsertWith(const QJsonValue& list) {
  const std::optional<BrandRows> rows = brandRowsFromList(list);
  if (!rows) return false;
  for (const QString& entry : rows->skippedEntries) {
    platform::core::Log::warn(
        QStringLiteral("ir"),
        QStringLiteral("brand-list entry %1 cannot be stored: skipped").arg(entry));
  }
  if (rows->skipped > kNamedSkips) {
    platform::core::Log::warn(
        QStringLiteral("ir"),
        QStringLiteral("%1 more brand-list entries skipped").arg(rows->skipped - kNamedSkips));
  }
  bool everyRowWritten = true;
  auto& dao = HMDBIrDao::sharedIrDao();
  for (const BrandRow& r : rows->rows) {
    // Existence is checked right before each write, not once for the whole list. A brand id that
    // occurs twice is thus inserted the first time and updated the second, and the later entry's
    // values remain.
    const bool ok =
        isBrandExistWithBrandId(r.brand_id)
            ? dao.updateBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
                  r.brand_id, r.type_id, r.brand_name_en, r.brand_name_zh, r.code_list, r.area)
            : dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
                  r.brand_id, r.type_id, r.brand_name_en, r.brand_name_zh, r.code_list, r.area);
    // The write has already run when its result is combined here, so one failure does not keep the
    // following rows from being written.
    everyRowWritten = everyRowWritten && ok;
  }
  return everyRowWritten;
}

std::optional<HMGainIrData::DownloadedCodeSet> HMGainIrData::parseDownloadedCodeSet(
    const QByteArray& sealed, const QString& hexKey, qsizetype maxBytes) {
  // Data that do not unseal to an object leave an empty one here; its id is then empty and the
  // check below refuses it.
  const QJsonObject object = HMDBDao::unseal(sealed, hexKey, maxBytes).toObject();
  const QJsonValue idValue = object.value(QStringLiteral("id"));
  DownloadedCodeSet set;
  // The id may come as text or as a number, and 42 becomes "42" so that it compares equal to the
  // requested id. A number with a fraction has no integer form and becomes "0".
  set.code_id = idValue.isString()   ? idValue.toString()
                : idValue.isDouble() ? QString::number(idValue.toInteger())
                                     : QString();
  const QJsonValue data = object.value(QStringLiteral("data"));
  if (set.code_id.isEmpty() || !data.isObject()) return std::nullopt;
  set.protocal = integerOf(object.value(QStringLiteral("protocal")));
  set.data = data.toObject();
  return set;
}

// Every value must be an object, and at least one must decode. One good key beside an undecodable
// object passes; one good key beside a plain number fails, and so does an empty set. After the
// first key that decodes, the later ones are checked only for being objects.
bool HMGainIrData::isUsableCodeSet(const QJsonObject& data) {
  bool decodes = false;
  for (auto it = data.begin(); it != data.end(); ++it) {
    if (!it.value().isObject()) return false;
    decodes = decodes || HMIControl::decodeData(it.value().toObject()).has_value();
  }
  return decodes;
}

// The file is deleted only after the set has been stored. Each earlier failure returns false and
// leaves both the file and the stored data as they were.
bool HMGainIrData::databaseCodeValueInsertWithFilePath(const QString& pathOrUrl,
                                                       const QString& codeId) {
  // Only the last path component counts: the file of that name in Documents.
  const qsizetype limit = HMDBDao::maxCodeSetBytes();
  const std::optional<QByteArray> sealed =
      HMFile::sharedInstance().readIcrementDBFileWithFilePath(pathOrUrl, limit);
  if (!sealed) return false;
  // The set is opened with the download key but sealed again below with the storage key, so the
  // received bytes cannot be stored directly. The same limit applies to the file and to its
  // unsealed content.
  const auto set = parseDownloadedCodeSet(*sealed, HMDBDao::downloadKey(), limit);
  // Stored under the id asked for only, and only a set whose keys can be sent: a set
  // named otherwise would take another id's place, an empty one would stand in for a
  // set never downloaded.
  if (!set || codeId.isEmpty() || set->code_id != codeId || !isUsableCodeSet(set->data)) {
    return false;
  }
  const QByteArray resealed = handleGzipandBase64(set->data);
  if (resealed.isNull()) return false;
  if (!HMDBIrDao::sharedIrDao().insertToKeyValueWithCodeId_protocal_data(codeId, set->protocal,
                                                                         resealed)) {
    return false;
  }
  HMFile::sharedInstance().deleteFileWithFilePath(pathOrUrl);
  return true;
}

// Turns a JSON list or object into its stored form: compact text, padding, gzip, then encryption
// with the storage key. Any failure gives a null array, and callers must test isNull before
// writing so that good data are not replaced by nothing.
QByteArray HMGainIrData::handleGzipandBase64(const QJsonValue& object) {
  if (!object.isObject() && !object.isArray()) return {};
  // Compact text: the sealed data are read back by parsing, and an indented text of a
  // deeply nested value grows with its depth times its length.
  const QByteArray json = platform::core::json::compact(object);
  // Padded with spaces to a multiple of 16 UTF-16 code units (not bytes).
  QString text = QString::fromUtf8(json);
  while (text.size() % 16 != 0) text.append(QLatin1Char(' '));
  // A text of 21 units gets 11 spaces to reach 32. The spaces do no harm on reading, since JSON
  // allows whitespace after the value. The byte count can still differ from a multiple of 16: 16
  // units with one Chinese character among ASCII make 18 bytes.
  const std::optional<QByteArray> gz = HMIRSharedFunction::gzipData(text.toUtf8());
  if (!gz) return {};
  return HMData::encryptAES_padding(*gz, HMDBDao::storageKey(), true).value_or(QByteArray());
}
