#pragma once
// The air-conditioner model: keeps the remote's belief of the appliance's state and
// answers, for each key press, the code that carries the whole new state.

#include "CLModel.h"

#include <QMap>

class CLAirStatus {
 public:
  qint64 powerStatus() const { return power_; }
  void setPowerStatus(qint64 v) { power_ = v; }
  qint64 modeStatus() const { return mode_; }  // 0 cool, 1 dehumidify, 2 fan, 3 heat, 4 auto
  void setModeStatus(qint64 v) { mode_ = v; }
  qint64 windSpeedStatus() const { return wind_; }  // 0 auto, 1 low, 2 middle, 3 high
  void setWindSpeedStatus(qint64 v) { wind_ = v; }
  qint64 windOrientationStatus() const { return swing_; }  // swing 0 off, 1 on
  void setWindOrientationStatus(qint64 v) { swing_ = v; }
  qint64 temperatureStatus() const { return temp_; }
  void setTemperatureStatus(qint64 v) { temp_ = v; }

  // power, mode, wind speed, swing, temperature
  std::vector<qint64> statusKey() const { return {power_, mode_, wind_, swing_, temp_}; }
  void changeStatusWithPower_mode_wind_swing_temp(qint64 power, qint64 mode, qint64 wind,
                                                  qint64 swing, qint64 temp);

 private:
  qint64 power_ = 0;
  qint64 mode_ = 0;
  qint64 wind_ = 0;
  qint64 swing_ = 1;
  qint64 temp_ = 25;
};

class CLAir : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();

  // Key-id text → feature number, and → operation name.
  QMap<QString, qint64> featureMap();
  QMap<QString, QString> operationMap();

  // Applies the key to the state and answers the code for the new state (nothing when
  // the feature is unknown, the operation does not fit it, or no code matches).
  OptionalTimingList getCodeWithFeature_operation(qint64 feature, const QString& operation);

  qint64 getAirOpenStatus() const { return airStatus_.powerStatus(); }
  qint64 getAirModeStatus() const { return airStatus_.modeStatus(); }
  qint64 getAirWindSpeedStatus() const { return airStatus_.windSpeedStatus(); }
  qint64 getAirWindOrentationStatus() const { return airStatus_.windOrientationStatus(); }
  qint64 getAirTemperationStatus() const { return airStatus_.temperatureStatus(); }
  CLAirStatus& airStatus() { return airStatus_; }

  HC_MODEL_KEY(power_on) HC_MODEL_KEY(power_off) HC_MODEL_KEY(mode_auto)
  HC_MODEL_KEY(mode_cool) HC_MODEL_KEY(mode_dry) HC_MODEL_KEY(mode_fan)
  HC_MODEL_KEY(mode_heat) HC_MODEL_KEY(fan_auto) HC_MODEL_KEY(fan_low)
  HC_MODEL_KEY(fan_mid) HC_MODEL_KEY(fan_hi) HC_MODEL_KEY(swing)
  HC_MODEL_KEY(temp_plus) HC_MODEL_KEY(temp_minus)

 protected:
  void updateTheKeyOfEveryOne_key(const HMIControlPtr& key, qint64 id) override;
  void updateTheKeyOfEveryOneBothSame(const HMIControlPtr& key) override;

 private:
  CLAirStatus airStatus_;
  QMap<QString, qint64> featureMap_;
  QMap<QString, QString> operationMap_;
};
