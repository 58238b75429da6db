/*
 * Writes and reads a flat XML document: one root whose children each hold only text. Both
 * directions test names with isName() and values with isCarried(), so the reader takes no entry
 * whose name or text the writer would refuse. read() walks the parser's tokens with a depth
 * counter, gathers the text of one child at a time and stores it when that child closes. A failure
 * gives no map at all, and the result is ordered by key, not by place in the document.
 */
#include "platform/core/XmlDictionary.h"

#include <QXmlStreamReader>

namespace platform::core::xmldict {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

// Judged one UTF-16 unit at a time, so a letter outside the basic plane, stored as two surrogates,
// is refused. "prepay_id" passes; "2nd" does not, because a digit may not come first.
bool isName(const QString& key) {
  if (key.isEmpty() || !isNameStart(key.front())) return false;
  for (const QChar c : key) {
    if (!isNameStart(c) && !c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('.')) {
      return false;
    }
  }
  return true;
}

// Escaping cannot help with these characters: XML 1.0 forbids them even as numeric references.
bool isCarried(const QString& value) {
  for (const QChar c : value) {
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') return false;
    if (u == 0xFFFE || u == 0xFFFF) return false;
  }
  // Lone surrogates cannot be written as UTF-8.
  return QString::fromUtf8(value.toUtf8()) == value;
}

std::optional<QMap<QString, QString>> fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

QString escape(const QString& value) {
  QString out = value;
  // The ampersand has to go first. Done later, it would escape the entities made by the other
  // steps, and "<" would end as "&amp;lt;".
  out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
  return out;
}

// One entry that cannot be written refuses the whole document. Names go in unescaped, as isName()
// admits no markup character. No entries at all give "<xml></xml>".
std::optional<QByteArray> write(const Entries& entries) {
  QStringList elements;
  elements.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    if (!isName(key) || !isCarried(value)) return std::nullopt;
    elements << QLatin1Char('<') + key + QLatin1Char('>') + escape(value) + QLatin1String("</") +
                    key + QLatin1Char('>');
  }
  return (QLatin1String("<xml>") + elements.join(QLatin1Char('\n')) + QLatin1String("</xml>"))
      .toUtf8();
}

std::optional<QMap<QString, QString>> read(const QByteArray& xml, const Limits& limits,
                                           QString* error) {
  if (xml.size() > limits.maxBytes) return fail(error, QStringLiteral("document too large"));
  QXmlStreamReader reader(xml);
  QMap<QString, QString> out;
  qint64 entries = 0;
  int depth = 0;  // 1 inside the root, 2 inside a child
  bool rootSeen = false;
  QString name;
  QString text;
  // A parser error also ends this loop: its token falls to the default case, atEnd() turns true,
  // and hasError() is looked at below.
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        return fail(error, QStringLiteral("document type declarations are refused"));
      case QXmlStreamReader::EntityReference:
        return fail(error, QStringLiteral("unknown entity"));
      case QXmlStreamReader::StartElement:
        // A name under a prefix may stand for one it is not ("<a:prepay_id>").
        if (!reader.prefix().isEmpty()) return fail(error, QStringLiteral("a prefixed name"));
        // In <xml><a>1</a></xml> the depth goes 0, 1, 2, 1, 0. The root's own name is not compared
        // with anything.
        if (depth == 0) {
          if (rootSeen) return fail(error, QStringLiteral("a second root"));
          rootSeen = true;
        } else if (depth == 1) {
          // Counted as the entry opens, so a document over the limit is refused before the extra
          // entry's text is gathered.
          if (++entries > limits.maxEntries) return fail(error, QStringLiteral("too many entries"));
          // Only names the writer takes: the whole name, so a prefixed one is refused.
          name = reader.qualifiedName().toString();
          if (!isName(name)) return fail(error, QStringLiteral("a name the writer does not take"));
          text.clear();
        } else {
          return fail(error, QStringLiteral("an element inside an entry"));
        }
        ++depth;
        break;
      case QXmlStreamReader::EndElement:
        // `name` still belongs to the entry being closed, since an element inside an entry has
        // already been refused.
        if (depth == 2) {
          // Which of two values counts is the reader's guess: neither does.
          if (out.contains(name)) return fail(error, QStringLiteral("an entry given twice"));
          // A document in another encoding can decode to text XML does not carry.
          if (!isCarried(text)) return fail(error, QStringLiteral("text the writer cannot carry"));
          out.insert(name, text);
        }
        --depth;
        break;
      case QXmlStreamReader::Characters:
        if (depth == 2) {
          // Appended, because the parser can deliver one text in several pieces. Comments are
          // skipped, so a<!-- x -->b reads as "ab".
          text += reader.text();
        } else if (!reader.isWhitespace()) {
          return fail(error, QStringLiteral("text outside an entry"));
        }
        break;
      default:
        break;
    }
  }
  // A document cut short, such as "<xml><a>1</a>", has filled `out` by now; this check keeps the
  // partial map from being returned.
  if (reader.hasError()) return fail(error, reader.errorString());
  if (!rootSeen) return fail(error, QStringLiteral("no root element"));
  return out;
}

}  // namespace platform::core::xmldict
