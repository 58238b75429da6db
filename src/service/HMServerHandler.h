#pragma once
// The one holder of the service tab's layout document (a service of the application
// context; main thread). It loads the document from the cache file
// Documents/server_dynamic/server_dynamic.json when that holds a document whose time
// window holds, else from the default document among the resources
// (bundle/server_dynamic.json); asks the ad-operation server for a newer one with the
// version it holds; stores what the server sends and loads again.
//
// Every answer reaches the block of the latest request as a result: 0 a document was
// (re)loaded, 1 the server refused or sent nothing usable, 2 the request failed, 3
// nothing changed. Every copy of the document goes through HMServerDynmicObj's bounded
// reader; a copy it refuses counts as no document.

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "HMHttpServiceDynamic.h"
#include "HMServerDynmicObj.h"

class HMServerHandler : public QObject, public HMHttpServiceDelegate {
  Q_OBJECT
 public:
  using Block = std::function<void(int result, const QVariant& info)>;

  static inline const QString kCacheFolder = QStringLiteral("server_dynamic");
  static inline const QString kCacheFile = QStringLiteral("server_dynamic.json");
  static inline const QString kDefaultResource = QStringLiteral("bundle/server_dynamic.json");

  static HMServerHandler& sharedInstance();
  // Loads the document (initResources).
  HMServerHandler();

  // Keeps the block (replacing an earlier one) and asks for the document newer than the
  // current version (0 without a document); returns at once.
  void requestServerDataWithBlock(Block block);
  const std::optional<HMServerDynmicObj>& dynamicObj() const { return dynamicObj_; }
  // Loads the document again.
  void updateResource() { initResources(); }

  // The layout request's answer: 0 with the reply, 1 without an object, 2 failed.
  void resultOfRequest_parameters(qint64 type, const QJsonValue& parameters) override;

  HMHttpServiceDynamic& httpService();
  // The block of the latest request; none before the first.
  const Block& serverDataBlock() const { return serverDataBlock_; }

  void initResources();
  // The default document's text; none when the resource is missing.
  static std::optional<QByteArray> serverDynamicDataWithLocalFile();
  // Writes the document to the cache file, pretty-printed.
  static void storeDataToFile(const QJsonObject& document);
  static void deleteDataFile();
  // True for -1 and -1; otherwise start <= now <= end, now in seconds with its fraction.
  static bool checkTimeIntervalWithStartTime_EndTime(qint64 start, qint64 end);

 private:
  // The block's result for an answer that carried a reply object.
  int handleReply(const QJsonObject& reply);

  std::optional<HMServerDynmicObj> dynamicObj_;
  std::shared_ptr<HMHttpServiceDynamic> httpService_;
  Block serverDataBlock_;
};
