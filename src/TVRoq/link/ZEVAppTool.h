#pragma once
// The phone's media server and the TV module's long-lived helpers: the telephony call
// centre and the remembered volume; it also makes sure the process's automatic connect
// driver (ZEVDevOperation::sharedManager) exists.
//
// The server (platform::net::StaticFileServer) serves the served folder
// (ZEVUnityClass::getServerPath) on the port "mediaServer.port" (12312) and the address
// "mediaServer.bindAddress"; the TV fetches the phone's photos, videos and songs from it
// at ZEVUnityClass::getIPAddress + file name. It serves only the files published here
// (publishFile, publishExportedFile), under the names the pushers give them, and only to
// the TV: while one is connected to its address, after it disconnects still to that
// last TV's address (it may still be playing), and before any TV has connected to
// nobody. The files published in a run are removed
// when the tool goes (the app stops). With "mediaServer.announce" on, a start also
// announces the server as "_http._tcp." by DNS service discovery; the shipped and the
// test settings leave it off.
//
// A service of the application context; main thread.

#include <QMap>
#include <QString>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"

class ZEVDevOperation;

namespace platform::core {
class AppContext;
}
namespace platform::kits {
class CallCenter;
}
namespace platform::net {
class StaticFileServer;
struct HttpServerLimits;
}  // namespace platform::net

class ZEVAppTool {
 public:
  // No remembered volume (far outside the 0…100 range of volumes).
  static constexpr float kNoVolume = 10000.0f;
  static constexpr const char* kServiceType = "_http._tcp.";

  static ZEVAppTool& sharedManager();
  explicit ZEVAppTool(platform::core::AppContext& context);
  // Stops the server and removes the files published in this run.
  ~ZEVAppTool();
  ZEVAppTool(const ZEVAppTool&) = delete;
  ZEVAppTool& operator=(const ZEVAppTool&) = delete;

  // ---- the server ----
  // Creates and starts the server the first time; does nothing afterwards.
  void initServer();
  // Stops the server if it runs, then starts it (the result is logged, not reported).
  // Does nothing before initServer.
  void startServer();
  // startServer 0.8 s later on the main thread.
  void restartServer();

  // ---- files the server may serve ----
  // Writes `data` into the served folder as `name` (replacing a file of that name, the
  // folder made when missing) and publishes it. `name` must be one plain file name.
  bool publishFile(const QString& name, const QByteArray& data);
  // Publishes a file an export already wrote into the served folder.
  bool publishExportedFile(const QString& name);
  QStringList publishedFiles() const;
  // Deletes every published file and forgets it.
  void removePushedFiles();

  // ---- remembered volume ----
  void resetPreVolume() { preVloume_ = kNoVolume; }
  float preVloume() const { return preVloume_; }
  void setPreVloume(float volume) { preVloume_ = volume; }

  // ---- accessors ----
  // The process's automatic connect driver (a service of the context, built before this
  // tool).
  ZEVDevOperation* devOperation() const { return devOperation_; }
  platform::kits::CallCenter* callCenter() const { return callCenter_.get(); }
  void setCallCenter(std::unique_ptr<platform::kits::CallCenter> callCenter);
  platform::net::StaticFileServer* httpServer() const { return httpServer_.get(); }
  void setHttpServer(std::unique_ptr<platform::net::StaticFileServer> server);

  // The server limits from the settings ("mediaServer.*").
  static platform::net::HttpServerLimits limitsFromSettings();

 private:
  // Serves the connected TV, else the last one, else nobody.
  void applyAllowedPeer();
  bool isPlainName(const QString& name) const;

  float preVloume_ = kNoVolume;
  ZEVDevOperation* devOperation_ = nullptr;
  std::unique_ptr<platform::kits::CallCenter> callCenter_;
  std::unique_ptr<platform::net::StaticFileServer> httpServer_;
  QMap<QString, QString> published_;  // name → path of the files published in this run
  QString lastTvAddress_;             // the TV connected last in this run
  platform::core::Timer restartTimer_;
  platform::core::Observation connectObservation_;
};
