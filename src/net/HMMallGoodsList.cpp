/*
 * Keeps each tab's goods, page index and has-more flag in three parallel arrays addressed by the
 * tab number. One range check guards them all, so a number outside the tabs reads as none, 0 or
 * false, and a write to it changes nothing.
 */
#include "HMMallGoodsList.h"

namespace {
// The argument is unsigned, so a negative number converted to it turns huge and fails this single
// comparison: 5 passes, 6 does not.
bool isTab(quint64 i) { return i < quint64(HMMallGoodsList::kTabCount); }
}  // namespace

HMMallGoodsList::HMMallGoodsList() { hasMore_.fill(true); }

std::optional<QJsonArray> HMMallGoodsList::getArrayDataWithTypeIndex(quint64 i) const {
  if (!isTab(i)) return std::nullopt;
  return arrays_[i];
}

quint64 HMMallGoodsList::getIndexWithTypeIndex(quint64 i) const {
  return isTab(i) ? indexes_[i] : 0;
}

bool HMMallGoodsList::getHasMoreWithTypeIndex(quint64 i) const {
  return isTab(i) ? hasMore_[i] : false;
}

void HMMallGoodsList::setZeroIndexWithTypeIndex(quint64 i) {
  if (isTab(i)) indexes_[i] = 0;
}

void HMMallGoodsList::setNextIndexWithTypeIndex(quint64 i) {
  if (isTab(i)) ++indexes_[i];
}

void HMMallGoodsList::setArrayDataWithTypeIndex(quint64 i, const QJsonArray& goods) {
  if (isTab(i)) arrays_[i] = goods;
}

void HMMallGoodsList::setIndexWithTypeIndex(quint64 i, quint64 pageIndex) {
  if (isTab(i)) indexes_[i] = pageIndex;
}

void HMMallGoodsList::setHasMoreWithTypeIndex(quint64 i, bool hasMore) {
  if (isTab(i)) hasMore_[i] = hasMore;
}
