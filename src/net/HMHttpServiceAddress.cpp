/*
 * Builds the requests for the region lists, the address book and the prize address, and turns
 * answers into a flag and a parsed object for the delegate. Each request is sent under a name
 * constant; the name comes back with the answer and picks the callback, so a new request that
 * reports needs a constant here and a branch in the analysis method. Region requests are GETs with
 * a plain query, while the others are POSTs whose URL carries a signature. A refused list and a
 * transport failure go through the same analysis method as status 0 with a null text, which yields
 * flag 1.
 */
#include "HMHttpServiceAddress.h"

#include <QJsonArray>

#include "HMHttpServiceIntegral.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

namespace {
const QString kProvince = "REQUEST_REGION_PROVINCE";
const QString kCity = "REQUEST_REGION_CITY";
const QString kCounty = "REQUEST_REGION_COUNTY";
const QString kTown = "REQUEST_REGION_TOWN";
const QString kAddress = "REQUEST_ADDRESS";
const QString kOperation = "ADDRESS_OPERATION";
const QString kActivity = "ADDRESS_OPERATION_ACTIVITY";

// Null and empty mean different things to requestRegion: a null id is left out of the query, an
// empty one is kept. The city, county and town requests pass their ids through here so that
// "regionid" is present even when the caller has none.
QString httpServiceAddressOrEmpty(const QString& v) { return v.isNull() ? QString("") : v; }

QJsonObject userBody() {
  HMUserData& user = HMUserData::sharedInstance();
  return QJsonObject{{"access_token", httpServiceAddressOrEmpty(user.sh_AccessToken())},
                     {"user_id", httpServiceAddressOrEmpty(user.sh_UserID())}};
}
}  // namespace

QJsonObject HMHttpServiceAddress::dictionaryWithAddressModel_actionType(
    const HMAddressInfo& address, const QString& actionType) {
  return address.wireItem(actionType, 1);
}

// A null regionID marks the top level, which has no parent: provinces are asked for with "appkey"
// alone, cities with "appkey" and then "regionid".
void HMHttpServiceAddress::requestRegion(const QString& path, const QString& regionID,
                                         const QString& requestName) {
  QList<QPair<QString, QString>> query{{"appkey", appKey()}};
  if (!regionID.isNull()) query.append({"regionid", regionID});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", serverAddress("region") + path + '?' + queryInOrder(query), requestName);
}

void HMHttpServiceAddress::requestProvinceData() {
  requestRegion("/region/china/province", QString(), kProvince);
}

void HMHttpServiceAddress::requestCityDataByCityID(const QString& regionID) {
  requestRegion("/region/china/city", httpServiceAddressOrEmpty(regionID), kCity);
}

void HMHttpServiceAddress::requestCountyDataByCountyID(const QString& regionID) {
  requestRegion("/region/china/county", httpServiceAddressOrEmpty(regionID), kCounty);
}

void HMHttpServiceAddress::requestTownDataByTownID(const QString& regionID) {
  requestRegion("/region/china/town", httpServiceAddressOrEmpty(regionID), kTown);
}

// The time is read once into the table, and the query repeats the value that was signed. Reading
// the clock again for the query could send a time that the signature does not match. Since the
// time is part of the URL, build a new URL for each request.
QString HMHttpServiceAddress::addressBookUrl() const {
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"service", key("addressService")}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("cloudSyncSuffix"));
  return serverAddress("cloudSync") + "/v1/sync?" +
         queryInOrder({{"appkey", table.value("appkey").toString()},
                       {"service", table.value("service").toString()},
                       {"time", HMHttpAnswer::text(table.value("time"))},
                       {"sign", sign}});
}

void HMHttpServiceAddress::requestAllAddressInfo() {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(userBody()), "POST", addressBookUrl(), kAddress);
}

