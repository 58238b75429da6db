#pragma once
// Pages of community articles from the voice-and-content server. Results reach the
// delegate on the request's own queue (flag 0 with the "data" object and its "type",
// 1 refused with {"error", "type"}, 2 failed with {"error", "type"} or {"type"}). Each
// result names the request it answers by "type", so a list with several requests out
// knows which one failed. An answer of status 200 that is not JSON is a failure (2,
// with the unreadable-data error's text).
//
// Make objects with std::make_shared.

#include <QJsonObject>
#include <memory>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceMomentsDelegate {
 public:
  virtual ~HMHttpServiceMomentsDelegate() = default;
  virtual void resultOfMoments_parameters(qint64 flag, const QJsonObject& parameters) {}
};

class HMHttpServiceMoments : public HMHttpService {
 public:
  // Articles a request asks for; a page with fewer is the list's end.
  static constexpr int kArticlesPerPage = 20;

  void setDelegate(const std::shared_ptr<HMHttpServiceMomentsDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceMomentsDelegate* d) { delegate_.set(d); }  // a QObject

  // `info`: "aid", "action" ("new" or "old") and "type" (the request name: "begin",
  // "dropDown" or "pullUp"). Twenty articles a page.
  void requestMoments(const QJsonObject& info);
  // Passes a result on to the delegate, when there is one.
  void resultOfMoments_parameters(qint64 flag, const QJsonObject& parameters);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  platform::core::WeakDelegate<HMHttpServiceMomentsDelegate> delegate_;
};
