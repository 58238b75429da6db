#pragma once
// A hold on the media codecs' exports: while it lives, every export (a movie converted
// for a chat, a video or song copied for the TV) waits at its start until release(), so
// a test decides what happens before an export ends. It stands in for the codecs' plugin (Plugins::install) and
// hands everything to the real codecs, the export once released.

#include <QObject>
#include <condition_variable>
#include <mutex>

#include "TestSupport.h"
#include "platform/core/Plugins.h"
#include "platform/media/MediaCodecs.h"

namespace hc::test {

class HeldMediaExports : public QObject, public platform::media::MediaCodecs {
  Q_OBJECT
  Q_INTERFACES(platform::media::MediaCodecs)

 public:
  HeldMediaExports()
      : replaced_(platform::core::Plugins::shared().install(kPlugin, this)),
        codecs_(qobject_cast<MediaCodecs*>(replaced_)) {}
  // Lets held exports go, waits until none is left inside, and puts the codecs back.
  ~HeldMediaExports() override {
    release();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return running_ == 0; });
    lock.unlock();
    platform::core::Plugins::shared().install(kPlugin, replaced_);
  }
  HeldMediaExports(const HeldMediaExports&) = delete;
  HeldMediaExports& operator=(const HeldMediaExports&) = delete;

  bool hasCodecs() const { return codecs_ != nullptr; }
  // Runs the main loop until `count` exports have begun (and wait).
  bool waitStarted(int count) {
    return hc::test::waitUntil([&] {
      std::lock_guard lock(mutex_);
      return started_ >= count;
    });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

  std::optional<platform::media::MediaFileInfo> probe(const QString& path) override {
    return codecs_->probe(path);
  }
  std::optional<QImage> grabFrame(const QString& path, double seconds, QString* error) override {
    return codecs_->grabFrame(path, seconds, error);
  }
  ExportOutcome exportFile(const ExportJob& job, QString* error) override {
    {
      std::unique_lock lock(mutex_);
      ++started_;
      ++running_;
      changed_.wait(lock, [&] { return open_; });
    }
    const ExportOutcome outcome = codecs_->exportFile(job, error);
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    changed_.notify_all();
    return outcome;
  }
  bool encodeAac(const QByteArray& pcm16, int rate, int channels, int bitRate, const QString& path,
                 QString* error) override {
    return codecs_->encodeAac(pcm16, rate, channels, bitRate, path, error);
  }
  std::optional<QByteArray> decodeAudio(const QString& path, int rate, double maxSeconds,
                                        QString* error) override {
    return codecs_->decodeAudio(path, rate, maxSeconds, error);
  }

 private:
  static inline const QString kPlugin = QStringLiteral("hc_ffmpeg");
  QObject* replaced_;
  MediaCodecs* codecs_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int started_ = 0;
  int running_ = 0;
};

}  // namespace hc::test
