#pragma once
// The facade the rest of the app calls for the user's remote list; each operation
// forwards to the shared HMDBListDao.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <optional>

#include "CLDevice.h"
#include "HMGainData.h"

namespace platform::core {
class AppContext;
}

class HMGainListData : public HMGainData {
 public:
  static HMGainListData& sharedInstance();

  std::optional<QList<CLDevicePtr>> getDeviceList();
  std::optional<QStringList> getShowNameList();
  CLDevicePtr getDeviceWithRemoteID(const QString& remoteId);
  bool insertToTableWith(const CLDevice& device);
  bool deleteDeciceWithRemoteId(const QString& remoteId);
  bool updateShowNameWithRemoteId_showName(const QString& remoteId, const QString& showName);
  bool updateCodeId_NowCount_CodeValue_withRemoteId(const QString& codeId, qint64 count,
                                                    const QString& codeValue,
                                                    const QString& remoteId);

  // Pretty-printed JSON bytes of an object or list; null bytes for anything else.
  QByteArray toJSONData(const QJsonValue& object);
  // The parsed value (a scalar at the top level too); nothing for bytes that are not JSON.
  std::optional<QJsonValue> toArrayOrNSDictionary(const QByteArray& bytes);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMGainListData() = default;
};
