#include "ZEVDevSearch.h"

#include <algorithm>

#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HostProbes.h"
#include "platform/net/TcpProbe.h"

namespace {

namespace core = platform::core;

const QString kCancelSearch = QStringLiteral("NOTIFICATION_CANCEL_SEARCH");
constexpr qint64 kPassMs = 2000;
constexpr qint64 kEchoTimeoutMs = 1000;
constexpr qint64 kProbeTimeoutMs = 2000;

ZEVCurState& devSearchState() { return ZEVCurState::sharedManager(); }

void devSearchLog(const QString& message) { core::Log::info(QStringLiteral("tv-search"), message); }

// Codes whose devices are known by name alone: a second reply with the name is the same
// device whatever its address.
bool devSearchKnownByName(int code) {
  return code == ZEVDeviceZevcast || code == ZEVDeviceZevdgtv || code == ZEVDeviceLinuxTV ||
         code == ZEVDeviceThirdPartTV;
}

// `text` cut to at most `max` UTF-16 units, never inside a surrogate pair.
QString devSearchCut(const QString& text, qsizetype max) {
  if (text.size() <= max) return text;
  qsizetype n = std::max<qsizetype>(max, 0);
  if (n > 0 && text[n - 1].isHighSurrogate()) --n;
  return text.left(n);
}

quint16 adbPort() {
  return static_cast<quint16>(core::Settings::shared().integer(QStringLiteral("tv.adbPort"), 5555));
}

}  // namespace

ZEVDevSearch::ZEVDevSearch() = default;

ZEVDevSearch::~ZEVDevSearch() { *alive_ = false; }

qsizetype ZEVDevSearch::maxDevices() {
  return std::max<qint64>(
      core::Settings::shared().integer(QStringLiteral("tv.search.maxDevices"), 64), 1);
}

qsizetype ZEVDevSearch::maxDevicesPerAddress() {
  return std::max<qint64>(
      core::Settings::shared().integer(QStringLiteral("tv.search.maxDevicesPerAddress"), 2), 1);
}

qsizetype ZEVDevSearch::maxNameChars() {
  return std::max<qint64>(
      core::Settings::shared().integer(QStringLiteral("tv.search.maxNameChars"), 64), 1);
}

void ZEVDevSearch::listenForCancel() {
  cancelObservation_ = core::NotificationCenter::defaultCenter().observe(
      kCancelSearch, [this](const core::Notification&) { cancelSearch(); });
}

void ZEVDevSearch::stopListeningForCancel() { cancelObservation_.reset(); }

// ---- discovery ----------------------------------------------------------------------------

void ZEVDevSearch::zevStartSearchDev() {
  if (!ZEVUnityClass::isWifiNetworkAvaliable() && !ZEVUnityClass::checkConnectType()) {
    report([](ZEVDevSearchDelegate& d) { d.zevDevSearchFailed(1); });
    return;
  }
  searchCount_ = 0;
  devArr_.clear();
  ignoredDevices_ = 0;
  searching_ = true;
  if (devSearchState().m_isOperSearch()) {
    // The running searcher listens for this and cancels itself.
    core::NotificationCenter::defaultCenter().post(kCancelSearch);
  } else {
    listenForCancel();
  }
  searchDev();
}

void ZEVDevSearch::zevCancelSearchDev() { cancelSearch(); }

void ZEVDevSearch::searchDev() {
  devSearchState().setM_isOperSearch(true);
  const qint64 n = searchCount_++;
  if (n > 4) {
    searchFinished();
    if (!devArr_.isEmpty()) {
      report([](ZEVDevSearchDelegate& d) { d.zevDevSearchFinished(); });
    } else {
      report([](ZEVDevSearchDelegate& d) { d.zevDevSearchFailed(0); });
    }
    return;
  }
  m_searchTimer.startOnce(kPassMs, [this] { searchOutTime(); });
  ZEVUdpSocket& channel = ZEVUdpSocket::sharedManager();
  channel.setFindDelegate(this);
  channel.ZEVFindSP();
}

void ZEVDevSearch::searchOutTime() {
  invalidateTimer();
  searchDev();
}

