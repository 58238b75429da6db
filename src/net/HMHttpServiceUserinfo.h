#pragma once
// Changes the logged-in user's profile at the passport server: the nickname and the
// avatar (as Base64 text); and uploads an avatar picture to the TV brand's passport.
// Results reach the delegate on the main thread. The user record is not changed here:
// the screens store what they changed.

#include <QImage>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceUserinfoDelegate {
 public:
  virtual ~HMHttpServiceUserinfoDelegate() = default;
  // flag 0 accepted, 1 refused (the answer, or {} when it was not JSON), 2 network
  // failure ({"error": description}).
  virtual void resultOfUpdateUserinfo_resultInfo(int flag, const QJsonObject& resultInfo) {}
};

class HMHttpServiceUserinfo : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceUserinfoDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceUserinfoDelegate* d) { delegate_.set(d); }  // a QObject

  void updateUserNicknameWithString(const QString& nickname);
  void updateAvatarWithBase64ImageString(const QString& base64);
  // A multipart upload of the picture as JPEG (file part "avatar", named by the local
  // time "yyyyMMddHHmmss.jpg") to the TV brand's passport: 0 with the answer when the
  // client accepts it (2xx, JSON), else 1 with {}.
  void updateAvatarWithNewImage(const QImage& image);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  void reportOnMain(int flag, const QJsonObject& resultInfo);
  platform::core::WeakDelegate<HMHttpServiceUserinfoDelegate> delegate_;
};
