/*
 * Exercises settings lookup, conversion of JSON numbers, JSON parsing bounds, device facts and the
 * masking of secrets in log text. Settings and DeviceInfo are shared objects that the tests change
 * through a config, an override or setters, and the device profile follows the settings. Several
 * tests begin by expecting default values, so those defaults have to be back in place whenever a
 * test starts. The JSON and log checks are mostly tables that pair an input with its expected
 * outcome.
 */
#include "TestSupport.h"

#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include <cmath>
#include <limits>

using namespace platform::core;

TEST(Settings, TheConfigFileOverridesDefaultsKeyByKey) {
  // The reference stays valid across useConfig: the same object answers with the new values
  // afterwards.
  auto& s = Settings::shared();
  EXPECT_EQ(s.integer("tv.controlPort"), 1980);
  EXPECT_EQ(s.string("device.profile"), "375x667");

  hc::test::useConfig(R"({"tv": {"controlPort": 41980}, "device": {"profile": "320x568"}})");
  EXPECT_EQ(s.integer("tv.controlPort"), 41980);
  EXPECT_EQ(s.integer("tv.dongleControlPort"), 1979);  // untouched sibling stays
  EXPECT_EQ(DeviceInfo::shared().profile().size(), QSize(320, 568));
  // A key found nowhere gives the caller's fallback.
  EXPECT_EQ(s.integer("no.such.key", -1), -1);
}

