/*
 * Turns each warranty operation into a request record, serialises it to JSON and sends it as one
 * form field. Calls that use the stored token pass through sendWithToken() or read it themselves,
 * and all end in send(). The replies come back raw; vs_readReply() splits them, and the two
 * FromData functions turn the data part into records.
 */
#include "VSWarrantyServiceApi.h"

#include <QJsonArray>

#include "HMIRSharedFunction.h"
#include "VEZApi.h"
#include "VSBaseHttpManager.h"
#include "VSJsonHelper.h"
#include "VSJsonParm.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

// URL paths are case-sensitive, so the mix of "v1" and "V1" has to stay as spelled.
const QString VSWarrantyServiceApi::kGetTokenPath = QStringLiteral("/method/v1/gettoken.ashx");
const QString VSWarrantyServiceApi::kProductInfoPath =
    QStringLiteral("/method/V1/getProductInfo.ashx");
const QString VSWarrantyServiceApi::kQueryCardsPath = QStringLiteral("/method/V1/queryVez.ashx");
const QString VSWarrantyServiceApi::kDeleteCardPath = QStringLiteral("/method/V1/deleteVez.ashx");
const QString VSWarrantyServiceApi::kCreateCardPath = QStringLiteral("/method/V1/CreateCard.ashx");

// Plain joining: the path brings the leading slash, so the setting should end without one.
QString VSWarrantyServiceApi::vs_apiAddress(const QString& path) {
  return platform::core::Settings::shared().string(QStringLiteral("servers.warranty")) + path;
}

// The method is 0 for GET and 1 for POST. Results reach the caller through complete alone, as the
// success callback is null and the failure callback is empty.
void VSWarrantyServiceApi::send(const QString& path, qint32 method, const VSBaseModel& request,
                                VSCompleteBlock complete) {
  auto parm = VSJsonParm::createParmObj();
  parm->setPara(request.toJSONString());
  VSBaseHttpManager::vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
      vs_apiAddress(path), parm, method, nullptr, [](const VSResultPtr&, const VSValue&) {},
      std::move(complete));
}

// Writes the token into the request itself, which is why the record is taken by non-const
// reference and stays changed for a caller that keeps it.
void VSWarrantyServiceApi::sendWithToken(const QString& path, qint32 method, VSBaseModel& request,
                                         VSCompleteBlock complete) {
  request.setTextValue(QStringLiteral("token"), VEZApi::token());
  send(path, method, request, std::move(complete));
}

void VSWarrantyServiceApi::vs_getToken(VSCompleteBlock complete) {
  VSGetTokenModel request;
  request.setUserid(VEZApi::userID());
  request.setAppkey(VEZApi::appKey());
  // Goes through send() directly, because this request identifies the user by id and app key and
  // has no token to carry.
  send(kGetTokenPath, 1, request, std::move(complete));
}

void VSWarrantyServiceApi::vs_getProductInfo(const QString& fullgcode, VSCompleteBlock complete) {
  VSScandravelworkModel request;
  request.setFullgcode(fullgcode);
  sendWithToken(kProductInfoPath, 0, request, std::move(complete));
}

void VSWarrantyServiceApi::vs_queryCards(VSCompleteBlock complete) {
  vs_queryCards_token(VEZApi::token(), std::move(complete));
}

void VSWarrantyServiceApi::vs_queryCards_token(const QString& token, VSCompleteBlock complete) {
  VSGetVEZModel request;
  request.setBxkid(QStringLiteral(""));
  request.setTextValue(QStringLiteral("token"), token);
  send(kQueryCardsPath, 1, request, std::move(complete));
}

void VSWarrantyServiceApi::vs_deleteCard(const QString& bxkid, VSCompleteBlock complete) {
  vs_deleteCard_token(bxkid, VEZApi::token(), std::move(complete));
}

void VSWarrantyServiceApi::vs_deleteCard_token(const QString& bxkid, const QString& token,
                                               VSCompleteBlock complete) {
  VSdeleteVezModel request;
  request.setBxkid(bxkid);
  request.setTextValue(QStringLiteral("token"), token);
  send(kDeleteCardPath, 1, request, std::move(complete));
}

void VSWarrantyServiceApi::vs_createCard(const std::shared_ptr<VSCCInputModel>& entry,
                                         VSCompleteBlock complete) {
  // Without an entry nothing is sent and complete is not run.
  if (!entry) return;
  // The caller's own entry is modified: after the call it holds the device id and, through
  // sendWithToken(), the token.
  entry->setDev_vuid(HMIRSharedFunction::getUUIDString());
  sendWithToken(kCreateCardPath, 1, *entry, std::move(complete));
}

std::optional<QString> VSWarrantyServiceApi::vs_fullgcodeFromScan(const QString& text) {
  const QString prefix =
      platform::core::Settings::shared().string(QStringLiteral("warranty.productQrPrefix"));
  // The empty check is needed because every text starts with an empty prefix, so an unset setting
  // would accept any scan. With prefix "P=", the text "P=123" gives "123", and "P=" alone gives an
  // empty code rather than none.
  if (prefix.isEmpty() || !text.startsWith(prefix)) return std::nullopt;
  return text.mid(prefix.size());
}

// The three parts are read independently, so a reply without "data" still delivers its code and
// message.
VSWarrantyServiceApi::Reply VSWarrantyServiceApi::vs_readReply(const VSValue& raw) {
  Reply r;
  r.code = VSJsonHelper::integerValue(
      VSJsonHelper::getElementForKey_fromDict(QStringLiteral("code"), raw.json));
  r.msg = VSJsonHelper::textValue(
      VSJsonHelper::getElementForKey_fromDict(QStringLiteral("msg"), raw.json));
  r.data = VSJsonHelper::getElementForKey_fromDict(QStringLiteral("data"), raw.json);
  return r;
}

QList<VSPropertySaveModelPtr> VSWarrantyServiceApi::vs_cardsFromData(const QJsonValue& data) {
  QList<VSPropertySaveModelPtr> cards;
  // toArray() gives an empty array for anything that is not a list, so missing data yields no
  // cards and no warning.
  for (const QJsonValue& item : data.toArray()) {
    // The unchecked cast relies on the class passed to modelWithJSON() being the same one that is
    // cast to. An entry that yields no record is logged and skipped, and the rest still load.
    if (auto card = std::static_pointer_cast<VSPropertySaveModel>(
            VSBaseModel::modelWithJSON(VSPropertySaveModel::staticClass(), item))) {
      cards << card;
    } else {
      platform::core::Log::warn(QStringLiteral("warranty"),
                                QStringLiteral("a card entry that does not read"));
    }
  }
  return cards;
}

std::shared_ptr<VSSanZevModel> VSWarrantyServiceApi::vs_productFromData(const QJsonValue& data) {
  // The cast passes an empty pointer through, so callers have to test the result.
  return std::static_pointer_cast<VSSanZevModel>(
      VSBaseModel::modelWithJSON(VSSanZevModel::staticClass(), data));
}
