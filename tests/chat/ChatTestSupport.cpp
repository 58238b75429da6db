#include "ChatTestSupport.h"

#include <opencore-amrnb/interf_enc.h>
#include <strophe.h>

#include <cmath>

#include "TestSupport.h"

namespace hc::test {

std::unique_ptr<platform::kits::XmppChatKit> makeChatKit(ProsodyServer& server,
                                                         const QString& resource) {
  static int n = 0;
  platform::kits::XmppChatConfig c;
  c.host = QStringLiteral("127.0.0.1");
  c.port = server.port();
  c.domain = QString::fromLatin1(ProsodyServer::kDomain);
  c.storeDir = home() + QStringLiteral("/chat-%1").arg(++n);
  c.resource = resource;
  c.plainOnLoopback = false;
  c.caFile = ProsodyServer::caFile();
  return std::make_unique<platform::kits::XmppChatKit>(c);
}

QString loginChat(platform::kits::XmppChatKit& kit, const QString& user, const QString& password) {
  auto result = std::make_shared<std::optional<QString>>();
  kit.asyncLoginWithUsername_password(
      user, password.isEmpty() ? QStringLiteral("pw-") + user : password,
      [result](const QVariantMap&, const std::optional<QString>& error) {
        *result = error.value_or(QString());
      });
  if (!waitUntil([&] { return result->has_value(); }))
    return QStringLiteral("no answer to the login");
  return **result;
}

bool logoffChat(platform::kits::XmppChatKit& kit) {
  auto done = std::make_shared<bool>(false);
  kit.asyncLogoffWithUnbindDeviceToken(true,
                                       [done](const std::optional<QString>&) { *done = true; });
  return waitUntil([&] { return *done; }) && !kit.isLoggedIn();
}

ChatMessage textMessage(const QString& to, const QString& text) {
  ChatMessage m;
  m.conversationChatter = to;
  ChatMessageBody b;
  b.text = text;
  m.bodies << b;
  return m;
}

int sendText(platform::kits::XmppChatKit& kit, const QString& to, const QString& text,
             ChatMessage* sent) {
  auto result = std::make_shared<std::optional<int>>();
  auto message = std::make_shared<ChatMessage>();
  kit.asyncSendMessage(textMessage(to, text), nullptr,
                       [result, message](const ChatMessage& m, const std::optional<ChatError>& e) {
                         *message = m;
                         *result = e ? e->code : 0;
                       });
  if (!waitUntil([&] { return result->has_value(); })) return -1;
  if (sent) *sent = *message;
  return **result;
}

QByteArray toneAmr(int frames) {
  void* enc = Encoder_Interface_init(0);
  QByteArray amr("#!AMR\n");
  short pcm[160];
  unsigned char out[64];
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 160; ++i) {
      pcm[i] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * (f * 160 + i) / 8000.0));
    }
    const int n = Encoder_Interface_Encode(enc, MR122, pcm, out, 0);
    amr.append(reinterpret_cast<const char*>(out), n);
  }
  Encoder_Interface_exit(enc);
  return amr;
}

namespace {
// A session of the test's own through the library: on connecting it sends its bytes as
// they stand, then ends (or, when an IQ `answerId` is named, leaves the end to the server).
struct RawSession {
  QByteArray bytes;
  QByteArray answerId;
  bool done = false;
  bool answered = false;
};

int onAnswer(xmpp_conn_t*, xmpp_stanza_t*, void* userdata) {
  static_cast<RawSession*>(userdata)->answered = true;
  return 0;
}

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

bool rawSession(ProsodyServer& server, const QString& user, RawSession& session) {
  xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
  xmpp_conn_t* conn = xmpp_conn_new(ctx);
  xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS);
  const QByteArray jid =
      (user + QLatin1Char('@') + QLatin1String(ProsodyServer::kDomain) + QStringLiteral("/admin"))
          .toUtf8();
  const QByteArray pass = (QStringLiteral("pw-") + user).toUtf8();
  xmpp_conn_set_jid(conn, jid.constData());
  xmpp_conn_set_pass(conn, pass.constData());
  bool ok = xmpp_connect_client(conn, "127.0.0.1", server.port(), onRawConnection, &session) ==
            XMPP_EOK;
  ok = ok && waitUntil([&] {
         xmpp_run_once(ctx, 10);
         return session.done;
       });
  xmpp_conn_release(conn);
  xmpp_ctx_free(ctx);
  return ok;
}
}  // namespace

bool removeAccount(ProsodyServer& server, const QString& user) {
  RawSession session;
  session.bytes =
      "<iq type='set' id='remove1'><query xmlns='jabber:iq:register'><remove/></query></iq>";
  session.answerId = "remove1";
  return rawSession(server, user, session);
}

bool sendRaw(ProsodyServer& server, const QString& user, const QByteArray& xml) {
  RawSession session;
  session.bytes = xml;
  return rawSession(server, user, session);
}

}  // namespace hc::test
