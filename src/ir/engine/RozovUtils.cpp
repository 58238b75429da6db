/*
 * Converts compact pulse bytes to microseconds and back.
 */
#include "RozovUtils.h"

std::vector<qint64> RozovUtils::rozovCodeToStandardCode(const RozovBytes& bytes) {
  std::vector<qint64> out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    qint64 units = bytes[i];
    // 255 announces a two-byte count, low byte first: 255, 44, 1 is 300 units, or 4537 µs once the
    // fraction is cut.
    if (bytes[i] == 255) {
      if (i + 2 >= bytes.size()) break;
      units = qint64(bytes[i + 1]) | (qint64(bytes[i + 2]) << 8);
      i += 2;
    }
    out.push_back(qint64(double(units) * IRTools::kUnitMicros));
  }
  return out;
}

RozovBytes RozovUtils::standardCodeToRozovCode(const std::vector<qint64>& micros) {
  RozovBytes out;
  for (const qint64 d : micros) IRTools::addRozovBytes_hs(out, d);
  return out;
}
