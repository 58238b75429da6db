/*
 * Gives the chat tests blocking helpers around a chat kit that answers through callbacks, run
 * against a local Prosody server. A test makes a kit, logs in, sends and logs off; each of the
 * last three starts the call and waits for its callback, or gives up when the wait ends. Other
 * helpers act on the server through a raw XMPP session of their own, beside any kit. Both ways
 * assume that an account's password is "pw-" plus its user name.
 */
#include "ChatTestSupport.h"

#include <opencore-amrnb/interf_enc.h>

#include <cmath>

#include "RawXmppSession.h"
#include "TestSupport.h"

namespace hc::test {

std::unique_ptr<platform::kits::XmppChatKit> makeChatKit(ProsodyServer& server,
                                                         const QString& resource) {
  // The counter gives each kit a store folder of its own (chat-1, chat-2), so two kits in one test
  // process do not share messages.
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
  // Shared with the callback, which may still run after the wait has given up and this function
  // has returned. The optional tells no answer yet (empty) from success (an empty string).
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
  return waitUntil([&] { return *done; }) && !kit.isConnected() && kit.account().isEmpty();
}

ChatMessage textMessage(const QString& to, const QString& text) {
  ChatMessage m;
  m.conversationChatter = to;
  ChatMessageBody b;
  b.text = text;
  m.bodies << b;
  return m;
}

// Returns 0 when sent, the error's code when it failed and -1 when no answer came; `sent` is left
// untouched in that last case.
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

// Each frame is 160 samples at 8000 a second, or 20 ms, so 50 frames make one second.
QByteArray toneAmr(int frames) {
  void* enc = Encoder_Interface_init(0);
  QByteArray amr("#!AMR\n");
  short pcm[160];
  unsigned char out[64];
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 160; ++i) {
      // Counting samples across frames keeps the wave unbroken where one frame meets the next.
      pcm[i] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * (f * 160 + i) / 8000.0));
    }
    const int n = Encoder_Interface_Encode(enc, MR122, pcm, out, 0);
    amr.append(reinterpret_cast<const char*>(out), n);
  }
  Encoder_Interface_exit(enc);
  return amr;
}

namespace {
// A session of `user`'s own on the test server.
bool rawSession(ProsodyServer& server, const QString& user, const QByteArray& xml,
                const QByteArray& answerId = {}) {
  return rawXmppSession(
      QStringLiteral("127.0.0.1"), server.port(),
      user + QLatin1Char('@') + QLatin1String(ProsodyServer::kDomain) + QStringLiteral("/admin"),
      QStringLiteral("pw-") + user, xml, answerId);
}
}  // namespace

// The answer id matches the id of the request, so the reply can be told from other stanzas.
bool removeAccount(ProsodyServer& server, const QString& user) {
  return rawSession(
      server, user,
      "<iq type='set' id='remove1'><query xmlns='jabber:iq:register'><remove/></query></iq>",
      "remove1");
}

bool sendRaw(ProsodyServer& server, const QString& user, const QByteArray& xml) {
  return rawSession(server, user, xml);
}

}  // namespace hc::test
