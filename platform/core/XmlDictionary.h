#pragma once
// Flat XML dictionaries, as payment interfaces speak them: one root element whose child
// elements are named by the keys and hold the values as text.
//
// Writing: "<xml>", the entries in the order given as "<key>value</key>" separated by
// one line feed, then "</xml>", with no declaration. In values "&" becomes "&amp;" first,
// then "<", ">", '"' and "'" become "&lt;", "&gt;", "&quot;" and "&apos;".
//
// Reading is a pure function of the bytes (a fuzzing driver calls it with bytes alone)
// and bounded: the size is checked before parsing, the number of entries and the nesting
// while parsing. A document type declaration is refused, so no entity expands beyond
// what the bytes hold. An element given twice, a prefixed element name and elements
// inside a child are refused (a reader and a signer must not be able to differ on what
// an entry holds); text and CDATA sections are joined. What reads, the writer writes: a
// name or a text it would not take is refused.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

namespace platform::core::xmldict {

struct Limits {
  qint64 maxBytes = 64 * 1024;  // the whole document
  qint64 maxEntries = 256;      // child elements of the root
};

using Entries = QList<QPair<QString, QString>>;

// The XML of `entries`; nullopt when a key is not an XML name or a value holds text XML
// cannot carry (control characters other than tab, line feed and carriage return).
std::optional<QByteArray> write(const Entries& entries);

// The value escaped for an element's text, as write() escapes it.
QString escape(const QString& value);

// The root element's children by name; nullopt (and the reason in `error`) for bytes
// that are not such a document within the limits.
std::optional<QMap<QString, QString>> read(const QByteArray& xml, const Limits& limits = {},
                                           QString* error = nullptr);

}  // namespace platform::core::xmldict
