#include "IrStandIn.h"

#include "platform/core/AppPaths.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace IrStandIn {

QByteArray gzipData(const QByteArray& data) {
  if (data.isEmpty()) return {};
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  // deflateBound covers the zlib wrapper only; the gzip header and trailer add 18 bytes.
  QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32, Qt::Uninitialized);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = uInt(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  const uLong produced = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return {};
  out.resize(qsizetype(produced));
  return out;
}

namespace {

QByteArray cipher(const QByteArray& data, const QString& hexKey, bool padding, bool encrypt) {
  unsigned char key[16] = {};
  const QByteArray hex = hexKey.toLower().left(32).toLatin1();
  const QByteArray raw = QByteArray::fromHex(hex);
  memcpy(key, raw.constData(), size_t(qMin<qsizetype>(raw.size(), 16)));
  if (!padding && data.size() % 16 != 0) return {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return {};
  QByteArray out(data.size() + 16, Qt::Uninitialized);
  int n1 = 0;
  int n2 = 0;
  bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) == 1;
  ok = ok && EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0) == 1;
  ok = ok && EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                              reinterpret_cast<const unsigned char*>(data.constData()),
                              int(data.size())) == 1;
  ok = ok && EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return {};
  out.resize(n1 + n2);
  if (out.isNull()) out = QByteArray("");
  return out;
}

}  // namespace

QByteArray encryptAES(const QByteArray& data, const QString& hexKey, bool padding) {
  return cipher(data, hexKey, padding, true);
}

QByteArray decryptAES(const QByteArray& data, const QString& hexKey, bool padding) {
  return cipher(data, hexKey, padding, false);
}

QJsonValue changeJsonStringtoContainer(const QString& text) {
  if (text.isNull()) return QJsonValue(QJsonValue::Undefined);
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
  if (err.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
  if (doc.isArray()) return doc.array();
  if (doc.isObject()) return doc.object();
  return QJsonValue(QJsonValue::Undefined);
}

QString getLocalDatabaseFilePath() {
  const QString dir = platform::core::paths::ensureDir(platform::core::paths::documents() +
                                                       QStringLiteral("/dbLocation"));
  return dir + QStringLiteral("/ir.db");
}

bool copyDatabaseToDoucument(const QString& source) {
  const QString target = getLocalDatabaseFilePath();
  QFile in(source);
  if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  char buf[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) {
      out.cancelWriting();
      return false;
    }
    if (n == 0) break;
    if (out.write(buf, n) != n) {
      out.cancelWriting();
      return false;
    }
  }
  return out.commit();
}

QString documentsFileForName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QChar(0))) {
    return {};
  }
  return platform::core::paths::documents() + QLatin1Char('/') + name;
}

}  // namespace IrStandIn
