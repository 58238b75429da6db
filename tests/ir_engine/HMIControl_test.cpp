#include "HMIControl.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

namespace {

QJsonObject obj(const char* json) { return platform::core::json::parseObject(json); }

// Units of 16 µs for `cycles` at 38 kHz, computed the way the emitter expects.
double at38k(qint64 cycles) { return (double(cycles) * (1.0 / 38000.0)) * 1000000.0 * 0.0625; }

// A code object whose lead frame is the single pair (n, n): tells codes apart.
QJsonValue tagged(int n) {
  return QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, n, n})}}};
}

int tagOf(const OptionalTimingList& t) {
  if (!t || t->empty()) return -1;
  return int(std::lround((*t)[0] / at38k(1)));
}

// An air-conditioner code set keyed by state, each code tagged.
QJsonObject stateKeyedSet() {
  // mode wind swing temp → tag
  return QJsonObject{
      {"0", tagged(1)},      // power off
      {"00125", tagged(2)},  // mode 0 wind 0 swing 1 25°
      {"00026", tagged(3)},  // mode 0 wind 0 swing 0 26°
      {"10125", tagged(4)},  // mode 1 wind 0 swing 1 25°
      {"12026", tagged(5)},  // mode 1 wind 2 swing 0 26°
      {"22026", tagged(6)},  // mode 2 wind 2 swing 0 26°
      {"22030", tagged(7)},  // mode 2 wind 2 swing 0 30°
  };
}

}  // namespace

