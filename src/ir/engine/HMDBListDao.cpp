/*
 * Keeps the user's remotes in one SQLite table and moves the rows of an older file into it. Reads
 * go through readRows and writes through runWrite; both take the mutex, open the file with
 * openDBList, run their statement and close the file before they return. Rows are copied into
 * plain structs first, and CLDevice objects are built from them once the lock is released. The
 * migration goes from getOldDeviceList through type and brand lookups in HMGainIrData to
 * insertToTableWith, and removes the older file at the end if every insert succeeded.
 */
#include "HMDBListDao.h"

#include <sqlite3.h>

#include <QFile>
#include <functional>

#include "HMGainIrData.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace {

// "select *" ties the readers to column positions. In device_list, 0 is id, 1 is remote_id and 6
// is show_name, so a column put in before those would shift what readRows picks up.
const char* kSelectAll = "select * from device_list";
const char* kSelectById = "select * from device_list where remote_id=?";

qint64 maxRemotes() {
  return platform::core::Settings::shared().integer(QStringLiteral("ir.maxRemotes"), 1000);
}

qint64 maxRemoteTextBytes() {
  return platform::core::Settings::shared().integer(QStringLiteral("ir.maxRemoteTextBytes"), 1024);
}

void logList(const QString& message) {
  platform::core::Log::info(QStringLiteral("remotes"), message);
}

}  // namespace

HMDBListDao& HMDBListDao::sharedListDao() {
  return platform::core::AppContext::current().service<HMDBListDao>();
}

QString HMDBListDao::getDBListPath() {
  return platform::core::paths::documents() + QStringLiteral("/device_list.db");
}

QString HMDBListDao::getOldDBListPath() {
  return platform::core::paths::documents() + QStringLiteral("/device_list.sqlite3");
}

// Names match with their exact case: "BATH" gives 12, while "bath" is not found and the migration
// then works with 0. The ids have gaps (no 7, 8 or 10), so they cannot be derived from a position.
const QHash<QString, qint64>& HMDBListDao::dicSwitchType() {
  static const QHash<QString, qint64> table = {{QStringLiteral("tv"), 1},
                                               {QStringLiteral("STB"), 2},
                                               {QStringLiteral("air_conditioner"), 3},
                                               {QStringLiteral("DVx_VCx_CD_AV"), 4},
                                               {QStringLiteral("fan"), 5},
                                               {QStringLiteral("amplifier"), 6},
                                               {QStringLiteral("projector"), 9},
                                               {QStringLiteral("car_multimedia"), 11},
                                               {QStringLiteral("BATH"), 12}};
  return table;
}

// The table is created once per path instead of on each open. A failed creation leaves
// tableCreatedFor_ as it was, so the next open tries again; it also closes the database, which is
// why the answer is taken from db_ at the end.
bool HMDBListDao::openDBList() {
  const QString path = getDBListPath();
  if (!openFile(path, false)) return false;
  if (tableCreatedFor_ != path && createTableList()) tableCreatedFor_ = path;
  return db_ != nullptr;
}

// IF NOT EXISTS leaves a table that is already there untouched, so a column added to this text
// does not reach existing files. Only id is declared unique: the table itself lets two rows share
// a remote_id.
bool HMDBListDao::createTableList() {
  const char* sql =
      "CREATE TABLE IF NOT EXISTS device_list (id INTEGER PRIMARY KEY AUTOINCREMENT unique, "
      "remote_id TEXT, type_id INTEGER, brand_id TEXT, code_id TEXT, count INTEGER, "
      "show_name TEXT, code_value TEXT, ext2 TEXT, ext3 TEXT);";
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    closeDB();
    return false;
  }
  return true;
}

bool HMDBListDao::openOldDBList() { return openFile(getOldDBListPath(), true); }

bool HMDBListDao::initDBList(bool bAppUpgrade) {
  bool ok;
  {
    // The lock covers this block only, because the migration after it calls methods that take the
    // same mutex themselves.
    std::lock_guard lock(mutex_);
    ok = openDBList() && tableCreatedFor_ == getDBListPath();
    closeDB();
  }
  // The result is left out of the answer: it is false on an ordinary launch too, when there is
  // nothing to migrate.
  checkOldDBList(bAppUpgrade);
  return ok;
}

bool HMDBListDao::checkOldDBList(bool bAppUpgrade) {
  if (!bAppUpgrade || !QFile::exists(getOldDBListPath())) return false;
  return compatibilityDBList();
}

