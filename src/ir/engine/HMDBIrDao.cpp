/*
 * Answers lookups and changes on the infrared code database by handing an SQL text, a value binder
 * and sometimes a row callback to one of two runners. runQuery and runWrite take the lock, open
 * the file, step the statement, finalize it and close again; getCodeWithId goes through the same
 * steps itself. Brand rows become HMIDeviceBrand records whose JSON columns stay text until asked
 * for, and the last full brand list is cached against a file stamp and the writes_ counter. Sealed
 * blobs are read under the lock and unsealed after it is released. The mutex is not recursive, so
 * code holding it must not call a method that locks, while stampLocked expects it to be held.
 */
#include "HMDBIrDao.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "HMFile.h"
#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"

namespace {

using namespace HMDBSql;

// Turns a JSON list into code ids and keeps their order. Text that does not parse, or that parses
// to an object, gives nothing, while "[]" gives an empty list.
std::optional<QStringList> codeListFrom(const QString& text) {
  const auto v = HMIRSharedFunction::changeJsonStringtoContainer(text);
  if (!v || !v->isArray()) return std::nullopt;
  QStringList ids;
  // Going through QVariant accepts numbers as well as strings: ["12", 7] gives "12" and "7", where
  // QJsonValue::toString would turn the 7 into a null text.
  for (const QJsonValue& e : v->toArray()) ids << e.toVariant().toString();
  return ids;
}

// Same rule as codeListFrom, but the elements stay JSON values. An empty list still counts as a
// value, which matters to the region filter in brandsOfType.
std::optional<QJsonArray> areaFrom(const QString& text) {
  const auto v = HMIRSharedFunction::changeJsonStringtoContainer(text);
  if (!v || !v->isArray()) return std::nullopt;
  return v->toArray();
}

// Columns by position: id, type_id, brand_name_en, brand_name_zh, code_list, area, ext.
HMIDeviceBrand brandFromRow(sqlite3_stmt* st, std::optional<qint64> typeId) {
  // Columns are read by position from a "select *", so the order of the table's columns is part of
  // the contract here.
  HMIDeviceBrand b;
  b.setBrand_id(columnText(st, 0));
  // Queries that filter on type_id pass the value they bound; only the lookup by brand id has to
  // read it from the row.
  b.setType_id(typeId ? *typeId : sqlite3_column_int64(st, 1));
  b.setBrand_name_en(columnText(st, 2));
  b.setBrand_name_zh(columnText(st, 3));
  b.setStoredLists(columnText(st, 4), columnText(st, 5));
  b.setExt(columnText(st, 6));
  return b;
}

}  // namespace

// Stored text takes precedence and is parsed again at each call, with no result kept. A caller
// that needs the list several times should hold on to the returned value.
std::optional<QStringList> HMIDeviceBrand::code_list() const {
  return d_->codeListText ? codeListFrom(*d_->codeListText) : d_->code_list;
}

std::optional<QJsonArray> HMIDeviceBrand::area() const {
  return d_->areaText ? areaFrom(*d_->areaText) : d_->area;
}

void HMIDeviceBrand::setStoredLists(const QString& codeList, const QString& area) {
  // Dereferencing the non-const shared pointer detaches once, so the writes below go to this
  // record's own data and leave its copies unchanged.
  Data& d = *d_;
  d.code_list.reset();
  d.area.reset();
  d.codeListText.reset();
  d.areaText.reset();
  // A null text leaves the optional unset, so a NULL column reads as nothing and does not stop
  // isEmpty from being true. An empty but non-null text is kept and counts as content.
  if (!codeList.isNull()) d.codeListText = codeList;
  if (!area.isNull()) d.areaText = area;
}

HMIDeviceType HMIDeviceType::initWithId_zh_en_en_long(qint64 typeId, const QString& zh,
                                                      const QString& en, const QString& enLong) {
  HMIDeviceType t;
  t.setType_id(typeId);
  t.setName_zh(zh);
  t.setName_en(en);
  t.setName_en_l(enLong);
  return t;
}

HMDBIrDao& HMDBIrDao::sharedIrDao() {
  return platform::core::AppContext::current().service<HMDBIrDao>();
}

QString HMDBIrDao::databasePath() { return HMFile::sharedInstance().getLocalDatabaseFilePath(); }

