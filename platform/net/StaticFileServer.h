#pragma once
// The embedded HTTP/1.1 file server: the files of one folder (the document root), each
// addressed by its name as the URL path ("/<name>"), for GET and HEAD, with single and
// multiple byte ranges ("Range: bytes=…"; several ranges answer multipart/byteranges).
// Persistent connections and pipelined requests are served in order.
//
// What it serves, and to whom, is narrow on purpose:
// - only names its owner published, directly below the root, as regular files (a
//   symbolic link is not followed): nothing else in the folder is reachable, and a
//   target that leaves the folder ("..", an escaped "/") answers 404;
// - the peer rule says who is served (everyone, one address, or nobody): connections
//   and requests from any other address are closed without an answer, and when the rule
//   changes, open connections it no longer allows are closed at once.
// Requests are read through the bounded parser of HttpRequestParser.h (request line,
// header section, header count, range count); connections are limited in number (past
// the limit, clients wait in the listen backlog until a connection ends), closed when
// idle and when a request head is not complete in time (measured on the platform clock). A
// published name that is no regular file (a FIFO, a device) answers 404 without the serving thread
// waiting on it.
//
// Answers go out without delay (TCP_NODELAY), the head with the first body bytes in one
// write, and file bytes straight from the file (sendfile; a bounded copy loop through one
// reused buffer where the system cannot).
//
// The server runs on a thread of its own; the object itself is used on the main thread.
// Publishing and the peer rule may change while it runs and apply to the next request.
// With announcing on, a start also announces the server by DNS service discovery
// (ServiceAnnouncer).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/net/HttpRequestParser.h"
#include "platform/net/ServiceAnnouncer.h"

class QThread;

namespace platform::net {

// Who the server answers.
struct PeerRule {
  enum class Kind { Everyone, Only, Nobody };
  Kind kind = Kind::Everyone;
  QString address;  // Kind::Only: an IPv4 or IPv6 address (one that does not read as an
                    // address allows nobody)

  static PeerRule everyone() { return {}; }
  static PeerRule only(const QString& address) { return {Kind::Only, address}; }
  static PeerRule nobody() { return {Kind::Nobody, QString()}; }
  bool operator==(const PeerRule&) const = default;
};

class StaticFileServer {
 public:
  StaticFileServer();
  // Stops and withdraws the announcement.
  ~StaticFileServer();
  StaticFileServer(const StaticFileServer&) = delete;
  StaticFileServer& operator=(const StaticFileServer&) = delete;

  // ---- set-up (applies at the next start) ----
  void setDocumentRoot(const QString& folder);
  QString documentRoot() const;
  // 0: a free port, chosen at the first start and kept for later starts.
  void setPort(quint16 port);
  quint16 port() const;
  // An IPv4 or IPv6 address; "0.0.0.0" (the default) listens on every IPv4 interface.
  // Anything else (a name, an empty text) makes start() fail.
  void setBindAddress(const QString& address);
  QString bindAddress() const;
  void setLimits(const HttpServerLimits& limits);
  HttpServerLimits limits() const;

  // ---- DNS service discovery ----
  void setType(const QString& type);  // "_http._tcp."
  QString type() const { return type_; }
  void setName(const QString& name);  // empty: the system's default name
  QString name() const { return name_; }
  void setAnnounces(bool announces);
  bool announces() const { return announces_; }
  // What an announcement carries: name, type, the default domain and the port.
  ServiceRecord announcementRecord() const;
  bool isAnnounced() const;

  // ---- running ----
  // Listens (a running server is stopped first). Answers false, with the reason in
  // `error`, when the address cannot be bound.
  bool start(QString* error = nullptr);
  // Closes the listener and every connection. Waits for the serving thread at most
  // `stopWaitMs` (HttpServerLimits); past that it logs and returns all the same.
  void stop();
  bool isRunning() const { return running_; }
  int openConnections() const;

  // ---- what is served, and to whom ----
  void publish(const QString& name);
  void unpublish(const QString& name);
  bool isPublished(const QString& name) const;
  QStringList publishedNames() const;
  // Everyone until set. Open connections the new rule does not allow are closed.
  void setPeerRule(const PeerRule& rule);
  PeerRule peerRule() const;

  // The state the serving thread reads (StaticFileServer.cpp).
  struct Shared;

 private:
  friend struct StaticFileServerTestApi;
  class Worker;
  class ServerThread;

  void ensureThread();
  // Runs `work` on the serving thread and waits for it at most the limits' stopWaitMs;
  // answers whether it ran in that time.
  bool runOnWorker(std::function<void(Worker&)> work);

  std::shared_ptr<Shared> shared_;
  std::unique_ptr<ServerThread> thread_;
  std::unique_ptr<ServiceAnnouncer> announcer_;
  core::Timer sweep_;
  QString bindAddress_ = QStringLiteral("0.0.0.0");
  quint16 port_ = 0;
  QString type_;
  QString name_;
  bool announces_ = false;
  bool running_ = false;
};

}  // namespace platform::net
