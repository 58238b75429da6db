#include "CLModel.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "CLAir.h"
#include "HMGainIrData.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "platform/kits/Analytics.h"

namespace {

// A code object whose timing list starts with `tag` carrier cycles at 38 kHz.
QJsonObject code(int tag) {
  return QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, tag, tag})}}};
}

HMIDeviceCode codeSet(qint64 protocol, std::initializer_list<const char*> keys) {
  QJsonObject dic;
  int tag = 10;
  for (const char* k : keys) dic.insert(QString::fromLatin1(k), code(tag++));
  HMIDeviceCode c;
  c.setCode_id("test");
  c.setProtocal(protocol);
  c.setData(dic);
  return c;
}

template <typename M>
std::shared_ptr<M> model(const std::optional<HMIDeviceCode>& c) {
  auto m = std::make_shared<M>();
  m->initWithDeviceCode(c);
  return m;
}

}  // namespace

TEST(CLModel, SubclassesFileKeysUnderTheirNamedProperties) {
  const auto tvSet = codeSet(0, {"1", "6", "76"});
  auto tv = model<CLTV>(tvSet);
  EXPECT_TRUE(tv->power() && tv->mute() && tv->home());
  EXPECT_FALSE(tv->menu());
  EXPECT_EQ(tv->arrayControl()->size(), 3u);
  EXPECT_EQ(tv->power()->kid(), 1);
  EXPECT_FALSE(tv->power()->name_en().isEmpty());  // labelled from the key-name table

  auto stb = model<CLSTB>(tvSet);  // the same set as a set-top box ignores 6
  EXPECT_TRUE(stb->power() && stb->home());
  EXPECT_EQ(stb->arrayControl()->size(), 3u);

  auto dvd = model<CLDVD>(codeSet(0, {"8", "11", "1"}));
  EXPECT_TRUE(dvd->pause());
  for (const auto& k : {dvd->play(), dvd->stop(), dvd->eject(), dvd->soundChannel(), dvd->system(),
                        dvd->subTitle(), dvd->launguage()}) {
    EXPECT_FALSE(k);
  }

  EXPECT_TRUE(model<CLFan>(codeSet(0, {"2021"}))->power());

  // A key id the key-name table lacks still makes a control and is still filed.
  auto car = model<CLCar>(codeSet(0, {"29", "987654"}));
  EXPECT_TRUE(car->next());
  ASSERT_EQ(car->arrayControl()->size(), 2u);
  const auto unlabelled = (*car->arrayControl())[1];
  EXPECT_EQ(unlabelled->kid(), 0);
  EXPECT_TRUE(unlabelled->name_zh().isNull());
  EXPECT_TRUE(unlabelled->arrayCode().has_value());

  // An unmodelled type keeps every key in the list only.
  auto plain = model<CLModel>(codeSet(0, {"1", "2", "3", "4"}));
  EXPECT_EQ(plain->arrayControl()->size(), 4u);

  // No such code set: no keys at all, nothing to send.
  auto missing = model<CLTV>(std::nullopt);
  EXPECT_TRUE(missing->arrayControl()->empty());
  EXPECT_FALSE(missing->power());
}

TEST(CLAir, AStateKeyedSetSharesOneControlAcrossAllKeys) {
  auto air = model<CLAir>(codeSet(2, {"0", "00125"}));
  EXPECT_FALSE(air->arrayControl().has_value());
  const auto shared = air->power_on();
  ASSERT_TRUE(shared);
  for (const auto& k :
       {air->power_off(), air->mode_auto(), air->mode_cool(), air->mode_dry(), air->mode_fan(),
        air->mode_heat(), air->fan_auto(), air->fan_low(), air->fan_mid(), air->fan_hi(),
        air->swing(), air->temp_plus(), air->temp_minus()}) {
    EXPECT_EQ(k, shared);
  }
  EXPECT_EQ(air->featureMap().value("2005"), 41);
  EXPECT_EQ(air->operationMap().value("2006"), "mode_air");
}

