/*
 * Runs the phone's media server and keeps the list of files it may hand out. initServer configures
 * a server from the settings and passes it to setHttpServer, which gives it the names published so
 * far and the peer rule before startServer starts it. Publishing records a file in published_
 * whether or not a server exists, so files can be published before the first start. Each
 * connect-state notification works out again which single address may fetch.
 */
#include "ZEVAppTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "ZEVCurState.h"
#include "ZEVDevOperation.h"
#include "ZEVUnityClass.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/kits/CallCenter.h"
#include "platform/net/StaticFileServer.h"

namespace {

namespace core = platform::core;
namespace net = platform::net;

const QString kAppToolLog = QStringLiteral("mediaServer");

core::Settings& settings() { return core::Settings::shared(); }

int intSetting(const char* key, int fallback) {
  return static_cast<int>(
      settings().integer(QStringLiteral("mediaServer.") + QLatin1String(key), fallback));
}

}  // namespace

ZEVAppTool& ZEVAppTool::sharedManager() {
  return core::AppContext::current().service<ZEVAppTool>();
}

ZEVAppTool::ZEVAppTool(core::AppContext& context) {
  // The state is read on every connect change: build it before this tool.
  ZEVCurState::sharedManager();
  resetPreVolume();
  devOperation_ = &context.service<ZEVDevOperation>();
  callCenter_ = std::make_unique<platform::kits::CallCenter>();
  connectObservation_ = context.notificationCenter().observe(
      QStringLiteral("NOTIFICATION_CONNECTSTATECHANGE"),
      [this](const core::Notification&) { applyAllowedPeer(); });
}

ZEVAppTool::~ZEVAppTool() {
  // The timer stops first so that a pending restart cannot start the server during teardown. The
  // server goes before the files, so none of them is served while it is being deleted, and
  // removePushedFiles then skips its unpublish calls.
  restartTimer_.stop();
  httpServer_.reset();
  removePushedFiles();
}

void ZEVAppTool::setCallCenter(std::unique_ptr<platform::kits::CallCenter> callCenter) {
  callCenter_ = std::move(callCenter);
}

void ZEVAppTool::setHttpServer(std::unique_ptr<net::StaticFileServer> server) {
  httpServer_ = std::move(server);
  if (!httpServer_) return;
  // A server installed late, or in place of another, is told the names published earlier, which
  // would otherwise stand only in published_.
  for (auto it = published_.cbegin(); it != published_.cend(); ++it) httpServer_->publish(it.key());
  applyAllowedPeer();
}

net::HttpServerLimits ZEVAppTool::limitsFromSettings() {
  net::HttpServerLimits limits;
  // Each limit falls back to the value a fresh HttpServerLimits holds, so a setting that is absent
  // leaves that default in force.
  limits.maxRequestLineBytes = intSetting("maxRequestLineBytes", limits.maxRequestLineBytes);
  limits.maxHeaderBytes = intSetting("maxHeaderBytes", limits.maxHeaderBytes);
  limits.maxHeaderCount = intSetting("maxHeaderCount", limits.maxHeaderCount);
  limits.maxRanges = intSetting("maxRanges", limits.maxRanges);
  limits.maxConnections = intSetting("maxConnections", limits.maxConnections);
  limits.idleTimeoutMs =
      settings().integer(QStringLiteral("mediaServer.idleTimeoutMs"), limits.idleTimeoutMs);
  limits.headTimeoutMs =
      settings().integer(QStringLiteral("mediaServer.headTimeoutMs"), limits.headTimeoutMs);
  limits.stopWaitMs =
      settings().integer(QStringLiteral("mediaServer.stopWaitMs"), limits.stopWaitMs);
  return limits;
}

