/*
 * Turns a dictionary into tagged bytes and back. The reader moves one cursor forward through the
 * input, and the writer appends to one buffer; in both, value() and the container methods call
 * each other to follow the nesting. They count values and depth the same way, so the same limits
 * mean the same thing in both directions. The first failure sets the error text and ends the whole
 * run, and decode() and encode() then hand out no partial result.
 */
#include "platform/core/StoreFormat.h"

#include <QStringDecoder>

#include <cstring>

namespace platform::core::storeformat {

namespace {

// Four separate characters with no closing zero, so it is compared and appended with an explicit
// length of 4.
constexpr char kMagic[4] = {'H', 'C', 'S', '2'};

// Holds pointers into the caller's bytes and a reference to the limits, so both must outlive it.
// The cursor, the count and the error are not reset: one reader serves one document.
class StoreFormatReader {
 public:
  StoreFormatReader(const QByteArray& bytes, const StoreLimits& limits)
      : p_(bytes.constData()), end_(bytes.constData() + bytes.size()), limits_(limits) {}

  // The root's tag is taken here and not through value(), so the root is not counted as a value.
  // It is depth 1, as in the writer.
  std::optional<QVariantMap> file() {
    if (remaining() < 4 || std::memcmp(p_, kMagic, 4) != 0) return fail("not a store file");
    p_ += 4;
    if (!take(1) || p_[-1] != 'M') return fail("the file holds no dictionary");
    std::optional<QVariantMap> map = dictionary(1);
    if (!map) return std::nullopt;
    if (p_ != end_) return fail("bytes after the end");
    return map;
  }

  QString error;

 private:
  qint64 remaining() const { return end_ - p_; }

  // The result converts to an empty optional of whatever type the caller returns. Only the first
  // reason is kept, the one nearest the cause.
  std::nullopt_t fail(const char* why) {
    if (error.isEmpty()) error = QString::fromLatin1(why);
    return std::nullopt;
  }

  // Compares lengths before moving, so p_ never passes end_; on failure it stays where it was.
  // After success the bytes just taken lie before p_, which is why callers read p_[-1] or p_[-i].
  bool take(qint64 n) {
    if (n < 0 || remaining() < n) return false;
    p_ += n;
    return true;
  }

  std::optional<quint64> u64() {
    if (!take(8)) return fail("a number is cut short");
    quint64 v = 0;
    // p_[-8] is the first and most significant byte. Without the unsigned cast, a byte of 0x80 or
    // more could be sign-extended and overwrite the higher bits.
    for (int i = 8; i > 0; --i) v = (v << 8) | static_cast<unsigned char>(p_[-i]);
    return v;
  }

  std::optional<quint32> u32() {
    if (!take(4)) return fail("a length is cut short");
    quint32 v = 0;
    // For example, the bytes 00 00 01 02 give 0x102, which is 258.
    for (int i = 4; i > 0; --i) v = (v << 8) | static_cast<unsigned char>(p_[-i]);
    return v;
  }

  // A length, then that many bytes.
  std::optional<QByteArray> chunk() {
    const auto n = u32();
    if (!n) return std::nullopt;
    // Checked before the copy: a few bytes can claim a length of nearly 4 GiB, and nothing may be
    // allocated on that claim alone.
    if (qint64(*n) > remaining()) return fail("a text or byte run is cut short");
    QByteArray out = *n == 0 ? QByteArray("") : QByteArray(p_, qsizetype(*n));
    p_ += *n;
    return out;
  }

  std::optional<QString> text() {
    const auto bytes = chunk();
    if (!bytes) return std::nullopt;
    // Stateless, so a character cut off at the end counts as an error and is not held back for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = decoder(*bytes);
    if (decoder.hasError()) return fail("a text is not UTF-8");
    // Empty text comes back as an empty string, not a null one.
    return s.isNull() ? QString(QLatin1String("")) : s;
  }

  bool countValue() {
    if (++values_ > limits_.maxValues) {
      fail("too many values");
      return false;
    }
    return true;
  }

