/*
 * Turns a code object into a timing list and picks which code object of a set to send for a state.
 * decodeData checks the counts against the limits, lays out the values in carrier cycles and has
 * them converted to time units. getArrayCodeWithStatusKey_feature looks up the exact state key
 * first; only when the set lacks it does the matching strategy split the keys into fields and
 * choose a near entry.
 */
#include "HMIControl.h"

#include <QJsonDocument>
#include <QtNumeric>

#include "platform/core/Json.h"
#include "platform/core/Settings.h"

namespace {

struct Entry {
  QString key;
  QJsonObject code;
  qint64 mode, wind, swing, temp;
};

// Entries of a state-keyed code set, in sorted key order (QJsonObject's own order).
std::vector<Entry> entriesOf(const QJsonObject& dic) {
  std::vector<Entry> out;
  for (auto it = dic.begin(); it != dic.end(); ++it) {
    bool ok = false;
    qint64 k = it.key().toLongLong(&ok);
    if (!ok) k = 0;
    // The digits are read from the right: "12125" gives mode 1, wind 2, swing 1 and temp 25. A key
    // that is not a number counts as 0 in all four fields.
    out.push_back(
        {it.key(), it.value().toObject(), k / 10000, (k / 1000) % 10, (k / 100) % 10, k % 100});
  }
  return out;
}

template <typename Pred>
std::vector<Entry> filter(const std::vector<Entry>& in, Pred p) {
  std::vector<Entry> out;
  for (const auto& e : in) {
    if (p(e)) out.push_back(e);
  }
  return out;
}

// Tries the front entry alone: if it does not decode, the later ones are not looked at. filter
// keeps the order, so the front is the first match in sorted key order.
OptionalTimingList decodeFirst(const std::vector<Entry>& v) {
  if (v.empty()) return std::nullopt;
  return HMIControl::decodeData(v.front().code);
}

}  // namespace

OptionalTimingList HMIControl::arrayCode() {
  // A failed decode is not remembered, so the next read tries again.
  if (!arrayCode_) arrayCode_ = decodeData(dicCode_);
  return arrayCode_;
}

HMICodeLimits HMICodeLimits::fromSettings() {
  const auto& settings = platform::core::Settings::shared();
  HMICodeLimits limits;
  limits.maxFramePairs = settings.integer(QStringLiteral("ir.maxFramePairs"), limits.maxFramePairs);
  limits.maxRepeat = settings.integer(QStringLiteral("ir.maxRepeat"), limits.maxRepeat);
  limits.maxTimingValues =
      settings.integer(QStringLiteral("ir.maxTimingValues"), limits.maxTimingValues);
  return limits;
}

OptionalTimingList HMIControl::decodeData(const QJsonObject& code) {
  return decodeData(code, HMICodeLimits::fromSettings());
}

