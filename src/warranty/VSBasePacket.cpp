/*
 * Carries a request's completion and makes sure that what it captured is released on the main
 * thread, whichever thread drops the packet.
 */
#include "VSBasePacket.h"

#include "platform/core/Dispatch.h"

VSBasePacket::~VSBasePacket() { releaseBlocksOnMainThread(); }

std::shared_ptr<VSBasePacket> VSBasePacket::createPacketUrl_parm_callBack(
    const QString& url, const VSParm& parm, VSPacketCompletion callBack) {
  return make<VSBasePacket>(url, parm, std::move(callBack));
}

void VSBasePacket::releaseBlocksOnMainThread() {
  QList<VSPacketCompletion> blocks;
  if (completeBlock_) blocks << std::move(completeBlock_);
  // A moved-from std::function has an unspecified state; the reset lets a later call, such as the
  // destructor's, find nothing to release.
  completeBlock_ = nullptr;
  if (blocks.isEmpty()) return;
  if (platform::core::isMainThread()) {
    releaseSelfBlocks(std::move(blocks));
  } else {
    // The posted task owns the list and does not touch the packet, which may be gone by then.
    platform::core::mainQueue()->async(
        [blocks = std::move(blocks)]() mutable { releaseSelfBlocks(std::move(blocks)); });
  }
}

void VSBasePacket::releaseSelfBlocks(QList<VSPacketCompletion> blocks) { blocks.clear(); }
