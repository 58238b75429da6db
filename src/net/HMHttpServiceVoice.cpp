/*
 * Packs recognised speech and a mac into one JSON text, posts it as a form field to the feedback
 * service's script address, and turns the outcome into a flag with a dictionary. The name given at
 * sending is checked again when the answer is analysed. Refusals, answers and network failures
 * leave through one result method, which moves them to the main queue.
 */
#include "HMHttpServiceVoice.h"

#include <QJsonDocument>

#include "HMHttpServiceFeedback.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kVoice = "VOICE";
}  // namespace

HMHttpServiceVoice::HMHttpServiceVoice() : delegate_(std::make_shared<Delegate>()) {}

QString HMHttpServiceVoice::phoneKeywordOf(const QString& voice, const QString& mac) {
  // The JSON writer escapes the speech, so a quote or backslash in it cannot break the request
  // text.
  const QJsonObject request{{"currentApp", ""}, {"device", "phone"}, {"header", "zev"},
                            {"keyword", voice}, {"mac", mac},        {"version", "1.0"}};
  return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

void HMHttpServiceVoice::voiceParsingWithInfo(const QJsonObject& info) {
  const QString keyword = phoneKeywordOf(HMHttpAnswer::text(info.value("voice")),
                                         HMHttpAnswer::text(info.value("mac")));
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyWithParameters(QJsonObject{{"phonekeyword", keyword}}), "POST",
      HMHttpServiceFeedback::scriptUrl(), kVoice);
}

void HMHttpServiceVoice::resultOfVoice_resultDic(qint64 flag, const QJsonObject& resultDic) {
  // The task keeps the shared holder, not this object, so it still works when the service is gone
  // before the main queue runs it.
  auto delegate = delegate_;
  platform::core::dispatchMain([delegate, flag, resultDic] {
    delegate->with(
        [&](HMHttpServiceVoiceDelegate& d) { d.resultOfVoice_resultDic(flag, resultDic); });
  });
}

void HMHttpServiceVoice::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kVoice) return;
  if (statusCode != 200 || responseString == "data format error") {
    resultOfVoice_resultDic(1, QJsonObject());
    return;
  }
  resultOfVoice_resultDic(0, HMHttpAnswer::parse(responseString).value_or(QJsonObject()));
}

void HMHttpServiceVoice::responseError(const platform::net::HttpError& error) {
  resultOfVoice_resultDic(2, HMHttpAnswer::errorDic(error));
}
