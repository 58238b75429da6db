#pragma once
// Appliance models: one code set of the infrared database as keys a screen can press.
// The base makes one HMIControl per key, labelled from the shipped key-name table; each
// appliance type's subclass files the keys under named properties.
//
// Keys are walked in sorted key-id order, so when two ids file under one property the
// later id in that order wins.

#include "HMDBIrDao.h"
#include "HMIControl.h"

#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using HMIControlPtr = std::shared_ptr<HMIControl>;

class CLModel {
 public:
  CLModel() = default;
  virtual ~CLModel() = default;

  // Loads the code record of `codeId` from the infrared data and builds the keys.
  void initWithCode(const QString& codeId);
  // Builds the keys from a code record already at hand (nothing: no such code set).
  void initWithDeviceCode(const std::optional<HMIDeviceCode>& code);

  // Makes a model of class M from a code id.
  template <typename M>
  static std::shared_ptr<M> modelWithCode(const QString& codeId) {
    auto m = std::make_shared<M>();
    m->initWithCode(codeId);
    return m;
  }

  const std::optional<HMIDeviceCode>& devCode() const { return devCode_; }
  // Every key of the code set; nothing for a code set keyed by state (protocol 2).
  const std::optional<std::vector<HMIControlPtr>>& arrayControl() const { return arrayControl_; }

  // The key-name table's entry for a key id, or nothing.
  static std::optional<QJsonObject> getKeysObjWithKeyId(const QString& keyId);

  // A named key of the subclass (power, volumPlus …), or none.
  HMIControlPtr named(const char* name) const;

 protected:
  void initDatas();
  virtual void updateTheKeyOfEveryOne_key(const HMIControlPtr& key, qint64 keyId) {}
  virtual void updateTheKeyOfEveryOneBothSame(const HMIControlPtr& key) {}

  void file(const char* name, const HMIControlPtr& key) { named_[name] = key; }
  // Files `key` under the name the table gives `keyId`, if any.
  void fileByTable(const std::map<qint64, const char*>& table, const HMIControlPtr& key,
                   qint64 keyId);

 private:
  std::optional<HMIDeviceCode> devCode_;
  std::optional<std::vector<HMIControlPtr>> arrayControl_;
  std::map<std::string, HMIControlPtr> named_;
};

#define HC_MODEL_KEY(prop) \
  HMIControlPtr prop() const { return named(#prop); }

#define HC_MODEL_FILING(table)                                                   \
 protected:                                                                      \
  void updateTheKeyOfEveryOne_key(const HMIControlPtr& key, qint64 id) override { \
    fileByTable(table(), key, id);                                               \
  }                                                                              \
                                                                                 \
 public:

class CLTV : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(channelMinus) HC_MODEL_KEY(channelPlus)
  HC_MODEL_KEY(volumMinus) HC_MODEL_KEY(volumPlus) HC_MODEL_KEY(mute)
  HC_MODEL_KEY(zero) HC_MODEL_KEY(one) HC_MODEL_KEY(two) HC_MODEL_KEY(three)
  HC_MODEL_KEY(four) HC_MODEL_KEY(five) HC_MODEL_KEY(six) HC_MODEL_KEY(seven)
  HC_MODEL_KEY(eight) HC_MODEL_KEY(nine) HC_MODEL_KEY(menu) HC_MODEL_KEY(signal)
  HC_MODEL_KEY(left) HC_MODEL_KEY(up) HC_MODEL_KEY(right) HC_MODEL_KEY(certain)
  HC_MODEL_KEY(down) HC_MODEL_KEY(back) HC_MODEL_KEY(home)
  HC_MODEL_FILING(keyTable)
};

class CLSTB : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(channelMinus) HC_MODEL_KEY(channelPlus)
  HC_MODEL_KEY(volumMinus) HC_MODEL_KEY(volumPlus)
  HC_MODEL_KEY(zero) HC_MODEL_KEY(one) HC_MODEL_KEY(two) HC_MODEL_KEY(three)
  HC_MODEL_KEY(four) HC_MODEL_KEY(five) HC_MODEL_KEY(six) HC_MODEL_KEY(seven)
  HC_MODEL_KEY(eight) HC_MODEL_KEY(nine) HC_MODEL_KEY(menu)
  HC_MODEL_KEY(left) HC_MODEL_KEY(up) HC_MODEL_KEY(right) HC_MODEL_KEY(certain)
  HC_MODEL_KEY(down) HC_MODEL_KEY(back) HC_MODEL_KEY(home)
  HC_MODEL_FILING(keyTable)
};

