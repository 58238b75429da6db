/*
 * Builds a store record from separate values or from one JSON entry, the second way passing its
 * fields to the first.
 */
#include "HMStoreObj.h"

#include "HMAnswerFields.h"

HMStoreObj::HMStoreObj(const QString& shopCode, const QString& shopName, const QString& address,
                       qint64 distance, const QString& avatarUrl, const QStringList& pictures)
    : shop_code_(shopCode),
      shop_name_(shopName),
      address_(address),
      distance_(distance),
      avatar_url_(avatarUrl),
      pics_(pictures) {}

HMStoreObj HMStoreObj::fromAnswerItem(const QJsonObject& item) {
  using namespace HMAnswerFields;
  // Arguments go by position and several share a type, so a swapped pair would still compile.
  return HMStoreObj(text(item, "shop_code"), text(item, "shop_name"), text(item, "address"),
                    integerOr0(item, "distance"), text(item, "avatar"), textList(item, "pics"));
}
