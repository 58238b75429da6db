// The location kit: whether the app may use the position, the settings-backed source, and
// reverse geocoding from the shipped gazetteer.

#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "platform/core/Settings.h"
#include "platform/kits/LocationSource.h"
#include "platform/kits/ReverseGeocoder.h"

using namespace platform::kits;
using platform::core::Settings;

namespace {

// Runs a search and answers what reached the handler.
std::optional<ReverseGeocodeResult> geocode(ReverseGeocoder& g, const GeoPosition& at,
                                            bool* started = nullptr) {
  // Stays empty unless the handler runs, so a caller can tell no answer from an answer that
  // carries an error code.
  std::optional<ReverseGeocodeResult> out;
  g.setHandler([&](const ReverseGeocodeResult& r) { out = r; });
  const bool s = g.reverseGeocode(at);
  if (started) *started = s;
  EXPECT_FALSE(out.has_value());  // never inline
  hc::test::processEvents();
  // The handler holds a reference to the local result, so it must be cleared before this function
  // returns; a later answer would otherwise write to a dead variable.
  g.setHandler({});
  return out;
}

}  // namespace

// Each row sets two settings, builds a new source and checks both the reported status and what an
// update request delivers.
TEST(LocationSource, PermissionFollowsTheSettingsAndTheSourceAnswersDenied) {
  struct Case {
    QJsonValue enabled, authorization;
    bool servicesOn;
    LocationSource::AuthorizationStatus status;
    // Compared directly with the code the error handler received, so nullopt also asserts that no
    // failure arrived.
    std::optional<int> failure;  // what the settings source answers (none: a position)
  };
  // An unset or unknown authorization, such as 9, reads as when-in-use. An undetermined status
  // still yields a position. With services off the status stays when-in-use, yet the request is
  // answered with denied, so the status alone doesn't tell whether positions will come.
  const Case cases[] = {
      {QJsonValue::Undefined, QJsonValue::Undefined, true, LocationSource::kAuthorizedWhenInUse,
       std::nullopt},
      {true, 3, true, LocationSource::kAuthorizedAlways, std::nullopt},
      {true, 0, true, LocationSource::kNotDetermined, std::nullopt},
      {true, 1, true, LocationSource::kRestricted, LocationSource::kDenied},
      {true, 2, true, LocationSource::kAuthorizationDenied, LocationSource::kDenied},
      {false, 4, false, LocationSource::kAuthorizedWhenInUse, LocationSource::kDenied},
      {true, 9, true, LocationSource::kAuthorizedWhenInUse, std::nullopt},
  };
  // The position is set once and stays in force for every row, so only the permission settings
  // decide between a position and a failure.
  Settings::shared().override("location.latitude", 30.27);
  Settings::shared().override("location.longitude", 120.15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.authorization.toVariant().toString().toStdString());
    // An undefined value is passed on as JSON null, which also replaces whatever an earlier row
    // had set.
    Settings::shared().override("location.servicesEnabled",
                                c.enabled.isUndefined() ? QJsonValue() : c.enabled);
    Settings::shared().override("location.authorization",
                                c.authorization.isUndefined() ? QJsonValue() : c.authorization);
    auto source = LocationSource::create();
    EXPECT_EQ(source->locationServicesEnabled(), c.servicesOn);
    EXPECT_EQ(source->authorizationStatus(), c.status);
    // Declared inside the loop so that a row can't pass on the answer left by the previous one.
    std::optional<int> failure;
    QList<GeoPosition> positions;
    source->setHandlers([&](const QList<GeoPosition>& p) { positions = p; },
                        [&](int code) { failure = code; });
    source->startUpdatingLocation();
    hc::test::processEvents();
    EXPECT_EQ(failure, c.failure);
    // Exactly one outcome is allowed: a row expecting denied must leave the list empty, and a row
    // expecting no failure must have filled it.
    EXPECT_EQ(positions.isEmpty(), c.failure.has_value());
  }
}

