/*
 * Turns untrusted-size JSON text into a layout value in two steps, text to object and object to
 * model, each returning nothing on refusal. The limits come in as arguments, so the parsing itself
 * reads no settings. HMServerHandler calls the first step alone to see a cached document's ticks
 * before choosing which text to model.
 */
#include "HMServerDynmicObj.h"

#include "platform/core/Json.h"
#include "platform/core/Settings.h"

HMServerDynmicObj::Limits HMServerDynmicObj::limits() {
  const auto& s = platform::core::Settings::shared();
  Limits l;
  l.maxBytes = s.integer(QStringLiteral("serviceLayout.maxBytes"), l.maxBytes);
  l.maxRows = s.integer(QStringLiteral("serviceLayout.maxRows"), l.maxRows);
  l.maxItemsPerRow = s.integer(QStringLiteral("serviceLayout.maxItemsPerRow"), l.maxItemsPerRow);
  return l;
}

std::optional<qint64> HMServerDynmicObj::integerOf(const QJsonValue& value) {
  return platform::core::json::exactInteger(value);
}

std::optional<QJsonObject> HMServerDynmicObj::documentWithText(const QByteArray& text,
                                                               const Limits& limits) {
  // Checked before parsing, so oversized text costs no parse. Text of exactly maxBytes passes;
  // HMServerHandler reads one byte more from its resource so that a longer file fails here.
  if (text.size() > limits.maxBytes) return std::nullopt;
  const std::optional<QJsonValue> value = platform::core::json::parse(text);
  if (!value || !value->isObject()) return std::nullopt;
  return value->toObject();
}

std::optional<HMServerDynmicObj> HMServerDynmicObj::modelWithJSON(const QJsonObject& document,
                                                                  const Limits& limits) {
  const auto version = integerOf(document.value(QStringLiteral("version_id")));
  const auto start = integerOf(document.value(QStringLiteral("start_tick")));
  const auto end = integerOf(document.value(QStringLiteral("end_tick")));
  const QJsonValue items = document.value(QStringLiteral("items"));
  if (!version || !start || !end || !items.isArray()) return std::nullopt;
  const QJsonArray rows = items.toArray();
  if (rows.size() > limits.maxRows) return std::nullopt;
  for (const QJsonValue& row : rows) {
    // A row that is no object, or has no "items" array, passes uncounted and stays in the result.
    const QJsonValue rowItems = row.toObject().value(QStringLiteral("items"));
    if (rowItems.isArray() && rowItems.toArray().size() > limits.maxItemsPerRow) {
      // One oversized row refuses the whole document: with a limit of 100, a row of 101 items is
      // enough.
      return std::nullopt;
    }
  }
  // An empty "items" array still gives a model; HMServerHandler::initResources checks for that
  // itself.
  return HMServerDynmicObj{*version, *start, *end, rows};
}

std::optional<HMServerDynmicObj> HMServerDynmicObj::modelWithText(const QByteArray& text,
                                                                  const Limits& limits) {
  const auto document = documentWithText(text, limits);
  return document ? modelWithJSON(*document, limits) : std::nullopt;
}
