#pragma once
// Looks the application up in the store's public lookup service to learn the newest
// published version. The first result reaches the delegate on the main thread; a
// failure reports nothing.

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceCheckVersionDelegate {
 public:
  virtual ~HMHttpServiceCheckVersionDelegate() = default;
  // The first element of the answer's "results" ("version", "trackViewUrl",
  // "releaseNotes" …), or none when the list is empty or missing.
  virtual void resultOfCheckVersion(const std::optional<QJsonObject>& result) {}
};

class HMHttpServiceCheckVersion : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceCheckVersionDelegate>& d) {
    delegate_.set(d);
  }
  void setDelegate(HMHttpServiceCheckVersionDelegate* d) { delegate_.set(d); }  // a QObject

  // POST "/cn/lookup?id=…" in Simplified Chinese, else "/lookup?id=…".
  void requestAppInfoWithAppID(const QString& appID);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;

 private:
  platform::core::WeakDelegate<HMHttpServiceCheckVersionDelegate> delegate_;
};
