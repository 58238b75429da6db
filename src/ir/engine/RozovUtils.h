#pragma once
// Durations in microseconds to and from the compact pulse bytes of the cloud format.

#include <vector>

#include "IRTools.h"

class RozovUtils {
 public:
  // Each unit count becomes the whole microseconds of units × 15.125. A 255 not followed
  // by its two bytes ends the conversion (what came before it is kept).
  static std::vector<qint64> rozovCodeToStandardCode(const RozovBytes& bytes);
  static RozovBytes standardCodeToRozovCode(const std::vector<qint64>& micros);
};
