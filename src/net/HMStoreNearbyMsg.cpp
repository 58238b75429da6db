/*
 * Turns one JSON entry of the nearby-message list into a record, reading each field through the
 * HMAnswerFields helpers and the thumbnails as a list.
 */
#include "HMStoreNearbyMsg.h"

#include "HMAnswerFields.h"

HMStoreNearbyMsg HMStoreNearbyMsg::fromAnswerItem(const QJsonObject& item) {
  using namespace HMAnswerFields;
  HMStoreNearbyMsg m;
  m.shopCode_ = text(item, "shop_code");
  m.shopName_ = text(item, "shop_name");
  m.shopAvatar_ = text(item, "avatar");
  m.msgSummary_ = text(item, "summary");
  m.msgReleaseTime_ = text(item, "release_time");
  m.msgPicsUrl_ = textList(item, "thumbnail");
  return m;
}
