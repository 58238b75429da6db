// Stanzas from the chat server: any bytes as a message, a discovery answer, an upload
// slot and a presence, and as a stored body list (JSON).
#include <QByteArray>

#include "platform/kits/chat/ChatWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  namespace wire = platform::kits::chatwire;
  const auto in = wire::readMessageStanza(bytes, QStringLiteral("hc.test"), 1000);
  if (in.message.bodies.size() > wire::kMaxBodies) __builtin_trap();
  const auto bodies = wire::bodiesFromJson(bytes);
  if (bodies.size() > wire::kMaxBodies) __builtin_trap();
  // The server's other answers: service discovery, upload slots, presences.
  if (wire::readDiscoItems(bytes).size() > 64) __builtin_trap();
  (void)wire::readDiscoInfo(bytes);
  if (const auto slot = wire::readUploadSlot(bytes); slot && slot->headers.size() > 8) __builtin_trap();
  (void)wire::readPresence(bytes);
  return 0;
}
