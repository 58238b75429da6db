#pragma once
// The region lists (province, city, county, town) from the region server
// ("servers.region") and the user's address book on the cloud-sync server
// ("servers.cloudSync", signed with "keys.cloudSyncSuffix", service "keys.addressService").
//
// An answer is a success only for status 200 and a JSON object whose "code" is 0: an
// answer without "code", or one that is not JSON, is a failure, and so is a transport
// failure or time-out (flag 1, no answer). Results reach the delegate on the request's
// own queue.

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>

#include "HMAddressInfo.h"
#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

// Every callback optional. flag 0 success, 1 failure; the parsed answer (none when the
// text was not JSON, and none for a failed address-book fetch).
class HMHttpServiceAddressDelegate {
 public:
  virtual ~HMHttpServiceAddressDelegate() = default;
  virtual void resultOfRequestAllAddressInfo_resultDic(int flag,
                                                       const std::optional<QJsonObject>& dic) {}
  virtual void resultOfAddressOperation_resultDic(int flag, const std::optional<QJsonObject>& dic) {
  }
  virtual void resultOfRequestProvince_resultDic(int flag, const std::optional<QJsonObject>& dic) {}
  virtual void resultOfRequestCity_resultDic(int flag, const std::optional<QJsonObject>& dic) {}
  virtual void resultOfRequestCounty_resultDic(int flag, const std::optional<QJsonObject>& dic) {}
  virtual void resultOfRequestTown_resultDic(int flag, const std::optional<QJsonObject>& dic) {}
};

class HMHttpServiceAddress : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceAddressDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceAddressDelegate* d) { delegate_.set(d); }  // a QObject

  // The address-book item; an unset marker is sent as 1.
  static QJsonObject dictionaryWithAddressModel_actionType(const HMAddressInfo& address,
                                                           const QString& actionType);

  void requestProvinceData();
  // The region id of the chosen entry one level up.
  void requestCityDataByCityID(const QString& regionID);
  void requestCountyDataByCountyID(const QString& regionID);
  void requestTownDataByTownID(const QString& regionID);
  void requestAllAddressInfo();
  // Pairs each address with the action text ("insert", "update", "delete") at the same
  // position, each written as it is. Lists of different lengths are not sent: the
  // delegate hears flag 1 with no answer.
  void addressOperationByActionTypeArray_addressModelArray(const QStringList& actionTypes,
                                                           const QList<HMAddressInfo>& addresses);
  // The prize-address binding on the points server; its answer is not examined. An
  // empty order id is not sent.
  void bindAddress_toActivityOrder(const HMAddressInfo& address, const QString& orderId);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  void requestRegion(const QString& path, const QString& regionID, const QString& requestName);
  QString addressBookUrl() const;
  void reportRefused(const QString& requestName);

  platform::core::WeakDelegate<HMHttpServiceAddressDelegate> delegate_;
};
