#pragma once
// Whether the store screens may use the phone's position: location services on and the
// app authorised always or when in use. Otherwise an alert says so ("知道了" closes it)
// and the check answers false.

namespace platform::kits {
class LocationSource;
}

class HMStoreLocationCheck {
 public:
  static constexpr const char* kAlertTitle = "德澜门店需要获取您的地理位置";
  static constexpr const char* kAlertMessage = "您的定位功能没有开启，请到设置中开启";
  static constexpr const char* kAlertButton = "知道了";
  // `source` none counts as not usable.
  static bool checkLocationCanUse(const platform::kits::LocationSource* source);
};