class CLDVD : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(volumMinus) HC_MODEL_KEY(volumPlus) HC_MODEL_KEY(mute)
  HC_MODEL_KEY(forward) HC_MODEL_KEY(pause) HC_MODEL_KEY(rewind)
  HC_MODEL_KEY(zero) HC_MODEL_KEY(one) HC_MODEL_KEY(two) HC_MODEL_KEY(three)
  HC_MODEL_KEY(four) HC_MODEL_KEY(five) HC_MODEL_KEY(six) HC_MODEL_KEY(seven)
  HC_MODEL_KEY(eight) HC_MODEL_KEY(nine) HC_MODEL_KEY(menu) HC_MODEL_KEY(input)
  HC_MODEL_KEY(pre) HC_MODEL_KEY(next)
  HC_MODEL_KEY(left) HC_MODEL_KEY(up) HC_MODEL_KEY(right) HC_MODEL_KEY(certain)
  HC_MODEL_KEY(down) HC_MODEL_KEY(back)
  // No key id fills these; they stay empty.
  HC_MODEL_KEY(play) HC_MODEL_KEY(stop) HC_MODEL_KEY(eject) HC_MODEL_KEY(soundChannel)
  HC_MODEL_KEY(system) HC_MODEL_KEY(subTitle) HC_MODEL_KEY(launguage)
  HC_MODEL_FILING(keyTable)
};

class CLFan : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(shakeHead) HC_MODEL_KEY(windType)
  HC_MODEL_KEY(windSpeed) HC_MODEL_KEY(timing)
  HC_MODEL_FILING(keyTable)
};

class CLPower : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(volumMinus) HC_MODEL_KEY(volumPlus) HC_MODEL_KEY(mute)
  HC_MODEL_KEY(play) HC_MODEL_KEY(pre) HC_MODEL_KEY(next)
  HC_MODEL_FILING(keyTable)
};

class CLProj : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(volumMinus) HC_MODEL_KEY(volumPlus) HC_MODEL_KEY(menu)
  HC_MODEL_KEY(signal) HC_MODEL_KEY(left) HC_MODEL_KEY(up) HC_MODEL_KEY(right)
  HC_MODEL_KEY(certain) HC_MODEL_KEY(down) HC_MODEL_KEY(back)
  HC_MODEL_FILING(keyTable)
};

class CLCar : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(pre) HC_MODEL_KEY(next) HC_MODEL_KEY(left) HC_MODEL_KEY(up)
  HC_MODEL_KEY(right) HC_MODEL_KEY(certain) HC_MODEL_KEY(down) HC_MODEL_KEY(back)
  HC_MODEL_KEY(nav)
  HC_MODEL_FILING(keyTable)
};

class CLBath : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(surfing) HC_MODEL_KEY(time) HC_MODEL_KEY(temperature)
  HC_MODEL_KEY(wave) HC_MODEL_KEY(vibrate)
  HC_MODEL_FILING(keyTable)
};

class CLDesk : public CLModel {
 public:
  static const std::map<qint64, const char*>& keyTable();
  HC_MODEL_KEY(power) HC_MODEL_KEY(allplus) HC_MODEL_KEY(allsub) HC_MODEL_KEY(timer)
  HC_MODEL_KEY(warmfoot) HC_MODEL_KEY(leftback) HC_MODEL_KEY(leftfront)
  HC_MODEL_KEY(rightback) HC_MODEL_KEY(rightfront)
  HC_MODEL_FILING(keyTable)
};

// A shipped-data text pair; nothing uses it yet.
class CLLanguage {
 public:
  static CLLanguage createLanguageWithZh(const QString& zh);
  static CLLanguage createLanguageWithZh_En(const QString& zh, const QString& en);
  QString zh;
  QString en;
};
