#pragma once
// Queue utilities of the warranty module's request layer (nothing calls them yet).

#include "platform/core/Dispatch.h"

class VSOperationQueue {
 public:
  // The queue the caller runs on; on the main queue (or off any queue) a new serial
  // queue "com.vs.http" instead, a new one on each call.
  static platform::core::QueuePtr findCurrentQueue();
  static platform::core::QueuePtr mainqueue();
};
