#pragma once
// The warranty module's message centre: hands each packet to the transport centre of its
// type (VSHandleMessageCenterFactory). A type without a centre sends nothing, and its
// completion never runs.

#include "VSBasePacket.h"
#include "VSSingleInstance.h"

class VSBaseHandleMessageCenter;

class VSMessageCenter : public VSSingleInstance<VSMessageCenter> {
 public:
  void vs_sendPacket(const VSBasePacketPtr& packet);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSMessageCenter() = default;
};

class VSHandleMessageCenterFactory {
 public:
  // 0: the shared HTTP centre. 1 HTTPS, 2 TCP and 3 UDP have no operations, and any
  // other type names nothing: null.
  static VSBaseHandleMessageCenter* createHandleMessageCenterByType(int type);
};
