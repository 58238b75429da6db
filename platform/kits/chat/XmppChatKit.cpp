#include "platform/kits/chat/XmppChatKit.h"

#include <strophe.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/kits/chat/ChatRelay.h"
#include "platform/kits/chat/ChatStore.h"
#include "platform/kits/chat/ChatWire.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"

namespace platform::kits {

namespace {

const QString kXmppChatKitLog = QStringLiteral("chat");

// The library is set up once per process.
void initializeLibrary() {
  static const bool done = [] {
    xmpp_initialize();
    return true;
  }();
  Q_UNUSED(done);
}

// Only the library's warnings and errors reach the log: its debug lines carry the
// stream, the authentication exchange included. (It renders every stanza it receives for
// its debug line whatever the level: the relay's guard bounds what that costs.)
void logHandler(void*, xmpp_log_level_t level, const char* area, const char* msg) {
  if (level < XMPP_LEVEL_WARN) return;
  core::Log::warn(kXmppChatKitLog,
                  QStringLiteral("%1: %2").arg(QString::fromUtf8(area),
                                               core::Log::oneLine(QString::fromUtf8(msg))));
}

// 127.0.0.0/8 written as an address, or ::1.
bool isLoopback(const QString& host) {
  if (host == QLatin1String("::1")) return true;
  const QStringList parts = host.split(QLatin1Char('.'));
  if (parts.size() != 4 || parts.first() != QLatin1String("127")) return false;
  for (const auto& p : parts) {
    bool ok = false;
    const int v = p.toInt(&ok);
    if (!ok || v < 0 || v > 255 || p.size() > 3) return false;
  }
  return true;
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The pauses before logging in again after a connection ended unexpectedly: 1 s, doubled
// after each end that follows, at most a minute.
constexpr qint64 kFirstPauseMs = 1000;
constexpr qint64 kLongestPauseMs = 60000;

bool isCommand(const ChatMessage& m) {
  return !m.bodies.isEmpty() && m.bodies.first().type == ChatMessageBody::Command;
}

// The names of the library's stream errors, for the texts of a connection's end.
QString streamErrorName(int type) {
  static const char* const kNames[] = {"bad-format",
                                       "bad-namespace-prefix",
                                       "conflict",
                                       "connection-timeout",
                                       "host-gone",
                                       "host-unknown",
                                       "improper-addressing",
                                       "internal-server-error",
                                       "invalid-from",
                                       "invalid-id",
                                       "invalid-namespace",
                                       "invalid-xml",
                                       "not-authorized",
                                       "policy-violation",
                                       "remote-connection-failed",
                                       "resource-constraint",
                                       "restricted-xml",
                                       "see-other-host",
                                       "system-shutdown",
                                       "undefined-condition",
                                       "unsupported-encoding",
                                       "unsupported-stanza-type",
                                       "unsupported-version",
                                       "not-well-formed"};
  if (type < 0 || type >= int(std::size(kNames))) return QStringLiteral("undefined-condition");
  return QString::fromLatin1(kNames[type]);
}

// The scheme, host and port of an address (the port spelled out).
QUrl originOf(const QUrl& url) {
  QUrl origin;
  origin.setScheme(url.scheme());
  origin.setHost(url.host());
  origin.setPort(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
  return origin;
}

QByteArray stanzaText(xmpp_stanza_t* stanza) {
  char* buf = nullptr;
  size_t len = 0;
  if (xmpp_stanza_to_text(stanza, &buf, &len) != XMPP_EOK || !buf) return {};
  QByteArray out(buf, static_cast<qsizetype>(len));
  xmpp_free(xmpp_stanza_get_context(stanza), buf);
  return out;
}

}  // namespace

struct XmppChatKit::Impl {
  XmppChatKit* self = nullptr;
  XmppChatConfig config;
  xmpp_log_t logger{logHandler, nullptr};
  xmpp_ctx_t* ctx = nullptr;
  xmpp_conn_t* conn = nullptr;
  // The connection to the server; the library speaks to it on loopback. A child of the
  // kit, let go with deleteLater (its signals may be on the stack).
  QPointer<ChatRelay> relay;
  bool libraryStarted = false;
  std::optional<ChatError> lastError;
  std::unique_ptr<QSocketNotifier> readNotifier;
  std::unique_ptr<QSocketNotifier> writeNotifier;
  core::TimerId pumpTimer = 0;
  bool pumping = false;
  bool pumpQueued = false;
  QTimer negotiationTimer;

  enum class State { Offline, Connecting, Online, LoggingOff };
  State state = State::Offline;
  QString account;
  // Logged in: after an unexpected end the kit logs in again by itself (with the password
  // kept in memory) until a log-out, a login elsewhere, a removed account or a refused
  // password.
  bool keepOnline = false;
  QString password;
  int pauses = 0;  // ends in a row: the next pause is kFirstPauseMs << pauses, at most a minute
  qint64 onlineSinceMs = 0;  // the clock's elapsed time
  core::TimerId retryTimer = 0;
  // The account's store. Main-thread code reads `store` as it stands; it changes on the main
  // thread only, under `storeLock`, and readers on other threads take a copy under that lock
  // (currentStore()), so a read under way keeps the store it began with until it ends.
  std::shared_ptr<ChatStore> store;
  mutable std::mutex storeLock;
  LoginCompletion loginCompletion;
  // Everyone waiting for the log-off under way.
  std::vector<LogoffCompletion> logoffCompletions;
  // A login asked for while the last session was still closing: it starts once it has.
  struct PendingLogin {
    QString username;
    QString password;
    LoginCompletion completion;
  };
  std::optional<PendingLogin> pendingLogin;
  ChatDelegateList delegates;

  // Outgoing messages on their way: id → completion; a ping after them confirms them.
  struct Outgoing {
    SendCompletion completion;
    // A command message: told to the partner's listeners, kept in no store.
    std::optional<ChatMessage> unstored;
  };
  std::map<QString, Outgoing> outgoing;
  std::map<QString, QStringList> pings;  // ping id → messages it confirms
  // The offline batch of a login (stored as each message came), told to the delegates
  // once the login's ping comes back or the connection ends.
  QString offlinePingId;
  QList<ChatMessage> offlineBatch;
  std::shared_ptr<int> alive = std::make_shared<int>(0);

  // How many connections' work ended (they closed, or their account logged off), and how
  // many log-offs there were: what waits on a connection or an account notes the count
  // when it starts and does nothing once it changed.
  quint64 connectionsEnded = 0;
  quint64 accountSession = 0;
  // Every IQ waiting for its answer: id → what to do with it (error true for an error
  // answer, a lost connection or a log-off).
  using IqDone = std::function<void(const QByteArray& reply, bool error)>;
  std::map<QString, IqDone> iqWaiters;
  // What the server offers (service discovery after each login; forgotten when the
  // connection's work ends).
  QString uploadService;
  QString roomService;
  bool discovered = false;
  int discoPending = 0;
  // Steps waiting for the connection's services: `ready` is false when the connection's
  // work ended first.
  using DiscoveryStep = std::function<void(bool ready)>;
  std::vector<DiscoveryStep> afterDiscovery;
  // Chat rooms: those joined, and joins and leaves waiting for the room's answer.
  std::set<QString> joinedRooms;
  std::map<QString, RoomCompletion> roomWaiters;
  // Attachments on their way in (by message id, "#thumb" for a thumbnail) and out (by
  // message id).
  std::map<QString, net::HttpTaskPtr> transfers;
  std::map<QString, net::HttpTaskPtr> uploads;
  // Who waits for a download (by message id, "#thumb" for a thumbnail).
  std::map<QString, std::vector<FetchCompletion>> fetchWaiters;
  // The file share's origin as its upload slots name it (learned once per login), and the
  // downloads that wait for it.
  QUrl shareOrigin;
  bool shareAsked = false;
  std::vector<std::function<void()>> afterShareKnown;
  std::set<QString> fetchesWaitingForShare;

  // ---- The socket on the main loop

  static std::map<xmpp_conn_t*, Impl*>& registry() {
    static std::map<xmpp_conn_t*, Impl*> map;  // main thread only
    return map;
  }

  static int onSocket(xmpp_conn_t* c, void* sock) {
    auto it = registry().find(c);
    if (it == registry().end()) return 0;
    const int fd = *static_cast<int*>(sock);
    it->second->attachSocket(fd);
    if (it->second->relay) it->second->relay->expectLibrarySocket(fd);
    return 0;
  }

  void attachSocket(int fd) {
    detachSocket();
    readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(readNotifier.get(), &QSocketNotifier::activated, self, [this] { pump(); });
    writeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(writeNotifier.get(), &QSocketNotifier::activated, self, [this] { pump(); });
  }

  void detachSocket() {
    // The library closes the socket itself; a notifier must not outlive its use.
    if (readNotifier) readNotifier->setEnabled(false);
    if (writeNotifier) writeNotifier->setEnabled(false);
    if (readNotifier) readNotifier.release()->deleteLater();
    if (writeNotifier) writeNotifier.release()->deleteLater();
  }

  // One turn of the library: pending writes, then whatever the socket holds (waiting up
  // to `waitMs` for it).
  void pump(unsigned long waitMs = 0) {
    if (!ctx || pumping) return;
    pumping = true;
    xmpp_run_once(ctx, waitMs);
    // What the library queues of its own in a turn (its stream error when its parser
    // stopped, among others) is not in the send count the write notifier follows; it
    // leaves on the next turn, so that turn comes now.
    if (conn) xmpp_run_once(ctx, 0);
    pumping = false;
    // While the stream is negotiated (or closed), the library answers the server by
    // itself: it turns without pause until the session stands (or ends).
    const bool negotiating =
        conn && libraryStarted && (state == State::Connecting || state == State::LoggingOff);
    if (negotiating && !negotiationTimer.isActive()) negotiationTimer.start();
    if (!negotiating) negotiationTimer.stop();
    if (conn && writeNotifier) {
      writeNotifier->setEnabled(xmpp_conn_is_connecting(conn) ||
                                xmpp_conn_send_queue_len(conn) > 0);
    }
  }

  // Asks for a turn soon (after a send): stanzas leave on the library's next turn.
  void kick() {
    if (pumpQueued) return;
    pumpQueued = true;
    std::weak_ptr<int> guard = alive;
    QMetaObject::invokeMethod(
        self,
        [this, guard] {
          if (guard.expired()) return;
          pumpQueued = false;
          pump();
        },
        Qt::QueuedConnection);
  }

  void startPumpTimer() {
    if (pumpTimer) return;
    std::weak_ptr<int> guard = alive;
    pumpTimer = core::clock().schedule(config.pumpIntervalMs, config.pumpIntervalMs, [this, guard] {
      if (!guard.expired()) pump();
    });
  }

  void stopPumpTimer() {
    if (pumpTimer) core::clock().cancel(pumpTimer);
    pumpTimer = 0;
  }

  void send(const QByteArray& xml) {
    if (!conn || state != State::Online) return;
    xmpp_stanza_t* st = xmpp_stanza_new_from_string(ctx, xml.constData());
    if (!st) {
      core::Log::warn(kXmppChatKitLog, QStringLiteral("could not build a stanza"));
      return;
    }
    xmpp_send(conn, st);
    xmpp_stanza_release(st);
    kick();
  }

  QString bareJid(const QString& node) const { return node + QLatin1Char('@') + config.domain; }

  // Sends a ping to the server; `confirms` are the messages it confirms as sent.
  QString ping(const QStringList& confirms) {
    const QString id =
        iq(QStringLiteral("get"), config.domain, QStringLiteral("<ping xmlns=\"urn:xmpp:ping\"/>"),
           [](const QByteArray&, bool) {});
    pings[id] = confirms;
    return id;
  }

  // Sends an IQ; `done` gets its answer.
  QString iq(const QString& type, const QString& to, const QString& payload, IqDone done) {
    const QString id = newId();
    iqWaiters[id] = std::move(done);
    xmpp_id_handler_add(conn, &Impl::onIqReply, id.toUtf8().constData(), this);
    send(QStringLiteral("<iq type=\"%1\" id=\"%2\" to=\"%3\">%4</iq>")
             .arg(type, id, to.toHtmlEscaped(), payload)
             .toUtf8());
    return id;
  }

  static int onIqReply(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
    auto* d = static_cast<Impl*>(userdata);
    const QString id = QString::fromUtf8(xmpp_stanza_get_id(stanza));
    const char* type = xmpp_stanza_get_type(stanza);
    const bool error = type && qstrcmp(type, "error") == 0;
    if (d->pings.count(id) || id == d->offlinePingId) {
      d->iqWaiters.erase(id);
      return onPingReply(nullptr, stanza, userdata);
    }
    auto it = d->iqWaiters.find(id);
    if (it == d->iqWaiters.end()) return 0;
    auto done = std::move(it->second);
    d->iqWaiters.erase(it);
    done(stanzaText(stanza), error);
    return 0;
  }

  void failIqWaiters() {
    auto waiters = std::move(iqWaiters);
    iqWaiters.clear();
    for (auto& [id, done] : waiters) done({}, true);
  }

  // The connection's work ends (it closed, or its account logs off): the services it
  // learned are forgotten and everyone waiting on it hears that no answer comes (the
  // steps waiting for its services run as failed, the IQ waiters get an error, joins and
  // leaves of rooms fail), so nothing of it runs on a later connection, of this account
  // or of another. Uploads under way on it stop (their messages failed already).
  void endConnectionWork(const ChatError& why) {
    ++connectionsEnded;
    discovered = false;
    discoPending = 0;
    uploadService.clear();
    roomService.clear();
    auto steps = std::move(afterDiscovery);
    afterDiscovery.clear();
    for (auto& step : steps) step(false);
    failIqWaiters();
    auto rooms = std::move(roomWaiters);
    roomWaiters.clear();
    std::weak_ptr<int> guard = alive;
    for (auto& [room, done] : rooms) {
      if (!done) continue;
      core::mainQueue()->async([guard, room = room, done = std::move(done), why] {
        if (!guard.expired()) done(room, why);
      });
    }
    auto sending = std::move(uploads);
    uploads.clear();
    for (auto& [id, task] : sending) {
      if (task) task->cancel();
    }
  }

  // ---- Service discovery

  void discover() {
    discovered = false;
    uploadService.clear();
    roomService.clear();
    const quint64 mine = connectionsEnded;
    iq(QStringLiteral("get"), config.domain,
       QStringLiteral("<query xmlns=\"http://jabber.org/protocol/disco#items\"/>"),
       [this, mine](const QByteArray& reply, bool error) {
         if (connectionsEnded != mine) return;  // that connection's work ended
         const QStringList items = error ? QStringList() : chatwire::readDiscoItems(reply);
         discoPending = static_cast<int>(items.size());
         if (items.isEmpty()) return discoveryDone();
         for (const QString& item : items) {
           iq(QStringLiteral("get"), item,
              QStringLiteral("<query xmlns=\"http://jabber.org/protocol/disco#info\"/>"),
              [this, item, mine](const QByteArray& info, bool failed) {
                if (connectionsEnded != mine) return;
                if (!failed) {
                  const auto i = chatwire::readDiscoInfo(info);
                  if (i.features.contains(QStringLiteral("urn:xmpp:http:upload:0")))
                    uploadService = item;
                  if (i.identities.contains(QStringLiteral("conference/text"))) roomService = item;
                }
                if (--discoPending == 0) discoveryDone();
              });
         }
       });
  }

  void discoveryDone() {
    discovered = true;
    auto waiting = std::move(afterDiscovery);
    afterDiscovery.clear();
    for (auto& fn : waiting) fn(true);
  }

  // Runs `fn` once this connection's services are known (at once when they are), with
  // false instead when its work ends first.
  void whenDiscovered(DiscoveryStep fn) {
    if (discovered) {
      fn(true);
    } else {
      afterDiscovery.push_back(std::move(fn));
    }
  }

  // ---- Connection

  void release() {
    stopPumpTimer();
    if (conn) {
      registry().erase(conn);
      xmpp_conn_release(conn);
      conn = nullptr;
    }
    libraryStarted = false;
    detachSocket();
    if (relay) {
      relay->close();
      relay->deleteLater();
    }
    relay = nullptr;
  }

  // The relay secured the server's stream: the library may open its own through it.
  void relayReady(quint16 port) {
    if (!conn || state != State::Connecting || libraryStarted) return;
    libraryStarted = true;
    const int rc = xmpp_connect_client(conn, "127.0.0.1", port, &Impl::onConnection, this);
    if (rc != XMPP_EOK) {
      libraryStarted = false;
      if (relay) relay->close();
      return disconnected(-1, -1);
    }
    startPumpTimer();
    pump();
  }

  // The relay ended: the library hears it on its socket, or never started.
  void relayFailed() {
    if (!libraryStarted) {
      if (state == State::Connecting || state == State::LoggingOff) disconnected(-1, -1);
      return;
    }
    kick();
  }

  // Why a connection (or a login) ended, told apart: the relay's own failures, a
  // refused authentication, the server's stream errors, a lost connection.
  ChatError endOfConnection(State was, int error, int streamError) const {
    Q_UNUSED(error);
    const QString detail = relay ? relay->failureDetail() : QString();
    switch (relay ? relay->failure() : ChatRelay::Failure::None) {
      case ChatRelay::Failure::Tls:
        return {ChatErrorCode::ServerNotReachable,
                QStringLiteral("the chat connection cannot be secured")};
      case ChatRelay::Failure::Refused:
        if (relay->guard().refusedOverLimit()) {
          return {ChatErrorCode::ServerNotReachable,
                  QStringLiteral("the chat server sent a stanza beyond the app's limits")};
        }
        if (relay->guard().refusedCharacters()) {
          return {ChatErrorCode::ServerNotReachable,
                  QStringLiteral("the chat server sent characters that are not UTF-8 XML")};
        }
        return {ChatErrorCode::ServerNotReachable,
                QStringLiteral("the chat server sent what the app does not read")};
      case ChatRelay::Failure::OverLimit:
        return {ChatErrorCode::ServerNotReachable,
                QStringLiteral("the chat server sent a stanza beyond the app's limits")};
      case ChatRelay::Failure::Unreadable:
        return {ChatErrorCode::ServerNotReachable,
                QStringLiteral("the chat server's stream could not be parsed")};
      case ChatRelay::Failure::StreamError:
        return {ChatErrorCode::ServerNotReachable,
                QStringLiteral("the chat server ended the stream: %1").arg(detail)};
      case ChatRelay::Failure::Unreachable:
        return {ChatErrorCode::ServerNotReachable,
                QStringLiteral("the chat server cannot be reached")};
      case ChatRelay::Failure::None:
        break;
    }
    const bool refusedLogin = relay && relay->authenticationRefused();
    if (was == State::Connecting && (refusedLogin || streamError == XMPP_SE_NOT_AUTHORIZED)) {
      return {ChatErrorCode::AuthenticationFailed, QStringLiteral("invalid user name or password")};
    }
    if (streamError >= 0) {
      return {
          ChatErrorCode::ServerNotReachable,
          QStringLiteral("the chat server ended the stream: %1").arg(streamErrorName(streamError))};
    }
    return {ChatErrorCode::ServerNotReachable,
            was == State::Connecting ? QStringLiteral("the chat server cannot be reached")
                                     : QStringLiteral("the connection ended")};
  }

  static void onConnection(xmpp_conn_t* c, xmpp_conn_event_t status, int error,
                           xmpp_stream_error_t* streamError, void* userdata) {
    Q_UNUSED(c);
    auto* d = static_cast<Impl*>(userdata);
    if (status == XMPP_CONN_CONNECT) {
      d->connected();
    } else if (status == XMPP_CONN_DISCONNECT || status == XMPP_CONN_FAIL) {
      d->disconnected(error, streamError ? streamError->type : -1);
    }
  }

  void connected() {
    // A log-off asked for during the handshake stands: the session is not taken up.
    if (state == State::LoggingOff) return;
    state = State::Online;
    lastError.reset();
    keepOnline = true;
    onlineSinceMs = core::clock().elapsedMs();
    // From now on a contact's stanza over a limit costs that stanza alone.
    if (relay) relay->sessionStarted();
    shareOrigin.clear();
    xmpp_handler_add(conn, &Impl::onMessage, nullptr, "message", nullptr, this);
    xmpp_handler_add(conn, &Impl::onIq, nullptr, "iq", nullptr, this);
    xmpp_handler_add(conn, &Impl::onPresence, nullptr, "presence", nullptr, this);
    joinedRooms.clear();
    send("<presence/>");
    discover();
    offlineBatch.clear();
    // The login is done once the server answered the ping after the presence: from then
    // on messages reach this session instead of the offline store.
    offlinePingId = ping({});
    delegates.forEach([](ChatManagerDelegate& dl) { dl.didConnectionStateChanged(true); });
  }

  void loginDone() {
    if (!loginCompletion) return;
    auto done = std::move(loginCompletion);
    loginCompletion = nullptr;
    done({{QStringLiteral("username"), account},
          {QStringLiteral("jid"), bareJid(account)},
          {QStringLiteral("resource"), config.resource}},
         std::nullopt);
  }

  void disconnected(int error, int streamError) {
    const State was = state;
    state = State::Offline;
    detachSocket();
    stopPumpTimer();
    const ChatError why = endOfConnection(was, error, streamError);
    if (was != State::LoggingOff) lastError = why;
    failOutgoing(ChatError{ChatErrorCode::ServerNotReachable, why.description});
    endConnectionWork(ChatError{ChatErrorCode::ServerNotReachable, why.description});
    // The offline messages that came are stored: their listeners hear of them now.
    const bool batchOpen = !offlinePingId.isEmpty();
    offlinePingId.clear();
    if (batchOpen) deliverOfflineBatch();
    // Downloads waiting for the file share's answer hear that it will not come.
    if (shareAsked) shareKnown();
    // The connection is released outside the library's turn.
    std::weak_ptr<int> guard = alive;
    QMetaObject::invokeMethod(
        self,
        [this, guard] {
          if (!guard.expired() && state == State::Offline) release();
        },
        Qt::QueuedConnection);

    // A log-out, a login elsewhere, a removed account or a refused password keep the kit
    // out; any other end is unexpected, and the kit logs in again after a pause.
    const bool otherDevice = was == State::Online && streamError == XMPP_SE_CONFLICT;
    const bool removed = was == State::Online && streamError == XMPP_SE_NOT_AUTHORIZED;
    if (was == State::LoggingOff || otherDevice || removed ||
        why.code == ChatErrorCode::AuthenticationFailed) {
      stayOut();
    }
    // A connection that stood a minute starts the pauses again from the first.
    if (was == State::Online && core::clock().elapsedMs() - onlineSinceMs >= kLongestPauseMs) {
      pauses = 0;
    }

    if (was == State::Connecting || loginCompletion) {
      core::Log::info(kXmppChatKitLog, QStringLiteral("login failed: %1").arg(why.description));
      if (loginCompletion) {
        auto done = std::move(loginCompletion);
        loginCompletion = nullptr;
        done({}, why.description);
      }
    } else if (was == State::Online) {
      core::Log::info(kXmppChatKitLog, QStringLiteral("disconnected: %1").arg(why.description));
    }
    auto loggedOff = std::move(logoffCompletions);
    logoffCompletions.clear();
    for (auto& done : loggedOff) {
      if (done) done(std::nullopt);
    }
    if (was == State::Online || was == State::LoggingOff) {
      delegates.forEach([](ChatManagerDelegate& dl) { dl.didConnectionStateChanged(false); });
    }
    if (otherDevice) {
      core::Log::info(kXmppChatKitLog, QStringLiteral("logged in on another device"));
      delegates.forEach([](ChatManagerDelegate& dl) { dl.didLoginFromOtherDevice(); });
    } else if (removed) {
      core::Log::info(kXmppChatKitLog, QStringLiteral("removed from the server"));
      delegates.forEach([](ChatManagerDelegate& dl) { dl.didRemovedFromServer(); });
    }
    scheduleLoginAgain();
    startPendingLogin();
  }

  // A login that waited for the last session to close starts now (outside the library's
  // turn).
  void startPendingLogin() {
    if (!pendingLogin || state != State::Offline) return;
    std::weak_ptr<int> guard = alive;
    QMetaObject::invokeMethod(
        self,
        [this, guard] {
          if (guard.expired() || !pendingLogin || state != State::Offline) return;
          PendingLogin next = std::move(*pendingLogin);
          pendingLogin.reset();
          self->asyncLoginWithUsername_password(next.username, next.password,
                                                std::move(next.completion));
        },
        Qt::QueuedConnection);
  }

  // A login that waited is not wanted any more: its asker hears why.
  void dropPendingLogin(const QString& why) {
    if (!pendingLogin) return;
    LoginCompletion done = std::move(pendingLogin->completion);
    pendingLogin.reset();
    if (!done) return;
    std::weak_ptr<int> guard = alive;
    core::mainQueue()->async([guard, why, done = std::move(done)] {
      if (!guard.expired()) done({}, why);
    });
  }

  // The store as it stands now, safe from any thread.
  std::shared_ptr<ChatStore> currentStore() const {
    std::lock_guard<std::mutex> lock(storeLock);
    return store;
  }
  // Main thread. The store it replaces closes here, outside the lock, or, when a read on
  // another thread still holds it, once that read ends.
  void setStore(std::shared_ptr<ChatStore> next) {
    std::shared_ptr<ChatStore> previous;
    {
      std::lock_guard<std::mutex> lock(storeLock);
      previous = std::exchange(store, std::move(next));
    }
  }

  // The account's session ends for good: nothing of it is kept in memory, and its store
  // is let go (closed, or once a read under way ends), so nothing of it is read until it
  // logs in again. Every request of the account fails now, whatever the connection does
  // meanwhile: outgoing messages first (their completions hear of it while the store
  // still holds them), a login waiting for its answer, downloads, and the connection's
  // work (steps waiting for its services, IQ waiters, rooms, uploads), so none of it runs
  // later, on this connection or the next account's.
  void forgetAccount() {
    const ChatError why{ChatErrorCode::NotLoggedIn, QStringLiteral("logged off")};
    failOutgoing(why);
    ++accountSession;
    if (loginCompletion) {
      std::weak_ptr<int> guard = alive;
      core::mainQueue()->async([guard, done = std::exchange(loginCompletion, nullptr), why] {
        if (!guard.expired()) done({}, why.description);
      });
    }
    auto fetching = std::move(transfers);
    transfers.clear();
    for (auto& [key, task] : fetching) {
      if (task) task->cancel();
    }
    std::vector<QString> waiting;
    for (const auto& [key, done] : fetchWaiters) waiting.push_back(key);
    for (const QString& key : waiting) {
      ChatMessage gone;
      gone.messageId = key.endsWith(QLatin1String("#thumb")) ? key.chopped(6) : key;
      answerFetch(key, gone, why);
    }
    setStore(nullptr);
    endConnectionWork(why);
    account.clear();
    joinedRooms.clear();
  }

  // ---- Logging in again

  void scheduleLoginAgain() {
    if (!keepOnline || retryTimer || state != State::Offline) return;
    const qint64 pause = std::min(kLongestPauseMs, kFirstPauseMs << std::min(pauses, 6));
    ++pauses;
    core::Log::info(kXmppChatKitLog,
                    QStringLiteral("logging in again in %1 s").arg(double(pause) / 1000.0));
    std::weak_ptr<int> guard = alive;
    retryTimer = core::clock().schedule(pause, 0, [this, guard] {
      if (guard.expired()) return;
      retryTimer = 0;
      loginAgain();
    });
  }

  void cancelLoginAgain() {
    if (retryTimer) core::clock().cancel(retryTimer);
    retryTimer = 0;
  }

  // Logged out, or no longer able to log in: nothing brings the kit back by itself.
  void stayOut() {
    keepOnline = false;
    password.clear();
    cancelLoginAgain();
  }

  // The network came back: a login waiting for its pause starts now.
  void networkChanged(net::Reachability::Status status) {
    const bool reachable = status == net::Reachability::Status::ViaWiFi ||
                           status == net::Reachability::Status::ViaWWAN;
    if (!reachable || !retryTimer) return;
    cancelLoginAgain();
    loginAgain();
  }

  void loginAgain() {
    if (!keepOnline || state != State::Offline) return;
    if (const auto error = startLogin(account, password, nullptr)) {
      core::Log::warn(kXmppChatKitLog, QStringLiteral("cannot log in again: %1").arg(*error));
      stayOut();
    }
  }

  // Starts a login (the account name checked already); an error text when it cannot start.
  std::optional<QString> startLogin(const QString& username, const QString& secret,
                                    LoginCompletion completion);

  // ---- Sending

  void failOutgoing(const ChatError& error) {
    auto pending = std::move(outgoing);
    outgoing.clear();
    pings.clear();
    for (auto& [id, out] : pending)
      finishSend(id, error, std::move(out.completion), std::move(out.unstored));
  }

  void finishSend(const QString& id, const std::optional<ChatError>& error,
                  SendCompletion completion, std::optional<ChatMessage> unstored = std::nullopt) {
    std::optional<ChatMessage> m =
        unstored ? std::move(unstored) : (store ? store->message(id) : std::nullopt);
    if (!m) {
      // Gone with its account's store (a log-off): its sender still hears that it failed.
      if (!error || !completion) return;
      ChatMessage gone;
      gone.messageId = id;
      gone.isSender = true;
      gone.deliveryState = ChatDeliveryState::Failed;
      gone.errorCode = error->code;
      completion(gone, error);
      return;
    }
    m->deliveryState = error ? ChatDeliveryState::Failed : ChatDeliveryState::Delivered;
    m->errorCode = error ? error->code : 0;
    if (!isCommand(*m)) store->put(*m);
    if (completion) completion(*m, error);
    delegates.forEach([&](ChatManagerDelegate& dl) { dl.didSendMessage(*m, error); });
  }

  static int onPingReply(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
    auto* d = static_cast<Impl*>(userdata);
    const QString id = QString::fromUtf8(xmpp_stanza_get_id(stanza));
    auto it = d->pings.find(id);
    if (it != d->pings.end()) {
      const QStringList confirms = it->second;
      d->pings.erase(it);
      for (const auto& mid : confirms) {
        auto o = d->outgoing.find(mid);
        if (o == d->outgoing.end()) continue;  // failed already
        auto completion = std::move(o->second.completion);
        auto unstored = std::move(o->second.unstored);
        d->outgoing.erase(o);
        d->finishSend(mid, std::nullopt, std::move(completion), std::move(unstored));
      }
    }
    if (id == d->offlinePingId) {
      d->offlinePingId.clear();
      d->loginDone();
      d->deliverOfflineBatch();
    }
    return 0;  // one reply per ping
  }

  void sendStored(const ChatMessage& m, SendCompletion completion) {
    outgoing[m.messageId] = Outgoing{std::move(completion),
                                     isCommand(m) ? std::optional<ChatMessage>(m) : std::nullopt};
    send(chatwire::messageStanza(m, toJid(m)));
    ping({m.messageId});
  }

  // ---- Chat rooms

  QString roomJid(const QString& room) const { return room + QLatin1Char('@') + roomService; }

  static int onPresence(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
    auto* d = static_cast<Impl*>(userdata);
    // Only the rooms' presences matter: anyone else's is not read at all.
    const char* from = xmpp_stanza_get_from(stanza);
    if (d->roomService.isEmpty() || !from ||
        chatwire::jidDomain(QString::fromUtf8(from)) != d->roomService) {
      return 1;
    }
    const auto p = chatwire::readPresence(stanzaText(stanza));
    if (d->roomService.isEmpty() || chatwire::jidDomain(p.from) != d->roomService) return 1;
    const QString room = chatwire::jidNode(p.from);
    // Our own presence in the room: the room's nick is the account name.
    if (chatwire::jidResource(p.from) != d->account && !(p.type == QLatin1String("error")))
      return 1;
    auto it = d->roomWaiters.find(room);
    std::optional<ChatError> error;
    if (p.type == QLatin1String("error")) {
      error = ChatError{ChatErrorCode::General,
                        QStringLiteral("the room refused: %1").arg(p.errorCondition)};
      d->joinedRooms.erase(room);
    } else if (p.type == QLatin1String("unavailable")) {
      d->joinedRooms.erase(room);
    } else {
      d->joinedRooms.insert(room);
    }
    if (it != d->roomWaiters.end()) {
      auto done = std::move(it->second);
      d->roomWaiters.erase(it);
      if (done) done(room, error);
    }
    return 1;
  }

  // ---- Attachments

  // An address the file share may name: on the chat host, plain http only to a loopback
  // host.
  bool attachmentUrlAllowed(const QUrl& url) const {
    if (!url.isValid() || url.host() != config.host || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && isLoopback(config.host);
  }

  // An attachment the kit may fetch: at the scheme, host and port of the file share's
  // slots.
  bool attachmentFromShare(const QUrl& url) const {
    return attachmentUrlAllowed(url) && !shareOrigin.isEmpty() && originOf(url) == shareOrigin;
  }

  // Runs `fn` once the file share's origin is known (asking the share for a slot when no
  // upload named it yet), or cannot be known (logged off, no share).
  void whenShareKnown(std::function<void()> fn) {
    if (!shareOrigin.isEmpty() || state != State::Online) return fn();
    afterShareKnown.push_back(std::move(fn));
    if (shareAsked) return;
    shareAsked = true;
    whenDiscovered([this](bool ready) {
      if (!ready || uploadService.isEmpty() || state != State::Online) return shareKnown();
      iq(QStringLiteral("get"), uploadService,
         QStringLiteral(
             "<request xmlns=\"urn:xmpp:http:upload:0\" filename=\"probe.bin\" size=\"1\"/>"),
         [this](const QByteArray& reply, bool error) {
           const auto slot = error ? std::nullopt : chatwire::readUploadSlot(reply);
           if (slot && attachmentUrlAllowed(QUrl(slot->getUrl))) {
             shareOrigin = originOf(QUrl(slot->getUrl));
           }
           shareKnown();
         });
    });
  }

  void shareKnown() {
    shareAsked = false;
    auto waiting = std::move(afterShareKnown);
    afterShareKnown.clear();
    for (auto& fn : waiting) fn();
  }

  QString attachmentPath(const QString& messageId, bool thumbnail) const {
    const QByteArray key =
        QCryptographicHash::hash(messageId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return accountDir(config, account) + QStringLiteral("/attachments/") +
           QString::fromLatin1(key.left(40)) + (thumbnail ? QStringLiteral("_thumb") : QString());
  }

  // The account's folder: its store and attachments, named by a hash of the account.
  static QString accountDir(const XmppChatConfig& config, const QString& account) {
    const QByteArray key =
        QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256).toHex();
    return config.storeDir + QLatin1Char('/') + QString::fromLatin1(key.left(32));
  }
  void attachmentStatus(const ChatMessage& m, const std::optional<ChatError>& error) {
    delegates.forEach(
        [&](ChatManagerDelegate& dl) { dl.didMessageAttachmentsStatusChanged(m, error); });
  }

  // Uploads the first body's file to the file share, then sends the message.
  void uploadThenSend(ChatMessage m, SendProgress progress, SendCompletion completion) {
    outgoing[m.messageId] = Outgoing{std::move(completion)};
    const QString id = m.messageId;
    auto fail = [this, id](const ChatError& e) {
      auto o = outgoing.find(id);
      if (o == outgoing.end()) return;
      auto done = std::move(o->second.completion);
      outgoing.erase(o);
      finishSend(id, e, std::move(done));
    };
    const ChatMessageBody& body = m.bodies.first();
    QFile file(body.localPath);
    if (!file.open(QIODevice::ReadOnly)) {
      return fail(
          ChatError{ChatErrorCode::General, QStringLiteral("the attachment cannot be read")});
    }
    if (file.size() > config.maxAttachmentBytes) {
      return fail(
          ChatError{ChatErrorCode::FileTooLarge, QStringLiteral("the attachment is too large")});
    }
    const QByteArray bytes = file.readAll();
    // Everything after this step belongs to this connection: once its work ends (the
    // message failed with it) nothing more of the upload runs, on it or a later one.
    const quint64 mine = connectionsEnded;
    whenDiscovered([this, m, bytes, progress, fail, mine](bool ready) mutable {
      if (!ready || connectionsEnded != mine) return;
      if (uploadService.isEmpty()) {
        return fail(
            ChatError{ChatErrorCode::General, QStringLiteral("the server has no file share")});
      }
      const QString suffix = QFileInfo(m.bodies.first().localPath).suffix().left(8);
      const QString name =
          m.messageId.left(64) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
      iq(QStringLiteral("get"), uploadService,
         QStringLiteral("<request xmlns=\"urn:xmpp:http:upload:0\" filename=\"%1\" size=\"%2\"/>")
             .arg(name.toHtmlEscaped())
             .arg(bytes.size()),
         [this, m, bytes, progress, fail, mine](const QByteArray& reply, bool error) mutable {
           if (connectionsEnded != mine) return;
           const auto slot = error ? std::nullopt : chatwire::readUploadSlot(reply);
           if (!slot || !attachmentUrlAllowed(QUrl(slot->putUrl)) ||
               !attachmentUrlAllowed(QUrl(slot->getUrl))) {
             core::Log::warn(kXmppChatKitLog,
                             QStringLiteral("the file share gave no usable upload slot"));
             return fail(ChatError{error && reply.contains("not-acceptable")
                                       ? ChatErrorCode::FileTooLarge
                                       : ChatErrorCode::General,
                                   QStringLiteral("the file share refused the attachment")});
           }
           shareOrigin = originOf(QUrl(slot->getUrl));
           net::HttpRequest put;
           put.method = "PUT";
           put.url = QUrl(slot->putUrl);
           put.body = bytes;
           put.followRedirects = false;
           put.timeoutMs = 30000;
           for (const auto& [name, value] : slot->headers) put.setHeader(name, value);
           const QString id = m.messageId;
           std::weak_ptr<int> guard = alive;
           put.uploadProgress = [this, guard, id, progress, mine](qint64 sent, qint64 total) {
             if (guard.expired() || connectionsEnded != mine || total <= 0) return;
             const double p = double(sent) / double(total);
             if (progress) progress(p);
             if (auto stored = store ? store->message(id) : std::nullopt) {
               delegates.forEach(
                   [&](ChatManagerDelegate& dl) { dl.didUpdateSendProgress(*stored, p); });
             }
           };
           const QString getUrl = slot->getUrl;
           uploads[id] = net::HttpClient::shared().send(
               std::move(put), core::mainQueue(),
               [this, guard, id, getUrl, fail, bytes, mine](const net::HttpResponse& r) mutable {
                 if (guard.expired() || connectionsEnded != mine) return;
                 uploads.erase(id);
                 if (r.failed() || r.status < 200 || r.status > 299) {
                   core::Log::warn(kXmppChatKitLog,
                                   QStringLiteral("the upload failed: %1 %2")
                                       .arg(r.status)
                                       .arg(r.error ? r.error->description : QString()));
                   return fail(
                       ChatError{ChatErrorCode::General, QStringLiteral("the upload failed")});
                 }
                 std::optional<ChatMessage> stored = store ? store->message(id) : std::nullopt;
                 if (!stored || !outgoing.count(id)) return;
                 ChatMessageBody& b = stored->bodies.first();
                 b.remotePath = getUrl;
                 b.thumbnailRemotePath = b.type == ChatMessageBody::Image ? getUrl : QString();
                 b.fileLength = bytes.size();
                 stored->attachmentState = ChatAttachmentState::Downloaded;
                 store->put(*stored);
                 if (state != State::Online) {
                   return fail(ChatError{ChatErrorCode::ServerNotReachable,
                                         QStringLiteral("not logged in")});
                 }
                 send(chatwire::messageStanza(*stored, toJid(*stored)));
                 ping({id});
               });
         });
    });
  }

  QString toJid(const ChatMessage& m) const {
    return m.messageType == 0 ? bareJid(m.conversationChatter) : roomJid(m.conversationChatter);
  }

  // Tells the waiters of a download on the main queue.
  void answerFetch(const QString& key, const ChatMessage& m, const std::optional<ChatError>& e) {
    auto it = fetchWaiters.find(key);
    if (it == fetchWaiters.end()) return;
    auto waiters = std::move(it->second);
    fetchWaiters.erase(it);
    std::weak_ptr<int> guard = alive;
    core::mainQueue()->async([guard, waiters = std::move(waiters), m, e] {
      if (guard.expired()) return;
      for (const auto& w : waiters) w(m, e);
    });
  }

  void fetch(const QString& messageId, bool thumbnail, FetchCompletion completion = {}) {
    const QString key = messageId + (thumbnail ? QStringLiteral("#thumb") : QString());
    if (completion) fetchWaiters[key].push_back(std::move(completion));
    if (!fetchesWaitingForShare.insert(key).second) return;  // its waiters hear when it ends
    std::weak_ptr<int> guard = alive;
    whenShareKnown([this, guard, messageId, thumbnail, key] {
      if (guard.expired()) return;
      fetchesWaitingForShare.erase(key);
      fetchFromShare(messageId, thumbnail, key);
    });
  }

  void fetchFromShare(const QString& messageId, bool thumbnail, const QString& key) {
    std::optional<ChatMessage> m = store ? store->message(messageId) : std::nullopt;
    if (!m || m->bodies.isEmpty()) {
      ChatMessage none;
      none.messageId = messageId;
      return answerFetch(key, m.value_or(none),
                         ChatError{store ? ChatErrorCode::General : ChatErrorCode::NotLoggedIn,
                                   QStringLiteral("no such message")});
    }
    ChatAttachmentState& st = thumbnail ? m->thumbnailState : m->attachmentState;
    const ChatMessageBody& b = m->bodies.first();
    const QUrl url(thumbnail ? b.thumbnailRemotePath : b.remotePath);
    auto finish = [this, messageId, thumbnail, key, m = *m](ChatAttachmentState s,
                                                            const QString& path,
                                                            const std::optional<ChatError>& e) {
      std::optional<ChatMessage> now = store ? store->message(messageId) : std::nullopt;
      if (!now)
        return answerFetch(
            key, m,
            e ? e : ChatError{ChatErrorCode::General, QStringLiteral("the message is gone")});
      (thumbnail ? now->thumbnailState : now->attachmentState) = s;
      if (!path.isEmpty())
        (thumbnail ? now->bodies.first().thumbnailLocalPath : now->bodies.first().localPath) = path;
      store->put(*now);
      attachmentStatus(*now, e);
      answerFetch(key, *now, e);
    };
    if (!attachmentFromShare(url)) {
      if (shareOrigin.isEmpty() && state != State::Online) {
        return finish(ChatAttachmentState::Failed, {},
                      ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("not logged in")});
      }
      core::Log::warn(kXmppChatKitLog,
                      QStringLiteral("refused an attachment from outside the file share"));
      return finish(ChatAttachmentState::Failed, {},
                    ChatError{ChatErrorCode::AttachmentRefused,
                              QStringLiteral("the attachment is not on the chat server")});
    }
    if (b.fileLength > config.maxAttachmentBytes) {
      return finish(
          ChatAttachmentState::Failed, {},
          ChatError{ChatErrorCode::FileTooLarge, QStringLiteral("the attachment is too large")});
    }
    if (transfers.count(key)) return;  // its waiters hear when it ends
    st = ChatAttachmentState::Downloading;
    store->put(*m);
    attachmentStatus(*m, std::nullopt);
    net::HttpRequest get;
    get.url = url;
    get.followRedirects = false;
    get.maxBytes = config.maxAttachmentBytes;
    get.timeoutMs = 30000;
    std::weak_ptr<int> guard = alive;
    const QString path = attachmentPath(messageId, thumbnail);
    const quint64 session = accountSession;
    transfers[key] = net::HttpClient::shared().send(
        std::move(get), core::mainQueue(),
        [this, guard, key, path, finish, session](const net::HttpResponse& r) {
          // A download of an account that logged off was answered then.
          if (guard.expired() || session != accountSession) return;
          transfers.erase(key);
          if (r.failed() || r.status < 200 || r.status > 299) {
            const bool tooLarge = r.error && r.error->kind == net::HttpError::Kind::TooLarge;
            return finish(ChatAttachmentState::Failed, {},
                          ChatError{tooLarge ? ChatErrorCode::FileTooLarge : ChatErrorCode::General,
                                    QStringLiteral("the attachment could not be downloaded")});
          }
          if (!core::paths::writePrivateFile(path, r.body)) {
            return finish(ChatAttachmentState::Failed, {},
                          ChatError{ChatErrorCode::General,
                                    QStringLiteral("the attachment could not be stored")});
          }
          finish(ChatAttachmentState::Downloaded, path, std::nullopt);
        });
  }

  // ---- Receiving

  static int onMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
    auto* d = static_cast<Impl*>(userdata);
    d->received(stanza);
    return 1;
  }

  static int onIq(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
    auto* d = static_cast<Impl*>(userdata);
    const char* type = xmpp_stanza_get_type(stanza);
    if (!type || qstrcmp(type, "get") != 0) return 1;
    xmpp_stanza_t* ping = xmpp_stanza_get_child_by_name_and_ns(stanza, "ping", chatwire::kPingNs);
    if (!ping) return 1;
    xmpp_stanza_t* reply = xmpp_stanza_reply(stanza);
    xmpp_send(d->conn, reply);
    xmpp_stanza_release(reply);
    d->kick();
    return 1;
  }

  // A message as the library built it, read once (never written out and read again).
  void received(xmpp_stanza_t* stanza) {
    if (!store) return;
    const auto in =
        chatwire::readMessageStanza(stanza, config.domain, roomService, core::clock().nowMs());
    switch (in.kind) {
      case chatwire::Incoming::Error: {
        auto o = outgoing.find(in.message.messageId);
        if (o == outgoing.end()) return;
        auto completion = std::move(o->second.completion);
        auto unstored = std::move(o->second.unstored);
        outgoing.erase(o);
        const bool refused = in.errorCondition == QLatin1String("policy-violation");
        finishSend(
            in.message.messageId,
            ChatError{
                refused ? ChatErrorCode::MessageRejected : ChatErrorCode::General,
                refused
                    ? QStringLiteral("the message was refused")
                    : QStringLiteral("the server refused the message: %1").arg(in.errorCondition)},
            std::move(completion), std::move(unstored));
        return;
      }
      case chatwire::Incoming::Marker:
        markerArrived(in.message.from, in.marker, in.markedId);
        return;
      case chatwire::Incoming::Message:
        break;
      case chatwire::Incoming::Ignored:
        return;
    }
    ChatMessage m = in.message;
    // Our own room messages come back to us and are known.
    if (m.messageType == 2 && m.groupSenderName == account) return;
    m.to = account;
    // Command messages go to the listeners and nowhere else: no conversation, no unread
    // count, no receipt.
    if (isCommand(m)) {
      delegates.forEach([&](ChatManagerDelegate& dl) { dl.didReceiveCmdMessage(m); });
      return;
    }
    // Stored before anything else: a connection that ends from here on loses nothing that
    // came, and only a stored message is said to be received.
    const bool repeat = store->message(m.messageId).has_value();
    if (!repeat && !store->put(m)) {
      core::Log::warn(kXmppChatKitLog, QStringLiteral("a message could not be stored"));
      return;
    }
    if (m.messageType == 0) {
      send(chatwire::markerStanza(bareJid(m.from), QStringLiteral("received"), m.messageId,
                                  newId()));
    }
    if (repeat) return;
    if (in.delayed && !offlinePingId.isEmpty()) {
      offlineBatch << m;
      return;
    }
    delegates.forEach([&](ChatManagerDelegate& dl) { dl.didReceiveMessage(m); });
    delegates.forEach([](ChatManagerDelegate& dl) {
      dl.didUnreadMessagesCountChanged();
      dl.didUpdateConversationList();
    });
  }

  void deliverOfflineBatch() {
    const QList<ChatMessage> batch = std::move(offlineBatch);
    offlineBatch.clear();
    if (!batch.isEmpty()) {
      delegates.forEach([&](ChatManagerDelegate& dl) { dl.didReceiveOfflineMessages(batch); });
    }
    delegates.forEach([](ChatManagerDelegate& dl) { dl.didFinishedReceiveOfflineMessages(); });
    if (!batch.isEmpty()) {
      delegates.forEach([](ChatManagerDelegate& dl) {
        dl.didUnreadMessagesCountChanged();
        dl.didUpdateConversationList();
      });
    }
  }

  void markerArrived(const QString& from, const QString& marker, const QString& id) {
    std::optional<ChatMessage> m = store->message(id);
    // Only the partner the message went to may acknowledge it.
    if (!m || !m->isSender || m->conversationChatter != from) return;
    if (marker == QLatin1String("displayed")) {
      if (m->isReadAcked) return;
      m->isRead = m->isReadAcked = m->isDeliveredAcked = true;
      store->put(*m);
      delegates.forEach([&](ChatManagerDelegate& dl) { dl.didReceiveHasReadResponse(*m); });
    } else {
      if (m->isDeliveredAcked) return;
      m->isDeliveredAcked = true;
      store->put(*m);
      delegates.forEach([&](ChatManagerDelegate& dl) { dl.didReceiveHasDeliveredResponse(*m); });
    }
  }
};

XmppChatKit::XmppChatKit(XmppChatConfig config) : d(std::make_unique<Impl>()) {
  initializeLibrary();
  d->self = this;
  d->negotiationTimer.setInterval(0);
  QObject::connect(&d->negotiationTimer, &QTimer::timeout, this, [this] { d->pump(5); });
  d->config = std::move(config);
  if (d->config.storeDir.isEmpty()) d->config.storeDir = QDir::tempPath();
  d->ctx = xmpp_ctx_new(nullptr, &d->logger);
  xmpp_ctx_set_verbosity(d->ctx, 0);
  net::Reachability::shared().addObserver(
      this, [this](net::Reachability::Status status) { d->networkChanged(status); });
}

XmppChatKit::~XmppChatKit() {
  d->stayOut();
  d->alive.reset();
  d->release();
  if (d->ctx) xmpp_ctx_free(d->ctx);
}

void XmppChatKit::registerSDKWithAppKey_apnsCertName_otherConfig(const QString&, const QString&,
                                                                 const QVariantMap&) {}
void XmppChatKit::application_didFinishLaunchingWithOptions(const QVariantMap&) {}
void XmppChatKit::applicationDidEnterBackground() {}
void XmppChatKit::applicationWillEnterForeground() {}
void XmppChatKit::applicationWillTerminate() {}
// No push service here: the server holds messages for an offline account instead.
void XmppChatKit::application_didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray&) {}

bool XmppChatKit::isLoggedInAs(const QString& account) const {
  return !account.isEmpty() && d->account == account && (isConnected() || d->keepOnline) &&
         d->state != Impl::State::LoggingOff;
}

bool XmppChatKit::isConnected() const { return d->state == Impl::State::Online; }

void XmppChatKit::asyncLoginWithUsername_password(const QString& username, const QString& password,
                                                  LoginCompletion completion) {
  auto fail = [this, &completion](const QString& why) {
    if (!completion) return;
    std::weak_ptr<int> guard = d->alive;
    core::mainQueue()->async([guard, why, completion = std::move(completion)] {
      if (!guard.expired()) completion({}, why);
    });
  };
  static const QRegularExpression kNode(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
  if (!kNode.match(username).hasMatch() || password.isEmpty()) {
    return fail(QStringLiteral("invalid user name or password"));
  }
  if (d->config.host.isEmpty() || d->config.domain.isEmpty())
    return fail(QStringLiteral("no chat server"));
  if (d->state == Impl::State::LoggingOff) {
    // The last session is closing: this login starts once it has (a later one in its place).
    d->dropPendingLogin(QStringLiteral("another login came after it"));
    d->pendingLogin = Impl::PendingLogin{username, password, std::move(completion)};
    return;
  }
  if (d->state != Impl::State::Offline) return fail(QStringLiteral("a login is under way or done"));
  // Another account's login leaves the last one's for good.
  if (username != d->account) d->stayOut();
  if (const auto error = d->startLogin(username, password, std::move(completion))) {
    d->stayOut();
    return fail(*error);
  }
}

std::optional<QString> XmppChatKit::Impl::startLogin(const QString& username, const QString& secret,
                                                     LoginCompletion completion) {
  cancelLoginAgain();
  release();

  if (account != username || !store) {
    QString error;
    auto opened =
        ChatStore::open(accountDir(config, username) + QStringLiteral("/chat.db"), &error);
    if (!opened) return QStringLiteral("the chat store cannot be opened: %1").arg(error);
    setStore(std::move(opened));
    account = username;
  }
  password = secret;

  store->setMaxMessagesPerConversation(config.maxMessagesPerConversation);

  // The library speaks plain to the relay on loopback; the relay secures the server's
  // stream (unless the server is a loopback one allowed in plain).
  conn = xmpp_conn_new(ctx);
  registry()[conn] = this;
  xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
  const QString jid =
      username + QLatin1Char('@') + config.domain + QLatin1Char('/') + config.resource;
  xmpp_conn_set_jid(conn, jid.toUtf8().constData());
  xmpp_conn_set_pass(conn, secret.toUtf8().constData());
  xmpp_conn_set_sockopt_callback(conn, &Impl::onSocket);
  loginCompletion = std::move(completion);
  state = State::Connecting;
  lastError.reset();
  core::Log::info(kXmppChatKitLog, QStringLiteral("logging in as %1").arg(username));
  ChatRelay::Config relayConfig;
  relayConfig.host = config.host;
  relayConfig.port = static_cast<quint16>(config.port);
  relayConfig.domain = config.domain;
  relayConfig.tls = !(config.plainOnLoopback && isLoopback(config.host));
  relayConfig.caFile = config.caFile;
  relayConfig.limits = config.streamLimits;
  relay = new ChatRelay(relayConfig, self);
  QObject::connect(relay, &ChatRelay::ready, self, [this](quint16 port) { relayReady(port); });
  QObject::connect(relay, &ChatRelay::failed, self, [this] { relayFailed(); });
  relay->start();
  return std::nullopt;
}

void XmppChatKit::asyncLogoffWithUnbindDeviceToken(bool, LogoffCompletion completion) {
  // Logged out, whatever the state: the kit forgets the password, does not log in again
  // by itself (a login waiting for its pause, or for an earlier log-off, is dropped), and
  // closes the account's store.
  d->stayOut();
  d->dropPendingLogin(QStringLiteral("logged off"));
  d->forgetAccount();
  if (d->state == Impl::State::Offline || !d->conn) {
    if (completion) {
      std::weak_ptr<int> guard = d->alive;
      core::mainQueue()->async([guard, completion = std::move(completion)] {
        if (!guard.expired()) completion(std::nullopt);
      });
    }
    return;
  }
  d->logoffCompletions.push_back(std::move(completion));
  if (d->state == Impl::State::LoggingOff) return;  // already closing
  if (!d->libraryStarted) {
    // Still opening the server's stream: nothing of the library to end.
    if (d->relay) d->relay->close();
    d->disconnected(-1, -1);
    return;
  }
  if (d->state == Impl::State::Online) d->send("<presence type=\"unavailable\"/>");
  d->state = Impl::State::LoggingOff;
  xmpp_disconnect(d->conn);
  d->kick();
}

void XmppChatKit::setApnsNickname(const QString& nickname) { Q_UNUSED(nickname); }
void XmppChatKit::addDelegate(ChatManagerDelegate* delegate) { d->delegates.add(delegate); }
void XmppChatKit::removeDelegate(ChatManagerDelegate* delegate) { d->delegates.remove(delegate); }
void XmppChatKit::playNewMessageSound() {}
void XmppChatKit::playVibration() {}

QString XmppChatKit::attachmentDirectory() const { return d->config.storeDir; }

QList<ChatConversation> XmppChatKit::conversations() {
  const auto store = d->currentStore();
  return store ? store->conversations() : QList<ChatConversation>{};
}

QList<ChatMessage> XmppChatKit::loadMessagesBefore(const QString& chatter, qint64 beforeMs,
                                                   int count) {
  const auto store = d->currentStore();
  return store ? store->messagesBefore(chatter, beforeMs, count) : QList<ChatMessage>{};
}

std::optional<ChatMessage> XmppChatKit::latestMessage(const QString& chatter) {
  const auto store = d->currentStore();
  return store ? store->latest(chatter) : std::nullopt;
}

std::optional<ChatMessage> XmppChatKit::messageWithId(const QString& messageId) {
  const auto store = d->currentStore();
  return store ? store->message(messageId) : std::nullopt;
}

bool XmppChatKit::removeMessage(const QString& chatter, const QString& messageId) {
  const auto store = d->currentStore();
  if (!store || !store->remove(chatter, messageId)) return false;
  d->delegates.forEach([](ChatManagerDelegate& dl) { dl.didUnreadMessagesCountChanged(); });
  return true;
}

bool XmppChatKit::removeConversation(const QString& chatter, bool deleteMessages) {
  const auto store = d->currentStore();
  if (!store || !store->removeConversation(chatter, deleteMessages)) return false;
  d->delegates.forEach([](ChatManagerDelegate& dl) {
    dl.didUpdateConversationList();
    dl.didUnreadMessagesCountChanged();
  });
  return true;
}

void XmppChatKit::markAllMessagesAsRead(const QString& chatter) {
  const auto store = d->currentStore();
  if (!store || store->markAllRead(chatter) == 0) return;
  d->delegates.forEach([](ChatManagerDelegate& dl) { dl.didUnreadMessagesCountChanged(); });
}

int XmppChatKit::unreadMessagesCount() {
  const auto store = d->currentStore();
  return store ? store->unreadCount() : 0;
}

void XmppChatKit::sendReadAckForMessage(const ChatMessage& message) {
  if (!d->store || message.isSender || message.messageType != 0) return;
  std::optional<ChatMessage> m = d->store->message(message.messageId);
  if (!m || m->isReadAcked) return;
  m->isRead = m->isReadAcked = true;
  d->store->put(*m);
  if (isConnected()) {
    d->send(chatwire::markerStanza(d->bareJid(m->from), QStringLiteral("displayed"), m->messageId,
                                   newId()));
  }
}

namespace {
// A picture, voice, video or file whose bytes are here and not yet on the file share.
bool hasAttachmentToUpload(const ChatMessage& m) {
  if (m.bodies.isEmpty()) return false;
  const ChatMessageBody& b = m.bodies.first();
  const bool file = b.type == ChatMessageBody::Image || b.type == ChatMessageBody::Voice ||
                    b.type == ChatMessageBody::Video || b.type == ChatMessageBody::File;
  return file && !b.localPath.isEmpty() && b.remotePath.isEmpty();
}
}  // namespace

ChatMessage XmppChatKit::asyncSendMessage(const ChatMessage& message, SendProgress progress,
                                          SendCompletion completion) {
  ChatMessage m = message;
  if (m.messageId.isEmpty()) m.messageId = newId();
  m.isSender = true;
  m.isRead = false;
  m.from = d->account;
  m.to = m.conversationChatter;
  m.timestamp = core::clock().nowMs();
  m.deliveryState = ChatDeliveryState::Delivering;
  m.errorCode = 0;
  if (!d->store) return ChatKit::asyncSendMessage(message, nullptr, std::move(completion));
  // A command is kept in no store (its partner's listeners hear of it, nothing more).
  const bool command = isCommand(m);
  if (!command) {
    d->store->put(m);
    d->delegates.forEach([](ChatManagerDelegate& dl) { dl.didUpdateConversationList(); });
  }
  if (!isConnected()) {
    const ChatError e{ChatErrorCode::NotLoggedIn, QStringLiteral("not logged in")};
    const QString id = m.messageId;
    std::weak_ptr<int> guard = d->alive;
    std::optional<ChatMessage> unstored = command ? std::optional<ChatMessage>(m) : std::nullopt;
    core::mainQueue()->async(
        [this, guard, id, e, unstored, completion = std::move(completion)]() mutable {
          if (!guard.expired()) d->finishSend(id, e, std::move(completion), std::move(unstored));
        });
    m.deliveryState = ChatDeliveryState::Failed;
    return m;
  }
  if (hasAttachmentToUpload(m)) {
    d->uploadThenSend(m, std::move(progress), std::move(completion));
  } else {
    d->sendStored(m, std::move(completion));
  }
  return m;
}

void XmppChatKit::asyncResendMessage(const QString& messageId, SendProgress progress,
                                     SendCompletion completion) {
  std::optional<ChatMessage> m = d->store ? d->store->message(messageId) : std::nullopt;
  if (!m || !m->isSender || m->deliveryState == ChatDeliveryState::Delivered ||
      d->outgoing.count(messageId)) {
    ChatKit::asyncResendMessage(messageId, std::move(progress), std::move(completion));
    return;
  }
  m->deliveryState = ChatDeliveryState::Delivering;
  m->errorCode = 0;
  d->store->put(*m);
  if (!isConnected()) {
    std::weak_ptr<int> guard = d->alive;
    core::mainQueue()->async(
        [this, guard, messageId, completion = std::move(completion)]() mutable {
          if (!guard.expired()) {
            d->finishSend(messageId,
                          ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("not logged in")},
                          std::move(completion));
          }
        });
    return;
  }
  if (hasAttachmentToUpload(*m)) {
    d->uploadThenSend(*m, std::move(progress), std::move(completion));
  } else {
    d->sendStored(*m, std::move(completion));
  }
}

void XmppChatKit::asyncFetchMessage(const QString& messageId, bool thumbnail) {
  d->fetch(messageId, thumbnail);
}

void XmppChatKit::asyncFetchMessage(const QString& messageId, bool thumbnail,
                                    FetchCompletion completion) {
  d->fetch(messageId, thumbnail, std::move(completion));
}

bool XmppChatKit::markMessageAsRead(const QString& chatter, const QString& messageId) {
  const auto store = d->currentStore();
  if (!store || !store->markRead(chatter, messageId)) return false;
  d->delegates.forEach([](ChatManagerDelegate& dl) {
    dl.didUnreadMessagesCountChanged();
    dl.didUpdateConversationList();
  });
  return true;
}

void XmppChatKit::joinChatroom(const QString& room, RoomCompletion completion) {
  auto answer = [this](RoomCompletion done, const QString& r, const std::optional<ChatError>& e) {
    if (!done) return;
    std::weak_ptr<int> guard = d->alive;
    core::mainQueue()->async([guard, done = std::move(done), r, e] {
      if (!guard.expired()) done(r, e);
    });
  };
  static const QRegularExpression kRoom(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
  if (!kRoom.match(room).hasMatch()) {
    return answer(std::move(completion), room,
                  ChatError{ChatErrorCode::General, QStringLiteral("invalid room name")});
  }
  if (!isConnected()) {
    return answer(std::move(completion), room,
                  ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("not logged in")});
  }
  if (d->joinedRooms.count(room)) {
    return answer(std::move(completion), room,
                  ChatError{ChatErrorCode::AlreadyJoined, QStringLiteral("already in the room")});
  }
  if (d->roomWaiters.count(room)) {
    return answer(std::move(completion), room,
                  ChatError{ChatErrorCode::General, QStringLiteral("a join is under way")});
  }
  d->roomWaiters[room] = std::move(completion);
  d->whenDiscovered([this, room](bool ready) {
    if (!ready) return;  // the join's waiter was told with the connection's end
    if (d->roomService.isEmpty()) {
      auto done = std::move(d->roomWaiters[room]);
      d->roomWaiters.erase(room);
      if (done)
        done(room,
             ChatError{ChatErrorCode::General, QStringLiteral("the server has no chat rooms")});
      return;
    }
    d->send(QStringLiteral(
                "<presence to=\"%1/%2\"><x xmlns=\"http://jabber.org/protocol/muc\"/></presence>")
                .arg(d->roomJid(room).toHtmlEscaped(), d->account.toHtmlEscaped())
                .toUtf8());
  });
}

void XmppChatKit::leaveChatroom(const QString& room, RoomCompletion completion) {
  if (!isConnected() || !d->joinedRooms.count(room) || d->roomWaiters.count(room)) {
    if (!completion) return;
    const ChatError e =
        isConnected() ? ChatError{ChatErrorCode::General, QStringLiteral("not in the room")}
                      : ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("not logged in")};
    std::weak_ptr<int> guard = d->alive;
    core::mainQueue()->async([guard, completion = std::move(completion), room, e] {
      if (!guard.expired()) completion(room, e);
    });
    return;
  }
  d->roomWaiters[room] = std::move(completion);
  d->send(QStringLiteral("<presence type=\"unavailable\" to=\"%1/%2\"/>")
              .arg(d->roomJid(room).toHtmlEscaped(), d->account.toHtmlEscaped())
              .toUtf8());
}

QStringList XmppChatKit::joinedChatrooms() const {
  QStringList out;
  for (const auto& r : d->joinedRooms) out << r;
  return out;
}

std::shared_ptr<ChatStore> XmppChatKit::store() const { return d->currentStore(); }
QString XmppChatKit::account() const { return d->account; }
const XmppChatConfig& XmppChatKit::config() const { return d->config; }
std::optional<ChatError> XmppChatKit::lastError() const { return d->lastError; }

}  // namespace platform::kits
