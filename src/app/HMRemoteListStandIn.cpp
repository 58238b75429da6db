/*
 * Holds the user's remotes in memory as a list of values, filled from a setting when the object is
 * built and afterwards changed by insert, delete and rename. Readers get copies, so editing a
 * returned remote leaves the list as it was; a new name has to go through
 * updateShowNameWithRemoteId_showName. The changes made here are not written back to the setting.
 */
#include "HMRemoteListStandIn.h"

#include <QJsonArray>
#include <QJsonObject>

#include "platform/core/AppContext.h"
#include "platform/core/Settings.h"

HMRemoteListStandIn& HMRemoteListStandIn::sharedInstance() {
  return platform::core::AppContext::current().service<HMRemoteListStandIn>();
}

HMRemoteListStandIn::HMRemoteListStandIn() {
  const QJsonArray seeded =
      platform::core::Settings::shared().value(QStringLiteral("standIn.remotes")).toArray();
  for (const QJsonValue& v : seeded) {
    const QJsonObject o = v.toObject();
    HMRemote r{o.value("id").toString(),       o.value("name").toString(),
               o.value("type").toInteger(),    o.value("typeZh").toString(),
               o.value("brandZh").toString(), o.value("brandEn").toString()};
    // Rows without an id are dropped, because lookup, rename and delete all go by the id.
    if (!r.remoteID.isEmpty()) rows_ << r;
  }
}

QList<HMRemotePtr> HMRemoteListStandIn::getDeviceList() const {
  QList<HMRemotePtr> out;
  for (const HMRemote& r : rows_) out << std::make_shared<HMRemote>(r);
  return out;
}

HMRemotePtr HMRemoteListStandIn::getDeviceWithRemoteID(const QString& remoteId) const {
  for (const HMRemote& r : rows_) {
    if (r.remoteID == remoteId) return std::make_shared<HMRemote>(r);
  }
  return nullptr;
}

bool HMRemoteListStandIn::insertToTableWith(const HMRemote& remote) {
  // An empty id or one already listed is refused, so an insert never adds a second row for the
  // same id.
  if (remote.remoteID.isEmpty() || getDeviceWithRemoteID(remote.remoteID)) return false;
  rows_ << remote;
  return true;
}

bool HMRemoteListStandIn::deleteDeciceWithRemoteId(const QString& remoteId) {
  // removeIf answers how many rows went, so an unknown id gives false.
  return rows_.removeIf([&](const HMRemote& r) { return r.remoteID == remoteId; }) > 0;
}

QStringList HMRemoteListStandIn::getShowNameList() const {
  QStringList names;
  for (const HMRemote& r : rows_) names << r.showName;
  return names;
}

bool HMRemoteListStandIn::updateShowNameWithRemoteId_showName(const QString& remoteId,
                                                              const QString& showName) {
  for (HMRemote& r : rows_) {
    if (r.remoteID == remoteId) {
      r.showName = showName;
      return true;
    }
  }
  return false;
}