void ZEVDevSearch::ZEVGetSP(const QJsonObject& reply) {
  // Replies that come after the search has ended (late, or sent by anyone later) are
  // nobody's: nothing lists or reports them.
  if (!searching_) return;
  const std::shared_ptr<ZEVDevModel> device = setUpDeviceInfo(reply);
  if (device->m_spName().isEmpty() || device->m_spProd() == QLatin1String("router")) return;
  if (isListed(*device)) return;
  // A home holds a handful of TVs, each at an address of its own (a TV answering in both
  // dialects may give two entries): a host that names more devices than that, or hosts
  // that answer beyond the list's bound, are not listed, so one host cannot push the
  // real TVs out of the list. The remembered TV is listed whatever fills the list: hosts
  // answering first, from as many addresses as they forge, cannot hide it.
  const qsizetype fromAddress =
      std::count_if(devArr_.cbegin(), devArr_.cend(),
                    [&](const auto& listed) { return listed->m_spIp() == device->m_spIp(); });
  if (!isRemembered(*device) &&
      (fromAddress >= maxDevicesPerAddress() || devArr_.size() >= maxDevices())) {
    if (ignoredDevices_++ == 0) {
      devSearchLog(QStringLiteral("a device beyond the bounds (%1 listed, %2 of them from its "
                                  "address): devices beyond them are ignored in this search")
                       .arg(devArr_.size())
                       .arg(fromAddress));
    }
    return;
  }
  devArr_.append(device);
  report([&](ZEVDevSearchDelegate& d) { d.zevSearchDevModel(device); });
  if (ZEVUnityClass::checkConnectType()) {
    // On a dongle's own hotspot there is only the one device.
    searchFinished();
    report([](ZEVDevSearchDelegate& d) { d.zevDevSearchFinished(); });
  }
}

bool ZEVDevSearch::isRemembered(const ZEVDevModel& device) const {
  return remembered_ && device.m_spName() == remembered_->m_spName() &&
         device.m_spIp() == remembered_->m_spIp();
}

bool ZEVDevSearch::isListed(const ZEVDevModel& device) const {
  // The remembered device is known by its address as well as its name: a device of its
  // name elsewhere does not stand for it.
  const bool remembered = isRemembered(device);
  for (const auto& listed : devArr_) {
    if (listed->m_spName() != device.m_spName()) continue;
    if (listed->m_spIp() == device.m_spIp()) return true;
    if (!remembered && devSearchKnownByName(listed->m_spType())) return true;
  }
  return false;
}

std::shared_ptr<ZEVDevModel> ZEVDevSearch::setUpDeviceInfo(const QJsonObject& reply) {
  auto device = std::make_shared<ZEVDevModel>();
  if (reply.size() == 1) {
    // The older dialect: "name|product|address".
    const QString info = reply.value(QStringLiteral("deviceInfo")).toString();
    if (!info.contains(QLatin1Char('|'))) return device;
    const QStringList parts = info.split(QLatin1Char('|'));
    if (parts.size() < 3) return device;
    device->setM_spName(devSearchCut(parts[0], maxNameChars()));
    device->setM_spProd(devSearchCut(parts[1], maxNameChars()));
    device->setM_spIp(parts[2]);
    device->setM_isNewDEService(false);
    device->setM_spType(ZEVDevModel::typeForOldDialectProduct(parts[1]));
    return device;
  }
  const QString name = devSearchCut(reply.value(QStringLiteral("name")).toString(), maxNameChars());
  const QString product =
      devSearchCut(reply.value(QStringLiteral("deviceType")).toString(), maxNameChars());
  device->setM_isNewDEService(true);
  device->setM_spName(name);
  device->setM_spIp(reply.value(QStringLiteral("spIP")).toString());
  device->setM_spProd(product);
  device->setM_spType(ZEVDevModel::typeForNewDialectProduct(product));
  if (product == QLatin1String("router")) {
    if (!devSearchState().m_isRouter()) {
      devSearchState().setM_isRouter(true);
      core::NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ROUTER"));
    }
    devSearchState().setM_routerName(name);
  }
  return device;
}

void ZEVDevSearch::endSearch() {
  invalidateTimer();
  invalidateAdbTimer();
  devSearchState().setM_isOperSearch(false);
  stopListeningForCancel();
  if (searching_ && ignoredDevices_ > 0) {
    devSearchLog(QStringLiteral("%1 replies of unlisted devices ignored").arg(ignoredDevices_));
  }
  searching_ = false;
  // The channel's search socket answers this search only: closed, nothing more is read
  // from it. A newer searcher that took the channel keeps its own.
  ZEVUdpSocket& channel = ZEVUdpSocket::sharedManager();
  if (channel.findDelegate() == this) {
    channel.setFindDelegate(nullptr);
    channel.ZEVStopFindSP();
  }
}

void ZEVDevSearch::searchFinished() { endSearch(); }

void ZEVDevSearch::cancelSearch() { endSearch(); }

void ZEVDevSearch::invalidateTimer() { m_searchTimer.stop(); }

void ZEVDevSearch::invalidateAdbTimer() { _timerADBSearch.stop(); }

// ---- subnet scan --------------------------------------------------------------------------

void ZEVDevSearch::startADBSearch() {
  _marrayADBDevice.clear();
  for (auto& s : _marraySocket) s->disconnect();
  _marraySocket.clear();
  invalidateAdbTimer();
  _timerADBSearch.startRepeating(kPassMs, [this] { adbSearch(); });
  _intADBSearchCount = 1;
}

