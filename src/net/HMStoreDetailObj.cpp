/*
 * Builds a store's detail record from the "shop_info" JSON object, reading the values by key and
 * passing them on by position.
 */
#include "HMStoreDetailObj.h"

#include "HMAnswerFields.h"

HMStoreDetailObj::HMStoreDetailObj(const QString& shopCode, const QString& shopName,
                                   const QString& province, const QString& city,
                                   const QString& district, const QString& address,
                                   const QString& extr, const QString& contactName,
                                   const QString& contactTel, const QString& imAccount,
                                   const QString& avatarUrl, const QStringList& pics, double lng,
                                   double lat)
    : shop_code_(shopCode),
      shop_name_(shopName),
      province_(province),
      city_(city),
      district_(district),
      address_(address),
      extr_addr_desc_(extr),
      contact_name_(contactName),
      contact_tel_(contactTel),
      im_account_(imAccount),
      avatar_url_(avatarUrl),
      pics_(pics),
      lng_(lng),
      lat_(lat) {}

HMStoreDetailObj HMStoreDetailObj::fromShopInfo(const QJsonObject& s) {
  using namespace HMAnswerFields;
  // Eleven texts in a row and two doubles at the end give the compiler nothing to catch a swap
  // with, so this order must match the constructor's. Longitude comes before latitude, the reverse
  // of the latitude-first order in the store handler's requests. An empty object still gives a
  // record, with both coordinates 0.
  return HMStoreDetailObj(text(s, "shop_code"), text(s, "shop_name"), text(s, "province"),
                          text(s, "city"), text(s, "district"), text(s, "address"),
                          text(s, "extr_addr_desc"), text(s, "contact_name"),
                          text(s, "contact_tel"), text(s, "im_account"), text(s, "avatar"),
                          textList(s, "pics"), real(s, "lng"), real(s, "lat"));
}
