/*
 * Builds layout JSON from the inside out: item() objects go into a row(), rows into a document(),
 * and writeCache() stores the result under the folder and file names HMServerHandler defines,
 * where readCache() looks too. The version helpers return numbers a test can compare with the
 * version it wrote. ActionLog records what the page registry runs, and the alert helpers read and
 * dismiss what is on screen.
 */
#pragma once
// Shared by the service tab's tests: layout documents, the cache file, and the actions
// the page registry's runner was given.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <memory>

#include "../platform/ui/UiTestSupport.h"
#include "HMFile.h"
#include "HMPageRegistry.h"
#include "HMServerHandler.h"
#include "platform/core/Clock.h"
#include "platform/ui/Overlay.h"

namespace servicetest {

// Whole seconds of the platform clock, the fraction dropped: 1999 ms gives 1.
inline qint64 nowSeconds() { return platform::core::clock().nowMs() / 1000; }

inline QJsonObject document(qint64 version, const QJsonArray& rows, qint64 start = -1,
                            qint64 end = -1) {
  return QJsonObject{
      {"version_id", version}, {"start_tick", start}, {"end_tick", end}, {"items", rows}};
}

inline QJsonObject row(const QString& type, const QJsonArray& items = {}) {
  return QJsonObject{{"type", type}, {"items", items}};
}

inline QJsonObject item(const QString& title, qint64 target = 6,
                        const QString& page = QStringLiteral("HMRoqHomeVC")) {
  return QJsonObject{
      {"title", title},
      {"icon", "sev_film"},
      {"action", QJsonObject{{"target", target}, {"args", QJsonObject{{"clzName", page}}}}}};
}

// Takes raw bytes, so a test can also store text that is not valid JSON.
inline void writeCache(const QByteArray& text) {
  HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(text), HMServerHandler::kCacheFolder, HMServerHandler::kCacheFile);
}
inline void writeCache(const QJsonObject& doc) {
  writeCache(QJsonDocument(doc).toJson(QJsonDocument::Indented));
}
inline std::optional<QString> readCache() {
  return HMFile::sharedInstance().readCacheMessageDirectory_fileName(HMServerHandler::kCacheFolder,
                                                                     HMServerHandler::kCacheFile);
}
// -100 stands for a handler that holds no layout object.
inline qint64 currentVersion(const HMServerHandler& handler) {
  return handler.dynamicObj() ? handler.dynamicObj()->version_id : -100;
}
// The shipped default document's version.
inline qint64 defaultVersion() {
  const auto text = HMServerHandler::serverDynamicDataWithLocalFile();
  return text ? HMServerDynmicObj::modelWithText(*text, HMServerDynmicObj::limits())->version_id
              : -100;
}

// The actions the page registry's runner is given while it lives, with their host.
struct RanAction {
  qint64 id;
  std::optional<QJsonObject> args;
  // Not owned: usable only while the controller lives.
  platform::ui::ViewController* host;
};
struct ActionLog {
  ActionLog() {
    // The runner holds its own share of the list, so it never refers back to this object. `ran` is
    // already set here, as member initializers run before the constructor's body.
    auto list = ran;
    HMPageRegistry::sharedInstance().setAdActionRunner(
        [list](platform::ui::ViewController* host, qint64 id,
               const std::optional<QJsonObject>& args) {
          list->append({id, args, host});
        });
  }
  // Leaves an empty runner, not the one set before, so two logs must not overlap.
  ~ActionLog() { HMPageRegistry::sharedInstance().setAdActionRunner({}); }
  std::shared_ptr<QList<RanAction>> ran = std::make_shared<QList<RanAction>>();
};

// The messages of the alerts on screen; closing them.
inline QStringList alertTexts() {
  QStringList out;
  for (auto* a : platform::ui::AlertViewTestApi::visibleAlerts()) out << a->message();
  return out;
}
inline void closeAlerts() {
  for (auto* a : platform::ui::AlertViewTestApi::visibleAlerts())
    a->dismissWithClickedButtonIndex(0, false);
}

}  // namespace servicetest
