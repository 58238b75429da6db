#include "HMIrDatabaseInstall.h"

#include <QFileInfo>

#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMNetBrandListUpdate.h"
#include "platform/core/Preferences.h"

void HMIrDatabaseInstall::resetBrandListVersions() {
  auto& prefs = platform::core::Preferences::standard();
  const QString prefix = HMNetBrandListUpdate::versionKey(0).chopped(1);  // "..._"
  const QVariantMap stored = prefs.storedValues();
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    if (it.key().startsWith(prefix)) prefs.removeObjectForKey(it.key());
  }
}

void HMIrDatabaseInstall::initDatabase(bool bAppNewInstall, bool bAppUpgrade) {
  initDatabase(
      bAppNewInstall, bAppUpgrade,
      [] {
        // The remotes' models read their code records from the file still in place.
        QStringList ids;
        for (const CLDevicePtr& d :
             HMGainListData::sharedInstance().getDeviceList().value_or(QList<CLDevicePtr>())) {
          if (d->model() && d->model()->devCode()) ids << d->model()->devCode()->code_id();
        }
        return ids;
      },
      HMDBIrDao::packagedDatabasePath());
  // The older remote list is migrated once ir.db is in place: its rows name their
  // brands, which are looked up there.
  HMDBListDao::sharedListDao().initDBList(bAppUpgrade);
}

void HMIrDatabaseInstall::initDatabase(bool bAppNewInstall, bool bAppUpgrade,
                                       const std::function<QStringList()>& userCodeIds,
                                       const QString& packagedPath) {
  auto& dao = HMDBIrDao::sharedIrDao();
  auto& gain = HMGainIrData::sharedInstance();
  const bool packaged = QFileInfo::exists(packagedPath);
  const bool present = QFileInfo::exists(HMDBIrDao::databasePath());

  bool replaced = false;
  if (bAppNewInstall || !present) {
    if (packaged) replaced = dao.replaceDatabaseWithFile(packagedPath);
  } else if (bAppUpgrade && packaged) {
    // Read the user's code records from the old file before it is replaced.
    QList<HMIDeviceCode> carried;
    if (userCodeIds) {
      for (const QString& id : userCodeIds()) {
        if (auto code = gain.getCodeObjWithCodeId(id); code && !code->orginData().isEmpty()) {
          carried << *code;
        }
      }
    }
    // A failed copy keeps the old file, and with it every record it held.
    replaced = dao.replaceDatabaseWithFile(packagedPath);
    if (replaced) {
      for (const HMIDeviceCode& code : carried) {
        if (!gain.isCodeExistWithCodeId(code.code_id())) {
          dao.insertToKeyValueWithCodeId_protocal_data(code.code_id(), code.protocal(),
                                                       code.orginData());
        }
      }
    }
  }

  auto& prefs = platform::core::Preferences::standard();
  // The brand-list versions described the file just replaced: the next update of each
  // type asks for the whole list again, which brings back every brand row the new file
  // lacks.
  if (replaced) resetBrandListVersions();
  const QString key = QStringLiteral("USERDEFAULT_DATABASE_VERSION");
  if (bAppNewInstall || bAppUpgrade || prefs.integerForKey(key) <= kPackagedVersion - 1) {
    prefs.setInteger(key, kPackagedVersion);
    prefs.synchronize();
  }
}