void HMHttpServiceAddress::addressOperationByActionTypeArray_addressModelArray(
    const QStringList& actionTypes, const QList<HMAddressInfo>& addresses) {
  // The loop below pairs the lists by index, so this test must come first: two addresses with one
  // action would read actionTypes[1], past the end. Two empty lists pass and send an empty "data"
  // array.
  if (actionTypes.size() != addresses.size()) {
    platform::core::Log::warn("net", "address book change not sent: actions and entries differ");
    reportRefused(kOperation);
    return;
  }
  QJsonArray data;
  for (qsizetype i = 0; i < addresses.size(); ++i) {
    data.append(dictionaryWithAddressModel_actionType(addresses[i], actionTypes[i]));
  }
  QJsonObject body = userBody();
  body.insert("data", data);
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(body), "POST", addressBookUrl(), kOperation);
}

void HMHttpServiceAddress::bindAddress_toActivityOrder(const HMAddressInfo& address,
                                                       const QString& orderId) {
  // An id of blanks counts as empty, but trimming serves this test alone: " 42 " is sent with its
  // blanks as "bizid". The delegate is not told of a refusal here, as kActivity has no callback.
  if (orderId.trimmed().isEmpty()) {
    platform::core::Log::warn("net", "prize address not sent: no order");
    return;
  }
  const QJsonObject item = address.wireItem("", 1);
  const QJsonObject common = HMHttpServiceIntegral::urlParamDic();
  // Takes just these fields from the shared parameters and adds the order id, so that "bizid" is
  // signed together with the user and the time. The address itself travels in the body.
  const QJsonObject table{{"appkey", common.value("appkey")},
                          {"ak", common.value("ak")},
                          {"uid", common.value("uid")},
                          {"bizid", orderId},
                          {"time", common.value("time")}};
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(item), "POST",
      signedUrl(serverAddress("points") + "/v1/springfestival/fillinto", table,
                key("pointsSuffix")),
      kActivity);
}

void HMHttpServiceAddress::reportRefused(const QString& requestName) {
  // The task uses this after the method has returned, so keep holds a shared owner until it has
  // run. An object that no shared_ptr owns gives a null keep and must be kept alive by its owner.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  // Queued rather than called directly, so the delegate does not hear of the refusal while the
  // caller is still inside the sending method.
  platform::core::makeSerialQueue("request " + requestName)->async([this, keep, requestName] {
    analysisWithResponseCode_ResponseString_requestName(0, QString(), requestName);
  });
}

void HMHttpServiceAddress::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  const std::optional<qint64> code = answer ? HMHttpAnswer::code(*answer) : std::nullopt;
  // The middle test asks whether a code was found, not whether it is nonzero, so code 0 passes it.
  // Status 200 with {"code":0} gives flag 0, and {"code":5} gives flag 1 with the object still
  // passed on.
  const bool ok = statusCode == 200 && code && *code == 0;
  const int flag = ok ? 0 : 1;
  delegate_.with([&](HMHttpServiceAddressDelegate& d) {
    if (requestName == kProvince) {
      d.resultOfRequestProvince_resultDic(flag, answer);
    } else if (requestName == kCity) {
      d.resultOfRequestCity_resultDic(flag, answer);
    } else if (requestName == kCounty) {
      d.resultOfRequestCounty_resultDic(flag, answer);
    } else if (requestName == kTown) {
      d.resultOfRequestTown_resultDic(flag, answer);
    } else if (requestName == kAddress) {
      // Unlike the other callbacks, this one gets no object on failure: for {"code":5} the city
      // callback would receive the object, this one nullopt.
      d.resultOfRequestAllAddressInfo_resultDic(flag, ok ? answer : std::nullopt);
    } else if (requestName == kOperation) {
      d.resultOfAddressOperation_resultDic(flag, answer);
    }
  });
}

void HMHttpServiceAddress::responseError_requestName(const platform::net::HttpError&,
                                                     const QString& requestName) {
  // A request that got no answer failed: the caller must hear so (a screen waiting
  // under its spinner would wait for ever).
  analysisWithResponseCode_ResponseString_requestName(0, QString(), requestName);
}
