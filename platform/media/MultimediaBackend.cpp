/*
 * Looks up the multimedia backend by its plugin name in the shared plugin registry.
 */
#include "platform/media/MultimediaBackend.h"

#include "platform/core/Plugins.h"

namespace platform::media {

MultimediaBackend* MultimediaBackend::shared() {
  return core::Plugins::shared().as<MultimediaBackend>(QStringLiteral("hc_multimedia"));
}

}  // namespace platform::media