TEST(Json, NumbersFromOutsideBecomeIntegersOnlyWhereDefined) {
  using O = std::optional<qint64>;
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  // The risky rows sit at the edges. 2^53 + 1 survives only if it is never passed through a
  // double. -2^63 is the smallest qint64 and fits, while 2^63 is one past the largest; since the
  // largest rounds up to 2^63 as a double, a plain "not greater than the maximum" test would let
  // it through. Text may have blanks around its digits, but "1.0" as text is refused.
  const struct {
    QJsonValue value;
    O exact;
  } cases[] = {
      {QJsonValue(0), O(0)},
      {QJsonValue(-0.0), O(0)},
      {QJsonValue(403001), O(403001)},
      {QJsonValue(qint64(9007199254740993LL)), O(9007199254740993LL)},
      {QJsonValue(-9223372036854775808.0), O(kMin)},
      {QJsonValue(" 42 "), O(42)},
      {QJsonValue(0.5), std::nullopt},
      {QJsonValue(-0.9), std::nullopt},
      {QJsonValue(1e19), std::nullopt},
      {QJsonValue(9223372036854775808.0), std::nullopt},
      {QJsonValue(-1e300), std::nullopt},
      {QJsonValue("1.0"), std::nullopt},
      {QJsonValue(true), std::nullopt},
      {QJsonValue(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::exactInteger(c.value), c.exact) << json::compact(QJsonArray{c.value}).data();
  }
  // NaN compares false with every number, so a check that only looks for values outside the range
  // would miss it.
  EXPECT_EQ(json::exactInteger(std::nan("")), std::nullopt);
  EXPECT_EQ(json::exactInteger(std::numeric_limits<double>::infinity()), std::nullopt);

  // The integer part, with each end of the range for what lies beyond it.
  EXPECT_EQ(json::integerPart(2.9), 2);
  // Cuts towards zero; rounding down would give -3.
  EXPECT_EQ(json::integerPart(-2.9), -2);
  EXPECT_EQ(json::integerPart(1e19), kMax);
  EXPECT_EQ(json::integerPart(-1e19), kMin);
  // NaN lies beyond neither end of the range, so it gets 0 and not a limit.
  EXPECT_EQ(json::integerPart(std::nan("")), 0);

  // Settings integers keep the integer part, defined over the whole range.
  hc::test::useConfig(R"({"n": {"big": 1e19, "small": -1e19, "frac": -2.9}})");
  auto& s = Settings::shared();
  EXPECT_EQ(s.integer("n.big"), kMax);
  EXPECT_EQ(s.integer("n.small"), kMin);
  EXPECT_EQ(s.integer("n.frac"), -2);
}

TEST(DeviceInfo, FactsAreInjectable) {
  auto& d = DeviceInfo::shared();
  EXPECT_EQ(d.profile().size(), QSize(375, 667));
  d.setProfile(*DeviceInfo::profileNamed("414x736"));
  d.setMachineIdentifier("iPhone9,2");
  d.setPreferredLanguages({"zh-Hans-CN"});
  EXPECT_EQ(d.profile().scale, 3);
  EXPECT_EQ(d.machineIdentifier(), "iPhone9,2");
  EXPECT_EQ(d.preferredLanguages(), QStringList{"zh-Hans-CN"});
  EXPECT_FALSE(d.appShortVersion().isEmpty());
}

TEST(Json, ParsesScalarsAndKeepsLargeIntegers) {
  EXPECT_EQ(json::parse("12")->toInt(), 12);
  EXPECT_FALSE(json::parse("{").has_value());
  EXPECT_FALSE(json::parse("1 2").has_value());
  EXPECT_EQ(json::compact(QJsonObject{{"a", QJsonArray{1, "x"}}}), R"({"a":[1,"x"]})");
  EXPECT_EQ(json::toVariant(*json::parse("1500000000123")).toLongLong(), 1500000000123LL);

  const QString path = hc::test::home() + "/Documents/rec/a.json";
  ASSERT_TRUE(json::archive(path, QJsonObject{{"id", 7}}));
  EXPECT_EQ(json::unarchive(path)->toObject().value("id").toInt(), 7);
}

TEST(Json, ReadersRefuseNestingPastTheBoundInOnePass) {
  const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  // The object is a level itself, so it holds one array fewer: inObject(64) is one object around
  // 63 arrays.
  const auto inObject = [&](int depth) { return "{\"a\":" + nested(depth - 1) + "}"; };
  // In the last row an escaped quote follows the 900 brackets and does not end the text, so the
  // bracket after it is still text and the real depth is 1.
  struct Case {
    const char* what;
    QByteArray text;
    bool read;
  } cases[] = {
      {"at the bound", nested(64), true},
      {"one past it", nested(65), false},
      {"900 deep", nested(900), false},
      {"an object at the bound", inObject(64), true},
      {"an object past it", inObject(65), false},
      {"brackets inside a text do not count", "[\"" + QByteArray(900, '[') + "\\\"[\"]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(json::parse(c.text).has_value(), c.read);
    // Zeroed first, so a successful read is compared with "no error" and not with leftover memory.
    QJsonParseError error{};
    EXPECT_EQ(json::document(c.text, &error).isNull(), !c.read);
    EXPECT_EQ(error.error == QJsonParseError::DeepNesting, !c.read);
    if (c.text.startsWith('{')) {
      bool ok = false;
      json::parseObject(c.text, &ok);
      EXPECT_EQ(ok, c.read);
    }
  }
  // Objects and arrays count alike: [[1]] has two levels, while an array holding an object holding
  // an array has three.
  platform::core::Settings::shared().override("json.maxDepth", 2);
  EXPECT_TRUE(json::parse("[[1]]").has_value());
  EXPECT_FALSE(json::parse("[{\"a\":[]}]").has_value());
}

TEST(Log, TokensAndPasswordsAreMasked) {
  struct Case {
    QString in;
    QString hidden;
  };
  const std::vector<Case> cases = {
      {"GET /a?appkey=k1&ak=TOKEN123&time=1", "TOKEN123"},
      {R"({"access_token":"abc.def","uid":"5"})", "abc.def"},
      {R"({"password": "hunter2"})", "hunter2"},
      {"password=p%40ss&user=me", "p%40ss"},
      {"accessToken: zzz999", "zzz999"},
  };
  for (const auto& c : cases) {
    const QString out = Log::redact(c.in);
    // Both checks are needed: the first alone would pass if the value were simply dropped, the
    // second if only part of it were masked.
    EXPECT_FALSE(out.contains(c.hidden)) << out.toStdString();
    EXPECT_TRUE(out.contains("***")) << out.toStdString();
  }
  // "speak" ends in "ak", a name masked in the first case, so names have to match whole.
  EXPECT_EQ(Log::redact("speak=1&user=me"), "speak=1&user=me");
  const QVariantMap m = Log::redacted(QVariantMap{{"token", "t"}, {"n", QVariantMap{{"pwd", "p"}}}, {"uid", 1}}).toMap();
  EXPECT_EQ(m.value("token").toString(), "***");
  EXPECT_EQ(m.value("n").toMap().value("pwd").toString(), "***");
  EXPECT_EQ(m.value("uid").toInt(), 1);
}
