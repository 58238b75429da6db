/*
 * Keeps request work off the main queue. Two calls from the main queue give two separate serial
 * queues, so work put on one is not ordered against work on the other.
 */
#include "VSOperationQueue.h"

platform::core::QueuePtr VSOperationQueue::findCurrentQueue() {
  platform::core::QueuePtr current = platform::core::currentQueue();
  if (!current || current == platform::core::mainQueue()) {
    return platform::core::makeSerialQueue(QStringLiteral("com.vs.http"));
  }
  return current;
}

platform::core::QueuePtr VSOperationQueue::mainqueue() { return platform::core::mainQueue(); }