std::optional<QList<HMDBListDao::OldRow>> HMDBListDao::getOldDeviceList() {
  std::lock_guard lock(mutex_);
  if (!openOldDBList()) return std::nullopt;
  const qint64 rowLimit = maxRemotes();
  const qint64 textLimit = maxRemoteTextBytes();
  sqlite3_stmt* st = nullptr;
  std::optional<QList<OldRow>> rows;
  if (sqlite3_prepare_v2(db_, kSelectAll, -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_column_count(st) >= 11) {
    QList<OldRow> found;
    bool fits = true;
    int rc = SQLITE_ERROR;
    while (fits && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      // Lengths are counted in bytes, not characters, and checked before the texts are copied. At
      // a limit of 1024, a text of 1024 bytes passes and one of 1025 makes the whole read fail.
      for (int c : {2, 4, 9, 10}) {
        if (sqlite3_column_bytes(st, c) > textLimit) fits = false;
      }
      // At a limit of 1000, the thousandth row finds 999 stored and is taken; one more row finds
      // 1000 and ends the read without a result.
      if (!fits || found.size() >= rowLimit) {
        fits = false;
        break;
      }
      found << OldRow{HMDBSql::columnText(st, 2), HMDBSql::columnText(st, 4),
                      HMDBSql::columnText(st, 9), HMDBSql::columnText(st, 10)};
    }
    // Only a read that reached the end of the table counts. compatibilityDBList deletes the file
    // after migrating what it gets here, so a partial list passed off as complete would lose the
    // remaining rows.
    if (fits && rc == SQLITE_DONE) rows = found;
  }
  // Finalizing comes before closing, since SQLite does not fully close a connection with open
  // statements. When the prepare failed, st is null and this call does nothing.
  sqlite3_finalize(st);
  closeDB();
  return rows;
}

bool HMDBListDao::compatibilityDBList() {
  // No lock is held across the migration; getOldDeviceList, getDeviceWithRemoteID and
  // insertToTableWith each take it for their own step.
  const auto rows = getOldDeviceList();
  if (!rows) {
    logList(QStringLiteral("older remote list unreadable; kept"));
    return false;
  }
  auto& gain = HMGainIrData::sharedInstance();
  QList<CLDevicePtr> devices;
  for (const OldRow& row : *rows) {
    const qint64 typeId = dicSwitchType().value(row.typeName, 0);
    const auto type = gain.getTypeObjWithTypeId(typeId);
    const auto brand = gain.getBrandObjWithTypeId_brandNameZh(typeId, row.brandZh);
    if (!type || !brand) continue;  // unknown type or brand: dropped
    devices << CLDevice::initWithType_Brand_Count_remoteId_showName(type, *brand, 0, row.remoteId,
                                                                    row.showName);
  }
  // One failed insert does not end the loop: the other remotes are still written, and the older
  // file stays for another attempt.
  bool written = true;
  for (const CLDevicePtr& d : devices) {
    // A remote an earlier, interrupted migration wrote is not written twice.
    if (!d->remoteID().isNull() && getDeviceWithRemoteID(d->remoteID())) continue;
    if (!insertToTableWith(*d)) written = false;
  }
  if (!written) {
    logList(QStringLiteral("older remote list not fully written; kept"));
    return false;
  }
  return QFile::remove(getOldDBListPath());
}

// A null pointer asks for every row, while a pointer to a text, even an empty one, asks for the
// rows with that id. The result holds no SQLite state, so it can be used after the file is closed.
std::optional<QList<HMDBListDao::StoredRow>> HMDBListDao::readRows(const QString* remoteId,
                                                                   bool firstOnly) {
  std::lock_guard lock(mutex_);
  if (!openDBList()) return std::nullopt;
  sqlite3_stmt* st = nullptr;
  std::optional<QList<StoredRow>> rows;
  if (sqlite3_prepare_v2(db_, remoteId ? kSelectById : kSelectAll, -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_column_count(st) >= 7) {
    if (remoteId) HMDBSql::bindText(st, 1, *remoteId);
    QList<StoredRow> found;
    int rc = SQLITE_ERROR;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      StoredRow r;
      r.remoteId = HMDBSql::columnText(st, 1);
      r.typeId = sqlite3_column_int64(st, 2);
      r.brandId = HMDBSql::columnText(st, 3);
      r.codeId = HMDBSql::columnText(st, 4);
      r.count = sqlite3_column_int64(st, 5);
      r.showName = HMDBSql::columnText(st, 6);
      found << r;
      // Stopping early leaves rc at SQLITE_ROW, so it is set to SQLITE_DONE to let the single row
      // pass the completeness check below.
      if (firstOnly) {
        rc = SQLITE_DONE;
        break;
      }
    }
    // An error in mid-read discards the rows gathered so far, so a caller never takes a shortened
    // list for the full one. When no row matches, the first step already ends with SQLITE_DONE and
    // the result is an empty list.
    if (rc == SQLITE_DONE) rows = found;
  }
  sqlite3_finalize(st);
  closeDB();
  return rows;
}

CLDevicePtr HMDBListDao::deviceFrom(const StoredRow& r) {
  return CLDevice::initWithRemoteId_typeId_brandId_codeId_count_showName(
      r.remoteId, r.typeId, r.brandId, r.codeId, r.count, r.showName);
}

std::optional<QList<CLDevicePtr>> HMDBListDao::getDeviceList() {
  // The rows are read under the lock; the remotes (which read ir.db) are built after.
  const auto rows = readRows(nullptr, false);
  if (!rows) return std::nullopt;
  QList<CLDevicePtr> devices;
  devices.reserve(rows->size());
  for (const StoredRow& r : *rows) devices << deviceFrom(r);
  return devices;
}

std::optional<QStringList> HMDBListDao::getShowNameList() {
  const auto rows = readRows(nullptr, false);
  if (!rows) return std::nullopt;
  QStringList names;
  for (const StoredRow& r : *rows) {
    if (!r.showName.isNull()) names << r.showName;
  }
  return names;
}

CLDevicePtr HMDBListDao::getDeviceWithRemoteID(const QString& remoteId) {
  const auto rows = readRows(&remoteId, true);
  if (!rows || rows->isEmpty()) return nullptr;
  return deviceFrom(rows->first());
}

// The bind callback runs once, before the step, and is not kept, so the callers' lambdas may
// capture their arguments by reference. SQLITE_DONE says that the statement completed, not that it
// changed a row.
bool HMDBListDao::runWrite(const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
  std::lock_guard lock(mutex_);
  if (!openDBList()) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
    bind(st);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  closeDB();
  return ok;
}

bool HMDBListDao::insertToTableWith(const CLDevice& d) {
  return runWrite(
      "INSERT INTO device_list (remote_id,type_id,brand_id,code_id,count,show_name,code_value,"
      "ext2,ext3) VALUES (?,?,?,?,?,?,?,?,?);",
      [&](sqlite3_stmt* st) {
        // Parameters count from 1 in the order of the column list above. The id column is not in
        // that list, so SQLite assigns it.
        HMDBSql::bindText(st, 1, d.remoteID());
        // A remote without a type is stored with type 0.
        sqlite3_bind_int64(st, 2, d.devType() ? d.devType()->type_id() : 0);
        HMDBSql::bindText(st, 3, d.devBrand().brand_id());
        HMDBSql::bindText(st, 4, d.code_id());
        sqlite3_bind_int64(st, 5, d.nowCount());
        HMDBSql::bindText(st, 6, d.showName());
        HMDBSql::bindText(st, 7, d.code_value());
        sqlite3_bind_null(st, 8);
        sqlite3_bind_null(st, 9);
      });
}

bool HMDBListDao::deleteDeciceWithRemoteId(const QString& remoteId) {
  return runWrite("DELETE FROM device_list WHERE remote_id = ?",
                  [&](sqlite3_stmt* st) { HMDBSql::bindText(st, 1, remoteId); });
}

bool HMDBListDao::updateShowNameWithRemoteId_ShowName(const QString& remoteId,
                                                      const QString& showName) {
  return runWrite("UPDATE device_list SET show_name = ? WHERE remote_id = ?",
                  [&](sqlite3_stmt* st) {
                    HMDBSql::bindText(st, 1, showName);
                    HMDBSql::bindText(st, 2, remoteId);
                  });
}

// All three values change in a single statement, so a failure cannot leave the new code id beside
// the old count.
bool HMDBListDao::updateCodeId_NowCount_CodeValue_withRemoteId(const QString& codeId, qint64 count,
                                                               const QString& codeValue,
                                                               const QString& remoteId) {
  return runWrite(
      "UPDATE device_list SET code_id = ?, count = ?, code_value = ? WHERE remote_id = ?",
      [&](sqlite3_stmt* st) {
        HMDBSql::bindText(st, 1, codeId);
        sqlite3_bind_int64(st, 2, count);
        HMDBSql::bindText(st, 3, codeValue);
        HMDBSql::bindText(st, 4, remoteId);
      });
}
