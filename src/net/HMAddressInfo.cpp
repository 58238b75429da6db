/*
 * Converts an address between its record and the JSON item. The two directions are not symmetric:
 * the mobile number is written but not read, so a record read from an item and written back sends
 * "phonenum" empty unless it was set in between.
 */
#include "HMAddressInfo.h"

#include "HMAnswerFields.h"

std::shared_ptr<HMAddressInfo> HMAddressInfo::initWithModel(const HMAddressInfo& model) {
  return std::make_shared<HMAddressInfo>(model);
}

// An index that is set wins over the fallback: 0 stays 0 even when `indexWhenUnset` is 1.
QJsonObject HMAddressInfo::wireItem(const QString& action, qint64 indexWhenUnset) const {
  auto orEmpty = [](const QString& v) { return v.isNull() ? QString("") : v; };
  return QJsonObject{{"remote_id", orEmpty(addressID_)},
                     {"province", orEmpty(provience_)},
                     {"city", orEmpty(city_)},
                     {"county", orEmpty(county_)},
                     {"town", orEmpty(town_)},
                     {"addr", orEmpty(detail_)},
                     {"index", index_.value_or(indexWhenUnset)},
                     {"action", orEmpty(action)},
                     {"name", orEmpty(userName_)},
                     {"region_id", orEmpty(regionID_)},
                     {"phonenum", orEmpty(userMobile_)}};
}

HMAddressInfo HMAddressInfo::fromWireItem(const QJsonObject& item) {
  using namespace HMAnswerFields;
  HMAddressInfo a;
  a.userName_ = text(item, "name");
  a.addressID_ = text(item, "remote_id");
  a.provience_ = text(item, "province");
  a.city_ = text(item, "city");
  a.county_ = text(item, "county");
  a.town_ = text(item, "town");
  a.detail_ = text(item, "addr");
  // Kept optional, so a missing marker stays distinct from 0, the default address.
  a.index_ = integer(item, "index");
  a.regionID_ = text(item, "region_id");
  return a;
}
