/*
 * Routes the given URL schemes to this object's open slot on construction and unregisters those
 * same schemes on destruction.
 */
#include "ui/DesktopOpenings.h"

#include <QDesktopServices>

namespace platform::ui::testing {

DesktopOpenings::DesktopOpenings(const QStringList& schemes) : schemes_(schemes) {
  for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "open");
}

DesktopOpenings::~DesktopOpenings() {
  for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace platform::ui::testing
