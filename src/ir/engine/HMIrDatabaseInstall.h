#pragma once
// Installing the packaged infrared code database at launch (the start-up's
// initDatabase step): copy it on a new install or when the Documents copy is missing;
// on an upgrade replace it and carry over the code sets of the user's remotes that the
// new file lacks; keep "USERDEFAULT_DATABASE_VERSION" at 36 or above.

#include <QString>
#include <QStringList>

#include <functional>

class HMIrDatabaseInstall {
 public:
  static constexpr qint64 kPackagedVersion = 36;

  // `userCodeIds` answers the code ids of the user's remotes in list order; it is asked
  // before the file is replaced. (Until the remote list store lands it is the caller's
  // stand-in.) `packagedPath` is the shipped ir.db.
  static void initDatabase(bool bAppNewInstall, bool bAppUpgrade,
                           const std::function<QStringList()>& userCodeIds,
                           const QString& packagedPath);
  static void initDatabase(bool bAppNewInstall, bool bAppUpgrade,
                           const std::function<QStringList()>& userCodeIds);
};