QString HMDBIrDao::packagedDatabasePath() {
  const QString bundled = platform::core::paths::resource(QStringLiteral("ir/ir.db"));
  // The bundled file wins whenever it exists. Without it, a build that defines HC_BUILT_IR_DB
  // answers that path, and other builds answer the bundled path although nothing is there, so a
  // result does not prove that the file exists.
  if (QFileInfo::exists(bundled)) return bundled;
#ifdef HC_BUILT_IR_DB
  return QStringLiteral(HC_BUILT_IR_DB);
#else
  return bundled;
#endif
}

// With mustExist set, a missing database makes the operation fail instead of leaving a new, empty
// file behind.
bool HMDBIrDao::openDBIr() { return openFile(databasePath(), true); }

bool HMDBIrDao::runQuery(const char* sql, const std::function<void(sqlite3_stmt*)>& bind,
                         const std::function<bool(sqlite3_stmt*)>& onRow) {
  // Held until the connection is closed again. The bind and onRow callbacks therefore run under
  // the lock and must not call other operations of this accessor, which would deadlock.
  std::lock_guard lock(mutex_);
  if (!openDBIr()) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
    // Finalizing a null statement does nothing, so this is valid after a failed prepare.
    sqlite3_finalize(st);
    closeDB();
    return false;
  }
  bind(st);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Leaving here keeps rc at SQLITE_ROW, which the check after the loop counts as success:
    // stopping early is not a failure.
    if (!onRow(st)) break;
  }
  const bool failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
  // The statement has to be finalized before its connection can close fully.
  sqlite3_finalize(st);
  closeDB();
  return !failed;
}

std::optional<QList<HMIDeviceBrand>> HMDBIrDao::queryBrands(
    const char* sql, const std::function<void(sqlite3_stmt*)>& bind, bool first,
    std::optional<qint64> typeId) {
  QList<HMIDeviceBrand> rows;
  const bool ok = runQuery(sql, bind, [&](sqlite3_stmt* st) {
    rows << brandFromRow(st, typeId);
    // False after the first row ends the query when only one record is wanted.
    return !first;
  });
  // Rows gathered before a failing step are dropped, so a caller does not mistake a partial list
  // for a complete one.
  if (!ok) return std::nullopt;
  return rows;
}

// Identifies the current state of the file by device, inode, size, modification and change times,
// and the counter in the SQLite header. Call it with mutex_ held: no connection of this accessor
// is open then, which matters because closing any descriptor of a file drops the POSIX locks the
// process holds on it.
std::optional<HMDBIrDao::FileStamp> HMDBIrDao::stampLocked() const {
  const QByteArray path = QFile::encodeName(databasePath());
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  unsigned char counter[4] = {};
  // The four counter bytes start at offset 24, so a file shorter than 28 bytes gives no stamp and
  // its list is not cached.
  const bool ok = ::fstat(fd, &info) == 0 && ::pread(fd, counter, 4, 24) == 4;
  ::close(fd);
  if (!ok) return std::nullopt;
  // Times are combined into nanoseconds. The counter is stored big-endian: bytes 0, 0, 1, 2 give
  // 256 + 2 = 258. The first byte is widened before its shift because a value of 128 or more would
  // not fit a signed 32-bit int.
  return FileStamp{
      qint64(info.st_dev),
      qint64(info.st_ino),
      qint64(info.st_size),
      qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
      qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec,
      (qint64(counter[0]) << 24) | (counter[1] << 16) | (counter[2] << 8) | counter[3]};
}

// Serves the list from the cache when type, write count and stamp all match, and otherwise reads
// it and replaces the cache. Only one type is kept, so alternating between two types reads the
// file each time.
std::optional<QList<HMIDeviceBrand>> HMDBIrDao::brandsOfType(qint64 typeId, bool hasArea) {
  std::optional<FileStamp> stamp;
  quint64 writes = 0;
  std::optional<QList<HMIDeviceBrand>> rows;
  {
    // This scope ends before the query because runQuery takes the same mutex.
    std::lock_guard lock(mutex_);
    stamp = stampLocked();
    writes = writes_;
    if (stamp && brandCache_ && brandCache_->typeId == typeId && brandCache_->writes == writes &&
        brandCache_->stamp == *stamp) {
      rows = brandCache_->rows;
    }
  }
  if (!rows) {
    rows = queryBrands(
        "select * from DeviceTypeBrand where type_id=?",
        [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, typeId); }, false, typeId);
    std::lock_guard lock(mutex_);
    if (rows && stamp) {
      // The count and stamp from before the read are stored, not fresh ones. If writes was 5 and a
      // write raises writes_ to 6 in between, the list is kept under 5 and the next call reads
      // again; fresh values could label an old list as current.
      brandCache_ = BrandListCache{typeId, writes, *stamp, *rows};
    } else {
      brandCache_.reset();
    }
  }
  if (rows && hasArea) {
    // Filtering comes after caching and works on this call's own list, so the cache keeps the full
    // list for both kinds of request. Each brand's area text is parsed here.
    rows->removeIf([](const HMIDeviceBrand& b) { return !b.area().has_value(); });
  }
  return rows;
}

