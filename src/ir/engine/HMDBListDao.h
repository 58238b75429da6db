#pragma once
// The user's remote list, Documents/device_list.db (table device_list), and the
// migration of the list an older version kept in Documents/device_list.sqlite3. Every
// operation opens the file, runs one statement with bound values and closes it again;
// operations run one at a time.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "CLDevice.h"
#include "HMDBDao.h"

namespace platform::core {
class AppContext;
}

class HMDBListDao : public HMDBDao {
 public:
  static HMDBListDao& sharedListDao();

  // Documents/device_list.db and the older Documents/device_list.sqlite3.
  static QString getDBListPath();
  static QString getOldDBListPath();

  // The launch step: makes sure the file and its table exist, then migrates the older
  // file when this launch is an upgrade. It runs once the code database is in place,
  // since the migration looks the older rows' brands up in it.
  bool initDBList(bool bAppUpgrade);
  // The migration when this launch is an upgrade and the older file exists. Answers
  // whether the older file was migrated (and so deleted).
  bool checkOldDBList(bool bAppUpgrade);
  // Reads the older file and writes a remote for each row whose type and brand are
  // known (others are dropped); a remote whose id the list already holds is not written
  // again. The older file is deleted only when it was read and every remote written;
  // otherwise it stays for the next upgrade launch.
  bool compatibilityDBList();
  // One row of the older file: the columns the migration reads.
  struct OldRow {
    QString typeName;  // column 2
    QString brandZh;   // column 4
    QString showName;  // column 9
    QString remoteId;  // column 10
  };
  // Every row of the older file in table order; nothing when it cannot be opened, the
  // statement fails, a row is shorter than 11 columns, or the file holds more rows
  // ("ir.maxRemotes") or longer texts than a remote list can.
  std::optional<QList<OldRow>> getOldDeviceList();
  // Older type names to type ids ("tv" 1 … "BATH" 12).
  static const QHash<QString, qint64>& dicSwitchType();

  // Remotes of every row in table order; an empty list for an empty table, nothing when
  // the file cannot be read.
  std::optional<QList<CLDevicePtr>> getDeviceList();
  // Show names in table order without NULL ones; nothing on failure.
  std::optional<QStringList> getShowNameList();
  // The first row with that remote id; nothing when none or on failure.
  CLDevicePtr getDeviceWithRemoteID(const QString& remoteId);
  bool insertToTableWith(const CLDevice& device);
  // These complete (YES) also when no row has the id.
  bool deleteDeciceWithRemoteId(const QString& remoteId);
  bool updateShowNameWithRemoteId_ShowName(const QString& remoteId, const QString& showName);
  bool updateCodeId_NowCount_CodeValue_withRemoteId(const QString& codeId, qint64 count,
                                                    const QString& codeValue,
                                                    const QString& remoteId);

  // Opens the file (created when missing) and, until it succeeds once for this file,
  // creates the table. Caller holds the lock.
  bool openDBList();
  bool createTableList();
  // Opens the older file (never creating it). Caller holds the lock.
  bool openOldDBList();

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMDBListDao() = default;

  struct StoredRow {
    QString remoteId, brandId, codeId, showName;
    qint64 typeId = 0, count = 0;
  };
  // Runs a read of device_list with `remoteId` bound when given; the rows in order.
  std::optional<QList<StoredRow>> readRows(const QString* remoteId, bool firstOnly);
  // Runs one write with bound values; YES when it completed.
  bool runWrite(const char* sql, const std::function<void(sqlite3_stmt*)>& bind);
  static CLDevicePtr deviceFrom(const StoredRow& row);

  // The file whose table was created (the app home can change under tests).
  QString tableCreatedFor_;
};
