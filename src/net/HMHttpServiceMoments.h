#pragma once
// Pages of community articles from the voice-and-content server. Results reach the
// delegate on the request's own queue (flag 0 with the "data" object and its "type",
// 1 refused with {"error", "type"}, 2 failed with {"error"} or nothing).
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

 private:
  platform::core::WeakDelegate<HMHttpServiceMomentsDelegate> delegate_;
};
