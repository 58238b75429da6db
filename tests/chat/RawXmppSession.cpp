/*
 * Runs short, blocking XMPP client sessions on libstrophe, apart from the kit. runClient connects
 * and turns the library's loop until the connection handler sets done in the caller's struct. One
 * handler sends given bytes as they stand; the other collects the messages that arrive until a
 * ping is answered. The structs live on the caller's stack, which works because runClient releases
 * the connection before it returns.
 */
#include "RawXmppSession.h"

#include <strophe.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace hc::test {

namespace {

struct RawSession {
  QByteArray bytes;
  QByteArray answerId;
  bool done = false;
};

int onAnswer(xmpp_conn_t*, xmpp_stanza_t*, void*) { return 0; }

void onRawConnection(xmpp_conn_t* conn, xmpp_conn_event_t status, int, xmpp_stream_error_t*,
                     void* userdata) {
  auto* s = static_cast<RawSession*>(userdata);
  if (status == XMPP_CONN_CONNECT) {
    if (!s->answerId.isEmpty()) xmpp_id_handler_add(conn, onAnswer, s->answerId.constData(), s);
    xmpp_send_raw(conn, s->bytes.constData(), size_t(s->bytes.size()));
    // The stream's closing tag is queued behind the bytes just sent, so they go out first.
    if (s->answerId.isEmpty()) xmpp_disconnect(conn);
  } else {
    // Any event but a connect ends the wait, so done means that the session is over, not that it
    // logged in.
    s->done = true;
  }
}

struct Inbox {
  QByteArray domain;
  QStringList messages;
  bool done = false;
};

int onInboxMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
  auto* inbox = static_cast<Inbox*>(userdata);
  xmpp_stanza_t* body = xmpp_stanza_get_child_by_name(stanza, "body");
  char* text = body ? xmpp_stanza_get_text(body) : nullptr;
  // Returning 1 keeps the handler for the next message; one without a body text is passed over.
  if (!text) return 1;
  const QString from =
      QString::fromUtf8(xmpp_stanza_get_from(stanza)).section(QLatin1Char('/'), 0, 0);
  inbox->messages << from + QStringLiteral(": ") + QString::fromUtf8(text);
  // The text is a copy made by the library and has to be freed through the same context.
  xmpp_free(xmpp_stanza_get_context(stanza), text);
  return 1;
}

int onInboxPing(xmpp_conn_t* conn, xmpp_stanza_t*, void*) {
  xmpp_disconnect(conn);
  return 0;
}

void onInboxConnection(xmpp_conn_t* conn, xmpp_conn_event_t status, int, xmpp_stream_error_t*,
                       void* userdata) {
  auto* inbox = static_cast<Inbox*>(userdata);
  if (status == XMPP_CONN_CONNECT) {
    xmpp_handler_add(conn, onInboxMessage, nullptr, "message", nullptr, inbox);
    xmpp_id_handler_add(conn, onInboxPing, "inbox-ping", inbox);
    // The presence makes the server deliver stored messages. The ping follows on the same stream,
    // where stanzas are handled in order, so its answer marks the end of that delivery and no
    // fixed wait is needed.
    const QByteArray out = "<presence/><iq type='get' id='inbox-ping' to='" + inbox->domain +
                           "'><ping xmlns='urn:xmpp:ping'/></iq>";
    xmpp_send_raw(conn, out.constData(), size_t(out.size()));
  } else {
    inbox->done = true;
  }
}

// Runs a plain client session of `jid` until `done` (or the 10 s guard, a guard against a
// hang, not a timing); whether it started and ended.
bool runClient(const QString& host, quint16 port, const QString& jid, const QString& password,
               xmpp_conn_handler handler, void* userdata, const bool& done) {
  xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
  xmpp_conn_t* conn = xmpp_conn_new(ctx);
  xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS);
  const QByteArray jidBytes = jid.toUtf8();
  const QByteArray pass = password.toUtf8();
  xmpp_conn_set_jid(conn, jidBytes.constData());
  xmpp_conn_set_pass(conn, pass.constData());
  bool ok =
      xmpp_connect_client(conn, host.toUtf8().constData(), port, handler, userdata) == XMPP_EOK;
  QElapsedTimer guard;
  guard.start();
  // done is a reference to the field the handler sets from inside xmpp_run_once; passed by value,
  // the loop would not see it change. Qt events are processed too, so that objects on this thread,
  // such as a proxy, keep working meanwhile.
  while (ok && !done && guard.elapsed() < 10000) {
    xmpp_run_once(ctx, 10);
    QCoreApplication::processEvents();
  }
  // Running into the guard leaves done false and so counts as failure.
  ok = ok && done;
  xmpp_conn_release(conn);
  xmpp_ctx_free(ctx);
  return ok;
}

}  // namespace

QStringList rawXmppMessages(const QString& host, quint16 port, const QString& jid,
                            const QString& password) {
  Inbox inbox;
  inbox.domain = jid.section(QLatin1Char('@'), 1).section(QLatin1Char('/'), 0, 0).toUtf8();
  const bool ok = runClient(host, port, jid, password, onInboxConnection, &inbox, inbox.done);
  // An empty list can mean that no message came or that the session did not end in time.
  return ok ? inbox.messages : QStringList();
}

bool rawXmppSession(const QString& host, quint16 port, const QString& jid, const QString& password,
                    const QByteArray& xml, const QByteArray& answerId) {
  // Filled by position, so bytes and answerId have to stay the first two fields in this order.
  RawSession session{xml, answerId};
  return runClient(host, port, jid, password, onRawConnection, &session, session.done);
}

}  // namespace hc::test