  // `depth` is that of the container this value sits in; only a list or dictionary goes one
  // deeper. Keys are read with text() directly and so are not counted.
  std::optional<QVariant> value(int depth) {
    if (!countValue()) return std::nullopt;
    if (!take(1)) return fail("a value is cut short");
    switch (p_[-1]) {
      case 'F':
        return QVariant(false);
      case 'T':
        return QVariant(true);
      case 'I': {
        const auto v = u64();
        if (!v) return std::nullopt;
        // The cast keeps the bit pattern: eight bytes of FF read as -1.
        return QVariant::fromValue<qint64>(static_cast<qint64>(*v));
      }
      case 'D': {
        const auto v = u64();
        if (!v) return std::nullopt;
        double d = 0;
        // Copies the bits without converting the number, so a negative zero keeps its sign.
        std::memcpy(&d, &*v, sizeof d);
        return QVariant(d);
      }
      case 'S': {
        auto s = text();
        if (!s) return std::nullopt;
        return QVariant(std::move(*s));
      }
      case 'B': {
        auto b = chunk();
        if (!b) return std::nullopt;
        return QVariant(std::move(*b));
      }
      case 'L': {
        auto l = list(depth + 1);
        if (!l) return std::nullopt;
        return QVariant(std::move(*l));
      }
      case 'M': {
        auto m = dictionary(depth + 1);
        if (!m) return std::nullopt;
        return QVariant(std::move(*m));
      }
      default:
        return fail("an unknown tag");
    }
  }

  std::optional<QVariantList> list(int depth) {
    // With maxDepth 2, a list directly in the root (depth 2) is read, and a list inside that one
    // (depth 3) is refused.
    if (depth > limits_.maxDepth) return fail("nested too deeply");
    const auto n = u32();
    if (!n) return std::nullopt;
    // Each value takes at least one byte: a count the bytes cannot hold is refused
    // before anything is made for it.
    if (qint64(*n) > remaining()) return fail("a list is cut short");
    QVariantList out;
    for (quint32 i = 0; i < *n; ++i) {
      auto v = value(depth);
      if (!v) return std::nullopt;
      out.append(std::move(*v));
    }
    return out;
  }

  std::optional<QVariantMap> dictionary(int depth) {
    if (depth > limits_.maxDepth) return fail("nested too deeply");
    const auto n = u32();
    if (!n) return std::nullopt;
    // An entry takes at least five bytes: four for the key's length and one for the value's tag.
    // With 12 bytes left, a count of 3 is refused, since 12 / 5 is 2.
    if (qint64(*n) > remaining() / 5) return fail("a dictionary is cut short");
    QVariantMap out;
    QString previous;
    for (quint32 i = 0; i < *n; ++i) {
      auto key = text();
      if (!key) return std::nullopt;
      // The strict comparison refuses a repeated key as well as a misplaced one. The first key is
      // exempt because it may be empty, and an empty `previous` is not less than an empty key.
      if (i > 0 && !(previous < *key)) return fail("keys out of order");
      auto v = value(depth);
      if (!v) return std::nullopt;
      out.insert(*key, std::move(*v));
      previous = std::move(*key);
    }
    return out;
  }

  const char* p_;
  const char* end_;
  const StoreLimits& limits_;
  qint64 values_ = 0;
};

// After a failure `out` holds the part written so far, so it may be used only when file() answered
// true. Like the reader, it serves one document and keeps a reference to the limits.
class StoreFormatWriter {
 public:
  explicit StoreFormatWriter(const StoreLimits& limits) : limits_(limits) {}

  bool file(const QVariantMap& map) {
    out.append(kMagic, 4);
    out.append('M');
    return dictionary(map, 1) && fits();
  }

  QByteArray out;
  QString error;

 private:
  bool fail(const QString& why) {
    if (error.isEmpty()) error = why;
    return false;
  }

