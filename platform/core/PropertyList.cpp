/*
 * Converts between XML property lists and QVariant trees. Reading pulls tokens from one
 * QXmlStreamReader, checks the document's frame in parse() and builds values by recursion between
 * value(), dict() and array(); the first problem ends it with an empty result. Writing walks the
 * tree in the same way and appends text to one buffer. Both sides share the text check and the
 * date format, while the size, depth and count limits apply to reading only.
 */
#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <cmath>

#include "platform/core/Json.h"
#include "platform/core/Settings.h"

namespace platform::core::plist {

namespace {

constexpr char kDateFormat[] = "yyyy-MM-ddTHH:mm:ssZ";

constexpr char kDocType[] =
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// XML 1.0 text: tab, line feed, carriage return and the characters from space on, with
// surrogates only in pairs and without U+FFFE and U+FFFF.
bool isXmlText(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s.at(i).unicode();
    if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    if (QChar::isHighSurrogate(c)) {
      // A high surrogate needs a low one right after it; the pair is then passed as one, or its
      // second half would be refused as a stray.
      if (i + 1 >= s.size() || !QChar::isLowSurrogate(s.at(i + 1).unicode())) return false;
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return false;
    }
  }
  return true;
}

// Reads one document once. The methods hand on the reader's position: value() begins on a start
// element and, when it succeeds, returns with its end element current, so the caller's next
// nextElement() sees the following sibling or the parent's end. The bytes are held by reference
// and must outlive the object.
class PropertyListReader {
 public:
  PropertyListReader(const QByteArray& xml, const Limits& limits) : xml_(xml), limits_(limits) {}

  std::optional<QVariant> run(QString* error) {
    std::optional<QVariant> out = parse();
    if (r_.hasError() && error_.isEmpty()) error_ = r_.errorString();
    if (!out || r_.hasError()) {
      if (error) *error = error_;
      return std::nullopt;
    }
    return out;
  }

 private:
  std::optional<QVariant> parse() {
    if (xml_.size() > limits_.maxBytes) return fail("the document is larger than allowed");
    r_.addData(xml_);
    // Prolog: declaration, document type (without entities), comments.
    if (!nextElement(true) || !r_.isStartElement()) return fail("no root element");
    if (r_.name() != QLatin1String("plist")) return fail("the root is not a property list");
    if (!nextElement(false) || !r_.isStartElement()) return fail("an empty property list");
    std::optional<QVariant> root = value(1);
    if (!root) return std::nullopt;
    if (!nextElement(false) || !r_.isEndElement()) return fail("more than one root value");
    // Epilog: only comments and white space.
    for (;;) {
      const auto t = r_.readNext();
      if (t == QXmlStreamReader::EndDocument) break;
      if (t == QXmlStreamReader::Comment || t == QXmlStreamReader::ProcessingInstruction) continue;
      if (t == QXmlStreamReader::Characters && r_.isWhitespace()) continue;
      return fail("content after the property list");
    }
    return root;
  }

  // Keeps the first, innermost reason: text found where a value should start reports "text between
  // elements", though the caller then fails with "a key without its value".
  std::nullopt_t fail(const char* why) {
    if (error_.isEmpty()) error_ = QString::fromLatin1(why);
    return std::nullopt;
  }

  // Moves to the next start or end element, passing white space and comments (and, in
  // the prolog, the declaration and a document type without entity declarations).
  bool nextElement(bool prolog) {
    for (;;) {
      switch (r_.readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
          return true;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
          continue;
        case QXmlStreamReader::StartDocument:
          if (prolog) continue;
          return false;
        case QXmlStreamReader::DTD:
          // Declared entities can expand to far more text than the document's own size, which
          // maxBytes would not bound.
          if (prolog && r_.entityDeclarations().isEmpty()) continue;
          fail("entity declarations are not allowed");
          return false;
        case QXmlStreamReader::Characters:
          if (r_.isWhitespace()) continue;
          fail("text between elements");
          return false;
        default:
          fail("unexpected content");
          return false;
      }
    }
  }

  // The text of the current element, which must hold nothing but text.
  std::optional<QString> elementText() {
    QString text;
    for (;;) {
      switch (r_.readNext()) {
        case QXmlStreamReader::Characters:
          text += r_.text();
          continue;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
          continue;
        case QXmlStreamReader::EndElement:
          return text;
        default:
          return fail("an element inside a text value");
      }
    }
  }

  // elementText() that the writer can write back: a document in another encoding can
  // decode to characters XML does not carry.
  std::optional<QString> writableText() {
    std::optional<QString> text = elementText();
    if (text && !isXmlText(*text)) return fail("text XML cannot carry");
    return text;
  }

