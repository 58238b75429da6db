#pragma once
// The service tab's layout document and the one reader every copy of it goes through:
// the server's reply ("data"), the cache file and the default document among the
// resources. The reader is a pure function of its input and bounded by the settings
// ("serviceLayout.maxBytes", "serviceLayout.maxRows", "serviceLayout.maxItemsPerRow"):
// text over the byte limit is not parsed, and a document with more rows, or a row with
// more items, than the limits is refused. What the reader refuses counts as no document.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <optional>

struct HMServerDynmicObj {
  qint64 version_id = 0;
  qint64 start_tick = 0;
  qint64 end_tick = 0;
  QJsonArray items;  // the rows as parsed, in display order

  struct Limits {
    qint64 maxBytes = 1024 * 1024;
    qsizetype maxRows = 100;
    qsizetype maxItemsPerRow = 100;
  };
  // The limits of the settings in force.
  static Limits limits();

  // The text as a JSON object: none when it is longer than the byte limit, is not JSON
  // or is not an object.
  static std::optional<QJsonObject> documentWithText(const QByteArray& text, const Limits& limits);
  // The model of a document: "version_id", "start_tick" and "end_tick" read as integers
  // (whole numbers, or decimal integer texts) and "items" an array, all four required;
  // rows and the "items" arrays of rows within the limits. None otherwise.
  static std::optional<HMServerDynmicObj> modelWithJSON(const QJsonObject& document,
                                                        const Limits& limits);
  // Both steps.
  static std::optional<HMServerDynmicObj> modelWithText(const QByteArray& text,
                                                        const Limits& limits);
  // An integer of a document: a whole number or a decimal integer text.
  static std::optional<qint64> integerOf(const QJsonValue& value);

  bool operator==(const HMServerDynmicObj&) const = default;
};