std::optional<QList<HMIDeviceBrand>> HMDBIrDao::getBrandObjWithTypeId(qint64 typeId) {
  return brandsOfType(typeId, false);
}

// False means no filtering: brands with and without regions are returned. getSTBDeviceByArea
// treats its flag differently.
std::optional<QList<HMIDeviceBrand>> HMDBIrDao::getBrandObjWithTypeId_hasArea(qint64 typeId,
                                                                              bool hasArea) {
  return brandsOfType(typeId, hasArea);
}

std::optional<HMIDeviceBrand> HMDBIrDao::getBrandObjWithBrandId(const QString& brandId) {
  const auto rows = queryBrands(
      "select * from DeviceTypeBrand where id=?",
      [&](sqlite3_stmt* st) { bindText(st, 1, brandId); }, true, std::nullopt);
  if (!rows) return std::nullopt;
  return rows->isEmpty() ? HMIDeviceBrand() : rows->first();
}

std::optional<HMIDeviceBrand> HMDBIrDao::getBrandObjWithTypeId_brandNameEn(qint64 typeId,
                                                                           const QString& nameEn) {
  const auto rows = queryBrands(
      "select * from DeviceTypeBrand where type_id=? and brand_name_en=?",
      [&](sqlite3_stmt* st) {
        sqlite3_bind_int64(st, 1, typeId);
        bindText(st, 2, nameEn);
      },
      true, typeId);
  if (!rows) return std::nullopt;
  return rows->isEmpty() ? HMIDeviceBrand() : rows->first();
}

std::optional<HMIDeviceBrand> HMDBIrDao::getBrandObjWithTypeId_brandNameZh(qint64 typeId,
                                                                           const QString& nameZh) {
  const auto rows = queryBrands(
      "select * from DeviceTypeBrand where type_id=? and brand_name_zh=?",
      [&](sqlite3_stmt* st) {
        sqlite3_bind_int64(st, 1, typeId);
        bindText(st, 2, nameZh);
      },
      true, typeId);
  // An unreadable file and a missing brand give the same answer here, unlike the lookup by English
  // name, which returns an empty record for a missing brand.
  if (!rows || rows->isEmpty()) return std::nullopt;
  return rows->first();
}

// Gives nothing when the file does not open, the statement does not prepare or no row matches. A
// row whose blob cannot be unsealed is still returned, with orginData filled and data unset.
std::optional<HMIDeviceCode> HMDBIrDao::getCodeWithId(const QString& codeId) {
  std::optional<HMIDeviceCode> result;
  {
    std::lock_guard lock(mutex_);
    if (!openDBIr()) return std::nullopt;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "select * from keyValue where id=?", -1, &st, nullptr) ==
        SQLITE_OK) {
      bindText(st, 1, codeId);
      if (sqlite3_step(st) == SQLITE_ROW) {
        HMIDeviceCode c;
        c.setCode_id(codeId);
        // Column positions follow the layout id, protocal, data, ext.
        c.setProtocal(sqlite3_column_int64(st, 1));
        c.setOrginData(columnBlob(st, 2));
        c.setExt(columnText(st, 3));
        result = c;
      }
    }
    sqlite3_finalize(st);
    closeDB();
  }
  // Unsealing runs outside the lock: it touches no database state.
  if (result) {
    const QJsonValue data = changeDataFromBase64AndGZip(result->orginData());
    // Only a JSON object is accepted as key codes; a list or an undefined value leaves data unset.
    if (data.isObject()) result->setData(data.toObject());
  }
  return result;
}

