#include "platform/core/PagedLoads.h"

#include <utility>

namespace platform::core {

PagedLoads::Ticket PagedLoads::beginRefresh() {
  ++generation_;
  refresh_ = ++serial_;
  if (moreOut_) {
    // Its page belongs to the list this refresh replaces.
    moreOut_.reset();
    more_ = nullptr;
  }
  return {generation_, *refresh_};
}

bool PagedLoads::requestMore(std::function<void(const Ticket&)> send) {
  if (more_ || !send) return false;
  more_ = std::move(send);
  if (!refresh_) sendMore();
  return true;
}

void PagedLoads::sendMore() {
  moreOut_ = ++serial_;
  // A copy: `send` may begin a refresh, which lets go of the kept one.
  const std::function<void(const Ticket&)> send = more_;
  send(Ticket{generation_, *moreOut_});
}

bool PagedLoads::isCurrent(const Ticket& t) const {
  if (t.generation != generation_) return false;
  return (refresh_ && *refresh_ == t.serial) || (moreOut_ && *moreOut_ == t.serial);
}

void PagedLoads::answered(const Ticket& t) {
  if (!isCurrent(t)) return;
  if (refresh_ && *refresh_ == t.serial) {
    refresh_.reset();
    if (more_) sendMore();
    return;
  }
  moreOut_.reset();
  more_ = nullptr;
}

void PagedLoads::reset() {
  ++generation_;
  refresh_.reset();
  moreOut_.reset();
  more_ = nullptr;
}

}  // namespace platform::core
