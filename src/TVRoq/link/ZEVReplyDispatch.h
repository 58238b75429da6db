#pragma once
// The TV's data replies turned into delegate callbacks, connection-state updates and
// notifications. Two tables from reply name to handler: the new dialect's by "cmd", the
// older dialect's attribute replies by "attr". Replies no table names are dropped. Main
// thread only, inside the session's receive handler.

#include <QString>

#include "ZEVUdpSocketDelegates.h"

struct ZEVIncomingMessage;
class ZEVCommandSender;

class ZEVReplyDispatch {
 public:
  // `delegates` and `sender` must outlive the dispatch.
  ZEVReplyDispatch(const ZEVUdpSocketDelegateRoles& delegates, ZEVCommandSender& sender)
      : delegates_(delegates), sender_(sender) {}
  ZEVReplyDispatch(const ZEVReplyDispatch&) = delete;
  ZEVReplyDispatch& operator=(const ZEVReplyDispatch&) = delete;

  // A new-dialect data reply (the session's own messages already taken out).
  void dispatchNewDataReply(const ZEVIncomingMessage& message);
  // An older attribute reply: the record text after "@str:".
  void dispatchOldAttributeReply(const QString& body);

 private:
  const ZEVUdpSocketDelegateRoles& delegates_;
  ZEVCommandSender& sender_;
};
