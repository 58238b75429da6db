#pragma once
// The goods of the mall's six category tabs, with each tab's page index and has-more
// flag. Tabs: 0 hot goods, 1 TV sets, 2 refrigerators, 3 washing machines, 4 air
// conditioners, 5 other goods. Goods are the answer's dictionaries, unchanged. At
// creation every list is empty, every page index 0 and every has-more flag true.
//
// The mall pager owns one and changes it on the main thread only.

#include <QJsonArray>
#include <array>
#include <optional>

class HMMallGoodsList {
 public:
  static constexpr int kTabCount = 6;

  HMMallGoodsList();

  // That tab's list; none outside 0…5.
  std::optional<QJsonArray> getArrayDataWithTypeIndex(quint64 typeIndex) const;
  // That tab's page index; 0 outside 0…5.
  quint64 getIndexWithTypeIndex(quint64 typeIndex) const;
  // That tab's has-more flag; false outside 0…5.
  bool getHasMoreWithTypeIndex(quint64 typeIndex) const;
  // Sets that tab's page index to 0 / raises it by 1; nothing outside 0…5.
  void setZeroIndexWithTypeIndex(quint64 typeIndex);
  void setNextIndexWithTypeIndex(quint64 typeIndex);

  // The same fields by tab (nothing outside 0…5).
  void setArrayDataWithTypeIndex(quint64 typeIndex, const QJsonArray& goods);
  void setIndexWithTypeIndex(quint64 typeIndex, quint64 pageIndex);
  void setHasMoreWithTypeIndex(quint64 typeIndex, bool hasMore);

  // The eighteen fields by name.
  QJsonArray hotArray() const { return arrays_[0]; }
  void setHotArray(const QJsonArray& v) { arrays_[0] = v; }
  QJsonArray tvArray() const { return arrays_[1]; }
  void setTvArray(const QJsonArray& v) { arrays_[1] = v; }
  QJsonArray refArray() const { return arrays_[2]; }
  void setRefArray(const QJsonArray& v) { arrays_[2] = v; }
  QJsonArray washArray() const { return arrays_[3]; }
  void setWashArray(const QJsonArray& v) { arrays_[3] = v; }
  QJsonArray airArray() const { return arrays_[4]; }
  void setAirArray(const QJsonArray& v) { arrays_[4] = v; }
  QJsonArray otherArray() const { return arrays_[5]; }
  void setOtherArray(const QJsonArray& v) { arrays_[5] = v; }

  quint64 hotIndex() const { return indexes_[0]; }
  void setHotIndex(quint64 v) { indexes_[0] = v; }
  quint64 tvIndex() const { return indexes_[1]; }
  void setTvIndex(quint64 v) { indexes_[1] = v; }
  quint64 refIndex() const { return indexes_[2]; }
  void setRefIndex(quint64 v) { indexes_[2] = v; }
  quint64 washIndex() const { return indexes_[3]; }
  void setWashIndex(quint64 v) { indexes_[3] = v; }
  quint64 airIndex() const { return indexes_[4]; }
  void setAirIndex(quint64 v) { indexes_[4] = v; }
  quint64 otherIndex() const { return indexes_[5]; }
  void setOtherIndex(quint64 v) { indexes_[5] = v; }

  bool hotHasMore() const { return hasMore_[0]; }
  void setHotHasMore(bool v) { hasMore_[0] = v; }
  bool tvHasMore() const { return hasMore_[1]; }
  void setTvHasMore(bool v) { hasMore_[1] = v; }
  bool refHasMore() const { return hasMore_[2]; }
  void setRefHasMore(bool v) { hasMore_[2] = v; }
  bool washHasMore() const { return hasMore_[3]; }
  void setWashHasMore(bool v) { hasMore_[3] = v; }
  bool airHasMore() const { return hasMore_[4]; }
  void setAirHasMore(bool v) { hasMore_[4] = v; }
  bool otherHasMore() const { return hasMore_[5]; }
  void setOtherHasMore(bool v) { hasMore_[5] = v; }

 private:
  std::array<QJsonArray, kTabCount> arrays_;
  std::array<quint64, kTabCount> indexes_{};
  std::array<bool, kTabCount> hasMore_{};
};
