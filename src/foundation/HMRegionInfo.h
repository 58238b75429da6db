#pragma once
// A region (province, city, county or town) by id and name, as the region service
// answers it. The mall's region records carry the same two fields.

#include <QString>

struct HMRegionInfo {
  QString regionID;
  QString regionName;
  bool operator==(const HMRegionInfo&) const = default;
};
