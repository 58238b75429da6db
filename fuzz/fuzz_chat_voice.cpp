// Received voice messages: any bytes as an AMR-NB file, decoded to WAV.
#include <QByteArray>

#include "platform/media/AmrDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  // Fuzzed bytes rarely carry the magic: give half of the inputs one.
  const QByteArray amr = (size > 0 && (data[0] & 1)) ? QByteArray("#!AMR\n") + bytes.mid(1) : bytes;
  const auto wav = platform::media::AmrDecoder::decodeToWav(amr);
  if (wav && (wav->size() - 44) % 320 != 0) __builtin_trap();
  return 0;
}
