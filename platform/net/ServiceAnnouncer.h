#pragma once
// DNS service discovery (multicast DNS) for a service of this machine, through the Avahi
// daemon on the system D-Bus: one entry group per announcer, added and committed by
// announce(), freed by withdraw() and when the announcer goes. An announcement goes out
// on every interface the daemon serves, so the file server announces only when its
// owner asks (the media server's setting "mediaServer.announce"). Main thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

namespace platform::net {

struct ServiceRecord {
  QString name;    // the instance name; empty: the system's default (the host name)
  QString type;    // "_http._tcp." (a trailing dot is allowed)
  QString domain;  // empty: the default domain
  quint16 port = 0;
  QList<QByteArray> txt;  // "key=value" entries

  bool operator==(const ServiceRecord&) const = default;
};

class ServiceAnnouncer {
 public:
  ServiceAnnouncer();
  ~ServiceAnnouncer();  // withdraws
  ServiceAnnouncer(const ServiceAnnouncer&) = delete;
  ServiceAnnouncer& operator=(const ServiceAnnouncer&) = delete;

  // Announces `record` (replacing an earlier announcement). Answers false, logged, when
  // the daemon cannot be reached or refuses the record.
  bool announce(const ServiceRecord& record);
  void withdraw();
  bool isAnnounced() const;
  // The record last announced.
  const ServiceRecord& record() const { return record_; }

  // The arguments of the daemon's EntryGroup.AddService for `record`: interface and
  // protocol unspecified (-1), flags 0, the name (`defaultName` when the record has
  // none), the type without its trailing dot, the domain, the host (empty: this
  // machine), the port and the TXT entries.
  static QVariantList addServiceArguments(const ServiceRecord& record, const QString& defaultName);

 private:
  struct Group;
  std::unique_ptr<Group> group_;
  ServiceRecord record_;
};

}  // namespace platform::net