TEST(CLAir, KeysChangeTheStateAndSendTheCodeOfTheWholeState) {
  // Codes for every state of mode 0 at wind 0 with swing on or off, so each step sends.
  QJsonObject dic{{"0", code(1)}};
  for (int swing = 0; swing <= 1; ++swing) {
    for (int t = 16; t <= 36; ++t) dic.insert(HMIControl::stateKey(0, 0, swing, t), code(t));
  }
  HMIDeviceCode set;
  set.setProtocal(2);
  set.setData(dic);
  auto air = model<CLAir>(set);
  irtest::RecordedIrEvents reported;

  // A new model: power off, cool, auto wind, swing on, 25°.
  EXPECT_EQ(air->airStatus().statusKey(), (std::vector<qint64>{0, 0, 0, 1, 25}));

  struct Step {
    qint64 feature;
    const char* op;
    std::vector<qint64> state;  // power, mode, wind, swing, temp afterwards
    bool sends;
  };
  const std::vector<Step> steps = {
      {21, "", {0, 0, 0, 1, 26}, true},  // power off: sends the "0" code
      {10, "power_on", {1, 0, 0, 1, 26}, true},
      {67, "30", {1, 0, 0, 1, 30}, true},
      {21, "", {1, 0, 0, 1, 30}, true},    // capped at 30, still sends
      {67, "35", {1, 0, 0, 1, 35}, true},  // set has no bound ...
      {21, "", {1, 0, 0, 1, 36}, true},    // ... and up stops only at exactly 30
      {67, "16", {1, 0, 0, 1, 16}, true},
      {22, "", {1, 0, 0, 1, 16}, true},       // floor at 16
      {68, "swing", {1, 0, 0, 0, 16}, true},  // toggles 1 → 0
      {68, "swing", {1, 0, 0, 1, 16}, true},
      {68, "swing_off", {1, 0, 0, 0, 16}, true},
      {41, "mode_dry", {1, 0, 0, 0, 16}, false},  // not an operation: unchanged, nothing sent
      {42, "wind_turbo", {1, 0, 0, 0, 16}, false},
      {99, "", {1, 0, 0, 0, 16}, false},          // unknown feature: no event either
      {41, "mode_heat", {1, 3, 0, 0, 16}, true},  // fall-back: first code of the set
      {10, "power_off", {0, 3, 0, 0, 16}, true},
  };
  for (const auto& s : steps) {
    const auto sent = air->getCodeWithFeature_operation(s.feature, s.op);
    EXPECT_EQ(air->airStatus().statusKey(), s.state) << s.feature << " " << s.op;
    EXPECT_EQ(sent.has_value(), s.sends) << s.feature << " " << s.op;
  }
  // One event per known feature, also for rejected operations; none for feature 99.
  EXPECT_EQ(reported.count("id_codesend_ac"), int(steps.size()) - 1);
  EXPECT_EQ(reported.events().front().second.value("type"), "温度+");
  EXPECT_EQ(air->getAirOpenStatus(), 0);
  EXPECT_EQ(air->getAirModeStatus(), 3);
}

TEST(CLAir, TemperatureWithoutACodeInTheModeSendsNothingButKeepsTheState) {
  auto air = model<CLAir>(codeSet(2, {"00125", "30126"}));
  air->getCodeWithFeature_operation(10, "power_on");
  EXPECT_FALSE(air->getCodeWithFeature_operation(21, "").has_value());  // 26° exists only in heat
  EXPECT_EQ(air->getAirTemperationStatus(), 26);
}

TEST(CLAir, AKeyOfASetWithOneCodePerKeySendsItsOwnCode) {
  // Key ids 2001 to 2014, each with a code of its own (protocol 0), as a downloaded set
  // may come: every key sends the code filed under it, whatever the state.
  QJsonObject dic;
  for (int id = 2001; id <= 2014; ++id) dic.insert(QString::number(id), code(id - 2000));
  HMIDeviceCode set;
  set.setProtocal(0);
  set.setData(dic);
  auto air = model<CLAir>(set);
  const auto firstValue = [](const OptionalTimingList& t) {
    return t && !t->empty() ? int(std::lround(t->front() / 62.5 * 38)) : 0;
  };
  const struct {
    qint64 feature;
    const char* op;
    int key;  // key id - 2000
  } presses[] = {{10, "power_on", 1},  {41, "mode_cool", 4}, {42, "wind_high", 11},
                 {21, "", 13},         {22, "", 14},         {68, "swing", 12},
                 {41, "mode_heat", 7}, {42, "wind_auto", 8}, {10, "power_off", 2}};
  for (const auto& p : presses) {
    EXPECT_EQ(firstValue(air->getCodeWithFeature_operation(p.feature, p.op)), p.key)
        << p.feature << " " << p.op;
  }
  EXPECT_EQ(air->getAirModeStatus(), 3);  // the state still follows the keys
}

TEST(CLAir, EveryShippedAirConditionerSetSendsItsPowerKey) {
  irtest::installShippedDatabase();
  auto& gain = HMGainIrData::sharedInstance();
  QSet<QString> ids;
  for (const auto& brand : gain.getBrandObjWithTypeId(3).value_or(QList<HMIDeviceBrand>())) {
    for (const QString& id : brand.code_list().value_or(QStringList())) ids.insert(id);
  }
  int checked = 0;
  for (const QString& id : ids) {
    if (!gain.isCodeExistWithCodeId(id)) continue;  // listed for download only
    auto air = std::make_shared<CLAir>();
    air->initWithCode(id);
    EXPECT_TRUE(air->getCodeWithFeature_operation(10, "power_on").has_value()) << id.toStdString();
    EXPECT_TRUE(air->getCodeWithFeature_operation(10, "power_off").has_value()) << id.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}
