/*
 * Gives a store its SQLite connection, the decoding of sealed records and helpers for binding and
 * reading columns. Sealed bytes pass through unseal: AES decryption with a hex key from the
 * settings, inflation under a size cap, then JSON parsing, with Undefined as the answer when a
 * step fails. db_ is owned here, is null whenever no file is open and is closed by the destructor.
 * The HMDBSql helpers keep SQL NULL and empty values apart in both directions.
 */
#include "HMDBDao.h"

#include <sqlite3.h>

#include <QFile>
#include <QJsonDocument>

#include "HMCrypto.h"
#include "HMIRSharedFunction.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

HMDBDao::~HMDBDao() { closeDB(); }

QString HMDBDao::storageKey() {
  return platform::core::Settings::shared().string(QStringLiteral("keys.irStorage"));
}

QString HMDBDao::downloadKey() {
  return platform::core::Settings::shared().string(QStringLiteral("keys.irDownload"));
}

qsizetype HMDBDao::maxUnsealedBytes() {
  return qsizetype(platform::core::Settings::shared().integer(QStringLiteral("ir.maxUnsealedBytes"),
                                                              16 * 1024 * 1024));
}

qsizetype HMDBDao::maxCodeSetBytes() {
  return qsizetype(platform::core::Settings::shared().integer(QStringLiteral("ir.maxCodeSetBytes"),
                                                              4 * 1024 * 1024));
}

std::optional<QByteArray> HMDBDao::uncompressZippedData(const QByteArray& data) {
  return uncompressZippedData(data, maxUnsealedBytes());
}

std::optional<QByteArray> HMDBDao::uncompressZippedData(const QByteArray& data,
                                                        qsizetype maxOutput) {
  // Empty input counts as success and comes back empty; nullopt is left for data that does not
  // inflate.
  if (data.isEmpty()) return data;
  return HMIRSharedFunction::gunzipData(data, qMax<qsizetype>(0, maxOutput));
}

QJsonValue HMDBDao::unseal(const QByteArray& data, const QString& hexKey) {
  return unseal(data, hexKey, maxUnsealedBytes());
}

QJsonValue HMDBDao::unseal(const QByteArray& data, const QString& hexKey, qsizetype maxOutput) {
  // Stops before decryption, as there is no record to read.
  if (data.isEmpty()) return QJsonValue(QJsonValue::Undefined);
  // The pad bytes stay: the inflation stops at the end of the gzip member.
  const std::optional<QByteArray> plain = HMData::decryptAES_padding(data, hexKey, false);
  if (!plain) return QJsonValue(QJsonValue::Undefined);
  const std::optional<QByteArray> json = uncompressZippedData(*plain, maxOutput);
  if (!json) return QJsonValue(QJsonValue::Undefined);
  QJsonParseError err{};
  const QJsonDocument doc = platform::core::json::document(*json, &err);
  if (err.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
  if (doc.isObject()) return doc.object();
  if (doc.isArray()) return doc.array();
  // Reached when the parsed document is neither an object nor an array.
  return QJsonValue(QJsonValue::Undefined);
}

// Takes the sealed bytes as they are, with no Base64 step; it differs from changeDownloadCodeData
// only in the key used.
QJsonValue HMDBDao::changeDataFromBase64AndGZip(const QByteArray& data) const {
  return unseal(data, storageKey());
}

QJsonValue HMDBDao::changeDownloadCodeData(const QByteArray& data) const {
  return unseal(data, downloadKey());
}

// Rebuilds numbers from runs of bytes that share their top bit: the low seven bits of a run are
// added up, and a change of the top bit starts the next number. Bytes 7F 05 83 10 give 127+5 =
// 132, then 3, then 16.
QList<qint64> HMDBDao::changeDataFromBase64ForKey(const QString& text) {
  const QByteArray bytes = HMData::dataFromBase64String(text);
  QList<qint64> numbers;
  int sign = -1;  // no number started yet
  int sum = 0;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // A zero byte neither adds to a run nor ends it, whereas 0x80 adds nothing but does count as
    // the other level.
    if (b == 0) continue;
    const int high = (b & 0x80) ? 1 : 0;
    if (sign >= 0 && high != sign) {
      numbers << qint64(qint16(sum));
      sum = 0;
    }
    sign = high;
    sum += high ? (b & 0x7F) : b;
  }
  // The last run has no change after it, so it is stored here; input without a nonzero byte gives
  // an empty list.
  if (sign >= 0) numbers << qint64(qint16(sum));
  return numbers;
}

