#pragma once
// The history of the devices the phone connected to: "ROQSEARCH.db" in Documents, one
// table "DeviceInfo"; a name occurs at most once and only the newest row is read back.
// Every statement binds its values. Writes go through the queue's own connection, reads
// through the direct one; both may be used from any thread.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ZEVDevModel.h"

struct sqlite3;

class HMRoqSearchDB {
 public:
  // One connection to the database file. Statements bind their "?" parameters in order.
  class Database {
   public:
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open();
    bool isOpen() const { return db_ != nullptr; }
    void close();
    const QString& path() const { return path_; }
    // Runs a statement that answers no rows; answers whether it succeeded.
    bool executeUpdate(const QString& sql, const QVariantList& args = {});
    // Calls `row` with each result row as column name to value; answers whether the
    // statement ran.
    bool executeQuery(const QString& sql, const QVariantList& args,
                      const std::function<void(const QVariantMap& row)>& row);
    // The first column of the first row as text; null when there is none.
    QString stringForQuery(const QString& sql, const QVariantList& args = {});

   private:
    QString path_;
    sqlite3* db_ = nullptr;  // owned; closed by close() and the destructor
  };

  // A serial queue with its own connection to the same file: work runs one piece at a
  // time, synchronously, with that connection.
  class DatabaseQueue {
   public:
    explicit DatabaseQueue(const QString& path);
    void inDatabase(const std::function<void(Database& db)>& work);

   private:
    std::mutex mutex_;
    Database db_;
  };

  // The one store.
  static HMRoqSearchDB& sharedInstance();
  // Runs db_init and db_open.
  HMRoqSearchDB();
  ~HMRoqSearchDB();

  void db_init();
  // Opens the direct connection and creates the table; false leaves the store unusable.
  bool db_open();
  void db_createTable();
  bool db_isTableExist(const QString& name);
  // Replaces the device's row (by name) with a new, newest one, in one transaction: when
  // the new row cannot be written the old one stays.
  void db_updateDevice_ip_type_isNewDe(const QString& name, const QString& ip, int type,
                                       bool isNewDe);
  // Runs the completion on the queue's connection with whether the name has a row with
  // an address. Nothing happens without a completion.
  void db_isDeviceExist_completion(
      const QString& name, const std::function<void(bool exists, Database& db)>& completion);
  // The newest device; none when the history is empty or its name is empty.
  std::shared_ptr<ZEVDevModel> db_getDeviceInfo();

  Database* db() const { return db_.get(); }
  void setDb(std::unique_ptr<Database> db) { db_ = std::move(db); }
  DatabaseQueue* dbQueue() const { return dbQueue_.get(); }
  void setDbQueue(std::unique_ptr<DatabaseQueue> queue) { dbQueue_ = std::move(queue); }

  // Documents/ROQSEARCH.db of the app home in force.
  static QString databasePath();

 private:
  std::mutex mutex_;  // the direct connection, one statement at a time
  std::unique_ptr<Database> db_;
  std::unique_ptr<DatabaseQueue> dbQueue_;
};
