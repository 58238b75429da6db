#include "HMDBListDao.h"

#include "platform/core/AppContext.h"

#include <sqlite3.h>

#include "platform/core/AppPaths.h"

HMDBListDao& HMDBListDao::sharedListDao() { return platform::core::AppContext::current().service<HMDBListDao>(); }

QString HMDBListDao::getDBListPath() {
  return platform::core::paths::documents() + QStringLiteral("/device_list.db");
}

bool HMDBListDao::openDBList() {
  const QString path = getDBListPath();
  if (!openFile(path, false)) return false;
  if (tableCreatedFor_ != path && createTableList()) tableCreatedFor_ = path;
  return true;
}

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

bool HMDBListDao::initDBList() {
  std::lock_guard lock(mutex_);
  const bool ok = openDBList() && tableCreatedFor_ == getDBListPath();
  closeDB();
  return ok;
}

std::optional<QStringList> HMDBListDao::getCodeIdList() {
  std::lock_guard lock(mutex_);
  if (!openDBList()) return std::nullopt;
  sqlite3_stmt* st = nullptr;
  std::optional<QStringList> ids;
  if (sqlite3_prepare_v2(db_, "select * from device_list", -1, &st, nullptr) == SQLITE_OK) {
    QStringList found;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const QString id = HMDBSql::columnText(st, 4);
      if (!id.isNull()) found << id;
    }
    if (rc == SQLITE_DONE) ids = found;
  }
  sqlite3_finalize(st);
  closeDB();
  return ids;
}
