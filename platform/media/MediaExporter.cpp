/*
 * Runs one export under an atomic status: exportAsynchronously moves Unknown to Waiting, a worker
 * calls run, and run ends in Completed, Failed or Cancelled. The codecs get pointers to the
 * exporter's own atomics, so cancelling and progress cross threads without the mutex, which guards
 * only the error text. The output settings are plain fields the worker reads, so they must be set
 * before the export starts.
 */
#include "platform/media/MediaExporter.h"

#include <QFile>

#include "platform/core/Dispatch.h"
#include "platform/media/MediaCodecs.h"
#include "platform/media/MediaProbe.h"

namespace platform::media {

std::shared_ptr<MediaExporter> MediaExporter::create(QUrl source, Preset preset) {
  // The constructor is private, out of make_shared's reach; shared_from_this needs the object
  // owned by a shared_ptr.
  return std::shared_ptr<MediaExporter>(new MediaExporter(std::move(source), preset));
}

const char* MediaExporter::statusName(Status s) {
  switch (s) {
    case Status::Unknown:
      return "Unknown";
    case Status::Waiting:
      return "Waiting";
    case Status::Exporting:
      return "Exporting";
    case Status::Completed:
      return "Completed";
    case Status::Failed:
      return "Failed";
    case Status::Cancelled:
      return "Cancelled";
  }
  return "Unknown";
}

QString MediaExporter::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void MediaExporter::setError(const QString& e) {
  std::lock_guard lock(mutex_);
  error_ = e;
}

void MediaExporter::cancelExport() {
  // The flag stops a job that has yet to start or is running; the exchange below only lets a
  // waiting one show Cancelled at once.
  cancel_ = true;
  Status s = Status::Waiting;
  status_.compare_exchange_strong(s, Status::Cancelled);
}

void MediaExporter::exportAsynchronously(std::function<void()> completion) {
  Status expected = Status::Unknown;
  if (!status_.compare_exchange_strong(expected, Status::Waiting)) {
    // A repeated call starts nothing, but its completion still comes, perhaps before the first run
    // ends.
    if (completion) core::dispatchMain(std::move(completion));
    return;
  }
  auto self = shared_from_this();
  // Holding self keeps the atomics that the job points to alive until run returns.
  core::dispatchGlobal(core::QueuePriority::Default, [self, completion = std::move(completion)] {
    self->run();
    if (completion) core::dispatchMain(completion);
  });
}

void MediaExporter::run() {
  if (cancel_) {
    status_ = Status::Cancelled;
    return;
  }
  status_ = Status::Exporting;
  const QString inPath = source_.isLocalFile() ? source_.toLocalFile() : source_.toString();
  const QString finalPath = output_.isLocalFile() ? output_.toLocalFile() : output_.toString();
  // Written beside the output under a name of this job's own and renamed over it at the
  // end, so a cancelled job never leaves or removes a file a later job writes.
  const QString outPath = finalPath + QStringLiteral(".part-%1").arg(quintptr(this), 0, 16);
  // Paths that only set err thus end as Failed.
  Status s = Status::Failed;
  QString err;
  MediaCodecs* codecs = MediaCodecs::shared();
  if (source_.isLocalFile() && !isRegularFile(inPath)) {
    // A pipe or a device would hold this worker on its open.
    err = QStringLiteral("not a regular file");
  } else if (codecs) {
    MediaCodecs::ExportJob job;
    job.source = inPath;
    job.output = outPath;
    job.mpeg4 = fileType_ == FileType::Mpeg4;
    job.mediumQuality = preset_ == Preset::MediumQuality;
    job.optimizeForNetwork = optimize_;
    job.cancel = &cancel_;
    job.progress = &progress_;
    job.remuxed = &remuxed_;
    switch (codecs->exportFile(job, &err)) {
      case MediaCodecs::ExportOutcome::Completed:
        s = Status::Completed;
        break;
      case MediaCodecs::ExportOutcome::Cancelled:
        s = Status::Cancelled;
        break;
      case MediaCodecs::ExportOutcome::Failed:
        s = Status::Failed;
        break;
    }
  } else {
    err = QStringLiteral("no media codecs");
  }
  if (!err.isEmpty()) setError(err);
  if (s == Status::Completed) {
    // QFile::rename does not overwrite, so the old file goes first.
    QFile::remove(finalPath);
    if (!QFile::rename(outPath, finalPath)) {
      setError(QStringLiteral("cannot move the output into place"));
      s = Status::Failed;
    }
  }
  if (s != Status::Completed) QFile::remove(outPath);
  // Stored last: whoever reads Completed finds the file in place.
  status_ = s;
}

}  // namespace platform::media
