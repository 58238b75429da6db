#pragma once
// Installing the packaged infrared code database at launch (the start-up's
// initDatabase step): copy it on a new install or when the Documents copy is missing;
// on an upgrade replace it and carry over the code sets of the user's remotes that the
// new file lacks; keep "USERDEFAULT_DATABASE_VERSION" at 36 or above. Whenever the file
// is replaced, the stored brand-list versions go with it.

#include <QString>
#include <QStringList>
#include <functional>

class HMIrDatabaseInstall {
 public:
  static constexpr qint64 kPackagedVersion = 36;

  // The launch step: installs the shipped ir.db, carrying over the code sets of the
  // remotes in the list, then prepares the remote list and migrates the older one.
  static void initDatabase(bool bAppNewInstall, bool bAppUpgrade);

  // The install alone, with the code ids of the user's remotes (asked once, before the
  // file is replaced) and the shipped file given.
  static void initDatabase(bool bAppNewInstall, bool bAppUpgrade,
                           const std::function<QStringList()>& userCodeIds,
                           const QString& packagedPath);

  // Forgets every stored brand-list version ("BRANDLIST_VERIONCODE_<type id>").
  static void resetBrandListVersions();
};
