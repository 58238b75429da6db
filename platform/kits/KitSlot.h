#pragma once
// Where the application context keeps an outside kit: the kit in force is the one the
// app or a test installed, else the kit's recording implementation, made on first use.
// Main thread.

#include <memory>

#include "platform/core/AppContext.h"

namespace platform::kits {

template <typename Kit>
struct KitSlot {
  std::unique_ptr<Kit> kit;
};

template <typename Kit, typename Recording>
Kit& kitInForce() {
  auto& slot = core::AppContext::current().service<KitSlot<Kit>>();
  if (!slot.kit) slot.kit = std::make_unique<Recording>();
  return *slot.kit;
}

// The kit in force when one is, else null; never makes one (for code that only lets go
// of a kit, such as a destructor running while the context closes).
template <typename Kit>
Kit* kitIfInForce() {
  if (!core::AppContext::exists()) return nullptr;
  auto* slot = core::AppContext::current().existing<KitSlot<Kit>>();
  return slot ? slot->kit.get() : nullptr;
}

template <typename Kit>
void installKit(std::unique_ptr<Kit> kit) {
  core::AppContext::current().service<KitSlot<Kit>>().kit = std::move(kit);
}

}  // namespace platform::kits
