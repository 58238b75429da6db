#pragma once
// Request writers (form, JSON, multipart) and answer readers (raw bytes, JSON) of the
// session-style client. Pure functions: usable on any thread.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include "platform/net/HttpClient.h"

namespace platform::net {

// Percent-escapes every byte of the UTF-8 form except the unreserved characters of
// RFC 3986 (letters, digits, "-", ".", "_", "~").
QByteArray percentEscape(const QString& text);

// Text form of a scalar JSON value as it goes onto the wire: strings unchanged, whole
// numbers without a fraction, other numbers in their shortest form, true/false as 1/0.
QString scalarText(const QJsonValue& value);

// application/x-www-form-urlencoded: pairs in key order, nested objects as key[sub],
// arrays as key[]; every key and value escaped once.
QByteArray formEncode(const QJsonObject& params);

// One field or file of a multipart/form-data body.
struct MultipartPart {
  QByteArray name;
  QByteArray data;
  QByteArray fileName;     // empty for a plain field
  QByteArray contentType;  // empty for a plain field
};

class MultipartForm {
 public:
  MultipartForm();
  void addField(const QString& name, const QByteArray& value);
  void addFile(const QString& name, const QString& fileName, const QByteArray& contentType,
               const QByteArray& data);
  // Every entry of `params` as a field, in key order.
  void addFields(const QJsonObject& params);

  QByteArray boundary() const { return boundary_; }
  QByteArray contentType() const;  // "multipart/form-data; boundary=…"
  QByteArray body() const;
  const QList<MultipartPart>& parts() const { return parts_; }

 private:
  QByteArray boundary_;
  QList<MultipartPart> parts_;
};

enum class RequestWriter { Form, Json };
enum class ResponseReader { Raw, Json };

// Fills method, URL and body of `request` for `params` the way the writer does it:
// form GET/HEAD/DELETE put the pairs into the query, other methods into the body; JSON
// writes the object as the body. Answers false when nothing could be written.
bool writeParameters(RequestWriter writer, HttpRequest& request, const QJsonObject& params);

}  // namespace platform::net
