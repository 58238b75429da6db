/*
 * Orders texts so that numbers inside them count by value; sorted rests on compare, which walks
 * both texts in step.
 */
#include "HMNumericOrder.h"

#include <algorithm>

namespace HMNumericOrder {

int compare(const QString& a, const QString& b) {
  auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      qsizetype si = i, sj = j;
      while (si < a.size() && a[si] == u'0') ++si;
      while (sj < b.size() && b[sj] == u'0') ++sj;
      qsizetype ei = si, ej = sj;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      // With leading zeros skipped, the longer run is the larger number, so no conversion can
      // overflow: "a9" comes before "a10", one digit against two.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
      if (c != 0) return c < 0 ? -1 : 1;
      // Zeros are not a tie-breaker: "a01" and "a1" compare as 0 and keep their input order.
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i].unicode() < b[j].unicode() ? -1 : 1;
      ++i;
      ++j;
    }
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

QStringList sorted(QStringList texts) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const QString& x, const QString& y) { return compare(x, y) < 0; });
  return texts;
}

}  // namespace HMNumericOrder
