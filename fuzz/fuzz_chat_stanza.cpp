// Stanzas from the chat server: any bytes as a message (built into a stanza by the XMPP
// library, as the kit gets it), a discovery answer, an upload slot and a presence, and as a
// stored body list (JSON).
#include <strophe.h>

#include <QByteArray>

#include "platform/kits/chat/ChatWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static xmpp_ctx_t* const ctx = xmpp_ctx_new(nullptr, nullptr);
  // A copy: the library reads a string up to its NUL.
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  namespace wire = platform::kits::chatwire;
  if (xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx, bytes.constData())) {
    const auto in = wire::readMessageStanza(stanza, QStringLiteral("hc.test"),
                                            QStringLiteral("rooms.hc.test"), 1000);
    xmpp_stanza_release(stanza);
    if (in.message.bodies.size() > wire::kMaxBodies) __builtin_trap();
    if (in.kind == wire::Incoming::Message && in.message.messageId.isEmpty()) __builtin_trap();
  }
  const auto bodies = wire::bodiesFromJson(bytes);
  if (bodies.size() > wire::kMaxBodies) __builtin_trap();
  // The server's other answers: service discovery, upload slots, presences.
  if (wire::readDiscoItems(bytes).size() > 64) __builtin_trap();
  (void)wire::readDiscoInfo(bytes);
  if (const auto slot = wire::readUploadSlot(bytes); slot && slot->headers.size() > 8) __builtin_trap();
  (void)wire::readPresence(bytes);
  return 0;
}
