/*
 * Runs a separate program per job to read a PDF's page sizes or one page's picture, and collects
 * what it prints. A factory builds the request, keeps the callback and starts the job; output then
 * arrives in pieces and is measured before it is taken. The program's end, the deadline, a failed
 * start and an oversized answer all lead to one closing step, which answers once. Destroying a job
 * before that drops the answer. In both cases a program still running is passed to a keeper that
 * kills it.
 */
#include "platform/docs/PdfReader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/Settings.h"

namespace platform::docs {

namespace {

const QString kLog = QStringLiteral("docs");

// Programs whose job was given up while they ran: killed, and kept until they have
// ended, so that giving up a job never waits for a process to go. A service of the
// application context: what is left when the context goes is waited for then.
class EndingReaders : public QObject {
 public:
  ~EndingReaders() override {
    // Killed already: each ends at once.
    for (QProcess* process : findChildren<QProcess*>()) process->waitForFinished(1000);
  }
  // The process is a child of its job, so it gets a new parent before the job is deleted. Cutting
  // its signals first keeps a dying program from calling back into the job.
  void take(QProcess* process) {
    process->disconnect();
    process->setParent(this);
    // No finished signal is to come any more, so the deletion is asked for here.
    if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
      return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
  }
};

}  // namespace

// ---- PdfLimits ----

PdfLimits PdfLimits::of(qint64 memoryBytes, qint64 timeoutMs, qint64 maxPagePixels, qint64 cpuMs) {
  // Zero or a negative number leaves the default in place, so such a setting cannot switch a limit
  // off. Both times are cut to kMaxTimeoutMs; memory and pixels have no upper cut here.
  PdfLimits limits;
  if (memoryBytes > 0) limits.memoryBytes = memoryBytes;
  if (timeoutMs > 0) limits.timeoutMs = std::min(timeoutMs, kMaxTimeoutMs);
  if (maxPagePixels > 0) limits.maxPagePixels = maxPagePixels;
  if (cpuMs > 0) limits.cpuMs = std::min(cpuMs, kMaxTimeoutMs);
  return limits;
}

PdfLimits PdfLimits::fromSettings() {
  const auto& settings = core::Settings::shared();
  return of(settings.integer(QStringLiteral("docs.maxReaderMemoryBytes"), kDefaultMemoryBytes),
            settings.integer(QStringLiteral("docs.readerTimeoutMs"), kDefaultTimeoutMs),
            settings.integer(QStringLiteral("docs.maxPagePixels"), kDefaultMaxPagePixels),
            settings.integer(QStringLiteral("docs.readerCpuMs"), kDefaultCpuMs));
}

// ---- PdfJob ----

QString PdfJob::programPath() {
  // The first match in search order wins, and the search runs again for each job.
  for (const QString& dir : core::Plugins::searchPath()) {
    const QFileInfo info(QDir(dir).filePath(pdfreader::kProgramName));
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
  }
  return {};
}

PdfJob::PdfJob(const pdfreader::Request& request) : request_(request) {}

PdfJob::~PdfJob() {
  if (process_) core::AppContext::current().service<EndingReaders>().take(process_);
}

std::unique_ptr<PdfJob> PdfJob::readSizes(const QString& path, const PdfLimits& limits,
                                          SizesDone done) {
  pdfreader::Request request;
  request.kind = pdfreader::Request::Kind::Sizes;
  request.memoryBytes = limits.memoryBytes;
  request.cpuSeconds = limits.cpuSeconds();
  request.path = path;
  std::unique_ptr<PdfJob> job(new PdfJob(request));
  job->sizesDone_ = std::move(done);
  job->start(limits);
  return job;
}

std::unique_ptr<PdfJob> PdfJob::renderPage(const QString& path, int index, const QSize& size,
                                           const PdfLimits& limits, PageDone done) {
  pdfreader::Request request;
  request.kind = pdfreader::Request::Kind::Page;
  request.memoryBytes = limits.memoryBytes;
  request.cpuSeconds = limits.cpuSeconds();
  request.index = index;
  request.size = size;
  request.path = path;
  std::unique_ptr<PdfJob> job(new PdfJob(request));
  job->pageDone_ = std::move(done);
  job->start(limits);
  return job;
}

qint64 PdfJob::processId() const { return process_ ? process_->processId() : 0; }

void PdfJob::start(const PdfLimits& limits) {
  // A job that cannot start still answers later, as any other does.
  const auto failLater = [this](const QString& why) {
    // Queued so the factory returns first and the owner holds the job when the answer comes; a job
    // destroyed before then drops the call.
    QMetaObject::invokeMethod(
        this, [this, why] { finish(false, why); }, Qt::QueuedConnection);
  };
  const QString program = programPath();
  if (program.isEmpty()) {
    core::Log::error(kLog,
                     QStringLiteral("no %1 in %2")
                         .arg(pdfreader::kProgramName, core::Plugins::searchPath().join(':')));
    return failLater(QStringLiteral("no reader"));
  }
  if (!request_.valid()) return failLater(QStringLiteral("not a job"));
  if (request_.kind == pdfreader::Request::Kind::Page) {
    // The picture is made here, on the main thread, before the answer comes: a page
    // over the cap is refused first.
    if (qint64(request_.size.width()) * request_.size.height() > limits.maxPagePixels) {
      // The product is taken in 64 bits: 50000 by 50000 is 2500000000, past the largest int.
      return failLater(QStringLiteral("larger than %1 pixels").arg(limits.maxPagePixels));
    }
    // Four bytes a pixel leave no padding between rows, so the answer can be read straight into
    // the picture: 3 by 2 pixels fill 24 bytes in a row.
    page_ = QImage(request_.size, QImage::Format_RGB32);
    if (page_.isNull()) return failLater(QStringLiteral("no room for the page"));
  }
  auto* process = new QProcess(this);
  process_ = process;
  process->setProgram(program);
  process->setArguments(pdfreader::arguments(request_));
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  connect(process, &QProcess::readyReadStandardOutput, this, &PdfJob::readAnswer);
  connect(process, &QProcess::finished, this, &PdfJob::ended);
  // Other errors are left alone: a crash also raises finished, and ended() answers for it.
  connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finish(false, QStringLiteral("did not start"));
  });
  deadline_.setSingleShot(true);
  deadline_.setTimerType(Qt::CoarseTimer);
  connect(&deadline_, &QTimer::timeout, this,
          [this] { finish(false, QStringLiteral("took too long")); });
  // Set before the program starts, so that a failed start finds it running and stops it.
  deadline_.start(std::chrono::milliseconds(limits.timeoutMs));
  process->start(QIODevice::ReadOnly);
}

