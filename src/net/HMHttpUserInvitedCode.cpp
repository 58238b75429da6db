/*
 * Fetches one page of invited friends with a signed GET and reports it as a flag with an optional
 * dictionary. The common parameters come from the integral service, and the page is added before
 * signing. Status and code decide the flag, and every outcome passes through one method that
 * queues it for the delegate.
 */
#include "HMHttpUserInvitedCode.h"

#include "HMHttpServiceIntegral.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kInvitedFriends = "InvitedFriends";
}  // namespace

void HMHttpUserInvitedCode::requestInvitedFriendsWithPage(qint64 page) {
  QJsonObject table = HMHttpServiceIntegral::urlParamDic();
  table.insert("page", page);
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
  // The query reads its values back from the signed table, so the time and the other values sent
  // are the ones the signature was made from.
  auto textOf = [&](const QString& k) { return HMHttpAnswer::text(table.value(k)); };
  const QString url = serverAddress("passport") + "/v1/user/invitation-code/friends-query?" +
                      queryInOrder({{"appkey", textOf("appkey")},
                                    {"ak", textOf("ak")},
                                    {"uid", textOf("uid")},
                                    {"page", textOf("page")},
                                    {"time", textOf("time")},
                                    {"sign", sign}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "GET", url,
                                                                            kInvitedFriends);
}

void HMHttpUserInvitedCode::resultOfRequest_parameters(int flag,
                                                       const std::optional<QJsonObject>& dic) {
  if (!delegate_.isSet()) return;
  // Keeps a service owned by a shared_ptr alive until the queued task has used its delegate.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, dic] {
    delegate_.with(
        [&](HMHttpUserInvitedCodeDelegate& d) { d.resultOfRequest_parameters(flag, dic); });
  });
}

void HMHttpUserInvitedCode::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kInvitedFriends) return;
  if (statusCode != 200) {
    resultOfRequest_parameters(1, std::nullopt);
    return;
  }
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // A missing code counts as 0. With status 200, code 7 gives flag 1 with the answer, while a body
  // that is not JSON gives flag 0 without a dictionary, so listeners must check the dictionary
  // too.
  const qint64 code = answer ? HMHttpAnswer::code(*answer).value_or(0) : 0;
  resultOfRequest_parameters(code == 0 ? 0 : 1, answer);
}

void HMHttpUserInvitedCode::responseError(const platform::net::HttpError& error) {
  resultOfRequest_parameters(2, HMHttpAnswer::errorDic(error));
}
