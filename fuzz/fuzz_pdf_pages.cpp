// The document preview's PDF pages, from what the PDF reading program answers to how
// its limits and its jobs' arguments come out. Whatever the input:
//  - the reader's limits from any two settings are positive, a time-out within the most,
//    and its processor time never runs out before the app's time-out on the clock;
//  - an answer about page sizes is taken only whole: a positive count, one size per page
//    up to the most pages, within its length, and it reads back the same when written;
//  - at most the most pages are laid out, all of them when the column has room inside
//    its margins, none when it has not; a drawn page is at least a pixel on each side,
//    inside the margins, and within the cap; a page not drawn takes an error slot across
//    the column; pages follow one another down the column without overlapping, and the
//    whole column fits a widget's height;
//  - the job that asks for a drawn page is a valid request whose arguments read back
//    the same (unless its picture is more than an image holds: a cap far past any
//    setting), and the answer it waits for is the page's pixels and no more.
//
// Input: two bytes of width, eight of the cap, eight of the memory setting and eight of
// the time-out setting (signed numbers, big-endian), then the reader's answer about page
// sizes; when that is no answer, the same bytes as the pages' sizes, sixteen bytes a page:
// width and height in points as doubles.

#include <QList>
#include <QSizeF>
#include <QWidget>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/docs/PdfPageLayout.h"
#include "platform/docs/PdfReader.h"
#include "platform/docs/PdfReaderProtocol.h"

using platform::docs::PdfLimits;
using platform::docs::PdfPageColumn;
namespace proto = platform::docs::pdfreader;

namespace {

qint64 signed64(hc::fuzz::Input& in) {
  std::uint64_t raw = 0;
  for (int i = 0; i < 8; ++i) raw = (raw << 8) | in.byte();
  return qint64(raw);
}

// The same number, not-a-number included.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const int width = in.word();
  const qint64 cap = signed64(in);
  const qint64 memory = signed64(in), timeout = signed64(in);
  const QByteArray rest = in.rest();

  // The processor time from the same number as the time-out (the corpus holds no other).
  const PdfLimits limits =
      PdfLimits::of(memory, timeout, PdfLimits::kDefaultMaxPagePixels, timeout / 12);
  if (limits.memoryBytes <= 0 || limits.timeoutMs <= 0 ||
      limits.timeoutMs > PdfLimits::kMaxTimeoutMs || limits.cpuMs <= 0 ||
      limits.cpuMs > PdfLimits::kMaxTimeoutMs)
    __builtin_trap();
  if (limits.cpuSeconds() < 1 || limits.cpuSeconds() * 1000 < limits.cpuMs) __builtin_trap();

  QList<QSizeF> points;
  if (const auto answer = proto::readSizes(rest)) {
    if (rest.size() > proto::kMaxSizesReplyBytes || answer->pageCount < 1) __builtin_trap();
    if (answer->sizes.size() != std::min(answer->pageCount, proto::kMaxPages)) __builtin_trap();
    const auto again = proto::readSizes(proto::writeSizes(answer->pageCount, answer->sizes));
    if (!again || again->pageCount != answer->pageCount ||
        again->sizes.size() != answer->sizes.size())
      __builtin_trap();
    for (qsizetype i = 0; i < again->sizes.size(); ++i) {
      if (!same(again->sizes[i].width(), answer->sizes[i].width()) ||
          !same(again->sizes[i].height(), answer->sizes[i].height()))
        __builtin_trap();
    }
    points = answer->sizes;
  } else {
    for (qsizetype at = 0; at < rest.size(); at += 16) {
      const QByteArray page = rest.mid(at, 16);
      double wh[2] = {0, 0};
      std::memcpy(wh, page.constData(), std::size_t(page.size()));
      points << QSizeF(wh[0], wh[1]);
    }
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
      // The job the preview starts for it.
      proto::Request job;
      job.kind = proto::Request::Kind::Page;
      job.memoryBytes = limits.memoryBytes;
      job.cpuSeconds = limits.cpuSeconds();
      job.index = int(i);
      job.size = page.size();
      job.path = QStringLiteral("/home/u/Library/pdfFile/manual.pdf");
      const qint64 bytes = qint64(page.width()) * page.height() * 4;
      if (proto::pageBytes(job.size) != bytes) __builtin_trap();
      if (job.valid()) {
        if (proto::parseArguments(proto::arguments(job)) != job) __builtin_trap();
      } else if (bytes <= proto::kMaxPageBytes) {
        __builtin_trap();  // refused for another reason than a picture no image holds
      }
    } else if (page.size() != QSize(inner, PdfPageColumn::kErrorHeight)) {
      __builtin_trap();
    }
    below = page.bottom() + 1;
  }
  if ((expected > 0 && column.height < below) || column.height > QWIDGETSIZE_MAX) __builtin_trap();
  return 0;
}