TEST(HMIControl, DecodesCodeObjects) {
  struct Case {
    const char* json;
    std::vector<qint64> cycles;  // expected, at 38 kHz; empty means no timing list
  };
  const std::vector<Case> cases = {
      {R"({"codes":[[38000,1,1,342,171,21,64]]})", {342, 171, 21, 64}},  // repeat missing: once
      {R"({"codes":[[38000,1,1,342,171,21,64]],"repeat":3})", {342, 171, 21, 64, 21, 64, 21, 64}},
      {R"({"codes":[[38000,1,1,342,171,21,64]],"repeat":0})", {342, 171, 21, 64}},  // 0: once
      {R"({"codes":[[38000,1,1,342,171,21,64]],"repeat":1})", {342, 171, 21, 64}},
      {R"({"codes":[[38000,1,0,342,171]],"repeat":5})", {342, 171}},           // b = 0
      {R"({"codes":[[38000,1,1,342,171,21,64,9,9,9]]})", {342, 171, 21, 64}},  // extras dropped
      {R"({"codes":[[38000,1,0,38,38],[38000,1,0,1,1]]})", {38, 38}},          // element 0 only
      {R"({"codes":[]})", {}},
      {R"({"repeat":2})", {}},
      {R"({"codes":[[0,1,0,38,38]]})", {}},      // no carrier
      {R"({"codes":[[38000,2,1,38,38]]})", {}},  // counts ask for more than it holds
      {R"({"codes":[[38000,-1,0]]})", {}},
      {R"({"codes":["x"]})", {}},
      {R"({"codes":[[38000]]})", {}},
  };
  for (const auto& c : cases) {
    const auto got = HMIControl::decodeData(obj(c.json));
    if (c.cycles.empty()) {
      EXPECT_FALSE(got.has_value()) << c.json;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.json;
    ASSERT_EQ(got->size(), c.cycles.size()) << c.json;
    for (size_t i = 0; i < got->size(); ++i) EXPECT_EQ((*got)[i], at38k(c.cycles[i])) << c.json;
  }
  // Exact values, unrounded.
  const auto t = HMIControl::changCodeWithOrigenCode_frequency({38, 342}, 38000);
  EXPECT_EQ(t[0], 62.5);
  EXPECT_EQ(t[1], 562.5000000000001);
}

TEST(HMIControl, CodesPastTheLimitsOrWithWrappingCountsDecodeToNothing) {
  auto& settings = platform::core::Settings::shared();
  settings.override("ir.maxFramePairs", 8);
  settings.override("ir.maxRepeat", 4);
  settings.override("ir.maxTimingValues", 40);
  // A frame with a lead of `a` pairs and a repeat of `b` pairs, every value 38.
  auto frame = [](int a, int b, const QString& repeat = QString()) {
    QString values = QString("38000,%1,%2").arg(a).arg(b);
    for (int i = 0; i < 2 * (a + b); ++i) values += ",38";
    QString json = "{\"codes\":[[" + values + "]]";
    if (!repeat.isNull()) json += ",\"repeat\":" + repeat;
    return (json + "}").toUtf8();
  };
  const struct {
    QByteArray json;
    qsizetype values;  // 0: nothing
  } cases[] = {
      {frame(8, 0), 16},  // a at the limit
      {frame(9, 0), 0},   // one pair more
      {frame(1, 8), 18},  // b at the limit
      {frame(1, 9), 0},
      {frame(1, 1, "4"), 10},  // repeat at the limit
      {frame(1, 1, "5"), 0},
      {frame(1, 8, "2"), 34},  // 2 + 2·8·2 values
      {frame(1, 8, "3"), 0},   // 2 + 2·8·3 = 50 values: past the list limit
      {frame(1, 1, "100000000"), 0},
      {frame(1, 1, "1e300"), 0},
      {frame(1, 1, "-1e300"), 4},  // below 2: once
      // Counts whose doubling wraps a signed 64-bit integer.
      {R"({"codes":[[1,4611686018427387904,0]]})", 0},
      {R"({"codes":[[1,0,4611686018427387904]]})", 0},
      {R"({"codes":[[1,1,4611686018427387904,1,1]]})", 0},
      {R"({"codes":[[1,9223372036854775807,9223372036854775807]]})", 0},
      {R"({"codes":[[1,1,1,1,1,1,1]],"repeat":4611686018427387904})", 0},
  };
  for (const auto& c : cases) {
    const auto got = HMIControl::decodeData(obj(c.json.constData()));
    EXPECT_EQ(got ? got->size() : 0, c.values) << c.json.constData();
    // The bytes entry point agrees.
    const auto fromBytes = HMIControl::decodeCodeBytes(c.json, HMICodeLimits::fromSettings());
    EXPECT_EQ(fromBytes ? fromBytes->size() : 0, c.values) << c.json.constData();
  }
  for (const char* text : {"", "[]", "{", "\"codes\"", "{\"codes\":[[38000,1,0,38,38]]"}) {
    EXPECT_FALSE(HMIControl::decodeCodeBytes(text, HMICodeLimits{}).has_value()) << text;
  }

  // The air-conditioner choice meets the same codes and answers nothing for them.
  HMIControl ac;
  ac.setProtocal(2);
  ac.setDicCode(QJsonObject{{"00125", obj(R"({"codes":[[1,4611686018427387904,0]]})")}});
  for (qint64 feature : {10, 41, 42, 21, 68}) {
    EXPECT_FALSE(ac.getArrayCodeWithStatusKey_feature({1, 0, 0, 1, 25}, feature).has_value());
    EXPECT_FALSE(ac.getArrayCodeWithStatusKey_feature({1, 1, 2, 0, 18}, feature).has_value());
  }
}

TEST(HMIControl, ArrayCodeKeepsOnlyASuccessfulDecode) {
  HMIControl c;
  EXPECT_FALSE(c.arrayCode().has_value());
  c.setDicCode(obj(R"({"codes":[[38000,1,0,38,38]]})"));
  ASSERT_TRUE(c.arrayCode().has_value());  // a nil result was not kept
  c.setDicCode(QJsonObject());
  EXPECT_TRUE(c.arrayCode().has_value());  // a kept list stays
}

TEST(HMIControl, PicksTheCodeForAnAirConditionerState) {
  // mode wind swing temp → tag
  HMIControl ac;
  ac.setProtocal(2);
  ac.setDicCode(stateKeyedSet());
  struct Case {
    std::vector<qint64> status;  // power, mode, wind, swing, temp
    qint64 feature;
    int tag;  // -1: nothing
  };
  const std::vector<Case> cases = {
      {{0, 3, 1, 0, 18}, 21, 1},                              // power off: "0" for every feature
      {{0, 0, 0, 1, 25}, 41, 1},  {{1, 0, 0, 1, 25}, 10, 2},  // exact state
      {{1, 0, 0, 1, 16}, 21, -1},  // a temperature the mode lacks sends nothing ...
      {{1, 1, 1, 1, 30}, 67, -1},  // ... even when another mode has it
      {{1, 2, 1, 0, 30}, 22, 7},   // mode 2 has 30°
      {{1, 1, 3, 1, 26}, 41, 5},   // several of mode 1: prefer 26°
      {{1, 1, 3, 1, 20}, 41, 4},   // none at 20°: first of mode 1
      {{1, 4, 3, 1, 20}, 41, 1},   // no mode 4: first code
      {{1, 2, 2, 1, 26}, 42, 6},   // wind 2 at 26°: modes 1 and 2, prefer mode 2
      {{1, 0, 2, 1, 26}, 42, 5},   // ... no mode 0 at 26°: first at 26°
      {{1, 0, 2, 1, 30}, 42, 7},   // one at 30°
      {{1, 0, 2, 1, 19}, 42, 5},   // none at 19°: first of wind 2
      {{1, 3, 0, 0, 25}, 10, 2},   // no mode 3: first at 25° ("00125")
      {{1, 3, 0, 1, 19}, 10, 2},   // nothing matches: "00125"
      {{1, 0, 1, 1, 30}, 68, 2},   // first with swing 1
      {{1, 0, 1, 1, 30}, 99, -1},  // unknown feature
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tagOf(ac.getArrayCodeWithStatusKey_feature(c.status, c.feature)), c.tag)
        << "feature " << c.feature << " status " << c.status[0] << c.status[1] << c.status[2]
        << c.status[3] << c.status[4];
  }

  // Power off without a "0" code: the fall-back runs with key "0"; power gets a code of
  // the requested mode.
  QJsonObject noOff = ac.dicCode();
  noOff.remove("0");
  ac.setDicCode(noOff);
  EXPECT_EQ(tagOf(ac.getArrayCodeWithStatusKey_feature({0, 1, 0, 1, 25}, 10)), 4);
  EXPECT_EQ(HMIControl::stateKey(0, 0, 1, 25), "00125");
}

