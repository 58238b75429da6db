/*
 * Remembers TV devices in an SQLite file, so the one stored last can be found again. Two
 * connections open the same file: `db_`, guarded by `mutex_`, creates the table and reads the
 * latest row, while `dbQueue_` brings its own lock and carries the writes. Storing a device looks
 * up its name, then replaces the row inside one transaction on the queue's connection. Reading
 * takes the row with the highest rowid, so the order of inserts decides which device comes back.
 * SQL failures are not thrown: they come back as false, a null string or a null model.
 */
#include "HMRoqSearchDB.h"

#include <sqlite3.h>

#include <QFile>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"

namespace {

void roqSearchDBLog(const QString& message) {
  platform::core::Log::info(QStringLiteral("tv-history"), message);
}

// An invalid or null value becomes SQL NULL, whole numbers and booleans go in as 64-bit integers,
// and other types not listed are stored as their text.
bool bind(sqlite3_stmt* st, int index, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, index) == SQLITE_OK;
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return sqlite3_bind_int64(st, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
      return sqlite3_bind_double(st, index, v.toDouble()) == SQLITE_OK;
    default: {
      const QByteArray u = v.toString().toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, because `u` is gone before the statement is
      // stepped.
      return sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT) ==
             SQLITE_OK;
    }
  }
}

QVariant column(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return QVariant::fromValue<qint64>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, i);
    case SQLITE_NULL:
      return QVariant();
    default: {
      // The text is fetched before its length, since fetching it may convert the value and change
      // the byte count. SQLite owns the pointer only until the next step, so the QString takes a
      // copy.
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
    }
  }
}

// A prepared statement with its values bound; finalised when it goes.
struct Statement {
  // Null after construction means that preparing or binding failed; callers test it before
  // stepping.
  sqlite3_stmt* st = nullptr;
  Statement(sqlite3* db, const QString& sql, const QVariantList& args) {
    if (!db) return;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
      roqSearchDBLog(QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(db)));
      st = nullptr;
      return;
    }
    // SQLite reads an unbound parameter as NULL, so without this check a short argument list would
    // run and store or match the wrong thing.
    if (sqlite3_bind_parameter_count(st) != args.size()) {
      roqSearchDBLog(QStringLiteral("wrong number of values for: ") + sql);
      finalize();
      return;
    }
    for (int i = 0; i < args.size(); ++i) {
      // SQLite numbers parameters from 1, the list from 0: `args[0]` fills the first question
      // mark.
      if (!bind(st, i + 1, args[i])) {
        finalize();
        return;
      }
    }
  }
  ~Statement() { finalize(); }
  void finalize() {
    if (st) sqlite3_finalize(st);
    st = nullptr;
  }
};

}  // namespace

// ---- Database ------------------------------------------------------------------------

HMRoqSearchDB::Database::Database(const QString& path) : path_(path) {}

HMRoqSearchDB::Database::~Database() { close(); }

// Does nothing when already open. The query methods call it first, so a connection that failed to
// open is tried again at the next use.
bool HMRoqSearchDB::Database::open() {
  if (db_) return true;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (!platform::core::paths::makePrivateFile(path_)) {
    roqSearchDBLog(QStringLiteral("cannot make the device history"));
    return false;
  }
  if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, flags, nullptr) != SQLITE_OK) {
    roqSearchDBLog(QStringLiteral("cannot open the device history"));
    // SQLite can hand back a handle even when opening fails, and it has to be closed to free its
    // memory.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  // The other connection may hold the file's lock; a statement then retries for up to 2000 ms
  // before it fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // Rows hold names and addresses: a file grown by other hands cannot make us read more.
  sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, 1 << 20);
  return true;
}

void HMRoqSearchDB::Database::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool HMRoqSearchDB::Database::executeUpdate(const QString& sql, const QVariantList& args) {
  if (!open()) return false;
  Statement s(db_, sql, args);
  if (!s.st) return false;
  const int rc = sqlite3_step(s.st);
  // One step runs a whole write. A statement that yields a row also counts as success, though the
  // row is dropped.
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// Calls `row` during the stepping, once per result row, with values keyed by column name. False
// can follow rows already delivered, when a later step fails.
bool HMRoqSearchDB::Database::executeQuery(const QString& sql, const QVariantList& args,
                                           const std::function<void(const QVariantMap& row)>& row) {
  if (!open()) return false;
  Statement s(db_, sql, args);
  if (!s.st) return false;
  const int columns = sqlite3_column_count(s.st);
  int rc;
  while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
    QVariantMap r;
    for (int i = 0; i < columns; ++i) {
      r.insert(QString::fromUtf8(sqlite3_column_name(s.st, i)), column(s.st, i));
    }
    if (row) row(r);
  }
  return rc == SQLITE_DONE;
}

// A failure, an empty result and a NULL in the first column all give a null string, so the caller
// cannot tell them apart.
QString HMRoqSearchDB::Database::stringForQuery(const QString& sql, const QVariantList& args) {
  if (!open()) return QString();
  Statement s(db_, sql, args);
  if (!s.st || sqlite3_step(s.st) != SQLITE_ROW || sqlite3_column_count(s.st) < 1) return QString();
  const QVariant v = column(s.st, 0);
  return v.isNull() ? QString() : v.toString();
}

// ---- DatabaseQueue ---------------------------------------------------------------------

HMRoqSearchDB::DatabaseQueue::DatabaseQueue(const QString& path) : db_(path) {}

