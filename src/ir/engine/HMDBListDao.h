#pragma once
// The user's remote list, Documents/device_list.db (table device_list). Only what the
// launch needs so far: opening the file and creating the table, and the code ids of the
// user's remotes for the code database upgrade. Operations run one at a time.

#include <QString>
#include <QStringList>
#include <optional>

#include "HMDBDao.h"

namespace platform::core {
class AppContext;
}

class HMDBListDao : public HMDBDao {
 public:
  static HMDBListDao& sharedListDao();

  static QString getDBListPath();
  // The launch step. The migration of the older device_list.sqlite3 comes with the
  // remote list store; for now this makes sure the file and its table exist.
  bool initDBList();

  // STAND-IN until the remote list store lands (its getDeviceList builds remotes whose
  // models load their code records): the code_id column of every row, in table order,
  // leaving out NULL ones. Nothing when the file cannot be read.
  std::optional<QStringList> getCodeIdList();

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMDBListDao() = default;
  // Opens the file (created when missing) and, until it succeeds once in this process,
  // creates the table. Caller holds the lock.
  bool openDBList();
  bool createTableList();

  // The file whose table was created (the app home can change under tests).
  QString tableCreatedFor_;
};