OptionalTimingList HMIControl::decodeCodeBytes(const QByteArray& json,
                                               const HMICodeLimits& limits) {
  QJsonParseError error{};
  const QJsonDocument doc = platform::core::json::document(json, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return decodeData(doc.object(), limits);
}

OptionalTimingList HMIControl::decodeData(const QJsonObject& code, const HMICodeLimits& limits) {
  const QJsonArray codes = code.value(QStringLiteral("codes")).toArray();
  if (codes.isEmpty()) return std::nullopt;
  qint64 repeat = 1;
  if (code.contains(QStringLiteral("repeat"))) {
    const QJsonValue r = code.value(QStringLiteral("repeat"));
    // A count too large for an integer is past the limit too, not a zero.
    if (r.isDouble() && r.toDouble() > double(limits.maxRepeat)) return std::nullopt;
    // A value that is not a whole number reads as 0 and so is sent once.
    repeat = r.toInteger();
  }
  const qint64 times = repeat >= 2 ? repeat : 1;
  const QJsonArray frame = codes.at(0).toArray();
  if (frame.size() < 3) return std::nullopt;
  const qint64 carrier = frame.at(0).toInteger();
  const qint64 a = frame.at(1).toInteger();
  const qint64 b = frame.at(2).toInteger();
  // Malformed codes (no carrier, negative counts, fewer values than the counts ask
  // for) and codes past the limits decode to nothing rather than reading past what they
  // hold or asking for memory they do not need.
  if (carrier <= 0 || a < 0 || b < 0) return std::nullopt;
  if (a > limits.maxFramePairs || b > limits.maxFramePairs || times > limits.maxRepeat) {
    return std::nullopt;
  }
  // Each pair is two values. With a = 1, b = 2 and repeat 2, leadValues is 2, repeatValues 4,
  // needed 3 + 2 + 4 = 9 and total 4 * 2 + 2 = 10. The limits come from settings and may be large,
  // so the sums are still checked for overflow before they size anything.
  qint64 leadValues = 0, repeatValues = 0, needed = 0, total = 0;
  if (qMulOverflow<qint64>(2, a, &leadValues) || qMulOverflow<qint64>(2, b, &repeatValues) ||
      qAddOverflow<qint64>(3, leadValues, &needed) || qAddOverflow(needed, repeatValues, &needed) ||
      qMulOverflow(repeatValues, times, &total) || qAddOverflow(total, leadValues, &total)) {
    return std::nullopt;
  }
  if (needed > frame.size() || total > limits.maxTimingValues) return std::nullopt;

  std::vector<qint64> cycles;
  cycles.reserve(size_t(total));
  for (qint64 i = 0; i < leadValues; ++i) cycles.push_back(frame.at(qsizetype(3 + i)).toInteger());
  const qsizetype repeatStart = qsizetype(3 + leadValues);
  for (qint64 r = 0; r < times; ++r) {
    for (qint64 i = 0; i < repeatValues; ++i) {
      cycles.push_back(frame.at(repeatStart + qsizetype(i)).toInteger());
    }
  }
  return changCodeWithOrigenCode_frequency(cycles, carrier);
}

IrTimingList HMIControl::changCodeWithOrigenCode_frequency(const std::vector<qint64>& cycles,
                                                           qint64 frequency) {
  IrTimingList out;
  out.reserve(cycles.size());
  const double c = static_cast<double>(frequency);
  // Cycles over carrier give seconds, then microseconds, then units: 380 cycles at 38000 Hz are
  // 0.01 s, 10000 µs, 625 units. The caller must keep a zero frequency out, as decodeData does.
  for (qint64 v : cycles) out.push_back((static_cast<double>(v) * (1.0 / c)) * 1000000.0 * 0.0625);
  return out;
}

// Nothing is padded, so entriesOf can split the key again only while wind and swing have one digit
// and temp has two.
QString HMIControl::stateKey(qint64 mode, qint64 wind, qint64 swing, qint64 temp) {
  return QString::number(mode) + QString::number(wind) + QString::number(swing) +
         QString::number(temp);
}

OptionalTimingList HMIControl::getArrayCodeWithStatusKey_feature(const std::vector<qint64>& status,
                                                                 qint64 feature) const {
  // A key of a set with one code per key holds that code, not a table of states.
  if (dicCode_.contains(QStringLiteral("codes"))) return decodeData(dicCode_);
  if (status.size() < 5) return std::nullopt;
  const qint64 power = status[0], mode = status[1], wind = status[2], swing = status[3],
               temp = status[4];
  QString key = stateKey(mode, wind, swing, temp);
  // With any other protocol a power-off still sends the code of the full state.
  if (power == 0 && protocal_ == 2) key = QStringLiteral("0");
  // An exact match is final: if its code does not decode, the result is nothing and no near entry
  // is tried.
  if (dicCode_.contains(key)) return decodeData(dicCode_.value(key).toObject());
  return codeMatchingStrategyWithFeature_key_mode_fan_swing_temp(feature, key, mode, wind, swing,
                                                                 temp);
}

OptionalTimingList HMIControl::codeMatchingStrategyWithFeature_key_mode_fan_swing_temp(
    qint64 feature, const QString& /*key*/, qint64 mode, qint64 fan, qint64 swing,
    qint64 temp) const {
  const std::vector<Entry> all = entriesOf(dicCode_);
  auto byTemp = [temp](const Entry& e) { return e.temp == temp; };
  switch (feature) {
    // Mode counts first, then temperature. With "10126" and "10127" in the set, mode 1 at 27 picks
    // "10127", while mode 1 at 20 falls back to "10126". Without the mode, an entry of the same
    // temperature will do. This is the one case that also replaces a choice that fails to decode.
    case 10: {
      OptionalTimingList result;
      const auto sameMode = filter(all, [mode](const Entry& e) { return e.mode == mode; });
      if (sameMode.empty()) {
        result = decodeFirst(filter(all, byTemp));
      } else if (sameMode.size() == 1) {
        result = decodeData(sameMode.front().code);
      } else {
        const auto t = filter(sameMode, byTemp);
        result = decodeFirst(t.empty() ? sameMode : t);
      }
      if (!result) {
        result = dicCode_.contains(QStringLiteral("00125"))
                     ? decodeData(dicCode_.value(QStringLiteral("00125")).toObject())
                     : getTheFirstCode();
      }
      return result;
    }
    // Narrows as case 10 does, but a missing mode goes straight to the first code of the set.
    case 41: {
      const auto sameMode = filter(all, [mode](const Entry& e) { return e.mode == mode; });
      if (sameMode.empty()) return getTheFirstCode();
      if (sameMode.size() == 1) return decodeData(sameMode.front().code);
      const auto t = filter(sameMode, byTemp);
      return decodeFirst(t.empty() ? sameMode : t);
    }
    // Wind counts first, then temperature; mode only settles a tie between entries that share
    // both.
    case 42: {
      const auto sameWind = filter(all, [fan](const Entry& e) { return e.wind == fan; });
      if (sameWind.empty()) return getTheFirstCode();
      if (sameWind.size() == 1) return decodeData(sameWind.front().code);
      const auto t = filter(sameWind, byTemp);
      if (t.empty()) return decodeFirst(sameWind);
      if (t.size() == 1) return decodeData(t.front().code);
      const auto m = filter(t, [mode](const Entry& e) { return e.mode == mode; });
      return decodeFirst(m.empty() ? t : m);
    }
    // Mode and temperature must both match, whatever the wind and swing; there is no fall-back to
    // another entry.
    case 21:
    case 22:
    case 67:
      return decodeFirst(
          filter(all, [mode, temp](const Entry& e) { return e.temp == temp && e.mode == mode; }));
    // Swing alone decides, so the code sent may carry another mode or temperature.
    case 68:
      return decodeFirst(filter(all, [swing](const Entry& e) { return e.swing == swing; }));
    default:
      return std::nullopt;
  }
}

OptionalTimingList HMIControl::getTheFirstCode() const {
  // begin() of an empty object must not be dereferenced.
  if (dicCode_.isEmpty()) return std::nullopt;
  return decodeData(dicCode_.begin().value().toObject());
}