// Each pair of hex digits becomes one character of that code, not UTF-8: "4142" gives "AB". A
// single digit left at the end is ignored.
QString HMDBDao::stringFromHexString(const QString& hex) {
  auto digit = [](QChar c) -> int {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
  };
  QString text;
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    // Read like strtol on the two characters: leading digits only.
    int byte = 0;
    for (qsizetype k = i; k < i + 2; ++k) {
      const int d = digit(hex.at(k));
      if (d < 0) break;
      byte = byte * 16 + d;
    }
    // A "00" pair, or one that does not start with a hex digit, ends the text: "41420043" gives
    // "AB".
    if (byte == 0) break;
    text.append(QChar(char16_t(byte)));
  }
  return text;
}

void HMDBDao::setDatabaseVersion(qint64 version) {
  auto& prefs = platform::core::Preferences::standard();
  const QString key = QStringLiteral("USERDEFAULT_DATABASE_VERSION");
  // The stored version only rises; an equal or lower one is ignored.
  if (version > prefs.integerForKey(key)) {
    prefs.setInteger(key, version);
    prefs.synchronize();
  }
}

bool HMDBDao::openFile(const QString& path, bool mustExist) {
  // Releases an earlier connection first, so a failed call leaves the store closed and not on the
  // old file.
  closeDB();
  if (mustExist && !QFile::exists(path)) return false;
  // A file this store makes is the user's alone (its journal takes the file's mode).
  if (!mustExist && !platform::core::paths::makePrivateFile(path)) return false;
  // Each store serialises its own connection under its lock, so the connection needs no
  // lock of its own (it would be taken for every column read).
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mustExist ? 0 : SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it must still be closed.
    closeDB();
    return false;
  }
  return true;
}

void HMDBDao::closeDB() {
  if (db_) {
    // With statements still unfinalised, the v2 call defers the release until they are finalised;
    // clearing db_ makes a second call do nothing.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

namespace HMDBSql {

// A null text is stored as NULL, an empty one as empty text. Parameter indexes start at 1, the
// columns read below at 0.
void bindText(sqlite3_stmt* st, int index, const QString& text) {
  if (text.isNull()) {
    sqlite3_bind_null(st, index);
    return;
  }
  const QByteArray u = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite take its own copy, needed because u is gone when this returns.
  sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void bindBlob(sqlite3_stmt* st, int index, const QByteArray& bytes) {
  if (bytes.isNull()) {
    sqlite3_bind_null(st, index);
    return;
  }
  sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* st, int column) {
  if (sqlite3_column_type(st, column) == SQLITE_NULL) return {};
  // The text must be fetched before its byte count, since fetching may convert the value and
  // change its length.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  const QString s = QString::fromUtf8(p, sqlite3_column_bytes(st, column));
  return s.isNull() ? QStringLiteral("") : s;
}

QByteArray columnBlob(sqlite3_stmt* st, int column) {
  if (sqlite3_column_type(st, column) == SQLITE_NULL) return {};
  const auto* p = static_cast<const char*>(sqlite3_column_blob(st, column));
  const QByteArray b(p, sqlite3_column_bytes(st, column));
  // SQLite returns a null pointer for a zero-length blob, which would read as NULL; the empty
  // array keeps the two apart.
  return b.isNull() ? QByteArray("") : b;
}

}  // namespace HMDBSql
