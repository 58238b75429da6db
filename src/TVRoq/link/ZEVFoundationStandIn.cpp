// STAND-IN: see ZEVFoundationStandIn.h.
#include "ZEVFoundationStandIn.h"

#include <zlib.h>

namespace zev_standin {

// The output buffer is sized up front, so one deflate call with Z_FINISH has to end the stream;
// there is no loop to feed it more room.
QByteArray gzip(const QByteArray& data) {
  z_stream zs{};
  // 15 window bits + 16: write a gzip header and trailer.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  QByteArray out;
  // deflateBound gives the worst-case size for this stream's settings, so incompressible input,
  // which grows slightly, still fits.
  out.resize(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  // Read the count before deflateEnd, then trim the oversized buffer to it.
  const auto written = static_cast<qsizetype>(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return {};
  out.resize(written);
  return out;
}

bool gunzip(const QByteArray& data, QByteArray* out) {
  if (data.isEmpty()) return false;
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = static_cast<uInt>(data.size());
  QByteArray result;
  char buf[16384];
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    // Truncated input ends here: with no input left inflate reports Z_BUF_ERROR, the loop stops,
    // and the caller's array stays untouched because only a finished stream is copied out.
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    result.append(buf, static_cast<qsizetype>(sizeof buf - zs.avail_out));
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return false;
  *out = result;
  return true;
}

QByteArray base64(const QByteArray& data) { return data.toBase64(); }

bool fromBase64(const QByteArray& text, QByteArray* out) {
  // Strict mode refuses a foreign character instead of skipping it.
  auto r = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return false;
  *out = *r;
  return true;
}

QString encodeString(const QString& text) {
  QString s = text;
  // "%" goes first; done later, it would turn an already written "%3D" into "%253D".
  s.replace(QLatin1String("%"), QLatin1String("%25"));
  s.replace(QLatin1String(";"), QLatin1String("%3B"));
  s.replace(QLatin1String("["), QLatin1String("%5B"));
  s.replace(QLatin1String("]"), QLatin1String("%5D"));
  s.replace(QLatin1String(","), QLatin1String("%2C"));
  s.replace(QLatin1String("="), QLatin1String("%3D"));
  return s;
}

}  // namespace zev_standin
