#pragma once
// STAND-IN for the user's remote list of the infrared engine (device_list.db and its
// devices), until the remote-list store lands: the few operations the left menu and the
// main tab controller use, over a list kept in memory on the application context. The
// list starts with the remotes of the setting "standIn.remotes" (a list of
// {"id", "name", "type", "typeZh", "brandZh", "brandEn"}), so a local run shows a list.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A user's remote: the fields the shell reads.
struct HMRemote {
  QString remoteID;
  QString showName;
  qint64 typeId = 0;    // 1 TV, 2 set-top box, 3 air conditioner …
  QString typeNameZh;   // the type's Chinese name
  QString brandNameZh;  // the brand's Chinese name
  QString brandNameEn;  // may be empty
};
using HMRemotePtr = std::shared_ptr<HMRemote>;
Q_DECLARE_METATYPE(HMRemotePtr)

class HMRemoteListStandIn {
 public:
  static HMRemoteListStandIn& sharedInstance();
  HMRemoteListStandIn();

  // A fresh copy of each stored remote, in stored order.
  QList<HMRemotePtr> getDeviceList() const;
  HMRemotePtr getDeviceWithRemoteID(const QString& remoteId) const;
  bool insertToTableWith(const HMRemote& remote);
  bool deleteDeciceWithRemoteId(const QString& remoteId);
  QStringList getShowNameList() const;
  bool updateShowNameWithRemoteId_showName(const QString& remoteId, const QString& showName);

 private:
  QList<HMRemote> rows_;
};