QStringList ZEVDevSearch::adbTargets(const QString& ip, const QString& netMask) {
  const QStringList a = ip.split(QLatin1Char('.'));
  const QStringList m = netMask.split(QLatin1Char('.'));
  if (a.size() != 4 || m.size() != 4) return {};
  const int a2 = a[2].toInt(), a3 = a[3].toInt();
  const int m2 = m[2].toInt(), m3 = m[3].toInt();
  const int low2 = a2 & m2;
  const int high2 = low2 + (m2 ^ 255);
  const int net3 = a3 & m3;
  const int bcast3 = net3 + (m3 ^ 255);
  const QString head = a[0] + QLatin1Char('.') + a[1] + QLatin1Char('.');
  QStringList out;
  for (int i = low2; i <= high2; ++i) {
    int first = 0, last = 255;
    if (i == high2) {
      first = m2 == 255 ? net3 + 1 : 0;
      last = bcast3 - 1;
    } else if (i == low2) {
      first = net3 + 1;
    }
    for (int j = first; j <= last; ++j) {
      const QString address = head + QString::number(i) + QLatin1Char('.') + QString::number(j);
      if (address != ip) out << address;
    }
  }
  return out;
}

void ZEVDevSearch::adbSearch() {
  if (_intADBSearchCount >= 6) {
    adbSearchFinished();
    return;
  }
  devSearchLog(QStringLiteral("adb第%1次搜索开始。。。").arg(_intADBSearchCount));
  ++_intADBSearchCount;
  const auto facts = ZEVUnityClass::getLocalIpAndNetMask();
  if (!facts) return;
  const QStringList targets = adbTargets(facts->value(QStringLiteral("ip")).toString(),
                                         facts->value(QStringLiteral("netMask")).toString());
  std::weak_ptr<bool> alive = alive_;
  for (const QString& address : targets) {
    platform::net::HostProbes::shared().echo(
        address, kEchoTimeoutMs, [this, alive, address](bool ok) {
          if (alive.expired()) return;
          pingResult({{QStringLiteral("result"), ok}, {QStringLiteral("ip"), address}});
        });
  }
}

void ZEVDevSearch::pingResult(const QJsonObject& result) {
  if (!result.value(QStringLiteral("result")).toBool()) return;
  const QString ip = result.value(QStringLiteral("ip")).toString();
  if (_marrayADBDevice.contains(ip)) {
    if (result.value(QStringLiteral("fromInput")).toBool()) dealAdbResult(ip);
    return;
  }
  auto probe = std::make_unique<platform::net::TcpProbe>();
  platform::net::TcpProbe* p = probe.get();
  const quint16 port = adbPort();
  _marraySocket.push_back(std::move(probe));
  p->connectToHost(ip, port, kProbeTimeoutMs,
                   [this, p, ip, port] { socket_didConnectToHost_port(p, ip, port); });
}

void ZEVDevSearch::socket_didConnectToHost_port(platform::net::TcpProbe* socket,
                                                const QString& host, quint16) {
  if (socket) socket->disconnect();
  dealAdbResult(host);
}

void ZEVDevSearch::dealAdbResult(const QString& host) {
  // The name lookup may wait on the network: it runs on a background queue, and the
  // record is listed and reported on the main thread.
  std::weak_ptr<bool> alive = alive_;
  core::dispatchGlobal(core::QueuePriority::Default, [this, alive, host] {
    const std::optional<QString> name = ZEVUnityClass::getHostFromIPAddress(host);
    core::dispatchMain([this, alive, host, name] {
      if (alive.expired()) return;
      auto device = std::make_shared<ZEVDevModel>();
      device->setM_isNewDEService(true);
      device->setM_spName(name.value_or(QString()));
      device->setM_spIp(host);
      device->setM_spProd(QString());
      device->setM_spType(ZEVDevicePortScan);
      _marrayADBDevice.append(host);
      report([&](ZEVDevSearchDelegate& d) { d.zevSearchADBDevModel(device); });
    });
  });
}

void ZEVDevSearch::adbSearchFinished() {
  searchFinished();
  if (devArr_.isEmpty() && _marrayADBDevice.isEmpty()) {
    report([](ZEVDevSearchDelegate& d) { d.zevDevSearchFailed(0); });
  } else {
    report([](ZEVDevSearchDelegate& d) { d.zevDevSearchFinished(); });
  }
}

void ZEVDevSearch::zevAdbSearchIp(const QString& ip) {
  pingResult({{QStringLiteral("ip"), ip},
              {QStringLiteral("result"), true},
              {QStringLiteral("fromInput"), true}});
}
