#pragma once
// The base of every request object of the web services: signing, query and body
// writing, percent escaping, the two partners' schemes, and the sending path whose
// answer comes back into analysisWithResponseCode_ResponseString_requestName (any HTTP
// status) or responseError (transport failures only).
//
// Threads: each request gets its own new serial queue; both hooks run there, never on
// the main thread. The class-level helpers are pure and run on any thread.
//
// Make request objects with std::make_shared: a request in flight holds its object
// until its hook has run. An object that no shared_ptr owns sends nothing: the request
// is refused and logged.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

#include "platform/net/HttpClient.h"

class HMHttpService : public std::enable_shared_from_this<HMHttpService> {
 public:
  HMHttpService();
  virtual ~HMHttpService();
  HMHttpService(const HMHttpService&) = delete;
  HMHttpService& operator=(const HMHttpService&) = delete;

  // MD5 (lower-case hex) of every key immediately followed by its value's text, keys
  // in numeric string order, then the suffix. Null for a null table. Bodies are never
  // signed. (Also callable through an object.)
  static QString signValueByEncodingKeyValueDic_withSuffix(const std::optional<QJsonObject>& dic,
                                                           const QString& suffix);
  // "k=v&…&sign=<sign>" without the leading "?"; keys and values escaped once.
  static QString urlParamSuffixByDic_sign(const QJsonObject& dic, const QString& sign);
  // Form body of the entries whose value is a string, "&"-joined; escaped once. "" (not
  // null) when there are none.
  static QString httpBodyWithParameters(const QJsonObject& dic);
  // Pretty-printed JSON of an object or array; null for anything else.
  static QString httpBodyJSONWithParameters(const QJsonValue& object);
  static QString encodeToPercentEscapeString(const QString& text);
  // "+" is a space, then %XX escapes as UTF-8; null when they are not valid UTF-8.
  static QString decodeFromPercentEscapeString(const QString& text);
  // The TV brand's passport address with its signed query (client id, time, sign).
  static QString groupedBaseUrl(const QString& url);
  // The cleaning partner's signature: upper-case MD5 hex; null for a null table.
  static QString cleanServiceSignValueByParamDic(const std::optional<QJsonObject>& dic);

  // Sends one request (10 s time-out) and returns at once. A null body sends none; the
  // request name "STATISTIC" enciphers the body, "REQUEST_CLEAN_ORDER" marks it JSON.
  // Refused (logged, nothing sent, no hook called) when no shared_ptr owns this object.
  void httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      const QString& body, const QString& requestType, const QString& url,
      const QString& requestName);

  // Settings the request classes read: the address of a server role ("servers.<role>")
  // and a key or suffix ("keys.<name>").
  static QString serverAddress(const QString& role);
  static QString key(const QString& name);
  // The common "appkey" value.
  static QString appKey();
  // A fixed query pattern: "name=value" pairs in the given order, values escaped once.
  static QString queryInOrder(const QList<QPair<QString, QString>>& items);
  // `address` + "?" + the signed query of `table` (urlParamSuffixByDic_sign).
  static QString signedUrl(const QString& address, const QJsonObject& table, const QString& suffix);

 protected:
  // Every HTTP answer, whatever its status; `responseString` is null when the body is
  // not valid UTF-8. Runs on the request's own queue.
  virtual void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                                   const QString& responseString,
                                                                   const QString& requestName);
  // A transport failure or time-out. Runs on the request's own queue.
  virtual void responseError(const platform::net::HttpError& error);
  // The same with the failed request's name; calls responseError unless a class that
  // answers several requests tells them apart here.
  virtual void responseError_requestName(const platform::net::HttpError& error,
                                         const QString& requestName);
};

// Answer helpers shared by the request classes.
namespace HMHttpAnswer {
// The answer text parsed as a JSON object; nullopt when it is not one.
std::optional<QJsonObject> parse(const QString& responseString);
// "code" as an integer; nullopt when absent, or not exactly an integer (a number such
// as 0.5, -0.9 or 1e19, or a text other than a decimal integer).
std::optional<qint64> code(const QJsonObject& answer);
// {"error": description} for a transport failure.
QJsonObject errorDic(const platform::net::HttpError& error);
// A value's text form ("" for none).
QString text(const QJsonValue& value);
}  // namespace HMHttpAnswer

// The holder of a request object that lives as long as the application context (the
// statistics and in-review requests, a handler's request): a service of the context
// that keeps the object in a shared_ptr, so that requests in flight hold it too. A
// class's sharedInstance() answers
// `*AppContext::current().service<HMSharedRequest<X>>().object`.
template <typename T>
struct HMSharedRequest {
  std::shared_ptr<T> object = std::make_shared<T>();
};
