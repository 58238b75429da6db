#pragma once
// PDF files written out by hand for tests, the stand-in's manuals and benchmarks: pages
// of a given size in points, each drawn by a content stream of its own, plain or
// deflated. Among them the pages a manual from outside may carry to wear out a reader:
// a page of very many filled shapes, a page whose stream inflates to gigabytes, a page
// that takes minutes to draw (a tiny dash along long lines), each a small file.

#include <QByteArray>
#include <QList>
#include <QSizeF>

namespace hc::fakes {

struct PdfPage {
  QSizeF points{595, 842};  // A4
  QByteArray content;       // "%1" and "%2" stand for the page's width and height
  bool deflated = false;    // content is already a zlib stream (/FlateDecode)
};

// A PDF file of `pages` (a Helvetica font named /F1 on each).
QByteArray pdfOf(const QList<PdfPage>& pages);

// A zlib stream of `chunk` repeated `times` times, written without the whole text ever
// being in memory: a full flush after every chunk makes each chunk's bytes the same.
QByteArray deflateRepeated(const QByteArray& chunk, qint64 times);

// Pages of an ordinary manual: a red bar and a title on the page, a few lines below.
PdfPage manualPage(const QByteArray& title);
// A page filled red all over.
PdfPage redPage();
// A page of `shapes` filled rectangles, deflated.
PdfPage manyShapesPage(qint64 shapes);
// A page whose content inflates to `bytes` of blanks (whole MiB), deflated.
PdfPage inflatingPage(qint64 bytes);
// A page of `lines` long lines stroked with a dash of a hundredth of a point: small in
// memory, seconds of drawing per line.
PdfPage slowPage(int lines);

}  // namespace hc::fakes
