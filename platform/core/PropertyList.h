#pragma once
// XML property lists: dictionaries, arrays, strings, integers, reals, booleans, data and
// dates, read and written. Reading is a pure function of the bytes (a fuzzing driver
// calls it with bytes alone) and bounded: the size is checked before parsing, nesting
// and the number of values while parsing, and anything the reader does not fully
// understand is refused. A document type declaration is allowed; entity declarations
// are not, so no text expands beyond what the bytes hold. What reads, the writer writes
// back and reads again equal: text XML cannot carry (a document in another encoding can
// decode to it) and dates in any form but the writer's are refused.
//
// Values, as read and as the writer takes them: QVariantMap (dict), QVariantList (array),
// QString (string), qint64 (integer), double (real), bool (true/false), QByteArray
// (data), QDateTime in UTC (date).

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::core {

class Settings;

namespace plist {

struct Limits {
  qint64 maxBytes = 1024 * 1024;  // the whole document
  int maxDepth = 32;              // arrays and dictionaries inside one another
  qint64 maxValues = 64 * 1024;   // values in the document, keys not counted
};

// The limits of settings "propertyList.maxBytes", "propertyList.maxDepth" and
// "propertyList.maxValues" (the defaults above where a setting is missing).
Limits limits(const Settings& settings);

// The root value; nullopt (and the reason in `error`) for anything else.
std::optional<QVariant> read(const QByteArray& xml, const Limits& limits = {},
                             QString* error = nullptr);

// The XML of `root`; nullopt (and the reason in `error`) when it holds a type a property
// list cannot carry, or text XML cannot carry (control characters other than tab, line
// feed and carriage return). What this writes, read gives back equal.
std::optional<QByteArray> write(const QVariant& root, QString* error = nullptr);

// The file at `path` read as above; nullopt for a missing, unreadable or larger file.
std::optional<QVariant> readFile(const QString& path, const Limits& limits = {});
// Writes `root` to `path` atomically (the old file stays when anything fails).
bool writeFile(const QString& path, const QVariant& root);

}  // namespace plist
}  // namespace platform::core