  // The value whose start element is current, at nesting `depth`.
  std::optional<QVariant> value(int depth) {
    // Counts containers and plain values but not keys: a dictionary with two strings is three
    // values. Exactly maxValues still passes.
    if (++values_ > limits_.maxValues) return fail("too many values");
    const QStringView name = r_.name();
    if (name == QLatin1String("dict") || name == QLatin1String("array")) {
      // Only containers are held to the depth, and the root is at 1. With maxDepth 2, an array
      // inside an array passes and a third one fails, while strings in the second, at depth 3, are
      // read.
      if (depth > limits_.maxDepth) return fail("nested too deeply");
      return name == QLatin1String("dict") ? dict(depth) : array(depth);
    }
    // A copy, because `name` points into the reader's buffer and the next readNext() in
    // writableText() may invalidate it.
    const QString tag = name.toString();
    std::optional<QString> text = writableText();
    if (!text) return std::nullopt;
    if (tag == QLatin1String("string")) return QVariant(*text);
    // Strings keep their white space; the other kinds are read without it at either end.
    const QString t = text->trimmed();
    if (tag == QLatin1String("integer")) {
      bool ok = false;
      const qint64 v = t.toLongLong(&ok, 10);
      // Also refuses numbers beyond the signed 64-bit range, such as 9223372036854775808.
      if (!ok) return fail("an integer that does not read");
      return QVariant::fromValue(v);
    }
    if (tag == QLatin1String("real")) {
      bool ok = false;
      const double v = t.toDouble(&ok);
      if (!ok || !std::isfinite(v)) return fail("a real that does not read");
      return QVariant(v);
    }
    if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
      if (!t.isEmpty()) return fail("a boolean with content");
      return QVariant(tag == QLatin1String("true"));
    }
    if (tag == QLatin1String("data")) {
      QByteArray b64 = t.toLatin1();
      // The strict decoding below stops at white space, which wrapped data contains. A character
      // outside Latin-1 has become a question mark by now and fails there too.
      b64.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
      auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded) return fail("data that is not Base64");
      return QVariant(*decoded);
    }
    if (tag == QLatin1String("date")) {
      // Only the form the writer gives: whole seconds in UTC.
      QDateTime d = QDateTime::fromString(t, Qt::ISODate).toUTC();
      // The parser takes offsets and fractions too; formatting back exposes them. A time of
      // 10:00:00+01:00 becomes 09:00:00Z, which differs from the text and is refused.
      if (!d.isValid() || d.toString(QLatin1String(kDateFormat)) != t) {
        return fail("a date that does not read");
      }
      return QVariant(d);
    }
    return fail("an unknown element");
  }

  std::optional<QVariant> dict(int depth) {
    QVariantMap map;
    for (;;) {
      if (!nextElement(false)) return std::nullopt;
      if (r_.isEndElement()) return QVariant(map);
      if (r_.name() != QLatin1String("key")) return fail("a dictionary entry without its key");
      std::optional<QString> key = writableText();
      if (!key) return std::nullopt;
      if (!nextElement(false) || !r_.isStartElement()) return fail("a key without its value");
      std::optional<QVariant> v = value(depth + 1);
      if (!v) return std::nullopt;
      // A repeated key keeps its last value, and the map orders entries by key, not as the
      // document had them.
      map.insert(*key, *v);
    }
  }

  std::optional<QVariant> array(int depth) {
    QVariantList list;
    for (;;) {
      if (!nextElement(false)) return std::nullopt;
      if (r_.isEndElement()) return QVariant(list);
      std::optional<QVariant> v = value(depth + 1);
      if (!v) return std::nullopt;
      list.append(*v);
    }
  }

  const QByteArray& xml_;
  Limits limits_;
  QXmlStreamReader r_;
  qint64 values_ = 0;
  QString error_;
};

// Quotes stay as they are, because the text goes between tags and never into an attribute.
// Surrogate halves are copied one by one and stand together again before the UTF-8 conversion.
void escapeInto(QByteArray& out, const QString& s) {
  QString e;
  e.reserve(s.size());
  for (const QChar c : s) {
    switch (c.unicode()) {
      case '&':
        e += QLatin1String("&amp;");
        break;
      case '<':
        e += QLatin1String("&lt;");
        break;
      case '>':
        e += QLatin1String("&gt;");
        break;
      case '\r':
        e += QLatin1String("&#13;");
        break;  // a raw one would read as a line feed
      default:
        e += c;
    }
  }
  out += e.toUtf8();
}

