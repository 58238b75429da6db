#pragma once
// The phone's position source. The app asks for updates and hears back through two
// handlers on the main thread: a list of positions (newest last) or a failure code
// (0 position unknown, 1 access denied), and a third, when set, hears the compass heading
// (degrees clockwise from north). The default source answers the position the
// settings name ("location.latitude", "location.longitude"), or code 0 when they name
// none; while location services are off or the authorisation is restricted or denied
// ("location.servicesEnabled", "location.authorization") it answers code 1. After the
// position it answers the heading the settings name ("location.heading"), if any. Tests install
// their own source through setFactory().

#include <QList>
#include <functional>
#include <memory>

namespace platform::kits {

struct GeoPosition {
  double latitude = 0.0;
  double longitude = 0.0;
  bool operator==(const GeoPosition&) const = default;
};

class LocationSource {
 public:
  enum ErrorCode { kPositionUnknown = 0, kDenied = 1 };
  // Whether the app may use the position, as the user set it.
  enum AuthorizationStatus {
    kNotDetermined = 0,
    kRestricted = 1,
    kAuthorizationDenied = 2,
    kAuthorizedAlways = 3,
    kAuthorizedWhenInUse = 4,
  };
  using UpdateHandler = std::function<void(const QList<GeoPosition>&)>;
  using FailureHandler = std::function<void(int code)>;

  virtual ~LocationSource();

  void setHandlers(UpdateHandler onUpdate, FailureHandler onFailure);
  using HeadingHandler = std::function<void(double degrees)>;
  // None: headings are not heard.
  void setHeadingHandler(HeadingHandler onHeading);
  virtual void setDistanceFilter(double meters) { distanceFilter_ = meters; }
  virtual void requestWhenInUseAuthorization() {}
  virtual void startUpdatingLocation() = 0;
  virtual void stopUpdatingLocation() = 0;
  // Whether the machine's location services are on (setting "location.servicesEnabled",
  // true when unset).
  virtual bool locationServicesEnabled() const;
  // The app's authorisation (setting "location.authorization", 0 to 4; when-in-use when
  // unset or out of range).
  virtual AuthorizationStatus authorizationStatus() const;

  // A new source of the kind in force (settings-backed unless a test set a factory).
  static std::unique_ptr<LocationSource> create();
  using Factory = std::function<std::unique_ptr<LocationSource>()>;
  // An empty factory restores the default.
  static void setFactory(Factory factory);

 protected:
  void deliverUpdate(const QList<GeoPosition>& positions) const;
  void deliverFailure(int code) const;
  void deliverHeading(double degrees) const;
  double distanceFilter_ = 0.0;

 private:
  UpdateHandler onUpdate_;
  FailureHandler onFailure_;
  HeadingHandler onHeading_;
};

// Answers the position from the settings once per start, on the main queue.
class SettingsLocationSource final : public LocationSource {
 public:
  ~SettingsLocationSource() override;
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;

 private:
  std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
};

}  // namespace platform::kits