// Runs one changing statement and reports whether it completed, not whether it touched a row: an
// UPDATE that matches nothing also ends in SQLITE_DONE.
bool HMDBIrDao::runWrite(const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
  std::lock_guard lock(mutex_);
  // Counted before anything can fail, so even an unsuccessful write invalidates the cached brand
  // list. That costs one extra read at most, while counting later could leave an outdated list in
  // use.
  ++writes_;
  if (!openDBIr()) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
    bind(st);
    // A constraint violation or a locked database ends the step with another code and gives false.
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  closeDB();
  return ok;
}

bool HMDBIrDao::insertToKeyValueWithCodeId_protocal_data(const QString& codeId, qint64 protocal,
                                                         const QByteArray& data) {
  return runWrite("INSERT INTO KeyValue (id,protocal,data,ext) VALUES (?,?,?,?);",
                  [&](sqlite3_stmt* st) {
                    bindText(st, 1, codeId);
                    sqlite3_bind_int64(st, 2, protocal);
                    bindBlob(st, 3, data);
                    sqlite3_bind_null(st, 4);
                  });
}

bool HMDBIrDao::insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
    const QString& brandId, qint64 typeId, const QString& nameEn, const QString& nameZh,
    const QString& codeList, const QString& area) {
  return runWrite(
      "INSERT INTO DeviceTypeBrand (id, type_id, brand_name_en, brand_name_zh, code_list, area, "
      "ext) VALUES (?,?,?,?,?,?,?);",
      [&](sqlite3_stmt* st) {
        bindText(st, 1, brandId);
        sqlite3_bind_int64(st, 2, typeId);
        bindText(st, 3, nameEn);
        bindText(st, 4, nameZh);
        bindText(st, 5, codeList);
        bindText(st, 6, area);
        sqlite3_bind_null(st, 7);
      });
}

bool HMDBIrDao::updateBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
    const QString& brandId, qint64 typeId, const QString& nameEn, const QString& nameZh,
    const QString& codeList, const QString& area) {
  return runWrite(
      "UPDATE DeviceTypeBrand SET type_id = ?, brand_name_en = ?, brand_name_zh = ?, "
      "code_list = ?, area = ? WHERE id = ?",
      [&](sqlite3_stmt* st) {
        sqlite3_bind_int64(st, 1, typeId);
        bindText(st, 2, nameEn);
        bindText(st, 3, nameZh);
        bindText(st, 4, codeList);
        bindText(st, 5, area);
        // The id is bound last because its placeholder stands in the WHERE clause, after the five
        // assigned columns; the insert above binds it first.
        bindText(st, 6, brandId);
      });
}

std::optional<QStringList> HMDBIrDao::brandNames(const char* sql,
                                                 const std::function<void(sqlite3_stmt*)>& bind) {
  QStringList names;
  const bool ok = runQuery(sql, bind, [&](sqlite3_stmt* st) {
    names << columnText(st, 2);
    return true;
  });
  if (!ok) return std::nullopt;
  return names;
}

// Keeps three outcomes apart: undefined for a failed query, an empty list for no row, and
// otherwise whatever unsealing gives, which is undefined when it fails.
QJsonValue HMDBIrDao::unsealedFirstRow(const char* sql,
                                       const std::function<void(sqlite3_stmt*)>& bind, int column) {
  // Stays unset only when no row arrives, which separates a missing row from a row with an empty
  // blob.
  std::optional<QByteArray> blob;
  const bool ok = runQuery(sql, bind, [&](sqlite3_stmt* st) {
    blob = columnBlob(st, column);
    return false;
  });
  if (!ok) return QJsonValue(QJsonValue::Undefined);
  if (!blob) return QJsonArray();
  // Unsealing runs outside the lock: it touches no database state.
  return changeDataFromBase64AndGZip(*blob);
}

std::optional<QStringList> HMDBIrDao::getDeviceBrandWithType(const QString& type) {
  return brandNames("select * from DeviceTypeBrand where type=?",
                    [&](sqlite3_stmt* st) { bindText(st, 1, type); });
}

