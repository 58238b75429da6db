#pragma once
// Base of the two infrared database accessors: one SQLite connection handle, open only
// for the length of one operation, a lock that runs the operations of one accessor one
// at a time (they are called from the main thread and from the brand-list update's
// background queue), and the unsealing of stored and downloaded code data.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <mutex>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class HMDBDao {
 public:
  HMDBDao() = default;
  virtual ~HMDBDao();
  HMDBDao(const HMDBDao&) = delete;
  HMDBDao& operator=(const HMDBDao&) = delete;

  // Unseals bytes kept in ir.db (storage key): AES-128-ECB without removing the pad,
  // inflate, JSON. A dictionary or list; undefined for empty input or any failure.
  QJsonValue changeDataFromBase64AndGZip(const QByteArray& data) const;
  // The same under the download key (downloaded code sets and brand lists).
  QJsonValue changeDownloadCodeData(const QByteArray& data) const;
  // Inflates a zlib or gzip stream; bytes after its end are ignored. Empty input is
  // answered unchanged; nothing when the stream is broken or incomplete, or when it
  // inflates to more than `maxOutput` bytes (without it: maxUnsealedBytes()).
  static std::optional<QByteArray> uncompressZippedData(const QByteArray& data);
  static std::optional<QByteArray> uncompressZippedData(const QByteArray& data,
                                                        qsizetype maxOutput);
  // The older key format: Base64 bytes read as numbers whose bytes alternate between
  // high bit set and clear; zero bytes are skipped; each sum is taken as signed 16-bit.
  static QList<qint64> changeDataFromBase64ForKey(const QString& text);
  // Hexadecimal text to text: each pair of characters from the start is one byte (a
  // trailing odd character is ignored; a pair is read as far as it holds hexadecimal
  // digits), and the bytes up to the first zero byte are the text, one character each.
  static QString stringFromHexString(const QString& hex);
  // Stores "USERDEFAULT_DATABASE_VERSION" only when `version` is greater than it.
  void setDatabaseVersion(qint64 version);

  // The keys, 32 hexadecimal digits each, from the settings ("keys.irStorage",
  // "keys.irDownload").
  static QString storageKey();
  static QString downloadKey();

  // The most bytes a sealed code set, brand list or update file may unpack to, and the
  // largest such file read ("ir.maxUnsealedBytes").
  static qsizetype maxUnsealedBytes();
  // The most bytes a downloaded code set may unpack to, and the largest such file read
  // ("ir.maxCodeSetBytes", 4 MiB: the largest sets, an air conditioner's of 601 states,
  // unpack to 2.5 MB).
  static qsizetype maxCodeSetBytes();

  // Unsealing from bytes alone (no files, no database): the whole parser a sealed blob
  // reaches. Undefined for empty input, a length that is not whole AES blocks, a broken
  // or oversized stream, or text that is not a JSON object or array.
  static QJsonValue unseal(const QByteArray& data, const QString& hexKey, qsizetype maxOutput);
  static QJsonValue unseal(const QByteArray& data, const QString& hexKey);

 protected:
  // Opens `path` into db_; with `mustExist` a missing file is not created. A failed open
  // leaves the handle closed.
  bool openFile(const QString& path, bool mustExist);
  void closeDB();

  sqlite3* db_ = nullptr;
  mutable std::mutex mutex_;
};

// Small helpers over a prepared statement, shared by the accessors.
namespace HMDBSql {
void bindText(sqlite3_stmt* st, int index, const QString& text);  // null text binds NULL
void bindBlob(sqlite3_stmt* st, int index, const QByteArray& bytes);
QString columnText(sqlite3_stmt* st, int column);  // NULL gives a null text
QByteArray columnBlob(sqlite3_stmt* st, int column);
}  // namespace HMDBSql
