/*
 * Turns AMR-NB voice data into PCM samples and wraps them in a WAV container. convertFile() goes
 * through decodeToWav(), which chains decodeToPcm() and wavFromPcm(). decodeToPcm() walks the data
 * twice: the first pass checks and counts the frames, so the second can size its output once and
 * copy without further checks. Errors travel as an empty or false result plus a text in the
 * caller's optional string.
 */
#include "platform/media/AmrDecoder.h"

#include <opencore-amrnb/interf_dec.h>

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <memory>

namespace platform::media {

namespace {

constexpr char kMagic[] = "#!AMR\n";
constexpr int kMagicSize = 6;
// Payload bytes after the header byte, by frame type; -1 for the reserved types.
constexpr int kPayload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};

// Returns false so that convertFile() can return the call itself; callers with an optional result
// drop it through the comma operator.
bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

struct DecoderDeleter {
  void operator()(void* state) const { Decoder_Interface_exit(state); }
};

}  // namespace

bool AmrDecoder::isAmr(const QByteArray& bytes) {
  return bytes.startsWith(QByteArrayView(kMagic, kMagicSize));
}

std::optional<QByteArray> AmrDecoder::decodeToPcm(const QByteArray& amr, QString* error,
                                                  int* frames) {
  if (!isAmr(amr)) return fail(error, QStringLiteral("not an AMR-NB file")), std::nullopt;
  if (amr.size() > kMaxFileBytes)
    return fail(error, QStringLiteral("the voice message is too long")), std::nullopt;
  // First pass: the frames must tile the file exactly.
  int count = 0;
  for (qsizetype pos = kMagicSize; pos < amr.size();) {
    const auto header = static_cast<unsigned char>(amr[pos]);
    // Bits 3 to 6 hold the type: header 0x3C gives 7, so 31 payload bytes follow and the frame
    // takes 32.
    const int size = kPayload[(header >> 3) & 0x0f];
    if (size < 0 || (header & 0x83) != 0) {
      return fail(error, QStringLiteral("damaged AMR frame at byte %1").arg(pos)), std::nullopt;
    }
    if (pos + 1 + size > amr.size()) {
      return fail(error, QStringLiteral("the AMR file ends inside a frame")), std::nullopt;
    }
    pos += 1 + size;
    // The byte limit alone would not bound the output: 960000 one-byte frames of type 15 fit in it
    // and would need 307 MB of PCM. This cap keeps it within 30000 * 320 bytes.
    if (++count > kMaxFrames)
      return fail(error, QStringLiteral("the voice message is too long")), std::nullopt;
  }
  if (count == 0) return fail(error, QStringLiteral("the AMR file has no frames")), std::nullopt;

  std::unique_ptr<void, DecoderDeleter> state(Decoder_Interface_init());
  if (!state) return fail(error, QStringLiteral("the AMR decoder did not start")), std::nullopt;
  QByteArray pcm(qsizetype(count) * kSamplesPerFrame * 2, Qt::Uninitialized);
  auto* out = reinterpret_cast<short*>(pcm.data());
  // The decoder reads a whole frame of the largest size: each frame goes through a
  // buffer of that size.
  unsigned char frame[32];
  for (qsizetype pos = kMagicSize, n = 0; pos < amr.size(); ++n) {
    const int size = kPayload[(static_cast<unsigned char>(amr[pos]) >> 3) & 0x0f];
    // A shorter frame fills just the start of the buffer; the rest must not hold bytes of the
    // frame before.
    std::fill(std::begin(frame), std::end(frame), 0);
    std::memcpy(frame, amr.constData() + pos, size_t(1 + size));
    short samples[kSamplesPerFrame];
    Decoder_Interface_Decode(state.get(), frame, samples, 0);
    for (int i = 0; i < kSamplesPerFrame; ++i) {
      qToLittleEndian<qint16>(samples[i], out + n * kSamplesPerFrame + i);
    }
    pos += 1 + size;
  }
  if (frames) *frames = count;
  return pcm;
}

QByteArray AmrDecoder::wavFromPcm(const QByteArray& pcm, int sampleRate) {
  QByteArray wav;
  wav.reserve(44 + pcm.size());
  auto u32 = [&wav](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    wav.append(b, 4);
  };
  auto u16 = [&wav](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    wav.append(b, 2);
  };
  wav.append("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus the
  // samples.
  u32(quint32(36 + pcm.size()));
  wav.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(quint32(sampleRate));
  u32(quint32(sampleRate * 2));
  u16(2);
  u16(16);
  wav.append("data");
  u32(quint32(pcm.size()));
  wav.append(pcm);
  return wav;
}

std::optional<QByteArray> AmrDecoder::decodeToWav(const QByteArray& amr, QString* error) {
  auto pcm = decodeToPcm(amr, error);
  if (!pcm) return std::nullopt;
  return wavFromPcm(*pcm);
}

bool AmrDecoder::convertFile(const QString& amrPath, const QString& wavPath, QString* error) {
  QFile in(amrPath);
  if (!in.open(QIODevice::ReadOnly))
    return fail(error, QStringLiteral("cannot read the voice file"));
  if (in.size() > kMaxFileBytes)
    return fail(error, QStringLiteral("the voice message is too long"));
  // One byte past the limit is enough for decodeToPcm() to refuse a file that grew after the size
  // check.
  const auto wav = decodeToWav(in.read(kMaxFileBytes + 1), error);
  if (!wav) return false;
  QSaveFile out(wavPath);
  // QSaveFile replaces the target in commit(), reached after a full write, so a failed write
  // leaves an existing WAV as it was.
  if (!out.open(QIODevice::WriteOnly) || out.write(*wav) != wav->size() || !out.commit()) {
    return fail(error, QStringLiteral("cannot write the WAV file"));
  }
  return true;
}

}  // namespace platform::media