// The flag chooses between two separate groups. A row whose areaCode is negative or NULL appears
// in neither.
std::optional<QStringList> HMDBIrDao::getSTBDeviceByArea(bool hasArea) {
  return brandNames(hasArea ? "select * from deviceTypeBrand where type=? and areaCode>0"
                            : "select * from deviceTypeBrand where type=? and areaCode=0",
                    [](sqlite3_stmt* st) { bindText(st, 1, QStringLiteral("STB")); });
}

QJsonValue HMDBIrDao::getDeviceDataWithType_Brand(const QString& type, const QString& brand) {
  return unsealedFirstRow(
      "select * from deviceTypeBrand where type=? and brand=?",
      [&](sqlite3_stmt* st) {
        bindText(st, 1, type);
        bindText(st, 2, brand);
      },
      3);
}

QJsonValue HMDBIrDao::getKeyWithIndex(qint64 index) {
  return unsealedFirstRow(
      "select * from keyValue where id=?",
      [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, index); }, 1);
}

bool HMDBIrDao::insertDeviceTypeWithType_name_ind(const QString& type, const QString& name,
                                                  qint64 ind) {
  return runWrite("INSERT INTO deviceType (_id,type,name,ind) VALUES (?,?,?,?);",
                  [&](sqlite3_stmt* st) {
                    sqlite3_bind_int64(st, 1, 1000);
                    bindText(st, 2, type);
                    bindText(st, 3, name);
                    sqlite3_bind_int64(st, 4, ind);
                  });
}

bool HMDBIrDao::insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
    const QString& rowId, const QString& type, const QString& brand, const QByteArray& data,
    qint64 score, qint64 length, qint64 areaCode) {
  return runWrite(
      "INSERT INTO deviceTypeBrand (_id,type,brand,data,score,length,areaCode) VALUES "
      "(?,?,?,?,?,?,?);",
      [&](sqlite3_stmt* st) {
        bindText(st, 1, rowId);
        bindText(st, 2, type);
        bindText(st, 3, brand);
        bindBlob(st, 4, data);
        sqlite3_bind_int64(st, 5, score);
        sqlite3_bind_int64(st, 6, length);
        sqlite3_bind_int64(st, 7, areaCode);
      });
}

// Changes every row with this type and brand, leaving score and areaCode as they are. The caller
// supplies length, which is not derived from data here.
bool HMDBIrDao::updateDeviceTypeBrandWithData_type_brand_length(const QByteArray& data,
                                                                const QString& type,
                                                                const QString& brand,
                                                                qint64 length) {
  return runWrite("UPDATE deviceTypeBrand SET data = ?, length = ? WHERE type = ? AND brand = ?",
                  [&](sqlite3_stmt* st) {
                    bindBlob(st, 1, data);
                    sqlite3_bind_int64(st, 2, length);
                    bindText(st, 3, type);
                    bindText(st, 4, brand);
                  });
}

bool HMDBIrDao::insertKeyValueWithId_data(qint64 index, const QByteArray& data) {
  return runWrite("INSERT INTO KeyValue (id,data) VALUES (?,?);", [&](sqlite3_stmt* st) {
    sqlite3_bind_int64(st, 1, index);
    bindBlob(st, 2, data);
  });
}

qint64 HMDBIrDao::getCurrentMaxKeyIndex() {
  // The query's result is not checked below because this value simply survives a failure or a
  // missing row. A NULL indexValue reads as 0.
  qint64 index = -1;
  runQuery(
      "select * from KeyValueIndex where id = ?",
      [](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, 1); },
      [&](sqlite3_stmt* st) {
        index = sqlite3_column_int64(st, 1);
        return false;
      });
  return index;
}

// Updates only and does not create row 1. If that row is missing this still gives true, and
// getCurrentMaxKeyIndex continues to answer -1.
bool HMDBIrDao::updateCurrentMaxKeyIndex(qint64 index) {
  return runWrite("UPDATE KeyValueIndex SET indexValue = ? WHERE id = ?", [&](sqlite3_stmt* st) {
    sqlite3_bind_int64(st, 1, index);
    sqlite3_bind_int64(st, 2, 1);
  });
}

bool HMDBIrDao::replaceDatabaseWithFile(const QString& source) {
  std::lock_guard lock(mutex_);
  // Raised under the lock before the copy, so a brand list read from the old file is not served
  // again, even if the new file happened to carry the same stamp.
  ++writes_;
  closeDB();
  return HMFile::sharedInstance().copyDatabaseToDoucument(source);
}
