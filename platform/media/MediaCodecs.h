#pragma once
// The media codecs behind probeMediaFile, FrameGrabber and MediaExporter: FFmpeg's
// libraries, in the plugin "hc_ffmpeg" (platform/plugins/ffmpeg), loaded on the first
// probe, grab or export, so the launch maps none of them. This interface is all the two
// sides share: plain C++ and Qt types, no code of either side, so the plugin links Qt and
// FFmpeg alone. Any thread.

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

#include "platform/media/MediaProbe.h"

namespace platform::media {

class MediaCodecs {
 public:
  enum class ExportOutcome { Completed, Failed, Cancelled };
  struct ExportJob {
    QString source;
    QString output;     // written here as it stands; the caller moves it into place
    bool mpeg4 = true;  // else QuickTime
    bool mediumQuality = true;
    bool optimizeForNetwork = false;
    const std::atomic<bool>* cancel = nullptr;  // polled between packets
    std::atomic<float>* progress = nullptr;     // 0…1
    std::atomic<bool>* remuxed = nullptr;       // set once the tracks are chosen
  };

  // The plugin's codecs, loaded on the first call; null where the plugin is missing
  // (logged).
  static MediaCodecs* shared();

  virtual ~MediaCodecs() = default;
  virtual std::optional<MediaFileInfo> probe(const QString& path) = 0;
  virtual std::optional<QImage> grabFrame(const QString& path, double seconds, QString* error) = 0;
  // Runs the whole export on the caller's thread; every FFmpeg resource is released
  // before it returns. `error` gets the reason of a failure.
  virtual ExportOutcome exportFile(const ExportJob& job, QString* error) = 0;

  // Encodes interleaved signed 16-bit samples (`channels` of them a frame, at `rate`) as
  // AAC at `bitRate` bits a second into an ADTS file at `path`. False with `error` on a
  // failure (the file may be left partly written).
  virtual bool encodeAac(const QByteArray& pcm16, int rate, int channels, int bitRate,
                         const QString& path, QString* error) = 0;
  // Decodes the first audio track of the file at `path` into interleaved signed 16-bit
  // stereo samples at `rate`, at most `maxSeconds` of them; nothing (with `error`) when
  // the file holds no audio that decodes.
  virtual std::optional<QByteArray> decodeAudio(const QString& path, int rate, double maxSeconds,
                                                QString* error) = 0;
};

}  // namespace platform::media

#define HC_MEDIA_CODECS_IID "home.companion.platform.MediaCodecs/2"
Q_DECLARE_INTERFACE(platform::media::MediaCodecs, HC_MEDIA_CODECS_IID)
