/*
 * Builds request bodies and queries from JSON parameters, either through writeParameters() into an
 * HttpRequest or part by part through MultipartForm. Form encoding flattens nested values in
 * appendPairs(), turns the leaves into text with scalarText() and escapes them with
 * percentEscape(). MultipartForm shares scalarText() but not the flattening. Its boundary is fixed
 * on construction, and contentType() and body() have to come from the same object because both
 * carry it.
 */
#include "platform/net/HttpWriters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <cmath>

#include "platform/core/Clock.h"

namespace platform::net {

QByteArray percentEscape(const QString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  // Worst case, three characters for each byte: "é" is two bytes and becomes "%C3%A9".
  out.reserve(utf8.size() * 3);
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.append(char(c));
    } else {
      out.append('%');
      out.append(kHex[c >> 4]);
      out.append(kHex[c & 0xf]);
    }
  }
  return out;
}

QString scalarText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
      const double d = value.toDouble();
      // 3.0 is written as "3", 0.5 as "0.5". The bound is tested before the cast, since converting
      // a double outside the qint64 range is undefined.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        return QString::number(static_cast<qint64>(d));
      }
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return QString();
    default:
      // Arrays and objects get here from addFields() and go out as compact JSON text;
      // appendPairs() unfolds them before it calls this.
      return QString::fromUtf8(QJsonDocument(value.isArray() ? QJsonDocument(value.toArray())
                                                             : QJsonDocument(value.toObject()))
                                   .toJson(QJsonDocument::Compact));
  }
}

namespace {

void appendPairs(QList<QByteArray>& out, const QString& key, const QJsonValue& value) {
  if (value.isObject()) {
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
      // The key stays raw on the way down and is escaped once at the leaf: {"a":{"b":[1]}} builds
      // the key a[b][] and gives a%5Bb%5D%5B%5D=1. An empty object or array adds no pair.
      appendPairs(out, key + '[' + it.key() + ']', it.value());
    }
  } else if (value.isArray()) {
    for (const QJsonValue& v : value.toArray()) appendPairs(out, key + "[]", v);
  } else if (value.isNull()) {
    // A null gives the key without "=", while an empty string gives "key=".
    out.append(percentEscape(key));
  } else {
    out.append(percentEscape(key) + '=' + percentEscape(scalarText(value)));
  }
}

}  // namespace

QByteArray formEncode(const QJsonObject& params) {
  QList<QByteArray> pairs;
  for (auto it = params.begin(); it != params.end(); ++it) appendPairs(pairs, it.key(), it.value());
  return pairs.join('&');
}

MultipartForm::MultipartForm() {
  auto& r = core::Random::shared();
  // Random digits make it improbable that a delimiter line also occurs in a part's data.
  boundary_ = QByteArray("Boundary+") +
              QByteArray::number(qulonglong(r.next()) << 32 | r.next(), 16).toUpper();
}

void MultipartForm::addField(const QString& name, const QByteArray& value) {
  parts_.append({name.toUtf8(), value, {}, {}});
}

void MultipartForm::addFile(const QString& name, const QString& fileName,
                            const QByteArray& contentType, const QByteArray& data) {
  parts_.append({name.toUtf8(), data, fileName.toUtf8(),
                 contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType});
}

void MultipartForm::addFields(const QJsonObject& params) {
  for (auto it = params.begin(); it != params.end(); ++it) {
    addField(it.key(), scalarText(it.value()).toUtf8());
  }
}

QByteArray MultipartForm::contentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

namespace {
// Quotes a header parameter; quotes and line breaks cannot end it early.
QByteArray quoted(QByteArray v) {
  v.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
  return '"' + v + '"';
}
}  // namespace

QByteArray MultipartForm::body() const {
  QByteArray out;
  for (const MultipartPart& p : parts_) {
    out += "--" + boundary_ + "\r\n";
    out += "Content-Disposition: form-data; name=" + quoted(p.name);
    if (!p.fileName.isEmpty()) out += "; filename=" + quoted(p.fileName);
    out += "\r\n";
    // A plain field has no type and goes without this line; addFile() fills in a default, so file
    // parts carry one.
    if (!p.contentType.isEmpty()) out += "Content-Type: " + p.contentType + "\r\n";
    out += "\r\n" + p.data + "\r\n";
  }
  // The closing delimiter ends in two more dashes; for a form with no parts it is the whole body.
  out += "--" + boundary_ + "--\r\n";
  return out;
}

bool writeParameters(RequestWriter writer, HttpRequest& request, const QJsonObject& params) {
  const QByteArray method = request.method.toUpper();
  if (writer == RequestWriter::Json) {
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
      writer = RequestWriter::Form;  // no body for these: parameters go into the query
    } else {
      request.body = QJsonDocument(params).toJson(QJsonDocument::Compact);
      request.setHeader("Content-Type", "application/json");
      return true;
    }
  }
  const QByteArray encoded = formEncode(params);
  if (method == "GET" || method == "HEAD" || method == "DELETE") {
    // Without parameters the URL stays as it was, with no bare "?" added.
    if (!encoded.isEmpty()) {
      QByteArray url = request.url.toEncoded();
      // Joined in encoded form, because the pairs are already escaped and must not be escaped a
      // second time.
      url += (request.url.hasQuery() ? '&' : '?') + encoded;
      request.url = QUrl::fromEncoded(url);
    }
  } else {
    request.body = encoded;
    request.setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
  }
  return true;
}

}  // namespace platform::net
