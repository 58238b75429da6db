/*
 * Fetches a list of articles and reports it under the "type" the caller asked with. An answer has
 * to pass the HTTP status, the outer "ret" and the "code" inside "data" before it counts as
 * success. Flag 0 carries the data, 1 the server's own message, and 2 stands for a bad status,
 * unreadable text or a transport failure.
 */
#include "HMHttpServiceMoments.h"

void HMHttpServiceMoments::requestMoments(const QJsonObject& info) {
  const QString query = queryInOrder({{"service", "Open.getArticleInfoApi"},
                                      {"aid", HMHttpAnswer::text(info.value("aid"))},
                                      {"action", HMHttpAnswer::text(info.value("action"))},
                                      {"func", "list"},
                                      {"num", QString::number(kArticlesPerPage)}});
  const QString url = serverAddress("voiceContent") + "/NewZoduzAvor/Public/Open/?" + query;
  // The caller's type doubles as the request name, so it comes back with the answer and no state
  // has to be kept between the two.
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", url, HMHttpAnswer::text(info.value("type")));
}

void HMHttpServiceMoments::resultOfMoments_parameters(qint64 flag, const QJsonObject& parameters) {
  delegate_.with(
      [&](HMHttpServiceMomentsDelegate& d) { d.resultOfMoments_parameters(flag, parameters); });
}

void HMHttpServiceMoments::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (statusCode != 200) {
    resultOfMoments_parameters(2, QJsonObject{{"type", requestName}});
    return;
  }
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  if (!answer) {
    // Not JSON: a failure like any other the list hears of (its spinner stops and it
    // says why), never silence that leaves the list waiting.
    using platform::net::HttpError;
    QJsonObject failure = HMHttpAnswer::errorDic(HttpError::make(HttpError::Kind::Unreadable));
    failure.insert("type", requestName);
    resultOfMoments_parameters(2, failure);
    return;
  }
  // Puts the value under "code" to reuse the number reading of HMHttpAnswer::code for other keys.
  // A missing value reads as 0, which fails the "ret" test (200 wanted) but passes the "code" test
  // (0 wanted).
  const auto readInt = [](const QJsonObject& o, const QString& key) {
    QJsonObject probe{{"code", o.value(key)}};
    return HMHttpAnswer::code(probe).value_or(0);
  };
  if (readInt(*answer, "ret") != 200) {
    resultOfMoments_parameters(
        1, QJsonObject{{"error", HMHttpAnswer::text(answer->value("msg"))}, {"type", requestName}});
    return;
  }
  // toObject gives an empty object when "data" is missing or not an object; with "ret" 200 the
  // result is then flag 0 holding just the type.
  QJsonObject data = answer->value("data").toObject();
  if (readInt(data, "code") != 0) {
    resultOfMoments_parameters(
        1, QJsonObject{{"error", HMHttpAnswer::text(data.value("msg"))}, {"type", requestName}});
    return;
  }
  // Replaces any "type" the server sent, so the delegate gets back the one from the request.
  data.insert("type", requestName);
  resultOfMoments_parameters(0, data);
}

void HMHttpServiceMoments::responseError(const platform::net::HttpError& error) {
  resultOfMoments_parameters(2, HMHttpAnswer::errorDic(error));
}

// With the request name at hand the failure can carry the type, which tells the delegate which
// list it belongs to.
void HMHttpServiceMoments::responseError_requestName(const platform::net::HttpError& error,
                                                     const QString& requestName) {
  QJsonObject failure = HMHttpAnswer::errorDic(error);
  failure.insert("type", requestName);
  resultOfMoments_parameters(2, failure);
}
