#pragma once
// The warranty service's five operations. Each sends one form field, "para", holding the
// JSON text of its request record, to a path on the warranty service's host (setting
// "servers.warranty"), through VSBaseHttpManager; its failure callback does nothing and
// the caller reads the raw reply in its completion (`vs_readReply`). Token rules: every
// request carries the stored "KEY_token" as it is (empty after each login), and nothing
// here fetches a token by itself: only the get-token operation's answer gives one.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

#include "VSPropertySaveModel.h"
#include "VSResultData.h"

class VSWarrantyServiceApi {
 public:
  static const QString kGetTokenPath;     // "/method/v1/gettoken.ashx", POST
  static const QString kProductInfoPath;  // "/method/V1/getProductInfo.ashx", GET
  static const QString kQueryCardsPath;   // "/method/V1/queryVez.ashx", POST
  static const QString kDeleteCardPath;   // "/method/V1/deleteVez.ashx", POST
  static const QString kCreateCardPath;   // "/method/V1/CreateCard.ashx", POST

  // The service's address of a path.
  static QString vs_apiAddress(const QString& path);

  // userid = "KEY_userID", appkey = "KEY_appkey"; "data": the access token.
  static void vs_getToken(VSCompleteBlock complete);
  // fullgcode, token; "data": a product record (vs_productFromData).
  static void vs_getProductInfo(const QString& fullgcode, VSCompleteBlock complete);
  // bxkid "" (every card of the user), token; "data": card records (vs_cardsFromData).
  static void vs_queryCards(VSCompleteBlock complete);
  // The same with a token of the caller's (the card list keeps one of its own).
  static void vs_queryCards_token(const QString& token, VSCompleteBlock complete);
  // bxkid, token; "msg" for the user.
  static void vs_deleteCard(const QString& bxkid, VSCompleteBlock complete);
  static void vs_deleteCard_token(const QString& bxkid, const QString& token,
                                  VSCompleteBlock complete);
  // The entry with dev_vuid = this device's id and token = "KEY_token"; "data": card
  // records, the first the card as stored.
  static void vs_createCard(const std::shared_ptr<VSCCInputModel>& entry, VSCompleteBlock complete);

  // The full product code of a scanned product QR code: the text after the product QR
  // prefix (setting "warranty.productQrPrefix"); none for any other text.
  static std::optional<QString> vs_fullgcodeFromScan(const QString& text);

  // A reply as the card screens read it: code = the integer value of "code" (1 is
  // success; missing, null or a transport error 0), msg = "msg" (null when empty or null),
  // data = "data" (undefined when empty or null).
  struct Reply {
    qint64 code = 0;
    QString msg;
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
    bool isSuccess() const { return code == 1; }
  };
  static Reply vs_readReply(const VSValue& raw);
  // The cards of a "data" list in the server's order (entries that are not card objects
  // are left out).
  static QList<VSPropertySaveModelPtr> vs_cardsFromData(const QJsonValue& data);
  static std::shared_ptr<VSSanZevModel> vs_productFromData(const QJsonValue& data);

 private:
  static void send(const QString& path, qint32 method, const VSBaseModel& request,
                   VSCompleteBlock complete);
  // The same with the request's "token" set to the stored "KEY_token".
  static void sendWithToken(const QString& path, qint32 method, VSBaseModel& request,
                            VSCompleteBlock complete);
};
