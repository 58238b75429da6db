#pragma once
// AMR-NB voice messages to WAV (opencore-amr): the chat's voice player plays WAV files.
// An AMR file is the magic "#!AMR\n" and frames of one header byte (frame type, quality)
// and a payload whose size the type gives; each frame is 20 ms, 160 samples at 8 kHz.
// Reading is bounded: at most kMaxFrames frames, and a damaged file (a reserved frame
// type, a cut frame, no frames) is an error, never a partial success.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::media {

class AmrDecoder {
 public:
  static constexpr int kSampleRate = 8000;
  static constexpr int kSamplesPerFrame = 160;
  // Ten minutes of voice.
  static constexpr int kMaxFrames = 30000;
  static constexpr qint64 kMaxFileBytes = 32LL * kMaxFrames + 6;

  static bool isAmr(const QByteArray& bytes);
  // 16-bit little-endian mono samples at 8 kHz; none with the reason when damaged.
  static std::optional<QByteArray> decodeToPcm(const QByteArray& amr, QString* error = nullptr,
                                               int* frames = nullptr);
  // A RIFF/WAVE file of 16-bit mono samples.
  static QByteArray wavFromPcm(const QByteArray& pcm, int sampleRate = kSampleRate);
  static std::optional<QByteArray> decodeToWav(const QByteArray& amr, QString* error = nullptr);
  // Reads an AMR file and writes the WAV file beside or wherever `wavPath` says (atomically).
  static bool convertFile(const QString& amrPath, const QString& wavPath, QString* error = nullptr);
};

}  // namespace platform::media
