#pragma once
// Shared by the infrared engine tests: installing the shipped ir.db into the test's
// Documents folder, sealing as the download server does, and an unsealing written
// independently of the app's (straight OpenSSL and zlib) to look inside sealed bytes.

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <mutex>
#include <utility>
#include <vector>

namespace irtest {

// Copies the generated ir.db to Documents/dbLocation/ir.db; answers its path.
QString installShippedDatabase();
// Makes Documents/dbLocation/ir.db a file in the older layout (deviceType,
// deviceTypeBrand, KeyValue, KeyValueIndex) with no rows but KeyValueIndex row 1 holding
// `maxKeyIndex`; answers its path.
QString installOlderLayoutDatabase(qint64 maxKeyIndex);
// Raw plain text inside a sealed blob: AES-128-ECB without padding removal, then gunzip
// of the first member. Null on failure.
QByteArray rawUnseal(const QByteArray& blob, const QString& hexKey);
// Seals a JSON value as the servers do (pretty JSON, gzip, AES-ECB PKCS#7) under a key.
QByteArray serverSeal(const QJsonValue& value, const QString& hexKey);
// The same for a text as it stands (JSON or not), such as one nested deeper than a
// value can be written from.
QByteArray serverSealText(const QByteArray& text, const QString& hexKey);
// Runs a statement with the sqlite3 shell against a file; answers its output.
QString sqliteShell(const QString& dbPath, const QString& sql);

// Records what the engine reports through HMIrEvents while it lives; the engine's
// reports go nowhere again afterwards.
class RecordedIrEvents {
 public:
  RecordedIrEvents();
  ~RecordedIrEvents();
  RecordedIrEvents(const RecordedIrEvents&) = delete;
  RecordedIrEvents& operator=(const RecordedIrEvents&) = delete;

  int count(const QString& id) const;
  std::vector<std::pair<QString, QVariantMap>> events() const;
  int vibrations() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<QString, QVariantMap>> events_;
  int vibrations_ = 0;
};

}  // namespace irtest
