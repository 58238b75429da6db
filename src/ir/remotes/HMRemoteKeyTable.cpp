/*
 * Turns a key row into a rectangle on the actual screen. The screen height picks a class, the
 * class indexes the per-class arrays in each row, and frameFor then shifts the stored frame by the
 * difference between the real screen and the class's reference phone. Array order follows the
 * ScreenClass values, so the 568 entry comes before the 480 one.
 */
#include "HMRemoteKeyTable.h"

#include "platform/core/DeviceInfo.h"

namespace remotekeys {

ScreenClass classForHeight(double h) {
  if (h == 736) return k736;
  if (h == 667) return k667;
  if (h < 568) return k480;
  return k568;
}

ScreenMetrics currentMetrics() {
  const auto p = platform::core::DeviceInfo::shared().profile();
  return {classForHeight(p.height), double(p.width), double(p.height)};
}

QSizeF referenceSize(ScreenClass c) {
  switch (c) {
    case k736:
      return {414, 736};
    case k667:
      return {375, 667};
    case k480:
      return {320, 480};
    default:
      return {320, 568};
  }
}

double keySide(ScreenClass c) {
  switch (c) {
    case k736:
      return 80;
    case k667:
      return 73;
    default:
      return 62.5;
  }
}

Frames keyFrames(const std::array<QPointF, 4>& at) {
  Frames f;
  for (int c = 0; c < 4; ++c) {
    const double side = keySide(ScreenClass(c));
    f[c] = QRectF(at[c], QSizeF(side, side));
  }
  return f;
}

Frames framesOf(const std::array<QPointF, 4>& at, const std::array<QSizeF, 4>& size) {
  Frames f;
  for (int c = 0; c < 4; ++c) f[c] = QRectF(at[c], size[c]);
  return f;
}

std::array<QSizeF, 4> wheelSizes() {
  return {QSizeF(283.8, 283.8), QSizeF(257.4, 257.4), QSizeF(220, 220), QSizeF(220, 220)};
}

std::array<QSizeF, 4> barSizes() {
  return {QSizeF(176.085, 75.465), QSizeF(159.705, 68.445), QSizeF(136.5, 58.5),
          QSizeF(136.5, 58.5)};
}

std::array<QSizeF, 4> wideSizes() {
  return {QSizeF(176.73, 77.4), QSizeF(160.29, 70.2), QSizeF(137, 60), QSizeF(137, 60)};
}

// Moves the frame but never resizes it. A 375 by 812 screen falls in the 568 class, so dx is 55
// and dy is 244: an End-anchored key at x 247.5 lands at 302.5, and a Centre-anchored one at x 50
// lands at 77.5.
QRectF frameFor(const KeyRow& row, const ScreenMetrics& m) {
  QRectF f = row.frame[m.cls];
  const QSizeF ref = referenceSize(m.cls);
  const double dx = m.width - ref.width(), dy = m.height - ref.height();
  const auto shift = [](Anchor a, double d) {
    return a == Anchor::End ? d : a == Anchor::Centre ? d / 2 : 0;
  };
  f.translate(shift(row.hAnchor, dx), shift(row.vAnchor, dy));
  return f;
}

}  // namespace remotekeys
