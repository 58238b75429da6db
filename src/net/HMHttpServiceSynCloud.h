#pragma once
// Uploads the user's list of infrared remotes to the cloud-sync server and hands the
// server's accepted answer back to the remote-list provider. Results reach the delegate
// on the main thread: (0, {}) accepted, (1, the answer) for code 403001 (logged in on
// another device), (2, {}) for any other answer and at once while logged out,
// (2, {"error"}) for a network failure.
//
// A shared instance of the application context (HMSharedRequest).

#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <mutex>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

// What the remote-list sync needs of the remote list: the remotes to upload and a reload
// from the server's answer. The infrared engine's list provider implements it; until it
// is set, a stand-in uploads an empty list and ignores answers.
class HMSynCloudProvider {
 public:
  virtual ~HMSynCloudProvider() = default;
  // The remotes to upload as "data" (main thread).
  virtual QJsonArray synchronizeData() = 0;
  // Reloads the remote list from an accepted answer (main thread).
  virtual void reloadWithAnswer(const QJsonObject& answer) = 0;
};

class HMHttpServiceSynCloudDelegate {
 public:
  virtual ~HMHttpServiceSynCloudDelegate() = default;
  virtual void resultOfSynchronize_parameters(qint64 flag, const QJsonObject& parameters) {}
};

class HMHttpServiceSynCloud : public HMHttpService {
 public:
  HMHttpServiceSynCloud();
  static HMHttpServiceSynCloud& sharedInstance();

  void setDelegate(const std::shared_ptr<HMHttpServiceSynCloudDelegate>& d) { delegate_->set(d); }
  void setDelegate(HMHttpServiceSynCloudDelegate* d) { delegate_->set(d); }  // a QObject
  // Null puts the stand-in back.
  void setRemoteListProvider(std::shared_ptr<HMSynCloudProvider> provider);
  std::shared_ptr<HMSynCloudProvider> remoteListProvider() const;

  // POST "/v1/sync?appkey=…&service=…&time=…&sign=…" with the JSON body {"user_id",
  // "access_token", "data"}; request "SynCloud".
  void requestSynchronize();
  // Whole seconds since 1970.
  static qint64 getCurrentTime();
  // MD5 of "appkey" key "service" id "time" time and the cloud-sync server's host name.
  static QString getCurrentSign_service_time(const QString& appKey, const QString& service,
                                             qint64 time);
  // Hands the result to the delegate on the main queue.
  void resultOfSynchronize_parameters(qint64 flag, const QJsonObject& parameters);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  using Delegate = platform::core::WeakDelegate<HMHttpServiceSynCloudDelegate>;
  std::shared_ptr<Delegate> delegate_;
  mutable std::mutex providerMutex_;
  std::shared_ptr<HMSynCloudProvider> provider_;
};
