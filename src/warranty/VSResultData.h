#pragma once
// The results the warranty module's requests hand their callers: `VSResultData` (the
// message and code of a reply, or of a transport failure), `WYMsgResultMeta` (a status
// record read from a reply), the values the callbacks carry and the callback types.

#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "VSBaseModel.h"
#include "platform/net/HttpClient.h"

class VSResultData {
 public:
  static std::shared_ptr<VSResultData> createResultDataMessage_resultCode(const QString& message,
                                                                          const QString& code);

  // The text for the user; the empty text when none is set (never null).
  QString message() const;
  void setMessage(const QString& message) { message_ = message; }
  QString resultCode() const { return resultCode_; }
  void setResultCode(const QString& code) { resultCode_ = code; }
  // True exactly when the code is the text "1".
  bool bsuccess() const { return resultCode_ == QLatin1String("1"); }

 private:
  QString message_;
  QString resultCode_;
};
using VSResultPtr = std::shared_ptr<VSResultData>;

class WYMsgResultMeta {
 public:
  static std::shared_ptr<WYMsgResultMeta> resultWithAttributes(const QJsonValue& dict);
  // "status" as an integer (0 when missing, null or empty) and "msg" (null then).
  WYMsgResultMeta& initWithDict(const QJsonValue& dict);

  int status() const { return status_; }
  void setStatus(int status) { status_ = status; }
  QString message() const { return message_; }
  void setMessage(const QString& message) { message_ = message; }
  bool success() const { return status_ == 1; }

 private:
  int status_ = 0;
  QString message_;
};

// What a callback carries: nothing, a JSON value (null included), a record, or a
// transport error.
struct VSValue {
  QJsonValue json = QJsonValue(QJsonValue::Undefined);
  VSModelPtr model;
  std::optional<platform::net::HttpError> error;

  static VSValue of(const QJsonValue& v) { return VSValue{v, nullptr, std::nullopt}; }
  static VSValue of(VSModelPtr m) {
    return VSValue{QJsonValue(QJsonValue::Undefined), std::move(m), std::nullopt};
  }
  static VSValue ofError(const platform::net::HttpError& e) {
    return VSValue{QJsonValue(QJsonValue::Undefined), nullptr, e};
  }
  bool isNothing() const { return json.isUndefined() && !model && !error; }
  bool isError() const { return error.has_value(); }
};

// (result, payload): the reply's data part or a record made from it.
using VSSuccessBlock = std::function<void(const VSResultPtr& result, const VSValue& payload)>;
// (result, nothing).
using VSFailedBlock = std::function<void(const VSResultPtr& result, const VSValue& nothing)>;
// (result or nothing, the raw reply or the transport error).
using VSCompleteBlock = std::function<void(const VSResultPtr& result, const VSValue& raw)>;
