/*
 * Reads a cloud code-set record from JSON and works out the values to send for an air conditioner
 * state. calculateIrData_cMode_cTemp_cWind_cWinddir_cKey chains the steps: state to line index,
 * index to table line, line into the format template. The unpacked table is cached in lines_ by
 * const methods without a lock, so one object must not be used by two threads at once, and
 * sequence must be set before the first lookup.
 */
#include "DATAObj.h"

#include <QJsonArray>

#include "CloudJson.h"
#include "HMIRSharedFunction.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

std::optional<DATAObj> DATAObj::initWithDictionary(const QJsonValue& value) {
  DATAObj r;
  // A missing record is not an error: it gives an object with nothing set, while a wrong JSON type
  // gives nullopt.
  if (value.isUndefined() || value.isNull()) return r;
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  using cloudjson::readInt;
  using cloudjson::readText;
  const bool ok =
      readText(o, "brand", r.brand) && readText(o, "brand_chn", r.brand_chn) &&
      readText(o, "desc", r.desc) && readText(o, "model", r.model) &&
      readInt(o, "freq", r.freq) && readInt(o, "protocal", r.protocal) &&
      readInt(o, "signal", r.signal) && readInt(o, "type", r.type) &&
      readText(o, "c3rv", r.c3rv) && readText(o, "format_name", r.format_name) &&
      readText(o, "format_string", r.format_string) && readText(o, "matchs", r.matchs) &&
      readInt(o, "m_key_squency", r.m_key_squency) && readText(o, "sequence", r.sequence);
  if (!ok) return std::nullopt;
  const QJsonValue buttons = o.value(QLatin1String("buttons"));
  if (buttons.isUndefined() || buttons.isNull()) return r;
  if (!buttons.isArray()) return std::nullopt;
  for (const QJsonValue& b : buttons.toArray()) {
    auto button = ButtonObj::initWithDictionary(b);
    // One unreadable button rejects the whole record, so a caller never gets a partial key list.
    if (!button) return std::nullopt;
    r.buttons << *button;
  }
  return r;
}

qint64 DATAObj::getIndex_cMode_cTemp_cWind_cWinddir_cKey(qint64 power, qint64 mode, qint64 temp,
                                                         qint64 wind, qint64 winddir,
                                                         qint64 key) const {
  switch (m_key_squency.value_or(0)) {
    case 15000:
      // Mixed-radix index with room for 5 modes, 15 temperatures, 4 winds, 5 directions and 5
      // keys. Power 1, mode 2, temp 3, wind 1, winddir 0, key 4 gives 7500+3000+300+25+0+4 =
      // 10829.
      return power * 7500 + mode * 1500 + temp * 100 + wind * 25 + winddir * 5 + key;
    case 3000:
      // Same layout without the key, so each stride is a fifth: the state above gives
      // 1500+600+60+5+0 = 2165.
      return power * 1500 + mode * 300 + temp * 20 + wind * 5 + winddir;
    case 14:
      switch (key) {
        case 1: return mode + 1;
        case 2: return temp <= 6 ? 7 : 6;
        case 3: return wind + 8;
        case 4: return (winddir + 1) % 2 + 12;
        default: return 0;
      }
    default:
      return 0;
  }
}

std::optional<QByteArray> DATAObj::string2data(const QString& hex) {
  return IRTools::string2data(hex);
}

std::optional<QString> DATAObj::getSeqStringByIndex(qint64 index) const {
  // With m_key_squency unset the bound is 0, so every index is refused before any unpacking.
  if (index < 0 || index >= m_key_squency.value_or(0)) return std::nullopt;
  if (!lines_) {
    if (sequence.isEmpty()) return std::nullopt;
    const auto packed = string2data(sequence);
    if (!packed || packed->isEmpty()) return std::nullopt;
    const qint64 limit =
        platform::core::Settings::shared().integer(QStringLiteral("ir.maxUnsealedBytes"));
    // A limit of zero or less falls back to 16 << 20, that is 16777216 bytes. Failures are not
    // cached, so the next call unpacks again.
    const auto text = HMIRSharedFunction::gunzipData(*packed, limit > 0 ? limit : 16 << 20);
    if (!text || text->isEmpty()) return std::nullopt;
    lines_ = QString::fromUtf8(*text).split(QStringLiteral("\r\n"));
  }
  // The table may hold fewer lines than m_key_squency promises.
  if (index >= lines_->size()) return std::nullopt;
  return lines_->at(index);
}

namespace {
// Only one comma goes: "1,2," gives two fields, "1,2,," three with the last empty. Empty text
// gives one empty field.
QStringList splitDroppingOneTrailingComma(QString text) {
  if (text.endsWith(QLatin1Char(','))) text.chop(1);
  return text.split(QLatin1Char(','));
}
}  // namespace

QStringList DATAObj::replaceSeq(const QString& line) const {
  QStringList result = splitDroppingOneTrailingComma(format_string);
  const QStringList positions = splitDroppingOneTrailingComma(c3rv);
  const QStringList values = splitDroppingOneTrailingComma(line);
  // Values pair with positions by order, so on unequal counts the template is returned unchanged.
  if (positions.size() != values.size() || positions.isEmpty()) return result;
  for (qsizetype i = 0; i < positions.size(); ++i) {
    bool ok = false;
    // Positions are hexadecimal: "0a" is field 10. One that does not parse or lies past the
    // template is skipped. Template "a,b,c" with positions "0,2" and line "x,y" gives x,b,y.
    const qulonglong p = positions[i].trimmed().toULongLong(&ok, 16);
    if (ok && p < qulonglong(result.size())) result[qsizetype(p)] = values[i];
  }
  return result;
}

std::optional<QStringList> DATAObj::calculateIrData_cMode_cTemp_cWind_cWinddir_cKey(
    qint64 power, qint64 mode, qint64 temp, qint64 wind, qint64 winddir, qint64 key) const {
  const auto line = getSeqStringByIndex(
      getIndex_cMode_cTemp_cWind_cWinddir_cKey(power, mode, temp, wind, winddir, key));
  if (!line) return std::nullopt;
  return replaceSeq(*line);
}

void DATAObj::log() const {
  using platform::core::Log;
  const QString c = QStringLiteral("cloud");
  const std::pair<const char*, QString> texts[] = {
      {"brand", brand},   {"brand_chn", brand_chn},       {"desc", desc},
      {"model", model},   {"c3rv", c3rv},                 {"format_name", format_name},
      {"format_string", format_string}, {"matchs", matchs}};
  for (const auto& [name, value] : texts) {
    // Both places are filled in one pass, so a "%1" inside a value is printed as it stands.
    Log::debug(c, QStringLiteral("DATAObj %1 %2").arg(QLatin1String(name), value));
  }
  const std::pair<const char*, std::optional<qint64>> numbers[] = {
      {"freq", freq}, {"protocal", protocal}, {"signal", signal}, {"type", type},
      {"m_key_squency", m_key_squency}};
  for (const auto& [name, value] : numbers) {
    // An unset number is logged as 0 and looks the same as a real 0.
    Log::debug(c, QStringLiteral("DATAObj %1 %2").arg(QLatin1String(name)).arg(value.value_or(0)));
  }
  Log::debug(c, QStringLiteral("DATAObj sequence length %1 | %2").arg(sequence.size()).arg(sequence));
  for (const ButtonObj& b : buttons) b.log();
}
