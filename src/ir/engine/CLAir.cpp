/*
 * Turns an air-conditioner key press into the code for the resulting state. One static table of
 * keys feeds the id-to-property map, the feature and operation maps and the filing of a control
 * under the model's keys. getCodeWithFeature_operation first updates airStatus_, then picks the
 * control for the operation and asks it for the code that matches the five status values. The
 * status persists between calls, so each press builds on the ones before it.
 */
#include "CLAir.h"

#include "HMIrEvents.h"
#include "platform/core/Log.h"

void CLAirStatus::changeStatusWithPower_mode_wind_swing_temp(qint64 power, qint64 mode,
                                                             qint64 wind, qint64 swing,
                                                             qint64 temp) {
  power_ = power;
  mode_ = mode;
  wind_ = wind;
  swing_ = swing;
  temp_ = temp;
}

namespace {

// Ties a key id to its model property, its feature number and the operation text. Property and
// operation can differ: 2005 is mode_dry as a property but mode_dehumidify as an operation.
struct AirKey {
  qint64 id;
  const char* property;
  qint64 feature;
  const char* operation;
};

const AirKey kAirKeys[] = {
    {2001, "power_on", 10, "power_on"},        {2002, "power_off", 10, "power_off"},
    {2003, "mode_auto", 41, "mode_auto"},      {2004, "mode_cool", 41, "mode_cool"},
    {2005, "mode_dry", 41, "mode_dehumidify"}, {2006, "mode_fan", 41, "mode_air"},
    {2007, "mode_heat", 41, "mode_heat"},      {2008, "fan_auto", 42, "wind_auto"},
    {2009, "fan_low", 42, "wind_low"},         {2010, "fan_mid", 42, "wind_middle"},
    {2011, "fan_hi", 42, "wind_high"},         {2012, "swing", 68, "swing"},
    {2013, "temp_plus", 21, "wendu+"},         {2014, "temp_minus", 22, "wendu-"},
};

// A null label marks an unsupported feature and makes getCodeWithFeature_operation leave before it
// sends an event or touches the status. 67 has a label although no entry of kAirKeys uses it.
QString featureLabel(qint64 feature) {
  switch (feature) {
    case 10: return QStringLiteral("开关");
    case 21: return QStringLiteral("温度+");
    case 22: return QStringLiteral("温度-");
    case 41: return QStringLiteral("模式");
    case 42: return QStringLiteral("风速");
    case 67: return QStringLiteral("温度");
    case 68: return QStringLiteral("扫风");
    default: return QString();
  }
}

}  // namespace

const std::map<qint64, const char*>& CLAir::keyTable() {
  static const auto t = [] {
    std::map<qint64, const char*> m;
    for (const auto& k : kAirKeys) m[k.id] = k.property;
    return m;
  }();
  return t;
}

void CLAir::updateTheKeyOfEveryOne_key(const HMIControlPtr& key, qint64 id) {
  fileByTable(keyTable(), key, id);
}

void CLAir::updateTheKeyOfEveryOneBothSame(const HMIControlPtr& key) {
  // One control can stand behind all the keys because the code is looked up by status values and
  // feature, not by property name.
  for (const auto& k : kAirKeys) file(k.property, key);
}

QMap<QString, qint64> CLAir::featureMap() {
  if (featureMap_.isEmpty()) {
    for (const auto& k : kAirKeys) featureMap_.insert(QString::number(k.id), k.feature);
  }
  return featureMap_;
}

QMap<QString, QString> CLAir::operationMap() {
  if (operationMap_.isEmpty()) {
    for (const auto& k : kAirKeys) {
      operationMap_.insert(QString::number(k.id), QString::fromLatin1(k.operation));
    }
  }
  return operationMap_;
}

OptionalTimingList CLAir::getCodeWithFeature_operation(qint64 feature, const QString& op) {
  const QString label = featureLabel(feature);
  if (label.isNull()) return std::nullopt;
  HMIrEvents::event(QStringLiteral("id_codesend_ac"), {{QStringLiteral("type"), label}});
  // The paths that end here have left the status unchanged, though the event has already been
  // sent.
  auto unknown = [&]() -> OptionalTimingList {
    platform::core::Log::debug(QStringLiteral("ir"),
                               QStringLiteral("air-conditioner operation %1 does not fit feature %2")
                                   .arg(op)
                                   .arg(feature));
    return std::nullopt;
  };

  CLAirStatus& s = airStatus_;
  HMIControlPtr key;
  switch (feature) {
    case 10:
      if (op == QLatin1String("power_off")) {
        s.setPowerStatus(0);
        key = power_off();
      } else {
        s.setPowerStatus(1);
        key = power_on();
      }
      break;
    case 21:
      // At the limit the value stays but the key still answers: from 25, five presses reach 30,
      // and a sixth asks for the code for 30 again.
      if (s.temperatureStatus() != 30) s.setTemperatureStatus(s.temperatureStatus() + 1);
      key = temp_plus();
      break;
    case 22:
      if (s.temperatureStatus() != 16) s.setTemperatureStatus(s.temperatureStatus() - 1);
      key = temp_minus();
      break;
    case 41: {
      // Maps the operation text to the status number and to the property holding the control, so
      // "mode_air" sets mode 2 and uses mode_fan.
      static const std::pair<const char*, std::pair<qint64, const char*>> modes[] = {
          {"mode_auto", {4, "mode_auto"}},       {"mode_cool", {0, "mode_cool"}},
          {"mode_dehumidify", {1, "mode_dry"}},  {"mode_air", {2, "mode_fan"}},
          {"mode_heat", {3, "mode_heat"}}};
      bool found = false;
      for (const auto& [name, target] : modes) {
        if (op == QLatin1String(name)) {
          s.setModeStatus(target.first);
          key = named(target.second);
          found = true;
        }
      }
      if (!found) return unknown();
      break;
    }
    case 42: {
      static const std::pair<const char*, std::pair<qint64, const char*>> winds[] = {
          {"wind_auto", {0, "fan_auto"}}, {"wind_low", {1, "fan_low"}},
          {"wind_middle", {2, "fan_mid"}}, {"wind_high", {3, "fan_hi"}}};
      bool found = false;
      for (const auto& [name, target] : winds) {
        if (op == QLatin1String(name)) {
          s.setWindSpeedStatus(target.first);
          key = named(target.second);
          found = true;
        }
      }
      if (!found) return unknown();
      break;
    }
    case 67:
      s.setTemperatureStatus(op.toLongLong());
      // Setting a temperature directly has no key of its own, so it borrows whichever temperature
      // control is filed, plus first; the status values and feature 67 select the code.
      key = temp_plus() ? temp_plus() : temp_minus();
      break;
    case 68:
      if (op == QLatin1String("swing_off")) {
        s.setWindOrientationStatus(0);
      } else if (op == QLatin1String("swing_on")) {
        s.setWindOrientationStatus(1);
      } else if (op == QLatin1String("swing")) {
        s.setWindOrientationStatus(s.windOrientationStatus() == 1 ? 0 : 1);
      } else {
        return unknown();
      }
      key = swing();
      break;
  }
  if (!key) return std::nullopt;
  // The lookup uses the status after the change: power_on from the default state asks for {1, 0,
  // 0, 1, 25}. The new status is kept even when no code comes back.
  return key->getArrayCodeWithStatusKey_feature(s.statusKey(), feature);
}
