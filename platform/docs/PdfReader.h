#pragma once
// PDF files are read by a program of their own, "hc_pdf_reader" (platform/plugins/pdf),
// one run per job: a file's page sizes, or one page drawn at a size. A manual comes from
// outside, and one page of it may ask for gigabytes (a million filled shapes, a stream
// that inflates without end) or minutes; in its own process that costs the run alone.
// Each run is bounded three ways: the program's address space and processor time (it
// sets both on itself before it opens the file), and a time-out on the platform clock
// after which the app kills it; its answer is read up to the size it must have and no
// further. Whatever ends a run otherwise (a crash, a limit, the time-out, an answer of
// the wrong size) fails that job alone. No shell is involved: the program is started by
// its path with a list of arguments, and reads the file it is named (a path the app
// chose) without writing any.
//
// The program is looked for where plugins are (core::Plugins::searchPath(): beside the
// app, its `plugins` folder, the build's plugin folder). Main thread.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/docs/PdfReaderProtocol.h"

class QProcess;

namespace platform::docs {

// What one run may take (settings "docs.maxReaderMemoryBytes", "docs.readerTimeoutMs",
// "docs.maxPagePixels").
struct PdfLimits {
  static constexpr qint64 kDefaultMemoryBytes = qint64(256) << 20;
  static constexpr qint64 kDefaultTimeoutMs = 5000;
  static constexpr qint64 kMaxTimeoutMs = 600'000;
  static constexpr qint64 kDefaultMaxPagePixels = 4'000'000;

  qint64 memoryBytes = kDefaultMemoryBytes;  // the program's address space
  qint64 timeoutMs = kDefaultTimeoutMs;      // from its start, on the platform clock
  // The most pixels a page is drawn at: a larger page is refused before its picture is
  // made (the app holds it while the program's answer comes in).
  qint64 maxPagePixels = kDefaultMaxPagePixels;
  // The program's processor time: the time-out in whole seconds, rounded up, and one
  // more, so the app's own time-out comes first whenever its loop runs.
  qint64 cpuSeconds() const { return (timeoutMs + 999) / 1000 + 1; }

  // The limits of these values; one that is not positive takes its default, a time-out
  // is at most kMaxTimeoutMs.
  static PdfLimits of(qint64 memoryBytes, qint64 timeoutMs,
                      qint64 maxPagePixels = kDefaultMaxPagePixels);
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
  core::Timer deadline_;
  QByteArray sizesAnswer_;
  QImage page_;
  qint64 received_ = 0;
  SizesDone sizesDone_;
  PageDone pageDone_;
  bool finished_ = false;
};

}  // namespace platform::docs
