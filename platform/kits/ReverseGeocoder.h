#pragma once
// Reverse geocoding: a coordinate to the city and address around it. A search answers at
// once whether it started; its result reaches the handler in force on the main queue
// (a search whose geocoder went, or whose handler was cleared meanwhile, is dropped).
//
// The default geocoder looks the coordinate up in the gazetteer shipped with the app
// (resources/geo/gazetteer.json): the nearest place within the radius the settings give
// ("location.geocodeRadiusKm", 80 km), else error kNotFound. Tests install their own
// geocoder through setFactory().

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/kits/LocationSource.h"

namespace platform::kits {

struct ReverseGeocodeResult {
  QString city;          // "杭州市"; empty with an error
  QString address;       // province, city and district, "浙江省杭州市西湖区"
  GeoPosition location;  // the coordinate that was looked up
  int error = 0;         // ReverseGeocoder::ErrorCode; 0 for none
};

class ReverseGeocoder {
 public:
  enum ErrorCode { kNoError = 0, kNotFound = 1, kNoGazetteer = 2 };
  using ResultHandler = std::function<void(const ReverseGeocodeResult&)>;
  using Factory = std::function<std::unique_ptr<ReverseGeocoder>()>;

  ReverseGeocoder();
  virtual ~ReverseGeocoder();

  // The receiver of results; an empty handler detaches.
  void setHandler(ResultHandler handler) { handler_ = std::move(handler); }
  bool hasHandler() const { return bool(handler_); }

  // Starts a search for `at`; false (and no result) for a coordinate that is not one
  // (not finite, latitude beyond ±90 or longitude beyond ±180).
  virtual bool reverseGeocode(const GeoPosition& at) = 0;

  // A new geocoder of the kind in force (the gazetteer's unless a test set a factory).
  static std::unique_ptr<ReverseGeocoder> create();
  // An empty factory restores the default.
  static void setFactory(Factory factory);

  static bool isValidCoordinate(const GeoPosition& at);

 protected:
  // Hands `result` to the handler in force on the main queue, unless this geocoder has
  // gone by then.
  void deliverLater(const ReverseGeocodeResult& result);

 private:
  ResultHandler handler_;
  std::shared_ptr<ReverseGeocoder*> self_;  // cleared when the geocoder goes
};

// One place of the gazetteer.
struct GazetteerPlace {
  QString province;
  QString city;
  QString district;
  GeoPosition position;
  bool operator==(const GazetteerPlace&) const = default;
};

namespace gazetteer {

struct Limits {
  qint64 maxBytes = 256 * 1024;
  qsizetype maxPlaces = 5000;
};

// The places of a gazetteer text: {"places": [{"province", "city", "district", "lat",
// "lng"}, …]}. Places without a city or with a coordinate that is not one are skipped.
// Text over the byte limit, text that is not such an object, or more places than the
// limit give none.
std::optional<QList<GazetteerPlace>> parse(const QByteArray& text, const Limits& limits = {});
// The shipped gazetteer, read once per application context; none when it does not read.
const std::optional<QList<GazetteerPlace>>& shipped();
// Great-circle distance in kilometres.
double distanceKm(const GeoPosition& a, const GeoPosition& b);
// The place nearest to `at` no farther than `radiusKm`.
std::optional<GazetteerPlace> nearest(const QList<GazetteerPlace>& places, const GeoPosition& at,
                                      double radiusKm);

}  // namespace gazetteer

// The default geocoder: the shipped gazetteer.
class GazetteerGeocoder final : public ReverseGeocoder {
 public:
  bool reverseGeocode(const GeoPosition& at) override;
};

}  // namespace platform::kits
