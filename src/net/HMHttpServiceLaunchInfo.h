#pragma once
// Asks the launch-picture server for the launch picture that fits the screen and reports
// it only when the answer text changed since the last report (its MD5 is kept in the
// preferences as "USERDEFAULT_LAUNCH_INFO_TAG"). Nothing is reported, and the tag is not
// written, while no delegate is set. Reports reach the delegate on the request's own
// queue: (0, the answer) for a new answer with status 200, (1, the answer) for another
// status, (2, {"error"}) for a network failure.
//
// Make objects with std::make_shared.

#include <QJsonObject>
#include <memory>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceLaunchInfoDelegate {
 public:
  virtual ~HMHttpServiceLaunchInfoDelegate() = default;
  virtual void resultOfRequestLaunchInfoResult_resultDic(qint64 flag,
                                                         const QJsonObject& resultDic) {}
};

class HMHttpServiceLaunchInfo : public HMHttpService {
 public:
  static constexpr const char* kTagKey = "USERDEFAULT_LAUNCH_INFO_TAG";

  void setDelegate(const std::shared_ptr<HMHttpServiceLaunchInfoDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceLaunchInfoDelegate* d) { delegate_.set(d); }  // a QObject

  // GET "/launchpic/get?appkey=…&picsize=…"; request "REQUEST_LAUNCH_INFO".
  void requestLaunchInfo();
  // "640*960" for screens below 568 points high, else "640*1136".
  static QString imageSizeByDevice();

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  void report(qint64 flag, const QJsonObject& resultDic);

  platform::core::WeakDelegate<HMHttpServiceLaunchInfoDelegate> delegate_;
};
