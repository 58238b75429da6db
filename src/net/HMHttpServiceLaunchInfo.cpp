/*
 * Picks a picture size by screen height for the GET, then filters answers with status 200 through
 * one MD5 tag in the preferences, shared by all objects of the class. Failures go past the tag, so
 * they leave it as it was and are reported each time. The delegate is called only after the tag's
 * lock is released.
 */
#include "HMHttpServiceLaunchInfo.h"

#include <mutex>

#include "HMCrypto.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Preferences.h"

namespace {
const QString kLaunchInfo = "REQUEST_LAUNCH_INFO";
// Answers of overlapping requests compare and store the tag one at a time.
std::mutex tagMutex;
}  // namespace

QString HMHttpServiceLaunchInfo::imageSizeByDevice() {
  // A height of 480 gives "640*960"; exactly 568 already gives "640*1136".
  return platform::core::DeviceInfo::shared().profile().height < 568 ? "640*960" : "640*1136";
}

void HMHttpServiceLaunchInfo::requestLaunchInfo() {
  const QString url = serverAddress("launchPicture") + "/launchpic/get?" +
                      queryInOrder({{"appkey", appKey()}, {"picsize", imageSizeByDevice()}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "GET", url,
                                                                            kLaunchInfo);
}

void HMHttpServiceLaunchInfo::report(qint64 flag, const QJsonObject& resultDic) {
  delegate_.with([&](HMHttpServiceLaunchInfoDelegate& d) {
    d.resultOfRequestLaunchInfoResult_resultDic(flag, resultDic);
  });
}

void HMHttpServiceLaunchInfo::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kLaunchInfo || !delegate_.isSet()) return;
  const QJsonObject answer = HMHttpAnswer::parse(responseString).value_or(QJsonObject());
  if (statusCode != 200) {
    report(1, answer);
    return;
  }
  const QString tag = HMText::encryptMD5(responseString.isNull() ? QString("") : responseString);
  {
    // Read, comparison and write share one lock: of two equal new answers arriving together, the
    // first stores the tag and goes on to report, the second finds it and returns.
    std::lock_guard lock(tagMutex);
    auto& prefs = platform::core::Preferences::standard();
    if (prefs.stringForKey(kTagKey) == tag) return;
    prefs.setString(kTagKey, tag);
  }
  report(0, answer);
}

void HMHttpServiceLaunchInfo::responseError(const platform::net::HttpError& error) {
  if (!delegate_.isSet()) return;
  report(2, HMHttpAnswer::errorDic(error));
}