// The lock is held until `work` returns, so a group of statements run in one call is not mixed
// with those of another thread.
void HMRoqSearchDB::DatabaseQueue::inDatabase(const std::function<void(Database& db)>& work) {
  std::lock_guard lock(mutex_);
  db_.open();
  if (work) work(db_);
}

// ---- the store -------------------------------------------------------------------------

HMRoqSearchDB& HMRoqSearchDB::sharedInstance() {
  return platform::core::AppContext::current().service<HMRoqSearchDB>();
}

HMRoqSearchDB::HMRoqSearchDB() {
  db_init();
  db_open();
}

HMRoqSearchDB::~HMRoqSearchDB() = default;

QString HMRoqSearchDB::databasePath() {
  return platform::core::paths::documents() + QStringLiteral("/ROQSEARCH.db");
}

void HMRoqSearchDB::db_init() {
  const QString path = databasePath();
  db_ = std::make_unique<Database>(path);
  dbQueue_ = std::make_unique<DatabaseQueue>(path);
}

bool HMRoqSearchDB::db_open() {
  if (!db_ || !db_->open()) return false;
  db_createTable();
  return true;
}

void HMRoqSearchDB::db_createTable() {
  // This check runs before the lock is taken because it locks `mutex_` itself.
  if (db_isTableExist(QStringLiteral("DeviceInfo"))) return;
  std::lock_guard lock(mutex_);
  if (!db_) return;
  db_->executeUpdate(
      QStringLiteral("CREATE TABLE DeviceInfo (DeviceName text,DeviceIP "
                     "text,DeviceType text,DevType integer,DevIsNewDe integer)"));
}

bool HMRoqSearchDB::db_isTableExist(const QString& name) {
  std::lock_guard lock(mutex_);
  if (!db_ || !db_->isOpen()) return false;
  qint64 count = 0;
  db_->executeQuery(QStringLiteral("select count(*) as 'count' from sqlite_master where type "
                                   "='table' and name = ?"),
                    {name}, [&](const QVariantMap& row) {
                      count = row.value(QStringLiteral("count")).toLongLong();
                    });
  return count != 0;
}

// Deletes and inserts instead of updating in place, so the device gets the highest rowid. With A
// at rowid 1 and B at 2, storing A again puts it at 3, and `db_getDeviceInfo` then returns A
// rather than B.
void HMRoqSearchDB::db_updateDevice_ip_type_isNewDe(const QString& name, const QString& ip,
                                                    int type, bool isNewDe) {
  db_isDeviceExist_completion(name, [&](bool exists, Database& db) {
    // The old row goes only together with the new one: an insert that fails (a full
    // disk, a value over the limits) leaves the device remembered as it was.
    if (!db.executeUpdate(QStringLiteral("BEGIN IMMEDIATE"))) {
      roqSearchDBLog(QStringLiteral("cannot update the device history"));
      return;
    }
    const bool deleted =
        !exists ||
        db.executeUpdate(QStringLiteral("DELETE FROM DeviceInfo WHERE DeviceName = ?"), {name});
    const bool inserted =
        deleted && db.executeUpdate(QStringLiteral("INSERT INTO DeviceInfo (DeviceName,DeviceIP,"
                                                   "DevType,DevIsNewDe) VALUES (?,?,?,?)"),
                                    {name, ip, QVariant::fromValue<qint64>(type),
                                     QVariant::fromValue<qint64>(isNewDe ? 1 : 0)});
    // A failed COMMIT falls through to the ROLLBACK too, so the connection is not left inside an
    // open transaction.
    if (inserted && db.executeUpdate(QStringLiteral("COMMIT"))) return;
    db.executeUpdate(QStringLiteral("ROLLBACK"));
    roqSearchDBLog(QStringLiteral("the device history keeps its earlier entry"));
  });
}

// Runs `completion` under the queue's lock on the connection that did the lookup, so no other
// queue work can change the row between the check and the writes that depend on it.
void HMRoqSearchDB::db_isDeviceExist_completion(
    const QString& name, const std::function<void(bool exists, Database& db)>& completion) {
  if (!completion || !dbQueue_) return;
  dbQueue_->inDatabase([&](Database& db) {
    const QString ip = db.stringForQuery(
        QStringLiteral("SELECT DeviceIP FROM DeviceInfo WHERE DeviceName = ?"), {name});
    completion(!ip.isEmpty(), db);
  });
}

std::shared_ptr<ZEVDevModel> HMRoqSearchDB::db_getDeviceInfo() {
  std::lock_guard lock(mutex_);
  if (!db_ || !db_->isOpen()) return nullptr;
  auto model = std::make_shared<ZEVDevModel>();
  db_->executeQuery(
      QStringLiteral("SELECT * FROM DeviceInfo order by rowid desc limit 1"), {},
      [&](const QVariantMap& row) {
        model->setM_spName(row.value(QStringLiteral("DeviceName")).toString());
        model->setM_spIp(row.value(QStringLiteral("DeviceIP")).toString());
        model->setM_spType(row.value(QStringLiteral("DevType")).toInt());
        model->setM_isNewDEService(row.value(QStringLiteral("DevIsNewDe")).toLongLong() != 0);
      });
  // With no rows the callback never runs and nothing is filled in; a model without a name is
  // reported as no device.
  if (model->m_spName().isEmpty()) return nullptr;
  return model;
}
