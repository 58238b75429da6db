#pragma once
// Refreshes the brand rows of one appliance type from the upgrade server. The
// reply is handled on the lowest-priority background queue; the stored
// brand-list version of the type ("BRANDLIST_VERIONCODE_<type id>") advances
// only when every row was written.

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace platform::core {
class AppContext;
}

class HMNetBrandListUpdate {
 public:
  static HMNetBrandListUpdate& sharedInstance();

  // Type id to the type's name in the brand-list path.
  QHash<qint64, QString> typeIndexs() const;
  void setTypeIndexs(const QHash<qint64, QString>& table);

  // Starts the update and returns at once. `done` (for tests and diagnostics)
  // runs on the background queue with whether a new version was stored.
  void requestBrandListUpdate(qint64 typeId, std::function<void(bool stored)> done = nullptr);

  static QString versionKey(qint64 typeId);

  // A brand-list reply: {"list": entries, "version": integer} sealed under `hexKey`.
  // From bytes alone; nothing when the body does not unseal (within `maxBytes`) to an
  // object. The entries become rows through HMGainIrData::brandRowsFromList.
  struct Reply {
    QJsonValue list;                // undefined when the reply has no "list"
    std::optional<qint64> version;  // nothing when "version" is not a number
  };
  static std::optional<Reply> parseBrandListReply(const QByteArray& body, const QString& hexKey,
                                                  qsizetype maxBytes);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMNetBrandListUpdate();
  mutable std::mutex mutex_;
  QHash<qint64, QString> typeIndexs_;
};
