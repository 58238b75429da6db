/*
 * Answers calls about the user's remote list by passing each one straight to the shared
 * HMDBListDao and handing its result back unchanged, so no list state is kept here. The two JSON
 * helpers at the end do not touch the database; they turn values into text and back.
 */
#include "HMGainListData.h"

#include "HMDBListDao.h"
#include "platform/core/AppContext.h"
#include "platform/core/Json.h"

HMGainListData& HMGainListData::sharedInstance() {
  return platform::core::AppContext::current().service<HMGainListData>();
}

std::optional<QList<CLDevicePtr>> HMGainListData::getDeviceList() {
  return HMDBListDao::sharedListDao().getDeviceList();
}

std::optional<QStringList> HMGainListData::getShowNameList() {
  return HMDBListDao::sharedListDao().getShowNameList();
}

CLDevicePtr HMGainListData::getDeviceWithRemoteID(const QString& remoteId) {
  return HMDBListDao::sharedListDao().getDeviceWithRemoteID(remoteId);
}

bool HMGainListData::insertToTableWith(const CLDevice& device) {
  return HMDBListDao::sharedListDao().insertToTableWith(device);
}

bool HMGainListData::deleteDeciceWithRemoteId(const QString& remoteId) {
  return HMDBListDao::sharedListDao().deleteDeciceWithRemoteId(remoteId);
}

bool HMGainListData::updateShowNameWithRemoteId_showName(const QString& remoteId,
                                                         const QString& showName) {
  return HMDBListDao::sharedListDao().updateShowNameWithRemoteId_ShowName(remoteId, showName);
}

bool HMGainListData::updateCodeId_NowCount_CodeValue_withRemoteId(const QString& codeId,
                                                                  qint64 count,
                                                                  const QString& codeValue,
                                                                  const QString& remoteId) {
  return HMDBListDao::sharedListDao().updateCodeId_NowCount_CodeValue_withRemoteId(
      codeId, count, codeValue, remoteId);
}

QByteArray HMGainListData::toJSONData(const QJsonValue& object) {
  // Scalars are turned away here although toArrayOrNSDictionary accepts them, so the two are not
  // exact inverses.
  if (!object.isObject() && !object.isArray()) return {};
  const QByteArray bytes = platform::core::json::pretty(object);
  return bytes.isEmpty() ? QByteArray() : bytes;
}

std::optional<QJsonValue> HMGainListData::toArrayOrNSDictionary(const QByteArray& bytes) {
  // Empty input counts as no JSON, so the null bytes toJSONData gives for a scalar read back as
  // nothing.
  if (bytes.isEmpty()) return std::nullopt;
  return platform::core::json::parse(bytes);
}