void ZEVAppTool::initServer() {
  if (httpServer_) return;
  core::Log::info(kAppToolLog, QStringLiteral("starting the media server"));
  auto server = std::make_unique<net::StaticFileServer>();
  server->setType(QLatin1String(kServiceType));
  const qint64 port = settings().integer(QStringLiteral("mediaServer.port"), 12312);
  // A port outside 0 to 65535 would wrap in the cast to 16 bits, 70000 becoming 4464, so it is
  // replaced by 12312.
  server->setPort(port >= 0 && port <= 65535 ? static_cast<quint16>(port) : 12312);
  server->setBindAddress(
      settings().string(QStringLiteral("mediaServer.bindAddress"), QStringLiteral("0.0.0.0")));
  server->setDocumentRoot(ZEVUnityClass::getServerPath());
  server->setLimits(limitsFromSettings());
  server->setAnnounces(settings().boolean(QStringLiteral("mediaServer.announce"), false));
  setHttpServer(std::move(server));
  startServer();
}

void ZEVAppTool::startServer() {
  if (!httpServer_) return;
  if (httpServer_->isRunning()) httpServer_->stop();
  httpServer_->start();
}

void ZEVAppTool::restartServer() {
  restartTimer_.startOnce(800, [this] { startServer(); });
}

void ZEVAppTool::applyAllowedPeer() {
  const ZEVCurState& state = ZEVCurState::sharedManager();
  // This runs before the server check, so a TV that connects before initServer is remembered and
  // allowed as soon as setHttpServer calls here.
  if (state.m_isConnected() && !state.m_connectIp().isEmpty()) lastTvAddress_ = state.m_connectIp();
  if (!httpServer_) return;
  // A TV that dropped its link may still be playing what it fetched: its address stays
  // served until another TV connects.
  httpServer_->setPeerRule(lastTvAddress_.isEmpty() ? net::PeerRule::nobody()
                                                    : net::PeerRule::only(lastTvAddress_));
}

bool ZEVAppTool::isPlainName(const QString& name) const {
  // The leading-dot test refuses ".." as well as hidden names, and the separator tests refuse
  // "a/b", so the joined path stays directly inside the served folder.
  if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\'))) {
    return false;
  }
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

bool ZEVAppTool::publishFile(const QString& name, const QByteArray& data) {
  const QString folder = ZEVUnityClass::getServerPath();
  if (!isPlainName(name) || folder.isEmpty() || !QDir().mkpath(folder)) {
    core::Log::warn(kAppToolLog,
                    QStringLiteral("refused to publish \"%1\"").arg(core::Log::oneLine(name)));
    return false;
  }
  // Written beside the old copy and renamed over it: a transfer under way keeps reading
  // the old file.
  const QString path = folder + QLatin1Char('/') + name;
  QSaveFile file(path);
  // The tests stop at the first failure, so a short write never reaches commit. The temporary file
  // is then discarded with the QSaveFile, and an old copy stays untouched.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    core::Log::warn(kAppToolLog,
                    QStringLiteral("could not write \"%1\"").arg(core::Log::oneLine(name)));
    return false;
  }
  // Recorded only after the commit succeeded. Publishing a name again replaces its entry, so the
  // map keeps one path for each name.
  published_.insert(name, path);
  if (httpServer_) httpServer_->publish(name);
  return true;
}

bool ZEVAppTool::publishExportedFile(const QString& name) {
  const QString folder = ZEVUnityClass::getServerPath();
  const QString path = folder + QLatin1Char('/') + name;
  // The name is judged before the path is looked up on disk. A directory or an absent file is
  // refused, and published_ stays as it was.
  if (!isPlainName(name) || folder.isEmpty() || !QFileInfo(path).isFile()) return false;
  published_.insert(name, path);
  if (httpServer_) httpServer_->publish(name);
  return true;
}

QStringList ZEVAppTool::publishedFiles() const {
  return published_.keys();  // in name order
}

void ZEVAppTool::removePushedFiles() {
  for (auto it = published_.cbegin(); it != published_.cend(); ++it) {
    // The name is withdrawn before its file is deleted, so the server is not left offering a file
    // that is gone.
    if (httpServer_) httpServer_->unpublish(it.key());
    QFile::remove(it.value());
  }
  published_.clear();
}
