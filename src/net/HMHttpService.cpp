/*
 * Signs, builds and sends web requests and routes each answer into a virtual hook of the object
 * that sent it. A request class fills a JSON table, signedUrl signs that table and writes it as a
 * query, and the sending method gives the request a name that the hook receives again, so one
 * class can tell its requests apart. Between sending and answering, the completion itself carries
 * the object's shared_ptr and the name. Addresses and keys are looked up in the settings on each
 * call, and the HMHttpAnswer helpers read the replies.
 */
#include "HMHttpService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

#include "HMCrypto.h"
#include "HMIRSharedFunction.h"
#include "HMNumericOrder.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpWriters.h"

namespace {

using platform::net::scalarText;

// Both table signatures depend on this order, which need not be the order in which a QJsonObject
// iterates.
QStringList sortedKeysOf(const QJsonObject& dic) { return HMNumericOrder::sorted(dic.keys()); }

QString md5Hex(const QString& text) { return HMText::encryptMD5(text); }

}  // namespace

HMHttpService::HMHttpService() = default;

HMHttpService::~HMHttpService() = default;

QString HMHttpService::signValueByEncodingKeyValueDic_withSuffix(
    const std::optional<QJsonObject>& dic, const QString& suffix) {
  if (!dic) return QString();
  QString text;
  // There are no separators and the values are unescaped: {"a": "1", "b": "x"} with the suffix "S"
  // hashes "a1bxS".
  for (const QString& k : sortedKeysOf(*dic)) text += k + scalarText(dic->value(k));
  text += suffix;
  return md5Hex(text);
}

QString HMHttpService::urlParamSuffixByDic_sign(const QJsonObject& dic, const QString& sign) {
  QString out;
  // Pairs follow the object's own order, not the signing order. Each one ends in "&", so the sign
  // can be appended directly, and an empty table gives just "sign=…".
  for (auto it = dic.begin(); it != dic.end(); ++it) {
    out += encodeToPercentEscapeString(it.key()) + '=' +
           encodeToPercentEscapeString(scalarText(it.value())) + '&';
  }
  return out + "sign=" + encodeToPercentEscapeString(sign);
}

QString HMHttpService::httpBodyWithParameters(const QJsonObject& dic) {
  QStringList pairs;
  for (auto it = dic.begin(); it != dic.end(); ++it) {
    // Numbers, booleans and nested values are dropped without notice, so a caller has to put them
    // in as strings.
    if (!it.value().isString()) continue;
    pairs << encodeToPercentEscapeString(it.key()) + '=' +
                 encodeToPercentEscapeString(it.value().toString());
  }
  // No pairs is the empty form, not no body: the POST keeps its form content type.
  const QString body = pairs.join('&');
  return body.isNull() ? QString(QLatin1String("")) : body;
}

QString HMHttpService::httpBodyJSONWithParameters(const QJsonValue& object) {
  if (object.isObject()) {
    return QString::fromUtf8(QJsonDocument(object.toObject()).toJson(QJsonDocument::Indented));
  }
  if (object.isArray()) {
    return QString::fromUtf8(QJsonDocument(object.toArray()).toJson(QJsonDocument::Indented));
  }
  return QString();
}

QString HMHttpService::encodeToPercentEscapeString(const QString& text) {
  return QString::fromLatin1(platform::net::percentEscape(text));
}

QString HMHttpService::decodeFromPercentEscapeString(const QString& text) {
  QString spaced = text;
  // Plus signs are replaced before the escapes are decoded, so "a%2Bb+c" gives "a+b c". In the
  // other order the escaped plus would turn into a space as well.
  spaced.replace(u'+', u' ');
  const QByteArray bytes = QByteArray::fromPercentEncoding(spaced.toUtf8());
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString out = decoder(bytes);
  // Null is reserved for invalid UTF-8, which is why a valid empty result is made non-null below.
  if (decoder.hasError()) return QString();
  return out.isNull() ? QString("") : out;
}

QString HMHttpService::groupedBaseUrl(const QString& url) {
  const QString t = QString::number(HMIRSharedFunction::getCurrentTimeSince1970());
  // The same text is hashed and sent, so the signature matches the address exactly. The secret
  // goes into the hash but not into the query.
  const QString q = "client_id=" + key("tvBrandClientId") + "&time=" + t;
  return url + '?' + q + "&sign=" + md5Hex(q + key("tvBrandClientSecret"));
}

QString HMHttpService::cleanServiceSignValueByParamDic(const std::optional<QJsonObject>& dic) {
  if (!dic) return QString();
  QString text;
  for (const QString& k : sortedKeysOf(*dic)) {
    const QJsonValue v = dic->value(k);
    // Numbers are signed by their integer part, so 2.7 counts as 2; other values keep their text
    // form.
    const QString value =
        v.isDouble() ? QString::number(platform::core::json::integerPart(v.toDouble()))
                     : scalarText(v);
    text += k + '=' + value + '&';
  }
  // Lower-casing covers names and values but happens before the partner key is added, so the key
  // keeps its case. {"A": "X"} is hashed as "a=x&key=" followed by the key.
  return md5Hex(text.toLower() + "key=" + key("cleanPartner")).toUpper();
}