TEST(ReverseGeocoder, TheGazetteerAnswersTheNearestCityWithinTheRadius) {
  auto g = ReverseGeocoder::create();
  struct Case {
    const char* what;
    GeoPosition at;
    int error;
    QString city, address;
  };
  // Error 0 means a place was found. A municipality's province and city share a name, so the
  // address holds it once. A search that finds nothing still reaches the handler, with kNotFound
  // and empty names.
  const Case cases[] = {
      {"West Lake", {30.25, 120.13}, 0, "杭州市", "浙江省杭州市西湖区"},
      {"a municipality names itself once", {39.91, 116.40}, 0, "北京市", "北京市东城区"},
      {"Yanji", {42.90, 129.50}, 0, "延边朝鲜族自治州", "吉林省延边朝鲜族自治州延吉市"},
      {"between Suzhou and Shanghai: the nearer",
       {31.28, 120.70},
       0,
       "苏州市",
       "江苏省苏州市姑苏区"},
      {"the open sea", {0, 0}, ReverseGeocoder::kNotFound, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool started = false;
    const auto r = geocode(*g, c.at, &started);
    EXPECT_TRUE(started);
    // Stops the test here if nothing arrived, since the lines below dereference the optional.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, c.error);
    EXPECT_EQ(r->city, c.city);
    EXPECT_EQ(r->address, c.address);
    // The result carries the position asked for, not that of the matched gazetteer entry.
    EXPECT_EQ(r->location, c.at);
  }
  // A smaller radius leaves a place 20 km out unanswered.
  Settings::shared().override("location.geocodeRadiusKm", 10);
  // The geocoder was created before the override, so the radius has to take effect on an existing
  // object. From 30.27 to 30.45 is 0.18 degrees of latitude, about 20 km against a limit of 10.
  EXPECT_EQ(geocode(*g, {30.45, 120.15})->error, ReverseGeocoder::kNotFound);
  // Not a coordinate: nothing starts, nothing is answered.
  for (const GeoPosition bad : {GeoPosition{91, 0}, GeoPosition{0, -181}, GeoPosition{NAN, 0}}) {
    // Starts as true so that the false expected below must come from the search itself.
    bool started = true;
    EXPECT_FALSE(geocode(*g, bad, &started));
    EXPECT_FALSE(started);
  }
}

// A result waits for the event loop, and the handler is chosen at delivery, not when the search
// starts.
TEST(ReverseGeocoder, ResultsGoToTheHandlerInForceAndNotAfterTheGeocoderWent) {
  auto g = ReverseGeocoder::create();
  int first = 0, second = 0;
  g->setHandler([&](const ReverseGeocodeResult&) { ++first; });
  g->reverseGeocode({30.27, 120.15});
  // Replaced while the first search is still pending, so that answer goes to the second handler
  // and the first counts nothing.
  g->setHandler([&](const ReverseGeocodeResult&) { ++second; });
  hc::test::processEvents();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // With an empty handler the pending answer is dropped, and the count stays at 1.
  g->setHandler({});
  g->reverseGeocode({30.27, 120.15});
  hc::test::processEvents();
  EXPECT_EQ(second, 1);
  g->setHandler([&](const ReverseGeocodeResult&) { ++second; });
  g->reverseGeocode({30.27, 120.15});
  // Destroys the geocoder between request and delivery; its pending answer must go with it,
  // although the handler's counters are still alive.
  g.reset();
  hc::test::processEvents();
  EXPECT_EQ(second, 1);
}

TEST(ReverseGeocoder, TheGazetteerReaderIsBounded) {
  // Five entries of which two are usable: the others have an empty city, a latitude of 100 and a
  // latitude given as a string. A bad entry is skipped without rejecting the rest.
  const QByteArray two =
      R"({"places": [{"province": "P", "city": "A", "district": "D", "lat": 1, "lng": 2},
                      {"city": "", "lat": 1, "lng": 2},
                      {"city": "B", "lat": 100, "lng": 2},
                      {"city": "C", "lat": "1", "lng": 2},
                      {"city": "E", "lat": 3, "lng": 4}]})";
  const auto places = gazetteer::parse(two);
  ASSERT_TRUE(places);
  ASSERT_EQ(places->size(), 2);
  EXPECT_EQ(places->at(0), (GazetteerPlace{"P", "A", "D", {1, 2}}));
  EXPECT_EQ(places->at(1).city, "E");
  // The limits are bytes, then entries. One byte too few refuses the whole text.
  EXPECT_FALSE(gazetteer::parse(two, {qint64(two.size() - 1), 100}));
  // The entry limit counts what is listed, not what is kept: five entries exceed 4 although only
  // two would survive.
  EXPECT_FALSE(gazetteer::parse(two, {1 << 20, 4}));
  EXPECT_FALSE(gazetteer::parse("[]"));
  EXPECT_FALSE(gazetteer::parse("{\"places\": {}}"));
  EXPECT_FALSE(gazetteer::parse("{"));
  ASSERT_TRUE(gazetteer::shipped());
  EXPECT_GE(gazetteer::shipped()->size(), 30);
  EXPECT_NEAR(gazetteer::distanceKm({39.9042, 116.4074}, {31.2304, 121.4737}), 1067, 5);
}
