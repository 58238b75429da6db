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

template <typename Kit>
void installKit(std::unique_ptr<Kit> kit) {
  core::AppContext::current().service<KitSlot<Kit>>().kit = std::move(kit);
}

}  // namespace platform::kits
