/*
 * Answers whether the phone's position may be used, asking for both the service switch and the
 * app's permission, and shows an alert for a refusal.
 */
#include "HMStoreLocationCheck.h"

#include "platform/kits/LocationSource.h"
#include "platform/ui/Overlay.h"

bool HMStoreLocationCheck::checkLocationCanUse(const platform::kits::LocationSource* source) {
  using platform::kits::LocationSource;
  if (source && source->locationServicesEnabled()) {
    const LocationSource::AuthorizationStatus status = source->authorizationStatus();
    if (status == LocationSource::kAuthorizedAlways ||
        status == LocationSource::kAuthorizedWhenInUse) {
      return true;
    }
  }
  // A missing source, services switched off and a missing permission all end at this one alert.
  auto* alert =
      new platform::ui::AlertView(QString::fromUtf8(kAlertTitle), QString::fromUtf8(kAlertMessage),
                                  QString::fromUtf8(kAlertButton), {});
  alert->show();
  return false;
}
