/*
 * Turns a coordinate into a city and an address by finding the nearest place in a list. A search
 * checks the coordinate, scans the shipped list at once and queues the result, found or failed,
 * for the handler on the main queue. The base class owns that delivery and the choice of geocoder.
 * The application context keeps the installed factory and the list, which is parsed on first use
 * and then shared by later searches.
 */
#include "platform/kits/ReverseGeocoder.h"

#include <numbers>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <mutex>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::kits {

namespace {
// The factory a test installed, kept by the context so it goes with the test.
struct InstalledGeocoderFactory {
  std::mutex mutex;
  ReverseGeocoder::Factory factory;
};
InstalledGeocoderFactory& installedGeocoder() {
  return core::AppContext::current().service<InstalledGeocoderFactory>();
}

// The shipped gazetteer, read on first use.
struct ShippedGazetteer {
  ShippedGazetteer() {
    QFile f(core::paths::resource(QStringLiteral("geo/gazetteer.json")));
    const gazetteer::Limits limits;
    // Reads one byte past the limit so that parse() sees an oversized file and refuses it, instead
    // of parsing a cut-off text.
    if (f.open(QIODevice::ReadOnly)) places = gazetteer::parse(f.read(limits.maxBytes + 1), limits);
    if (!places) core::Log::warn(QStringLiteral("location"), QStringLiteral("no gazetteer"));
  }
  std::optional<QList<GazetteerPlace>> places;
};

constexpr double kEarthRadiusKm = 6371.0088;
}  // namespace

ReverseGeocoder::ReverseGeocoder() : self_(std::make_shared<ReverseGeocoder*>(this)) {}

// Queued results hold only a weak reference; the null also tells one that has already locked it
// that the geocoder has gone.
ReverseGeocoder::~ReverseGeocoder() { *self_ = nullptr; }

bool ReverseGeocoder::isValidCoordinate(const GeoPosition& at) {
  return std::isfinite(at.latitude) && std::isfinite(at.longitude) &&
         std::fabs(at.latitude) <= 90 && std::fabs(at.longitude) <= 180;
}

void ReverseGeocoder::deliverLater(const ReverseGeocodeResult& result) {
  std::weak_ptr<ReverseGeocoder*> alive = self_;
  core::mainQueue()->async([alive, result] {
    auto self = alive.lock();
    if (!self || !*self) return;
    // A copy: the handler may replace itself.
    const ResultHandler handler = (*self)->handler_;
    if (handler) handler(result);
  });
}

std::unique_ptr<ReverseGeocoder> ReverseGeocoder::create() {
  Factory f;
  {
    auto& i = installedGeocoder();
    std::lock_guard lock(i.mutex);
    // Copied under the lock and called after it, so a factory may itself call setFactory() without
    // locking the mutex twice.
    f = i.factory;
  }
  if (f) return f();
  return std::make_unique<GazetteerGeocoder>();
}

void ReverseGeocoder::setFactory(Factory f) {
  auto& i = installedGeocoder();
  std::lock_guard lock(i.mutex);
  i.factory = std::move(f);
}

namespace gazetteer {

std::optional<QList<GazetteerPlace>> parse(const QByteArray& text, const Limits& limits) {
  if (text.size() > limits.maxBytes) return std::nullopt;
  bool ok = false;
  const QJsonObject root = core::json::parseObject(text, &ok);
  if (!ok || !root.value(QStringLiteral("places")).isArray()) return std::nullopt;
  const QJsonArray list = root.value(QStringLiteral("places")).toArray();
  if (list.size() > limits.maxPlaces) return std::nullopt;
  QList<GazetteerPlace> places;
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    const QJsonValue lat = o.value(QStringLiteral("lat"));
    const QJsonValue lng = o.value(QStringLiteral("lng"));
    // A missing or non-numeric coordinate becomes NaN here, and the check below drops the place
    // rather than putting it at 0, 0.
    GazetteerPlace p{o.value(QStringLiteral("province")).toString(),
                     o.value(QStringLiteral("city")).toString(),
                     o.value(QStringLiteral("district")).toString(),
                     GeoPosition{lat.toDouble(NAN), lng.toDouble(NAN)}};
    if (p.city.isEmpty() || !lat.isDouble() || !lng.isDouble() ||
        !ReverseGeocoder::isValidCoordinate(p.position)) {
      continue;
    }
    places.append(p);
  }
  return places;
}

const std::optional<QList<GazetteerPlace>>& shipped() {
  return core::AppContext::current().service<ShippedGazetteer>().places;
}

// Haversine formula: one degree of latitude gives about 111.2 km. Longitudes either side of 180
// need no special case, since the squared sine treats 179 and -179 as two degrees apart.
double distanceKm(const GeoPosition& a, const GeoPosition& b) {
  const double rad = std::numbers::pi / 180.0;
  const double dLat = (b.latitude - a.latitude) * rad;
  const double dLng = (b.longitude - a.longitude) * rad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLng / 2) *
                       std::sin(dLng / 2);
  // Rounding can push the root just over 1 for opposite points, where asin would give NaN.
  return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

std::optional<GazetteerPlace> nearest(const QList<GazetteerPlace>& places, const GeoPosition& at,
                                      double radiusKm) {
  std::optional<GazetteerPlace> best;
  double bestKm = radiusKm;
  for (const GazetteerPlace& p : places) {
    const double km = distanceKm(at, p.position);
    // The bound starts at the radius and shrinks with each hit, so a place exactly on the radius
    // counts and the later of two equally near ones wins.
    if (km <= bestKm) {
      best = p;
      bestKm = km;
    }
  }
  return best;
}

}  // namespace gazetteer

bool GazetteerGeocoder::reverseGeocode(const GeoPosition& at) {
  if (!isValidCoordinate(at)) return false;
  ReverseGeocodeResult result;
  result.location = at;
  const auto& places = gazetteer::shipped();
  if (!places) {
    // The search has still started: the error travels in the result, and the answer is true.
    result.error = kNoGazetteer;
  } else {
    const double radius =
        core::Settings::shared().number(QStringLiteral("location.geocodeRadiusKm"), 80);
    if (const auto place = gazetteer::nearest(*places, at, radius)) {
      result.city = place->city;
      // A province and city of the same name are written once: 北京市, 北京市 and 海淀区 give 北京市海淀区.
      result.address = (place->province == place->city ? QString() : place->province) +
                       place->city + place->district;
    } else {
      result.error = kNotFound;
    }
  }
  deliverLater(result);
  return true;
}

}  // namespace platform::kits
