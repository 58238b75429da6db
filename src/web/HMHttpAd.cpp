/*
 * Fetches the ad list and turns every outcome into one flag and one JSON object.
 * requestADServiceData sends the POST; an HTTP reply comes back through
 * analysisWithResponseCode_ResponseString_requestName, where readAnswer grades it, and a transport
 * failure comes back through responseError. Both paths end in resultOfRequest_parameters, which
 * hands the pair to the delegate.
 */
#include "HMHttpAd.h"

#include "HMIRSharedFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

HMHttpAd::HMHttpAd() : delegate_(std::make_shared<Delegate>()) {}

qint64 HMHttpAd::replyLimit() {
  return platform::core::Settings::shared().integer(QStringLiteral("ads.maxReplyBytes"),
                                                    256 * 1024);
}

QString HMHttpAd::requestURL() {
  return QStringLiteral("%1?appkey=%2&rd=%3")
      .arg(serverAddress(QStringLiteral("adOperation")) + QStringLiteral("/advertoper/get"),
           appKey())
      .arg(HMIRSharedFunction::getCurrentTimeSince1970());
}

QJsonObject HMHttpAd::requestParameters() {
  const auto& device = platform::core::DeviceInfo::shared();
  return QJsonObject{
      {QStringLiteral("vuid"), HMIRSharedFunction::getUUIDString()},
      {QStringLiteral("version_name"), HMIRSharedFunction::getCurrentVersion()},
      {QStringLiteral("version_code"), 28},
      {QStringLiteral("channel"), QStringLiteral("App Store")},
      {QStringLiteral("model"), HMIRSharedFunction::getMachine()},
      {QStringLiteral("os"),
       QStringLiteral("%1-%2").arg(device.systemName(), device.systemVersion())},
  };
}

void HMHttpAd::requestADServiceData() {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(requestParameters()), QStringLiteral("POST"), requestURL(),
      QStringLiteral("REQUEST_AD_DATA"));
}

HMHttpAd::Answer HMHttpAd::readAnswer(qint64 statusCode, const QString& responseString,
                                      qint64 maxBytes) {
  if (statusCode != 200) return Answer{1, {}};
  // A cheap test before the conversion: each UTF-16 unit becomes at least one UTF-8 byte, so a
  // text with more units than the limit is surely over it in bytes too.
  if (responseString.size() > maxBytes) return Answer{1, {}};
  const QByteArray bytes = responseString.toUtf8();
  // The exact test, in bytes: 100000 characters of three bytes each pass the test above at the
  // default limit of 262144, but make 300000 bytes and are refused here.
  if (bytes.size() > maxBytes) return Answer{1, {}};
  const std::optional<QJsonValue> parsed = platform::core::json::parse(bytes);
  if (!parsed || !parsed->isObject()) return Answer{1, {}};
  const QJsonObject reply = parsed->toObject();
  const std::optional<qint64> code = HMHttpAnswer::code(reply);
  // A reply without a readable code counts as a failure, yet its object still travels with flag 1,
  // so the delegate can look into it.
  return Answer{code && *code == 0 ? 0 : 1, reply};
}

void HMHttpAd::analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                                   const QString& responseString,
                                                                   const QString&) {
  const Answer answer = readAnswer(statusCode, responseString, replyLimit());
  resultOfRequest_parameters(answer.flag, answer.parameters);
}

void HMHttpAd::responseError(const platform::net::HttpError& error) {
  resultOfRequest_parameters(2, HMHttpAnswer::errorDic(error));
}

void HMHttpAd::resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters) {
  delegate_->with([&](HMHttpAdDelegate& d) { d.resultOfRequest_parameters(flag, parameters); });
}
