// hc_pdf_reader: reads one PDF file with Qt PDF (and the PDF engine it brings) for the
// document preview, in a process of its own, so that a file whose pages ask for
// gigabytes or minutes costs this process alone: the app's main thread waits for
// nothing, and a page that runs out of room or time fails by itself. The app starts it
// once per job (platform/docs/PdfReader.h); what it is asked and answers is in
// platform/docs/PdfReaderProtocol.h. It links Qt alone.
//
// Before it opens the file it bounds itself: its address space (RLIMIT_AS: the PDF
// engine ends the process when an allocation fails, so a page of endless shapes or an
// inflated stream ends here), its processor time (RLIMIT_CPU: what a page may cost, the
// app's wall-clock time-out standing well behind it), no core file and no file written;
// it dies with the app. Its
// standard output is kept for the answer alone: what a library prints goes nowhere.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <cerrno>
#include <csignal>

#include "platform/docs/PdfReaderProtocol.h"

namespace {

namespace proto = platform::docs::pdfreader;

enum Exit { kDone = 0, kBadArguments = 2, kLimits = 3, kNotRead = 4, kNotDrawn = 5, kNotSent = 6 };

bool limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit r{soft, hard};
  return setrlimit(resource, &r) == 0;
}

bool writeAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Ends with the process that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);

  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const std::optional<proto::Request> request = proto::parseArguments(args);
  if (!request) return kBadArguments;

  const rlim_t cpu = rlim_t(request->cpuSeconds);
  if (!limit(RLIMIT_AS, rlim_t(request->memoryBytes), rlim_t(request->memoryBytes)) ||
      !limit(RLIMIT_CPU, cpu, cpu + 1) || !limit(RLIMIT_CORE, 0, 0) || !limit(RLIMIT_FSIZE, 0, 0)) {
    return kLimits;
  }
  // The answer goes to the standard output as it was; the descriptor 1 itself now
  // leads nowhere.
  const int answer = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (answer < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) return kLimits;

  int qtArgc = 1;
  QCoreApplication app(qtArgc, argv);
  QFile file(request->path);
  if (!file.open(QIODevice::ReadOnly)) return kNotRead;
  QPdfDocument document;
  document.load(&file);
  if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0) {
    return kNotRead;
  }

  if (request->kind == proto::Request::Kind::Sizes) {
    QList<QSizeF> sizes;
    for (int i = 0; i < std::min(document.pageCount(), proto::kMaxPages); ++i) {
      sizes << document.pagePointSize(i);
    }
    const QByteArray reply = proto::writeSizes(document.pageCount(), sizes);
    return writeAll(answer, reply.constData(), reply.size()) ? kDone : kNotSent;
  }

  if (request->index >= document.pageCount()) return kNotDrawn;
  const QImage drawn = document.render(request->index, request->size);
  if (drawn.isNull() || drawn.size() != request->size) return kNotDrawn;
  // The page's own background is transparent: paper is white. Laid on it pixel by pixel
  // here: Qt's painter and format conversions share large images out to a thread pool,
  // and a thread may not fit in the address space left.
  const bool premultiplied = drawn.format() == QImage::Format_ARGB32_Premultiplied;
  const bool straight = drawn.format() == QImage::Format_ARGB32;
  QByteArray row(drawn.width() * 4, Qt::Uninitialized);
  auto* out = reinterpret_cast<quint32*>(row.data());
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb c = premultiplied || straight ? in[x] : drawn.pixel(x, y);
      const int a = qAlpha(c);
      const auto over = [&](int v) {
        return premultiplied ? std::min(255, v + 255 - a) : (v * a + 255 * (255 - a) + 127) / 255;
      };
      out[x] = qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c)));
    }
    if (!writeAll(answer, row.constData(), row.size())) return kNotSent;
  }
  return kDone;
}
