/*
 * Sends an invitation code together with the device record to the promotion-statistics server and
 * reports how it went. The request leaves through the base class. Its answer is sorted by HTTP
 * status, readability and code, and a transport failure arrives separately. Every outcome goes
 * through resultOfRequest_parameters, which moves to the main queue before it calls the delegate.
 */
#include "HMHttpServiceSalesInvitedCode.h"

#include "HMHttpServiceIntegral.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kSalesInvitedCode = "SALES_INVITED_CODE";
}  // namespace

void HMHttpServiceSalesInvitedCode::requestSalesInvitedCode(const QString& code) {
  QJsonObject record = HMHttpServiceIntegral::deviceRecord();
  // A null code is replaced by an empty string that is not null, so the record is given an
  // "invite_code" string either way.
  record.insert("invite_code", code.isNull() ? QString("") : code);
  record.insert("plat", 2);
  const QString body = HMHttpServiceIntegral::paddedToSixteen(httpBodyJSONWithParameters(record));
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      body, "POST", serverAddress("promotionStatistics") + "/v1/scpgv?statname=qmvractive",
      kSalesInvitedCode);
}

void HMHttpServiceSalesInvitedCode::resultOfRequest_parameters(
    int flag, const std::optional<QJsonObject>& dic) {
  // Without a delegate now, the result is dropped for good, even if one is set before the main
  // queue would have run.
  if (!delegate_.isSet()) return;
  // The lambda uses this, so keep holds the object alive until it has run. For an object not owned
  // by a shared_ptr, keep is null and the owner must keep it alive.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, dic] {
    delegate_.with(
        [&](HMHttpServiceSalesInvitedCodeDelegate& d) { d.resultOfRequest_parameters(flag, dic); });
  });
}

void HMHttpServiceSalesInvitedCode::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kSalesInvitedCode) return;
  if (statusCode != 200) {
    resultOfRequest_parameters(1, std::nullopt);
    return;
  }
  // An answer that does not read (a portal's or a proxy's page) recorded nothing: a
  // failure, never an acceptance.
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  if (!answer) {
    resultOfRequest_parameters(1, std::nullopt);
    return;
  }
  // An answer without a code counts as 0 and so as success with flag 0. A code of 5, for example,
  // gives flag 1 together with the whole answer.
  const qint64 code = HMHttpAnswer::code(*answer).value_or(0);
  if (code == 0) {
    resultOfRequest_parameters(0, std::nullopt);
  } else {
    resultOfRequest_parameters(1, answer);
  }
}

void HMHttpServiceSalesInvitedCode::responseError(const platform::net::HttpError& error) {
  resultOfRequest_parameters(2, HMHttpAnswer::errorDic(error));
}
