/*
 * Looks up the reader plugin's interface by its name on each call.
 */
#include "platform/docs/PdfDocuments.h"

#include "platform/core/Plugins.h"

namespace platform::docs {

PdfDocuments* PdfDocuments::shared() {
  return core::Plugins::shared().as<PdfDocuments>(QStringLiteral("hc_pdf"));
}

}  // namespace platform::docs
