// The older dialect's texts on their own: "k=v;" records (plain and with packed values),
// attribute objects, packed values, record escapes. The first byte picks the reader and
// a per-value and per-datagram inflation budget; the rest is the text as UTF-8.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ZEVMessageCodec.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  ZEVLinkLimits limits = ZEVLinkLimits::fromSettings();
  // Small budgets too, so the fuzzer meets the limits themselves.
  if (choice & 0x80) {
    limits.maxInflatedValueBytes = 64;
    limits.maxInflatedDatagramBytes = 256;
  }
  const QString text = QString::fromUtf8(in.rest());
  ZEVParseBudget budget(limits);
  switch (choice & 0x7) {
    case 0:
      ZEVMessageCodec::messageToDic_parse(text, false, budget);
      break;
    case 1:
      ZEVMessageCodec::messageToDic_parse(text, true, budget);
      break;
    case 2:
      ZEVMessageCodec::parseMessage(text, budget);
      break;
    case 3: {
      const qsizetype allowed = budget.nextInflateLimit();
      const auto value = ZEVMessageCodec::unpackString(text, budget);
      // What a packed value unpacks to never exceeds what the budget allowed.
      if (value && value->toUtf8().size() > allowed) __builtin_trap();
      break;
    }
    case 4: {
      // Escaping and its reversal give the text back.
      if (ZEVMessageCodec::decodeString(ZEVMessageCodec::encodeString(text)) != text) {
        __builtin_trap();
      }
      ZEVMessageCodec::decodeString(text);
      break;
    }
    case 5:
      ZEVMessageCodec::paramObject(QJsonValue(text), limits);
      break;
    case 6:
      ZEVMessageCodec::splitSeek(text);
      ZEVMessageCodec::leadingInteger(text);
      ZEVMessageCodec::isSeekRecord(text);
      break;
    default:
      ZEVMessageCodec::checkMessageHead(text);
      break;
  }
  return 0;
}