  // Runs after bytes are appended, so the buffer can pass the limit by the latest piece before the
  // write is refused. Numbers and booleans do not call it; the check at the end of their container
  // covers them.
  bool fits() {
    return out.size() <= limits_.maxBytes || fail(QStringLiteral("larger than the store allows"));
  }

  void u64(quint64 v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.append(char((v >> shift) & 0xff));
  }

  bool u32(qsizetype n) {
    // Lengths and counts share this 32-bit field; a larger size is refused, because cutting it
    // down would make the reader lose its place.
    if (n < 0 || quint64(n) > 0xffffffffu) return fail(QStringLiteral("a run too long"));
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((quint32(n) >> shift) & 0xff));
    return true;
  }

  bool chunk(const QByteArray& b) {
    if (!u32(b.size())) return false;
    out.append(b);
    return fits();
  }

  bool value(const QVariant& v, int depth) {
    if (++values_ > limits_.maxValues) return fail(QStringLiteral("too many values"));
    // Matches the exact stored type and converts nothing: a QVariant holding a plain int is
    // refused, since it would come back as a qint64.
    switch (v.typeId()) {
      case QMetaType::Bool:
        out.append(v.toBool() ? 'T' : 'F');
        return true;
      case QMetaType::LongLong:
        out.append('I');
        u64(static_cast<quint64>(v.toLongLong()));
        return true;
      case QMetaType::Double: {
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof d);
        out.append('D');
        u64(bits);
        return true;
      }
      case QMetaType::QString:
        out.append('S');
        return chunk(v.toString().toUtf8());
      case QMetaType::QByteArray:
        out.append('B');
        return chunk(v.toByteArray());
      case QMetaType::QVariantList: {
        // Items are written at depth + 1, the same depth the reader gives them. Dictionaries make
        // this check themselves.
        if (depth + 1 > limits_.maxDepth) return fail(QStringLiteral("nested too deeply"));
        const QVariantList l = v.toList();
        out.append('L');
        if (!u32(l.size())) return false;
        for (const QVariant& item : l) {
          if (!value(item, depth + 1)) return false;
        }
        return fits();
      }
      case QMetaType::QVariantMap:
        out.append('M');
        return dictionary(v.toMap(), depth + 1);
      default:
        return fail(QStringLiteral("a value of type %1")
                        .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "none")));
    }
  }

  bool dictionary(const QVariantMap& map, int depth) {
    if (depth > limits_.maxDepth) return fail(QStringLiteral("nested too deeply"));
    if (!u32(map.size())) return false;
    // QVariantMap iterates in ascending key order, the order the reader demands. A key
    // that UTF-8 cannot carry as it is (a lone surrogate) would come back as another.
    for (auto it = map.begin(); it != map.end(); ++it) {
      const QByteArray key = it.key().toUtf8();
      if (QString::fromUtf8(key) != it.key()) return fail(QStringLiteral("a key that is not text"));
      // The key goes through chunk() and not value(), so it adds to the size but not to the value
      // count.
      if (!chunk(key) || !value(it.value(), depth)) return false;
    }
    return fits();
  }

  const StoreLimits& limits_;
  qint64 values_ = 0;
};

}  // namespace

std::optional<QVariantMap> decode(const QByteArray& bytes, const StoreLimits& limits,
                                  QString* error) {
  // The size is checked here, before a reader exists; the reader itself checks only depth and
  // number of values.
  if (bytes.size() > limits.maxBytes) {
    if (error) *error = QStringLiteral("larger than the store allows");
    return std::nullopt;
  }
  StoreFormatReader reader(bytes, limits);
  std::optional<QVariantMap> map = reader.file();
  if (!map && error) *error = reader.error;
  return map;
}

// `error` is written only on failure, so a caller that reuses the string must go by the result and
// not by the text.
std::optional<QByteArray> encode(const QVariantMap& map, const StoreLimits& limits,
                                 QString* error) {
  StoreFormatWriter writer(limits);
  if (!writer.file(map)) {
    if (error) *error = writer.error;
    return std::nullopt;
  }
  return writer.out;
}

}  // namespace platform::core::storeformat
