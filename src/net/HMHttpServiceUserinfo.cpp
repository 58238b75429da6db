/*
 * Updates the user's nickname and avatar and reports each outcome to the delegate. The nickname
 * and the base64 avatar go as JSON through the base class, and their answers pass through the
 * analysis method or responseError to reportOnMain. The image upload takes another path: it posts
 * a multipart form with its own client and handles the result in its own callback, so the
 * base-class handlers do not see it.
 */
#include "HMHttpServiceUserinfo.h"

#include <QBuffer>

#include "HMHttpServiceBind.h"
#include "HMHttpServiceLogin.h"
#include "HMUserData.h"
#include "NSDate.h"
#include "platform/core/Dispatch.h"
#include "platform/net/SessionClient.h"

namespace {
const QString kNickname = "UPDATE_USERINFO_NICKNAME";
const QString kAvatar = "UPDATE_USERINFO_AVATAR";
}  // namespace

void HMHttpServiceUserinfo::updateUserNicknameWithString(const QString& nickname) {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(QJsonObject{{"nick_name", nickname}}), "POST",
      HMHttpServiceBind::urlWithParamDic("/v1/user/profile/update", HMHttpServiceBind::paramDic()),
      kNickname);
}

void HMHttpServiceUserinfo::updateAvatarWithBase64ImageString(const QString& base64) {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(QJsonObject{{"avatar", base64}}), "POST",
      HMHttpServiceBind::urlWithParamDic("/v1/user/avatar-base64/upload",
                                         HMHttpServiceBind::paramDic()),
      kAvatar);
}

void HMHttpServiceUserinfo::updateAvatarWithNewImage(const QImage& image) {
  QByteArray jpeg;
  // The buffer writes the encoded picture straight into jpeg in memory, so no temporary file is
  // needed.
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 100);
  // In the pattern, "MM" is the month and "mm" the minute, which gives a name of 14 digits plus
  // ".jpg". Two uploads within one second get the same name.
  const QString fileName = NSDate::date().stringWithFormat("yyyyMMddHHmmss") + ".jpg";
  const QString url =
      serverAddress("tvBrandPassport") + "/api/user/avatar?" +
      queryInOrder({{"access_token", HMUserData::sharedInstance().sh_AccessToken()}});
  platform::net::SessionClient client;
  client.setResponseReader(platform::net::ResponseReader::Json);
  client.setTimeoutMs(10000);
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  // The form builder captures the local picture and name by reference, so it may run only while
  // this method does. The result callback can come later and therefore captures by value, with
  // keep holding the object alive.
  client.postMultipart(
      QUrl(url), QJsonObject(),
      [&](platform::net::MultipartForm& form) {
        form.addFile("avatar", fileName, "image/jpeg", jpeg);
      },
      [this, keep](const platform::net::SessionResult& r) {
        // Success needs both a good result and a JSON object; an array, for example, gives flag 1
        // with an empty object. Transport failures are also 1 here, not 2 as for the other two
        // updates. The delegate is called directly on the callback's thread, without going through
        // reportOnMain.
        const bool ok = r.ok() && r.json.isObject();
        delegate_.with([&](HMHttpServiceUserinfoDelegate& d) {
          d.resultOfUpdateUserinfo_resultInfo(ok ? 0 : 1, ok ? r.json.toObject() : QJsonObject());
        });
      });
}

void HMHttpServiceUserinfo::reportOnMain(int flag, const QJsonObject& resultInfo) {
  // Holds the object until the lambda has used delegate_; without a shared_ptr owner it is null
  // and extends nothing.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, resultInfo] {
    delegate_.with([&](HMHttpServiceUserinfoDelegate& d) {
      d.resultOfUpdateUserinfo_resultInfo(flag, resultInfo);
    });
  });
}

void HMHttpServiceUserinfo::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kNickname && requestName != kAvatar) return;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // A refused answer is still handed on with flag 1, so the delegate can read the server's reason;
  // an unreadable one arrives as an empty object.
  reportOnMain(HMHttpServiceLogin::isAccepted(statusCode, answer) ? 0 : 1,
               answer.value_or(QJsonObject()));
}

void HMHttpServiceUserinfo::responseError(const platform::net::HttpError& error) {
  reportOnMain(2, HMHttpAnswer::errorDic(error));
}
