#pragma once
// One infrared key of a code set, and its decoding into a timing list. For an
// air-conditioner code set keyed by state (protocol 2), one control holds the whole set
// and picks the code for a full state, with fixed fall-backs.
//
// Code sets carry no order; where the first entry matters, entries are walked in sorted
// key order so the choice is always the same.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "MixerHostAudio.h"

using OptionalTimingList = std::optional<IrTimingList>;

// Bounds of one code object ("ir.maxFramePairs", "ir.maxRepeat", "ir.maxTimingValues"):
// a code whose pair counts, repeat count or timing-list length lie past them decodes to
// nothing. Real codes stay far below them.
struct HMICodeLimits {
  qint64 maxFramePairs = 1024;     // a and b each
  qint64 maxRepeat = 64;           // "repeat"
  qint64 maxTimingValues = 16384;  // the whole timing list
  static HMICodeLimits fromSettings();
};

class HMIControl {
 public:
  HMIControl() = default;

  qint64 kid() const { return kid_; }
  void setKid(qint64 v) { kid_ = v; }
  QString name_zh() const { return name_zh_; }
  void setName_zh(const QString& v) { name_zh_ = v; }
  QString name_en() const { return name_en_; }
  void setName_en(const QString& v) { name_en_ = v; }
  QString name_en_l() const { return name_en_l_; }
  void setName_en_l(const QString& v) { name_en_l_ = v; }
  qint64 protocal() const { return protocal_; }
  void setProtocal(qint64 v) { protocal_ = v; }
  QJsonObject dicCode() const { return dicCode_; }
  void setDicCode(const QJsonObject& v) { dicCode_ = v; }

  // The key's timing list, decoded from dicCode on first read and kept.
  OptionalTimingList arrayCode();
  void setArrayCode(const OptionalTimingList& list) { arrayCode_ = list; }

  // Timing list of one code object; nullopt when it has no usable "codes" or lies past
  // the limits (those of the settings unless given).
  static OptionalTimingList decodeData(const QJsonObject& code);
  static OptionalTimingList decodeData(const QJsonObject& code, const HMICodeLimits& limits);
  // The same from the JSON text of a code object: the whole parser a stored key code
  // reaches, from bytes alone. Nothing when the text is not a JSON object.
  static OptionalTimingList decodeCodeBytes(const QByteArray& json, const HMICodeLimits& limits);
  // Carrier cycles to units of 16 µs, unrounded.
  static IrTimingList changCodeWithOrigenCode_frequency(const std::vector<qint64>& cycles,
                                                        qint64 frequency);

  // status: power, mode, wind, swing, temperature. The code of that state in a state-keyed
  // set ("0" when the power is off, with protocol 2 only); a key whose code is itself one
  // code object (a set with one code per key) sends that code, whatever the state.
  OptionalTimingList getArrayCodeWithStatusKey_feature(const std::vector<qint64>& status,
                                                       qint64 feature) const;
  OptionalTimingList codeMatchingStrategyWithFeature_key_mode_fan_swing_temp(
      qint64 feature, const QString& key, qint64 mode, qint64 fan, qint64 swing, qint64 temp) const;
  OptionalTimingList getTheFirstCode() const;

  // The state key "%d%d%d%d" of mode, wind, swing and temperature.
  static QString stateKey(qint64 mode, qint64 wind, qint64 swing, qint64 temp);

 private:
  qint64 kid_ = 0;
  QString name_zh_, name_en_, name_en_l_;
  qint64 protocal_ = 0;
  QJsonObject dicCode_;
  OptionalTimingList arrayCode_;
};
