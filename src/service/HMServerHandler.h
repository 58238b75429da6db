#pragma once
// Holds the service tab's layout document. STAND-IN until the service tab is built: it
// asks the ad-operation server for a newer layout with the version it holds and keeps
// the document the server sends; no cache file and no default document yet. The block
// hears 0 (a new document is held), 1 (refused or unusable answer), 2 (the request
// failed) or 3 (nothing changed), on the main thread; the last block given hears every
// later answer. A service of the application context.

#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "HMHttpServiceDynamic.h"

class HMServerHandler : public QObject, public HMHttpServiceDelegate {
  Q_OBJECT
 public:
  using Block = std::function<void(int result, const QVariant& info)>;

  static HMServerHandler& sharedInstance();
  HMServerHandler();

  void requestServerDataWithBlock(Block block);
  // The document held: "version_id", "start_tick", "end_tick", "items" (rows).
  std::optional<QJsonObject> dynamicObj() const { return dynamicObj_; }
  void setDynamicObj(const std::optional<QJsonObject>& doc);

  void resultOfRequest_parameters(qint64 flag, const QJsonValue& parameters) override;

 signals:
  void dynamicObjChanged();

 private:
  static bool isDocument(const QJsonObject& doc);
  std::optional<QJsonObject> dynamicObj_;
  std::shared_ptr<HMHttpServiceDynamic> httpService_;
  Block serverDataBlock_;
};