QString HMHttpService::serverAddress(const QString& role) {
  return platform::core::Settings::shared().string("servers." + role);
}

QString HMHttpService::key(const QString& name) {
  return platform::core::Settings::shared().string("keys." + name);
}

QString HMHttpService::appKey() { return key("appKey"); }

QString HMHttpService::signedUrl(const QString& address, const QJsonObject& table,
                                 const QString& suffix) {
  // The "?" is added unconditionally, so the address must not carry a query of its own.
  return address + '?' +
         urlParamSuffixByDic_sign(table, signValueByEncodingKeyValueDic_withSuffix(table, suffix));
}

QString HMHttpService::queryInOrder(const QList<QPair<QString, QString>>& items) {
  QStringList pairs;
  // Names are written as they are, so they must not contain characters that need escaping.
  for (const auto& p : items) pairs << p.first + '=' + encodeToPercentEscapeString(p.second);
  return pairs.join('&');
}

void HMHttpService::httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
    const QString& body, const QString& requestType, const QString& url,
    const QString& requestName) {
  using namespace platform::net;
  // The pending request holds this object until its hook has run, so only an object a
  // shared_ptr owns can send: any other could be gone when the answer comes.
  std::shared_ptr<HMHttpService> strong = weak_from_this().lock();
  // The lock is also empty while a constructor runs, because the shared_ptr takes hold afterwards;
  // a request class therefore cannot send from its constructor.
  if (!strong) {
    platform::core::Log::error(
        "net", QStringLiteral("request %1 refused: its object is not held by a std::shared_ptr "
                              "(make request objects with std::make_shared)")
                   .arg(requestName));
    return;
  }
  HttpRequest request;
  request.method = requestType.toUtf8();
  request.url = QUrl(url);
  request.timeoutMs = 10000;
  // The test is for null, not for empty: an empty form from httpBodyWithParameters still has to
  // set the body.
  if (!body.isNull()) {
    QByteArray bytes = body.toUtf8();
    if (requestName == "STATISTIC") {
      const auto enciphered = HMData::encryptAES_padding(bytes, key("statistics"), false);
      // If enciphering fails, the request still goes out but without a body, so the plain text is
      // not sent in its place.
      if (enciphered) {
        request.body = *enciphered;
      } else {
        platform::core::Log::warn("net", "STATISTIC: body could not be enciphered; sent empty");
      }
    } else {
      request.body = bytes;
    }
  }
  if (requestName == "REQUEST_CLEAN_ORDER") request.setHeader("Content-Type", "application/json");

  const QString name = requestName;
  // Since each request has a queue of its own, two answers for one object can run their hooks at
  // the same time. State that a hook changes needs its own protection.
  HttpClient::shared().send(
      std::move(request), platform::core::makeSerialQueue("request " + requestName),
      [strong, name](const HttpResponse& r) {
        HMHttpService* self = strong.get();
        if (r.failed()) {
          self->responseError_requestName(*r.error, name);
          return;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(r.body);
        if (decoder.hasError()) {
          // Null tells the hook that the body could not be decoded; an empty body is kept apart
          // from that as a non-null empty text.
          text = QString();
        } else if (text.isNull()) {
          text = QString("");
        }
        self->analysisWithResponseCode_ResponseString_requestName(r.status, text, name);
      });
}

void HMHttpService::analysisWithResponseCode_ResponseString_requestName(qint64, const QString&,
                                                                        const QString&) {}

void HMHttpService::responseError(const platform::net::HttpError&) {}

void HMHttpService::responseError_requestName(const platform::net::HttpError& error,
                                              const QString&) {
  // An override that does not call this version keeps responseError from running.
  responseError(error);
}

namespace HMHttpAnswer {

std::optional<QJsonObject> parse(const QString& responseString) {
  if (responseString.isNull()) return std::nullopt;
  QJsonParseError e;
  const QJsonDocument doc = platform::core::json::document(responseString.toUtf8(), &e);
  // Valid JSON that is not an object, such as an array, is refused too, since callers read fields
  // by name.
  if (e.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

std::optional<qint64> code(const QJsonObject& answer) {
  return platform::core::json::exactInteger(answer.value("code"));
}

QJsonObject errorDic(const platform::net::HttpError& error) {
  return QJsonObject{{"error", error.description}};
}

QString text(const QJsonValue& value) { return platform::net::scalarText(value); }

}  // namespace HMHttpAnswer
