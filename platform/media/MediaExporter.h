#pragma once
// Copies a media file into another container with FFmpeg's libraries: MPEG-4 (brand
// "isom") or QuickTime (brand "qt  "). A track whose codec the container takes is copied
// as it stands (a remux); any other is re-encoded (video to MPEG-4 Part 2, audio to AAC,
// at the preset's rate). Network optimisation puts the index at the front of the file.
//
// exportAsynchronously runs the job on a background queue and calls its completion once,
// on the main queue, whatever the outcome; status, progress and error may be read from
// any thread meanwhile. cancelExport stops a job under way (status Cancelled). The output is
// written under a name of the job's own beside the asked one and moved into place when complete; a
// failed or cancelled job removes its partial file. A job runs once. A local source that is
// not a regular file (a pipe, a device, a folder) fails ("not a regular file") unopened.

#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::media {

class MediaExporter : public std::enable_shared_from_this<MediaExporter> {
 public:
  enum class Status { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };
  enum class Preset { MediumQuality, LowQuality };
  enum class FileType { Mpeg4, QuickTime };

  static std::shared_ptr<MediaExporter> create(QUrl source, Preset preset);

  void setOutputURL(QUrl url) { output_ = std::move(url); }
  QUrl outputURL() const { return output_; }
  void setOutputFileType(FileType type) { fileType_ = type; }
  FileType outputFileType() const { return fileType_; }
  void setShouldOptimizeForNetworkUse(bool on) { optimize_ = on; }
  bool shouldOptimizeForNetworkUse() const { return optimize_; }

  void exportAsynchronously(std::function<void()> completion);
  void cancelExport();
  Status status() const { return status_.load(); }
  float progress() const { return progress_.load(); }
  QString error() const;
  // Whether the last run copied every track (no re-encoding).
  bool remuxed() const { return remuxed_.load(); }

  static const char* statusName(Status s);

 private:
  MediaExporter(QUrl source, Preset preset) : source_(std::move(source)), preset_(preset) {}
  void run();
  void setError(const QString& e);

  QUrl source_;
  Preset preset_;
  QUrl output_;
  FileType fileType_ = FileType::Mpeg4;
  bool optimize_ = false;
  std::atomic<Status> status_{Status::Unknown};
  std::atomic<float> progress_{0};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> remuxed_{false};
  mutable std::mutex mutex_;
  QString error_;
};

}  // namespace platform::media
