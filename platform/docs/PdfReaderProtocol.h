#pragma once
// What the app and its PDF reading program ("hc_pdf_reader", platform/plugins/pdf) say to
// each other. The program reads one PDF file per run, under limits it sets on itself
// before it opens the file, and writes its answer to its standard output:
//
//   hc_pdf_reader sizes <memory bytes> <cpu seconds> -- <file>
//     "<pages>\n" then "<width> <height>\n" in points for each of the first kMaxPages
//   hc_pdf_reader page <memory bytes> <cpu seconds> <index> <width> <height> -- <file>
//     the page drawn on white paper at width × height pixels: width × height 32-bit
//     pixels (0xffRRGGBB, rows top down), nothing else
//
// and exits with 0; any other end (another code, a signal, the app's time-out) is a
// failure of that run alone. Both sides include this header, so it is plain Qt Core:
// the program links no library of ours. Pure functions; any thread.

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>

#include "platform/docs/PdfPageLayout.h"

namespace platform::docs::pdfreader {

inline const QString kProgramName = QStringLiteral("hc_pdf_reader");
inline constexpr int kMaxPages = PdfPageColumn::kMaxPages;
// The longest answer about sizes: a count and kMaxPages lines of two numbers in full
// precision ("-1.2345678901234567e-308" is 24 characters).
inline constexpr qsizetype kMaxSizesReplyBytes = 24 + kMaxPages * (2 * 24 + 2);
// The largest picture of a page asked for, in bytes: what one image can hold.
inline constexpr qint64 kMaxPageBytes = std::numeric_limits<int>::max();

// The size of a Page run's answer in bytes.
inline qint64 pageBytes(const QSize& size) { return qint64(size.width()) * size.height() * 4; }

// One run of the program.
struct Request {
  enum class Kind { Sizes, Page };
  Kind kind = Kind::Sizes;
  qint64 memoryBytes = 0;  // its address space (RLIMIT_AS)
  qint64 cpuSeconds = 0;   // its processor time (RLIMIT_CPU)
  int index = 0;           // Page: which page
  QSize size;              // Page: the picture's size in pixels
  QString path;

  // Whether the program can be started with it: limits positive, one of the first
  // kMaxPages pages at a size of at least a pixel a side within kMaxPageBytes, a path.
  bool valid() const {
    if (memoryBytes <= 0 || cpuSeconds <= 0 || path.isEmpty()) return false;
    if (kind == Kind::Sizes) return true;
    return index >= 0 && index < kMaxPages && size.width() >= 1 && size.height() >= 1 &&
           pageBytes(size) <= kMaxPageBytes;
  }
  bool operator==(const Request&) const = default;
};

// The program's arguments for `r` (the path last, after "--", so no file name reads as
// an option).
inline QStringList arguments(const Request& r) {
  QStringList out{r.kind == Request::Kind::Sizes ? QStringLiteral("sizes") : QStringLiteral("page"),
                  QString::number(r.memoryBytes), QString::number(r.cpuSeconds)};
  if (r.kind == Request::Kind::Page) {
    out << QString::number(r.index) << QString::number(r.size.width())
        << QString::number(r.size.height());
  }
  out << QStringLiteral("--") << r.path;
  return out;
}

// The request in the program's arguments (without the program's own name); none unless
// they are exactly what `arguments` writes for a valid request.
inline std::optional<Request> parseArguments(const QStringList& args) {
  const auto number = [](const QString& text, qint64* out) {
    // Decimal digits only (no sign, spaces or base prefix), within 64 bits.
    for (const QChar c : text) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    bool ok = false;
    *out = text.toLongLong(&ok);
    return ok && !text.isEmpty();
  };
  Request r;
  qsizetype at = 0;
  if (args.size() == 5 && args[0] == QLatin1String("sizes")) {
    r.kind = Request::Kind::Sizes;
  } else if (args.size() == 8 && args[0] == QLatin1String("page")) {
    r.kind = Request::Kind::Page;
  } else {
    return std::nullopt;
  }
  ++at;
  if (!number(args[at++], &r.memoryBytes) || !number(args[at++], &r.cpuSeconds)) {
    return std::nullopt;
  }
  if (r.kind == Request::Kind::Page) {
    qint64 index = 0, width = 0, height = 0;
    if (!number(args[at++], &index) || !number(args[at++], &width) ||
        !number(args[at++], &height) || index >= kMaxPages || width > kMaxPageBytes ||
        height > kMaxPageBytes) {
      return std::nullopt;
    }
    r.index = int(index);
    r.size = QSize(int(width), int(height));
  }
  if (args[at++] != QLatin1String("--")) return std::nullopt;
  r.path = args[at];
  if (!r.valid()) return std::nullopt;
  return r;
}

// The answer to a Sizes run.
struct PageSizes {
  int pageCount = 0;    // every page of the file
  QList<QSizeF> sizes;  // the first kMaxPages of them, in points
  bool operator==(const PageSizes&) const = default;
};

inline QByteArray writeSizes(int pageCount, const QList<QSizeF>& sizes) {
  QByteArray out = QByteArray::number(pageCount) + '\n';
  for (qsizetype i = 0; i < sizes.size() && i < kMaxPages; ++i) {
    out += QByteArray::number(sizes[i].width(), 'g', 17) + ' ' +
           QByteArray::number(sizes[i].height(), 'g', 17) + '\n';
  }
  return out;
}

// The answer read back: a positive count and one line per page up to kMaxPages, within
// kMaxSizesReplyBytes; none for anything else. The sizes are numbers only (zero, negative,
// endless, not a number are kept: the layout refuses them page by page).
inline std::optional<PageSizes> readSizes(const QByteArray& reply) {
  if (reply.size() > kMaxSizesReplyBytes || !reply.endsWith('\n')) return std::nullopt;
  const QList<QByteArray> lines = reply.left(reply.size() - 1).split('\n');
  bool ok = false;
  const int count = lines.first().toInt(&ok);
  if (!ok || count < 1 || lines.first() != QByteArray::number(count)) return std::nullopt;
  if (lines.size() != 1 + std::min(count, kMaxPages)) return std::nullopt;
  PageSizes out;
  out.pageCount = count;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> wh = lines[i].split(' ');
    bool okW = false, okH = false;
    if (wh.size() != 2) return std::nullopt;
    const double w = wh[0].toDouble(&okW), h = wh[1].toDouble(&okH);
    if (!okW || !okH) return std::nullopt;
    out.sizes << QSizeF(w, h);
  }
  return out;
}

}  // namespace platform::docs::pdfreader
