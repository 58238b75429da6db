/*
 * Publishes one service record through blocking D-Bus calls to the Avahi daemon. An announcement
 * creates an entry group, adds the service to it and commits it, and the group is kept only once
 * all of that has succeeded. Ownership of the group stands for the announcement: releasing it
 * frees the entries in the daemon, and holding it is what counts as announced.
 */
#include "platform/net/ServiceAnnouncer.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSysInfo>

#include "platform/core/Log.h"

namespace platform::net {

namespace {

const QString kAvahi = QStringLiteral("org.freedesktop.Avahi");
const QString kServerInterface = QStringLiteral("org.freedesktop.Avahi.Server");
const QString kGroupInterface = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
// Applies to each call separately. If the daemon answers neither GetHostName nor EntryGroupNew,
// those two hold the caller for about 6 seconds: the first falls back to the local host name, the
// second ends the attempt.
constexpr int kCallTimeoutMs = 3000;

void warn(const QString& message) { core::Log::warn(QStringLiteral("dnssd"), message); }

}  // namespace

struct ServiceAnnouncer::Group {
  std::unique_ptr<QDBusInterface> entryGroup;

  // Runs on withdrawal and also when announce() gives up after creating the group, so a refused
  // record leaves no entry group behind in the daemon.
  ~Group() {
    if (entryGroup && entryGroup->isValid()) entryGroup->call(QStringLiteral("Free"));
  }
};

ServiceAnnouncer::ServiceAnnouncer() = default;

ServiceAnnouncer::~ServiceAnnouncer() { withdraw(); }

QVariantList ServiceAnnouncer::addServiceArguments(const ServiceRecord& record,
                                                   const QString& defaultName) {
  QString type = record.type;
  // Takes off one trailing dot: "_http._tcp." becomes "_http._tcp", and a type without the dot
  // passes unchanged.
  if (type.endsWith(QLatin1Char('.'))) type.chop(1);
  // The order and the exact integer widths form the D-Bus signature of AddService; a plain int for
  // the flags or the port would not match it.
  return QVariantList{QVariant::fromValue<qint32>(-1),
                      QVariant::fromValue<qint32>(-1),
                      QVariant::fromValue<quint32>(0),
                      record.name.isEmpty() ? defaultName : record.name,
                      type,
                      record.domain,
                      QString(),
                      QVariant::fromValue<quint16>(record.port),
                      QVariant::fromValue(record.txt)};
}

bool ServiceAnnouncer::announce(const ServiceRecord& record) {
  // The earlier announcement goes first, so a failure below leaves nothing announced, while
  // record() already gives the new record.
  withdraw();
  record_ = record;
  qDBusRegisterMetaType<QList<QByteArray>>();
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    warn(QStringLiteral("no system bus: %1 not announced").arg(record.type));
    return false;
  }
  QDBusInterface server(kAvahi, QStringLiteral("/"), kServerInterface, bus);
  server.setTimeout(kCallTimeoutMs);
  if (!server.isValid()) {
    warn(QStringLiteral("no Avahi daemon: %1 not announced").arg(record.type));
    return false;
  }
  QString defaultName = QSysInfo::machineHostName();
  const QDBusReply<QString> hostName = server.call(QStringLiteral("GetHostName"));
  if (hostName.isValid() && !hostName.value().isEmpty()) defaultName = hostName.value();

  const QDBusReply<QDBusObjectPath> path = server.call(QStringLiteral("EntryGroupNew"));
  if (!path.isValid()) {
    warn(QStringLiteral("Avahi refused a new entry group: %1").arg(path.error().message()));
    return false;
  }
  auto group = std::make_unique<Group>();
  group->entryGroup =
      std::make_unique<QDBusInterface>(kAvahi, path.value().path(), kGroupInterface, bus);
  group->entryGroup->setTimeout(kCallTimeoutMs);
  const QDBusMessage added = group->entryGroup->callWithArgumentList(
      QDBus::Block, QStringLiteral("AddService"), addServiceArguments(record, defaultName));
  if (added.type() == QDBusMessage::ErrorMessage) {
    warn(QStringLiteral("Avahi refused %1: %2").arg(record.type, added.errorMessage()));
    return false;
  }
  // AddService only fills the group; the daemon starts publishing its entries on Commit.
  const QDBusMessage committed = group->entryGroup->call(QStringLiteral("Commit"));
  if (committed.type() == QDBusMessage::ErrorMessage) {
    warn(QStringLiteral("Avahi did not commit %1: %2").arg(record.type, committed.errorMessage()));
    return false;
  }
  group_ = std::move(group);
  core::Log::info(QStringLiteral("dnssd"),
                  QStringLiteral("announced %1 on port %2").arg(record.type).arg(record.port));
  return true;
}

void ServiceAnnouncer::withdraw() { group_.reset(); }

bool ServiceAnnouncer::isAnnounced() const { return group_ != nullptr; }

}  // namespace platform::net
