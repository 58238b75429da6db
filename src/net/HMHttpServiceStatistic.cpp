/*
 * Describes the device, app and user in a JSON record, pads it and posts it to the statistics
 * server. startStatistic counts an attempt and lets updateData build and send the record; calling
 * updateData directly sends without counting. Status 200 sets the activation flag in HMAppData,
 * while another status or a transport error goes to failed, which may call startStatistic again.
 * The atomic counter is what ends that loop, and nothing here resets it.
 */
#include "HMHttpServiceStatistic.h"

#include "HMAppData.h"
#include "HMIRSharedFunction.h"
#include "HMLocationData.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"

namespace {
const QString kStatistic = "STATISTIC";
constexpr int kMaxRetryCount = 5;
}  // namespace

HMHttpServiceStatistic& HMHttpServiceStatistic::sharedInstance() {
  return *platform::core::AppContext::current()
              .service<HMSharedRequest<HMHttpServiceStatistic>>()
              .object;
}

QJsonObject HMHttpServiceStatistic::statisticRecord(const QString& uuid) {
  const platform::core::DeviceInfo& device = platform::core::DeviceInfo::shared();
  QJsonObject record{{"vuid", uuid},
                     {"channel", "App Store"},
                     {"version", HMIRSharedFunction::getCurrentVersion()},
                     {"appid", 1},
                     {"plat", 2},
                     {"model", HMIRSharedFunction::getMachine()},
                     {"os", device.systemName() + " - " + device.systemVersion()},
                     {"version_code", 28}};
  const QString userId = HMUserData::sharedInstance().sh_UserID();
  if (!userId.isEmpty()) record.insert("userid", userId);
  const QString token = HMAppData::sharedInstance().deviceToken();
  if (!token.isEmpty()) record.insert("udev_token", token);
  const HMLocationData& location = HMLocationData::sharedInstance();
  const double longitude = location.longitude();
  const double latitude = location.latitude();
  // A -1 in either coordinate drops both, so the record never carries half a position: longitude
  // -1 with latitude 39.9 sends neither.
  if (longitude != -1 && latitude != -1) {
    record.insert("longitude", longitude);
    record.insert("latitude", latitude);
  }
  return record;
}

QString HMHttpServiceStatistic::padToCipherBlocks(const QString& text) {
  // The length is counted in UTF-8 bytes, not QChars, because one character may take several
  // bytes. A space takes one byte, so the number of spaces equals the missing bytes: 30 bytes
  // leave 14 over and get 2 spaces, making 32. Text of 32 bytes, or an empty one, is returned
  // unchanged.
  const qsizetype n = text.toUtf8().size();
  if (n % 16 == 0) return text;
  return text + QString(16 - n % 16, u' ');
}

void HMHttpServiceStatistic::startStatistic() {
  // Counted before sending, so that failed sees a number that includes the attempt that has just
  // failed.
  ++attempts_;
  updateData(QJsonObject{{"uuid", HMIRSharedFunction::getUUIDString()}});
}

void HMHttpServiceStatistic::updateData(const QJsonObject& table) {
  const QString body = padToCipherBlocks(
      httpBodyJSONWithParameters(statisticRecord(table.value("uuid").toString())));
  const QString url = serverAddress("statistics") + "/statistic/?t=1&a=2&k=1";
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kStatistic);
}

void HMHttpServiceStatistic::failed() {
  // Failures at counts 1 to 5 start again, and the one at 6 stops. Since the count stays, a later
  // startStatistic still sends once, but its failure at 7 is not repeated.
  if (attempts_.load() <= kMaxRetryCount) startStatistic();
}

void HMHttpServiceStatistic::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString&, const QString& requestName) {
  if (requestName != kStatistic) return;
  if (statusCode == 200) {
    HMAppData::sharedInstance().setBAppActivition(true);
  } else {
    failed();
  }
}

void HMHttpServiceStatistic::responseError(const platform::net::HttpError&) { failed(); }