void PdfJob::readAnswer() {
  if (finished_ || !process_) return;
  const qint64 available = process_->bytesAvailable();
  if (available <= 0) return;
  if (request_.kind == pdfreader::Request::Kind::Sizes) {
    if (sizesAnswer_.size() + available > pdfreader::kMaxSizesReplyBytes) {
      return finish(false, QStringLiteral("answered too much"));
    }
    sizesAnswer_ += process_->read(available);
    return;
  }
  // Checked before reading, so that no surplus reaches the picture's memory: with 24 bytes
  // expected and 20 received, 8 more end the job and none is written.
  if (received_ + available > pdfreader::pageBytes(request_.size)) {
    return finish(false, QStringLiteral("answered too much"));
  }
  const qint64 n = process_->read(reinterpret_cast<char*>(page_.bits()) + received_, available);
  if (n > 0) received_ += n;
}

void PdfJob::ended() {
  // Takes the bytes that came with the exit, which may themselves end the job; hence the check
  // that follows.
  readAnswer();
  if (finished_ || !process_) return;
  const bool exited = process_->exitStatus() == QProcess::NormalExit;
  const int code = process_->exitCode();
  if (!exited || code != 0) {
    // SIGXCPU: the program used up its processor time.
    return finish(false, exited            ? QStringLiteral("ended with %1").arg(code)
                         : code == SIGXCPU ? QStringLiteral("used up its processor time")
                                           : QStringLiteral("stopped by a signal"));
  }
  finish(true, QString());
}

void PdfJob::finish(bool ok, const QString& why) {
  // The first cause wins: a deadline or an exit arriving after it changes nothing.
  if (finished_) return;
  finished_ = true;
  deadline_.stop();
  if (process_) {
    QProcess* process = process_;
    process_ = nullptr;
    core::AppContext::current().service<EndingReaders>().take(process);
  }
  const bool page = request_.kind == pdfreader::Request::Kind::Page;
  const QString what =
      page ? QStringLiteral("page %1").arg(request_.index + 1) : QStringLiteral("page sizes");
  if (!ok) core::Log::warn(kLog, QStringLiteral("%1 not read: %2").arg(what, why));
  // The owner may destroy the job from its answer: nothing here is touched after it.
  if (page) {
    // Held locally, since the function must live on while it runs even when it destroys the job.
    PageDone done = std::move(pageDone_);
    QImage answer;
    // A normal exit is not enough: 20 of 24 bytes would show a half-filled page, so a short answer
    // gives a null image.
    if (ok && received_ == pdfreader::pageBytes(request_.size)) {
      answer = std::move(page_);
    } else if (ok) {
      core::Log::warn(kLog, QStringLiteral("%1 not read: a short answer").arg(what));
    }
    page_ = QImage();
    if (done) done(answer);
    return;
  }
  SizesDone done = std::move(sizesDone_);
  std::optional<Sizes> answer;
  if (ok) {
    answer = pdfreader::readSizes(sizesAnswer_);
    if (!answer) core::Log::warn(kLog, QStringLiteral("%1 not read: no answer").arg(what));
  }
  if (done) done(answer);
}

}  // namespace platform::docs
