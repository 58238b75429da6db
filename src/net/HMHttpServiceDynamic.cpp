/*
 * Fetches a service page by version id through a SessionClient of its own, because the raw bytes
 * must be checked against a size limit before they are parsed. readReply turns the body into a
 * flag and a value, and the completion handler passes these to the delegate.
 */
#include "HMHttpServiceDynamic.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/net/SessionClient.h"

// The delegate holder is shared so that a completion handler can own it as well and need not touch
// this object.
HMHttpServiceDynamic::HMHttpServiceDynamic() : delegate_(std::make_shared<Delegate>()) {}

qint64 HMHttpServiceDynamic::replyLimit() {
  // Without the setting the limit is 1048576 + 4096 = 1052672 bytes.
  return platform::core::Settings::shared().integer(QStringLiteral("serviceLayout.maxBytes"),
                                                    1024 * 1024) +
         4096;
}

HMHttpServiceDynamic::Reply HMHttpServiceDynamic::readReply(const QByteArray& body,
                                                            qint64 maxBytes) {
  using platform::net::HttpError;
  const auto failure = [](const QString& why) {
    const HttpError e = HttpError::make(HttpError::Kind::Unreadable, why);
    return Reply{2, QJsonObject{{"error", e.description}, {"code", e.code}}};
  };
  // The size comes first, so an oversized body is neither trimmed nor parsed; a body of exactly
  // maxBytes passes.
  if (body.size() > maxBytes) return failure(QStringLiteral("The answer is too large."));
  if (body.trimmed().isEmpty()) return Reply{1, QJsonValue()};
  const std::optional<QJsonValue> value = platform::core::json::parse(body);
  // Broken JSON is a failure with flag 2, whereas an empty body or valid JSON such as [1] gives
  // flag 1 with a null value.
  if (!value) return failure(QString());
  if (!value->isObject()) return Reply{1, QJsonValue()};
  return Reply{0, *value};
}

void HMHttpServiceDynamic::requestWithId(qint64 versionId) {
  using namespace platform::net;
  HMUserData& user = HMUserData::sharedInstance();
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"uid", user.sh_UserID()},
                          {"ak", user.sh_AccessToken()},
                          {"vuid", HMIRSharedFunction::getUUIDString()},
                          {"version_id", versionId}};
  const QString url =
      signedUrl(serverAddress("adOperation") + "/servicepage/get", table, key("pointsSuffix"));
  // The answer is read here, within the layout's limit, rather than by the client's
  // JSON reader.
  SessionClient manager;
  manager.setRequestWriter(RequestWriter::Json);
  manager.setResponseReader(ResponseReader::Raw);
  manager.setHeader("Accept", "application/json, text/json, text/javascript");
  manager.setTimeoutMs(10000);
  // The handler captures the holder and the limit by value, so it still works if this object is
  // gone when the answer arrives.
  auto delegate = delegate_;
  const qint64 limit = replyLimit();
  manager.get(QUrl(url), QJsonObject(), [delegate, limit](const SessionResult& r) {
    Reply reply;
    if (!r.ok()) {
      reply.parameters = QJsonObject{{"error", r.error->description}, {"code", r.error->code}};
    } else {
      reply = readReply(r.data(), limit);
    }
    delegate->with([&](HMHttpServiceDelegate& d) {
      d.resultOfRequest_parameters(reply.flag, reply.parameters);
    });
  });
}
