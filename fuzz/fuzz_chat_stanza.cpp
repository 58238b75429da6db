// Chat message stanzas from the server: any bytes as a message's XML, and any stored
// body list as JSON.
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
  return 0;
}
