#pragma once
// The ad list request: POST "/advertoper/get" on the ad-operation server with the device's
// facts as a JSON body. The answer reaches the delegate as resultOfRequest_parameters on
// the request's own queue (never the main thread).
//
// Make objects with std::make_shared (HMAdHandler keeps one for the process).

#include <QJsonObject>
#include <memory>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpAdDelegate {
 public:
  virtual ~HMHttpAdDelegate() = default;
  // flag 0 with the reply (its "code" was 0), 1 with whatever parsed (an HTTP error, a
  // reply that is no JSON object, too long, or another "code"), 2 {"error"} on a
  // transport failure.
  virtual void resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters) = 0;
};

class HMHttpAd : public HMHttpService {
 public:
  HMHttpAd();

  void setDelegate(const std::shared_ptr<HMHttpAdDelegate>& d) { delegate_->set(d); }
  void setDelegate(HMHttpAdDelegate* d) { delegate_->set(d); }  // a QObject

  // "<adOperation>/advertoper/get?appkey=…&rd=<now>" (not signed), the body
  // {"vuid", "version_name", "version_code" 28, "channel" "App Store", "model", "os"}
  // pretty-printed; request "REQUEST_AD_DATA".
  void requestADServiceData();
  static QString requestURL();
  static QJsonObject requestParameters();

  // The answer as the delegate hears it. Bodies longer than `maxBytes` are not parsed.
  struct Answer {
    qint64 flag = 1;
    QJsonObject parameters;
  };
  static Answer readAnswer(qint64 statusCode, const QString& responseString, qint64 maxBytes);
  // "ads.maxReplyBytes" (256 KiB: a list of hundreds of ads is a few tens of KiB).
  static qint64 replyLimit();

  void resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  using Delegate = platform::core::WeakDelegate<HMHttpAdDelegate>;
  std::shared_ptr<Delegate> delegate_;
};
