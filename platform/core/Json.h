#pragma once
// JSON helpers and archiving of records as JSON files.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::core::json {

// How deep JSON from outside may nest: arrays and objects inside one another, the
// outermost counting 1 (setting "json.maxDepth", 64 unless set; at least 1). Every
// reader below refuses deeper text before building anything of it.
constexpr int kDefaultMaxDepth = 64;
int maxDepth();
// Whether `text` nests no deeper than `limit`, in one pass over its bytes (brackets
// inside strings do not count). Says nothing else about whether the text is JSON.
bool nestsWithin(const QByteArray& text, int limit);

// Parses any JSON text (object, array or scalar). Answers nullopt on malformed input
// or nesting past maxDepth() and puts the reason into `error` when given.
std::optional<QJsonValue> parse(const QByteArray& text, QString* error = nullptr);
// Parses an object; an empty object when the text is not a JSON object or nests past
// `depth` (maxDepth() unless given: the settings' own file gives its depth, as the
// settings are not there yet when it is read).
QJsonObject parseObject(const QByteArray& text, bool* ok = nullptr);
QJsonObject parseObject(const QByteArray& text, bool* ok, int depth);
// QJsonDocument::fromJson that refuses nesting past maxDepth() (a null document,
// `error` set to QJsonParseError::DeepNesting), for readers that want the document.
QJsonDocument document(const QByteArray& text, QJsonParseError* error = nullptr);

// Compact text: what every value from outside is written back as, so that its size
// stays that of what came in.
QByteArray compact(const QJsonValue& value);
// Indented text, one member per line: its size grows with depth times length, so it is
// only for values of our own (never for what a server, page or file handed us).
QByteArray pretty(const QJsonValue& value);

// Conversions that keep 64-bit integers whole where Qt's would turn them into doubles.
QJsonValue fromVariant(const QVariant& v);
QVariant toVariant(const QJsonValue& v);

// Numbers from outside (network, files) to integers, defined for every input; a plain
// cast of a double outside the 64-bit range is undefined behaviour.
//
// `exactInteger`: the value only when it is exactly a whole number within the 64-bit
// range — 0.5, -0.9, 1e19, NaN and infinities answer nullopt. For a JSON value: a number,
// or a text holding a decimal integer (spaces around it allowed); nothing else.
std::optional<qint64> exactInteger(double d);
std::optional<qint64> exactInteger(const QJsonValue& v);
// `integerPart`: the value truncated towards zero; beyond the 64-bit range its nearest
// end, NaN 0.
qint64 integerPart(double d);

// Writes `value` to `path` atomically (a temporary file renamed into place), readable by
// the user alone (paths::writePrivateFile). Answers false and leaves any old file
// untouched when writing fails.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);
bool archive(const QString& path, const QJsonValue& value);
std::optional<QJsonValue> unarchive(const QString& path);

}  // namespace platform::core::json
