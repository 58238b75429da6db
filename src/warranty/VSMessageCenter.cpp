/*
 * Picks the transport from the packet's type number on every send and keeps no state of its own.
 * The centre it gets back is a shared instance, so callers must not delete it.
 */
#include "VSMessageCenter.h"

#include "VSHttpHandleMessageCenter.h"

void VSMessageCenter::vs_sendPacket(const VSBasePacketPtr& packet) {
  if (!packet) return;
  if (VSBaseHandleMessageCenter* centre =
          VSHandleMessageCenterFactory::createHandleMessageCenterByType(packet->packetType())) {
    centre->sendPacketHandle(packet);
  }
}

VSBaseHandleMessageCenter* VSHandleMessageCenterFactory::createHandleMessageCenterByType(int type) {
  if (type == 0) return &VSHttpHandleMessageCenter::shareInstance();
  return nullptr;
}
