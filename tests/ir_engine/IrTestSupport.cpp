/*
 * Puts a chosen ir.db in place, seals and unseals data, and records the engine's reports for the
 * tests to check. Sealing runs JSON text through gzip and then AES-128-ECB; unsealing takes the
 * same steps backwards under the same hex key, with one cipher helper serving both directions.
 * Database files are replaced whole, and the older tables are made through the sqlite3 program.
 * The recorder holds the HMIrEvents sink while it lives and guards what it collects with a mutex.
 */
#include "IrTestSupport.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>

#include "HMDBIrDao.h"
#include "HMIrEvents.h"

namespace irtest {

QString installShippedDatabase() {
  const QString target = HMDBIrDao::databasePath();
  // QFile::copy does not overwrite, so the old file has to go first. The copy also takes on the
  // source's permissions, which is why owner write access is set afterwards.
  QFile::remove(target);
  QFile::copy(HMDBIrDao::packagedDatabasePath(), target);
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

QString installOlderLayoutDatabase(qint64 maxKeyIndex) {
  const QString target = HMDBIrDao::databasePath();
  QFile::remove(target);
  sqliteShell(
      target,
      QStringLiteral("CREATE TABLE deviceType (_id integer, type text, name text, ind integer);"
                     "CREATE TABLE deviceTypeBrand (_id text, type text, brand text, data blob, "
                     "score integer, length integer, areaCode integer);"
                     "CREATE TABLE KeyValue (id integer, data blob);"
                     "CREATE TABLE KeyValueIndex (id integer, indexValue integer);"
                     "INSERT INTO KeyValueIndex VALUES (1, %1);")
          .arg(maxKeyIndex));
  return target;
}

namespace {

QByteArray aes(const QByteArray& in, const QString& hexKey, bool encrypt, bool padding) {
  const QByteArray key = QByteArray::fromHex(hexKey.toLatin1());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding adds between 1 and 16 bytes, so one extra block is enough: 32 bytes in give 48 out.
  QByteArray out(in.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
                              encrypt) == 1;
  EVP_CIPHER_CTX_set_padding(ctx, padding);
  ok = ok && EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                              reinterpret_cast<const unsigned char*>(in.constData()),
                              int(in.size())) == 1;
  ok = ok && EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return {};
  out.resize(n1 + n2);
  return out;
}

}  // namespace

QByteArray rawUnseal(const QByteArray& blob, const QString& hexKey) {
  // The padding stays on the end of the decrypted bytes; inflate stops where the gzip member ends
  // and ignores what follows.
  const QByteArray gz = aes(blob, hexKey, false, false);
  if (gz.isEmpty()) return {};
  z_stream zs{};
  inflateInit2(&zs, 16 + 15);
  // Output is capped at 4 MiB: a longer text leaves inflate short of Z_STREAM_END and gives a null
  // array.
  QByteArray out(1 << 22, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
  zs.avail_in = uInt(gz.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  const int rc = inflate(&zs, Z_FINISH);
  out.resize(qsizetype(zs.total_out));
  inflateEnd(&zs);
  return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray serverSeal(const QJsonValue& value, const QString& hexKey) {
  // A value that is neither array nor object is sealed as an empty object, since toObject() gives
  // one.
  return serverSealText(value.isArray() ? QJsonDocument(value.toArray()).toJson()
                                        : QJsonDocument(value.toObject()).toJson(),
                        hexKey);
}

QByteArray serverSealText(const QByteArray& json, const QString& hexKey) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  QByteArray gz(int(deflateBound(&zs, uLong(json.size()))) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(json.constData()));
  zs.avail_in = uInt(json.size());
  zs.next_out = reinterpret_cast<Bytef*>(gz.data());
  zs.avail_out = uInt(gz.size());
  deflate(&zs, Z_FINISH);
  gz.resize(qsizetype(zs.total_out));
  deflateEnd(&zs);
  return aes(gz, hexKey, true, true);
}

QString sqliteShell(const QString& dbPath, const QString& sql) {
  QProcess p;
  // Arguments go as a list, so quotes in the SQL need no shell escaping. Only standard output is
  // returned, so an error message from sqlite3 does not reach the caller.
  p.start(QStringLiteral("sqlite3"), {dbPath, sql});
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

RecordedIrEvents::RecordedIrEvents() {
  HMIrEvents::setSink({[this](const QString& id, const QVariantMap& attributes) {
                         std::lock_guard lock(mutex_);
                         events_.emplace_back(id, attributes);
                       },
                       [this] {
                         std::lock_guard lock(mutex_);
                         ++vibrations_;
                       }});
}

// The sink's lambdas hold the this pointer, so they have to be replaced before the members are
// destroyed.
RecordedIrEvents::~RecordedIrEvents() { HMIrEvents::setSink({}); }

int RecordedIrEvents::count(const QString& id) const {
  std::lock_guard lock(mutex_);
  return int(
      std::count_if(events_.begin(), events_.end(), [&](const auto& e) { return e.first == id; }));
}

std::vector<std::pair<QString, QVariantMap>> RecordedIrEvents::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

int RecordedIrEvents::vibrations() const {
  std::lock_guard lock(mutex_);
  return vibrations_;
}

}  // namespace irtest
