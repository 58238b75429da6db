#pragma once
// A row (or item) in a section of a table or collection view.

#include <QHashFunctions>
#include <QMetaType>

namespace platform::ui {

struct IndexPath {
  int section = 0;
  int row = 0;
  int item() const { return row; }
  static IndexPath forRow(int row, int section) { return {section, row}; }
  static IndexPath forItem(int item, int section) { return {section, item}; }
  bool operator==(const IndexPath&) const = default;
  bool operator<(const IndexPath& o) const {
    return section != o.section ? section < o.section : row < o.row;
  }
};

inline size_t qHash(const IndexPath& p, size_t seed = 0) {
  return ::qHash((quint64(quint32(p.section)) << 32) | quint32(p.row), seed);
}

}  // namespace platform::ui

Q_DECLARE_METATYPE(platform::ui::IndexPath)
