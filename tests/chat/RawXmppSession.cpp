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
    if (s->answerId.isEmpty()) xmpp_disconnect(conn);
  } else {
    s->done = true;
  }
}

}  // namespace

bool rawXmppSession(const QString& host, quint16 port, const QString& jid, const QString& password,
                    const QByteArray& xml, const QByteArray& answerId) {
  RawSession session{xml, answerId};
  xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
  xmpp_conn_t* conn = xmpp_conn_new(ctx);
  xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS);
  const QByteArray jidBytes = jid.toUtf8();
  const QByteArray pass = password.toUtf8();
  xmpp_conn_set_jid(conn, jidBytes.constData());
  xmpp_conn_set_pass(conn, pass.constData());
  bool ok = xmpp_connect_client(conn, host.toUtf8().constData(), port, onRawConnection, &session) ==
            XMPP_EOK;
  // A guard against a hang, not a timing: the session ends when the server answers.
  QElapsedTimer guard;
  guard.start();
  while (ok && !session.done && guard.elapsed() < 10000) {
    xmpp_run_once(ctx, 10);
    QCoreApplication::processEvents();
  }
  ok = ok && session.done;
  xmpp_conn_release(conn);
  xmpp_ctx_free(ctx);
  return ok;
}

}  // namespace hc::test
