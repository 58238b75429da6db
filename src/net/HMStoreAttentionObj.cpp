/*
 * Builds a followed-store record from one JSON entry of the shop service.
 */
#include "HMStoreAttentionObj.h"

#include "HMAnswerFields.h"

HMStoreAttentionObj::HMStoreAttentionObj(const QString& shopCode, const QString& shopName,
                                         const QString& followTime, const QString& imAccount,
                                         const QString& avatar, const QStringList& pics)
    : shop_code_(shopCode),
      shop_name_(shopName),
      follow_time_(followTime),
      im_account_(imAccount),
      avatar_url_(avatar),
      pics_(pics) {}

HMStoreAttentionObj HMStoreAttentionObj::fromAnswerItem(const QJsonObject& item) {
  using namespace HMAnswerFields;
  // The arguments go by position and the first five are all texts, so a swapped pair would still
  // compile. The "avatar" key ends up in avatar_url_.
  return HMStoreAttentionObj(text(item, "shop_code"), text(item, "shop_name"),
                             text(item, "follow_time"), text(item, "im_account"),
                             text(item, "avatar"), textList(item, "pics"));
}