// Builds the document in out_ by recursion; `depth` only sets the tabs. A value that cannot be
// carried stops the walk with error_ set, and run() then gives back nothing of the partial text.
class PropertyListWriter {
 public:
  std::optional<QByteArray> run(const QVariant& root, QString* error) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += kDocType;
    out_ += "\n<plist version=\"1.0\">\n";
    if (!value(root, 0)) {
      if (error) *error = error_;
      return std::nullopt;
    }
    out_ += "</plist>\n";
    return out_;
  }

 private:
  void indent(int depth) { out_.append(depth, '\t'); }

  bool textElement(const char* tag, const QString& text, int depth) {
    if (!isXmlText(text)) {
      error_ = QStringLiteral("text XML cannot carry");
      return false;
    }
    indent(depth);
    out_ += '<';
    out_ += tag;
    out_ += '>';
    escapeInto(out_, text);
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
    return true;
  }

  bool value(const QVariant& v, int depth) {
    switch (v.typeId()) {
      case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        indent(depth);
        out_ += "<dict>\n";
        for (auto it = map.begin(); it != map.end(); ++it) {
          // A dictionary entry is the key's element followed by its value's. The map iterates in
          // key order, so the order of entries does not depend on insertion.
          if (!textElement("key", it.key(), depth + 1) || !value(it.value(), depth + 1))
            return false;
        }
        indent(depth);
        out_ += "</dict>\n";
        return true;
      }
      case QMetaType::QVariantList:
      case QMetaType::QStringList: {
        indent(depth);
        out_ += "<array>\n";
        for (const QVariant& item : v.toList()) {
          if (!value(item, depth + 1)) return false;
        }
        indent(depth);
        out_ += "</array>\n";
        return true;
      }
      case QMetaType::QString:
        return textElement("string", v.toString(), depth);
      case QMetaType::Bool:
        indent(depth);
        out_ += v.toBool() ? "<true/>\n" : "<false/>\n";
        return true;
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::UShort:
        return textElement("integer", QString::number(v.toLongLong()), depth);
      case QMetaType::ULong:
      case QMetaType::ULongLong:
        // The reader takes signed 64-bit integers, so 9223372036854775808 and up would not read
        // back. Leaving the switch reaches the error below.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max())) break;
        return textElement("integer", QString::number(v.toLongLong()), depth);
      case QMetaType::Double:
      case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) break;
        // Seventeen significant digits bring back the same double; 0.1 is written as
        // 0.10000000000000001.
        return textElement("real", QString::number(d, 'g', 17), depth);
      }
      case QMetaType::QByteArray:
        return textElement("data", QString::fromLatin1(v.toByteArray().toBase64()), depth);
      case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid()) break;
        // Milliseconds are lost here, as the format has whole seconds.
        return textElement("date", d.toUTC().toString(QLatin1String(kDateFormat)), depth);
      }
      // Reached by invalid values and by types without an element of their own, QVariantHash among
      // them.
      default:
        break;
    }
    error_ = QStringLiteral("a value a property list cannot carry (%1)")
                 .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "none"));
    return false;
  }

  QByteArray out_;
  QString error_;
};

}  // namespace

Limits limits(const Settings& settings) {
  const Limits d;
  Limits l;
  l.maxBytes = settings.integer(QStringLiteral("propertyList.maxBytes"), d.maxBytes);
  l.maxDepth = int(settings.integer(QStringLiteral("propertyList.maxDepth"), d.maxDepth));
  l.maxValues = settings.integer(QStringLiteral("propertyList.maxValues"), d.maxValues);
  return l;
}

std::optional<QVariant> read(const QByteArray& xml, const Limits& limits, QString* error) {
  return PropertyListReader(xml, limits).run(error);
}

std::optional<QByteArray> write(const QVariant& root, QString* error) {
  return PropertyListWriter().run(root, error);
}

std::optional<QVariant> readFile(const QString& path, const Limits& limits) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  if (f.size() > limits.maxBytes) return std::nullopt;
  // One byte past the limit, so a file that has grown since the size check comes out too long and
  // read() refuses it.
  const QByteArray bytes = f.read(limits.maxBytes + 1);
  return read(bytes, limits);
}

bool writeFile(const QString& path, const QVariant& root) {
  // The whole document is built first, so a value that cannot be carried leaves the file
  // untouched.
  const std::optional<QByteArray> bytes = write(root);
  return bytes && json::writeFileAtomically(path, *bytes);
}

}  // namespace platform::core::plist
