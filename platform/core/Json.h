#pragma once
// JSON helpers and archiving of records as JSON files.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::core::json {

// Parses any JSON text (object, array or scalar). Answers nullopt on malformed input
// and puts the reason into `error` when given.
std::optional<QJsonValue> parse(const QByteArray& text, QString* error = nullptr);
// Parses an object; an empty object when the text is not a JSON object.
QJsonObject parseObject(const QByteArray& text, bool* ok = nullptr);

QByteArray compact(const QJsonValue& value);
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
