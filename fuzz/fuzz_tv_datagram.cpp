// A datagram from the TV through the codec: the dialect, and every reader the session
// applies to what it read (discovery, connect replies, keep-alive, parameter objects,
// attribute records with their packed values).

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ZEVMessageCodec.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const ZEVLinkLimits limits = ZEVLinkLimits::fromSettings();
  const auto message = ZEVMessageCodec::parseIncoming(bytes, limits);
  if (!message) return 0;
  if (bytes.size() > limits.maxDatagramBytes) __builtin_trap();

  ZEVMessageCodec::isDiscoveryReply(*message);
  ZEVMessageCodec::discoveredDevice(*message, QStringLiteral("127.0.0.9"));
  ZEVMessageCodec::connectReply(*message);
  ZEVMessageCodec::isConnectAccepted(*message);
  ZEVMessageCodec::isAliveAnswer(*message);
  ZEVMessageCodec::isAliveCheck(*message);
  if (message->isNewDialect) {
    if (const auto param = ZEVMessageCodec::paramObject(message->param, limits)) {
      QJsonObject copy = *param;
      ZEVMessageCodec::ZEVSerialize(copy);
    }
    if (message->param.isString()) ZEVMessageCodec::splitSeek(message->param.toString());
  } else {
    // An attribute reply: its object, with every packed value inflated within one
    // datagram's budget.
    ZEVParseBudget budget(limits);
    ZEVMessageCodec::parseMessage(message->body, budget);
    const QString value = message->record.value(QStringLiteral("value")).toString();
    ZEVMessageCodec::splitSeek(value);
    ZEVMessageCodec::leadingInteger(value);
  }
  return 0;
}
