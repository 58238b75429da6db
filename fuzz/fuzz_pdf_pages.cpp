// Where the document preview puts the pages of a PDF file, from page sizes the file
// gives (any doubles: zero, negative, endless, not a number, far too small or large),
// the view's width and the pixel cap. Whatever they are:
//  - at most the most pages are laid out, all of them when the column has room inside
//    its margins, none when it has not;
//  - a drawn page is at least a pixel on each side, inside the margins, and within the
//    cap; a page not drawn takes an error slot across the column;
//  - pages follow one another down the column without overlapping, and the whole column
//    fits a widget's height.
//
// Input: two bytes of width, eight of the cap (a signed number, big-endian), then the
// pages, each sixteen bytes: width and height in points as doubles.

#include <QList>
#include <QSizeF>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/docs/PdfPageLayout.h"

using platform::docs::PdfPageColumn;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const int width = in.word();
  std::uint64_t rawCap = 0;
  for (int i = 0; i < 8; ++i) rawCap = (rawCap << 8) | in.byte();
  const qint64 cap = qint64(rawCap);
  QList<QSizeF> points;
  while (!in.atEnd()) {
    const QByteArray page = in.take(16);
    double wh[2] = {0, 0};
    std::memcpy(wh, page.constData(), std::size_t(page.size()));
    points << QSizeF(wh[0], wh[1]);
  }

  const PdfPageColumn column = platform::docs::layOutPdfPages(points, width, cap);
  const int inner = width - 2 * PdfPageColumn::kMargin;
  const qsizetype expected =
      inner < 1 ? 0 : std::min<qsizetype>(points.size(), PdfPageColumn::kMaxPages);
  if (column.pages.size() != expected || column.drawn.size() != expected) __builtin_trap();
  int below = PdfPageColumn::kMargin;
  for (qsizetype i = 0; i < column.pages.size(); ++i) {
    const QRect page = column.pages[i];
    if (page.left() < PdfPageColumn::kMargin || page.right() >= PdfPageColumn::kMargin + inner)
      __builtin_trap();
    if (page.top() < below || page.height() < 1) __builtin_trap();
    if (column.drawn[i]) {
      if (page.width() < 1 || qint64(page.width()) * page.height() > cap) __builtin_trap();
    } else if (page.size() != QSize(inner, PdfPageColumn::kErrorHeight)) {
      __builtin_trap();
    }
    below = page.bottom() + 1;
  }
  if ((expected > 0 && column.height < below) || column.height > QWIDGETSIZE_MAX) __builtin_trap();
  return 0;
}