TEST(HMIControl, TheShapeOfTheCodeNotTheProtocolChoosesBetweenStateAndKeyCodes) {
  // A state-keyed set answers a state's code whatever its protocol ("0" stands for power
  // off with protocol 2 only); a key whose code is one code object sends that code
  // whatever the state.
  const QJsonObject keyCode = tagged(9).toObject();
  const struct {
    const char* name;
    qint64 protocol;
    QJsonObject dic;
    std::vector<qint64> status;  // power, mode, wind, swing, temp
    qint64 feature;
    int tag;  // -1: nothing
  } cases[] = {
      {"state set, protocol 0: exact", 0, stateKeyedSet(), {1, 0, 0, 1, 25}, 10, 2},
      {"state set, protocol 0: fall-back", 0, stateKeyedSet(), {1, 2, 1, 0, 30}, 22, 7},
      {"state set, protocol 0: off", 0, stateKeyedSet(), {0, 1, 0, 1, 25}, 41, 4},
      {"state set, protocol 0: no 16°", 0, stateKeyedSet(), {1, 0, 0, 1, 16}, 21, -1},
      {"state set, protocol 2: off", 2, stateKeyedSet(), {0, 1, 0, 1, 25}, 41, 1},
      {"key code, protocol 0", 0, keyCode, {1, 3, 1, 0, 18}, 21, 9},
      {"key code, protocol 2: off", 2, keyCode, {0, 0, 0, 1, 25}, 10, 9},
      {"key code, protocol 5", 5, keyCode, {1, 1, 2, 0, 30}, 68, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HMIControl control;
    control.setProtocal(c.protocol);
    control.setDicCode(c.dic);
    EXPECT_EQ(tagOf(control.getArrayCodeWithStatusKey_feature(c.status, c.feature)), c.tag);
  }
}
