#pragma once
// Where the pages of a PDF file show in the preview: one under the other in a column of a
// given width, each at the column's width unless that would take more pixels than the
// cap (setting "docs.maxPagePixels"). The sizes come from the file, so nothing here
// trusts them: a page is fitted into a box of the column's inner width and a height of
// at most maxPagePixels / width pixels (and at most what keeps the whole column within
// a widget's height), keeping its shape. A page that fits no whole pixel on a side, or
// whose size is no finite positive number, takes a slot that shows an error instead.
// A pure function of its arguments (a fuzzing driver calls it with bytes alone).

#include <QList>
#include <QRect>
#include <QSizeF>

namespace platform::docs {

struct PdfPageColumn {
  static constexpr int kMaxPages = 200;  // pages past these are not laid out
  static constexpr int kMargin = 8;      // around the column
  static constexpr int kSpacing = 8;     // between pages
  static constexpr int kErrorHeight = 120;

  // Each page's place in the column (x centred), one per page laid out.
  QList<QRect> pages;
  // Whether the page is drawn there (false: its place shows an error).
  QList<bool> drawn;
  // The whole column, margins included.
  int height = 0;
};

// The column of `points` (each page's size in points, at most kMaxPages of them taken)
// at `width` pixels (margins included). Nothing is laid out when the column has no inner
// width.
PdfPageColumn layOutPdfPages(const QList<QSizeF>& points, int width, qint64 maxPagePixels);

}  // namespace platform::docs
