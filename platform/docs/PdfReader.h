#pragma once
// PDF files are read by a program of their own, "hc_pdf_reader" (platform/plugins/pdf),
// one run per job: a file's page sizes, or one page drawn at a size. A manual comes from
// outside, and one page of it may ask for gigabytes (a million filled shapes, a stream
// that inflates without end) or minutes; in its own process that costs the run alone.
// Each run is bounded three ways: the program's address space and its own processor time
// (it sets both on itself before it opens the file: what a page may cost, counted for
// the program alone, so a slow or loaded machine takes longer but lets it do no more),
// and beside them a generous time-out on the real clock, for a program that waits
// without working, after which the app kills it; its answer is read up to the size it
// must have and no further. Whatever ends a run otherwise (a crash, a limit, the
// time-out, an answer of the wrong size) fails that job alone. No shell is involved: the program is
// started by its path with a list of arguments, and reads the file it is named (a path the app
// chose) without writing any.
//
// The program is looked for where plugins are (core::Plugins::searchPath(): beside the
// app, its `plugins` folder, the build's plugin folder). Main thread.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "platform/docs/PdfReaderProtocol.h"

class QProcess;

namespace platform::docs {

// What one run may take (settings "docs.maxReaderMemoryBytes", "docs.readerCpuMs",
// "docs.readerTimeoutMs", "docs.maxPagePixels").
struct PdfLimits {
  static constexpr qint64 kDefaultMemoryBytes = qint64(256) << 20;
  static constexpr qint64 kDefaultCpuMs = 5000;
  static constexpr qint64 kDefaultTimeoutMs = 60'000;
  static constexpr qint64 kMaxTimeoutMs = 600'000;
  static constexpr qint64 kDefaultMaxPagePixels = 4'000'000;

  qint64 memoryBytes = kDefaultMemoryBytes;  // the program's address space
  // The program's own processor time: the bound of what a page may cost (an ordinary
  // page takes some tens of milliseconds of it, on any machine under any load).
  qint64 cpuMs = kDefaultCpuMs;
  // From its start, on the real clock: a program that runs this long without having used
  // its processor time (waiting, or never given the processor) is stopped all the same.
  qint64 timeoutMs = kDefaultTimeoutMs;
  // The most pixels a page is drawn at: a larger page is refused before its picture is
  // made (the app holds it while the program's answer comes in).
  qint64 maxPagePixels = kDefaultMaxPagePixels;
  // The processor time as the program sets it on itself (whole seconds, rounded up).
  qint64 cpuSeconds() const { return std::max<qint64>(1, (cpuMs + 999) / 1000); }

  // The limits of these values; one that is not positive takes its default, a time-out
  // or processor time is at most kMaxTimeoutMs.
  static PdfLimits of(qint64 memoryBytes, qint64 timeoutMs,
                      qint64 maxPagePixels = kDefaultMaxPagePixels, qint64 cpuMs = kDefaultCpuMs);
  static PdfLimits fromSettings();
};

class PdfJob : public QObject {
  Q_OBJECT
 public:
  using Sizes = pdfreader::PageSizes;
  using SizesDone = std::function<void(const std::optional<Sizes>& sizes)>;
  // The page on white paper at the size asked for; null when it was not drawn.
  using PageDone = std::function<void(const QImage& page)>;

  // Reads the page sizes of the PDF file at `path`. `done` runs once on the main thread,
  // never after the job is destroyed (destroying it kills the program).
  static std::unique_ptr<PdfJob> readSizes(const QString& path, const PdfLimits& limits,
                                           SizesDone done);
  // Draws page `index` of the file at `size` pixels. More pixels than
  // `limits.maxPagePixels` fail as any other failure does (`done` later, with a null
  // page), before the page's picture is made or the program started.
  static std::unique_ptr<PdfJob> renderPage(const QString& path, int index, const QSize& size,
                                            const PdfLimits& limits, PageDone done);
  ~PdfJob() override;

  // The program's path; empty when it is not found.
  static QString programPath();
  // The program's process id while it runs, else 0.
  qint64 processId() const;

 private:
  explicit PdfJob(const pdfreader::Request& request);
  void start(const PdfLimits& limits);
  void readAnswer();
  void ended();
  // Ends the job: stops the program if it still runs and hands on the answer, once.
  void finish(bool ok, const QString& why);

  pdfreader::Request request_;
  QPointer<QProcess> process_;
  // The wall limit, on the real clock: the program runs in real time, and the platform
  // clock of the tests (virtual) ran past a deadline on it while an ordinary page was
  // still being drawn on a loaded machine.
  QTimer deadline_;
  QByteArray sizesAnswer_;
  QImage page_;
  qint64 received_ = 0;
  SizesDone sizesDone_;
  PageDone pageDone_;
  bool finished_ = false;
};

}  // namespace platform::docs
