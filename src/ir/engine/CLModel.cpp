/*
 * Turns one infrared code set into HMIControl keys and lets a screen fetch them by name. Data runs
 * from initWithCode through initWithDeviceCode to initDatas, which makes one control per key id
 * and hands it to updateTheKeyOfEveryOne_key; the appliance subclasses file it there through their
 * keyTable, and named() reads it back. Filing and lookup meet only on the text of the name, so a
 * table name must match its HC_MODEL_KEY property letter for letter, odd spellings included.
 */
#include "CLModel.h"

#include "HMGainIrData.h"
#include "HMIRSharedFunction.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <QFile>

namespace {

// The key-name table, read once.
const QJsonObject& keysObj() {
  static platform::core::OnceFlag once;
  static QJsonObject table;
  platform::core::dispatchOnce(once, [] {
    QFile f(platform::core::paths::resource(QStringLiteral("ir/keysObj.json")));
    bool ok = false;
    if (f.open(QIODevice::ReadOnly)) table = platform::core::json::parseObject(f.readAll(), &ok);
    // A failed read is logged here and not tried again; keys then lack labels but are still filed,
    // since filing needs only the id.
    if (!ok) platform::core::Log::error(QStringLiteral("ir"), QStringLiteral("keysObj unreadable"));
  });
  return table;
}

// A missing or non-text field gives a null QString, which stays distinct from an empty label.
QString textOrNull(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

// Accepts 12 as well as "12"; text that is no number gives 0.
qint64 intOf(const QJsonValue& v) {
  if (v.isString()) return v.toString().toLongLong();
  return v.toInteger();
}

// The television's table; the set-top box shares it without mute and signal.
std::map<qint64, const char*> tvTable(bool setTopBox) {
  std::map<qint64, const char*> t = {
      {1, "power"}, {2, "channelMinus"}, {3, "channelPlus"}, {4, "volumMinus"},
      {5, "volumPlus"}, {6, "mute"}, {13, "zero"}, {14, "one"}, {15, "two"}, {16, "three"},
      {17, "four"}, {18, "five"}, {19, "six"}, {20, "seven"}, {21, "eight"}, {22, "nine"},
      {23, "menu"}, {25, "signal"}, {42, "left"}, {43, "up"}, {44, "right"}, {45, "certain"},
      {46, "down"}, {55, "back"}, {76, "home"}};
  // Ids 6 and 25 of a set-top box still reach arrayControl(); they just have no named property.
  if (setTopBox) {
    t.erase(6);
    t.erase(25);
  }
  return t;
}

}  // namespace

void CLModel::initWithCode(const QString& codeId) {
  initWithDeviceCode(HMGainIrData::sharedInstance().getCodeObjWithCodeId(codeId));
}

void CLModel::initWithDeviceCode(const std::optional<HMIDeviceCode>& code) {
  devCode_ = code;
  initDatas();
}

void CLModel::initDatas() {
  // Without a code record the protocol is 0 and the dictionary empty, so the model ends with an
  // empty key list, not an unset one.
  const qint64 protocol = devCode_ ? devCode_->protocal() : 0;
  const QJsonObject dic = devCode_ ? devCode_->data().value_or(QJsonObject()) : QJsonObject();
  // Under protocol 2 the dictionary is not split by key id: one control carries all of it, and the
  // early return keeps arrayControl_ from being filled.
  if (protocol == 2) {
    auto shared = std::make_shared<HMIControl>();
    shared->setProtocal(2);
    shared->setDicCode(dic);
    updateTheKeyOfEveryOneBothSame(shared);
    return;
  }
  arrayControl_.emplace();
  for (auto it = dic.begin(); it != dic.end(); ++it) {
    auto key = std::make_shared<HMIControl>();
    const auto entry = getKeysObjWithKeyId(it.key());
    // A key the name table does not know keeps its default labels and is still listed and filed.
    if (entry) {
      key->setKid(intOf(entry->value(QStringLiteral("kid"))));
      key->setName_zh(textOrNull(*entry, "name_zh"));
      key->setName_en(textOrNull(*entry, "name_en"));
      key->setName_en_l(textOrNull(*entry, "name_en_l"));
    }
    key->setProtocal(protocol);
    key->setDicCode(it.value().toObject());
    arrayControl_->push_back(key);
    // A key id that is not a number becomes 0, which no table here lists, so such a key is found
    // only in arrayControl().
    updateTheKeyOfEveryOne_key(key, it.key().toLongLong());
  }
}

std::optional<QJsonObject> CLModel::getKeysObjWithKeyId(const QString& keyId) {
  const QJsonValue v = keysObj().value(keyId);
  if (!v.isObject()) return std::nullopt;
  return v.toObject();
}

HMIControlPtr CLModel::named(const char* name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : it->second;
}

void CLModel::fileByTable(const std::map<qint64, const char*>& table, const HMIControlPtr& key,
                          qint64 keyId) {
  // An id outside the table is passed over without error.
  auto it = table.find(keyId);
  if (it != table.end()) file(it->second, key);
}

const std::map<qint64, const char*>& CLTV::keyTable() {
  static const auto t = tvTable(false);
  return t;
}

const std::map<qint64, const char*>& CLSTB::keyTable() {
  static const auto t = tvTable(true);
  return t;
}

// Ids 8 and 11 share "pause". Ids are sorted as text, so "11" comes before "8" and key 8 is kept
// when a code set has both.
const std::map<qint64, const char*>& CLDVD::keyTable() {
  static const std::map<qint64, const char*> t = {
      {1, "power"}, {4, "volumMinus"}, {5, "volumPlus"}, {6, "mute"}, {7, "forward"},
      {8, "pause"}, {11, "pause"}, {9, "rewind"}, {13, "zero"}, {14, "one"}, {15, "two"},
      {16, "three"}, {17, "four"}, {18, "five"}, {19, "six"}, {20, "seven"}, {21, "eight"},
      {22, "nine"}, {23, "menu"}, {25, "input"}, {28, "pre"}, {29, "next"}, {42, "left"},
      {43, "up"}, {44, "right"}, {45, "certain"}, {46, "down"}, {55, "back"}};
  return t;
}

// Either power id will do; with both present "2021" sorts after "1" and is kept.
const std::map<qint64, const char*>& CLFan::keyTable() {
  static const std::map<qint64, const char*> t = {{1, "power"},      {2021, "power"},
                                                  {2012, "shakeHead"}, {2022, "windType"},
                                                  {2027, "windSpeed"}, {2032, "timing"}};
  return t;
}

// The same id can mean another property per appliance: 8 is "play" here but "pause" in CLDVD, so
// tables cannot be merged.
const std::map<qint64, const char*>& CLPower::keyTable() {
  static const std::map<qint64, const char*> t = {{1, "power"}, {4, "volumMinus"},
                                                  {5, "volumPlus"}, {6, "mute"},
                                                  {8, "play"}, {28, "pre"}, {29, "next"}};
  return t;
}

const std::map<qint64, const char*>& CLProj::keyTable() {
  static const std::map<qint64, const char*> t = {
      {1, "power"}, {4, "volumMinus"}, {5, "volumPlus"}, {23, "menu"}, {25, "signal"},
      {42, "left"}, {43, "up"},        {44, "right"},    {45, "certain"}, {46, "down"},
      {55, "back"}};
  return t;
}

const std::map<qint64, const char*>& CLCar::keyTable() {
  static const std::map<qint64, const char*> t = {
      {28, "pre"}, {29, "next"}, {42, "left"}, {43, "up"},   {44, "right"},
      {45, "certain"}, {46, "down"}, {55, "back"}, {3001, "nav"}};
  return t;
}

const std::map<qint64, const char*>& CLBath::keyTable() {
  static const std::map<qint64, const char*> t = {{1, "power"},       {2007, "surfing"},
                                                  {2032, "time"},     {3003, "temperature"},
                                                  {3004, "wave"},     {3005, "vibrate"}};
  return t;
}

const std::map<qint64, const char*>& CLDesk::keyTable() {
  static const std::map<qint64, const char*> t = {
      {1, "power"},        {3006, "allplus"},   {3007, "allsub"},
      {3008, "timer"},     {3009, "warmfoot"},  {3010, "leftback"},
      {3011, "leftfront"}, {3012, "rightback"}, {3013, "rightfront"}};
  return t;
}

// The English text is looked up from the Chinese one; the braces fill the fields in declaration
// order, zh before en.
CLLanguage CLLanguage::createLanguageWithZh(const QString& zh) {
  return {zh, HMIRSharedFunction::languageChangeBrandWithKeyZH_keyOtherLan(zh, QStringLiteral("en"))};
}

CLLanguage CLLanguage::createLanguageWithZh_En(const QString& zh, const QString& en) {
  return {zh, en};
}
