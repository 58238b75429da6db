/*
 * Describes the amplifier screen's five buttons as rows and adds the volume pad, which is placed
 * by the same anchor rules but is not a row. The row table is built once and shared by every
 * instance, so it must hold no state of a single screen. Taps on the pad come back through its
 * delegate methods, which send the volume keys.
 */
#include "HMRemotePowerVC.h"

using namespace remotekeys;

namespace {
KeyRow remotePowerKeyRow(const char* name, const char* n, const char* h, qint64 type,
                         const char* label, const std::array<QPointF, 4>& at, Anchor ha, Anchor va,
                         bool large = false) {
  // The name serves as both object name and model key, so renaming a row also changes which key it
  // sends.
  KeyRow r{.name = name, .kind = Kind::Normal, .normal = n, .highlight = h};
  // Type 0 keeps both backing numbers at 0; any other type is paired with remote type 2.
  r.remoteType = type == 0 ? 0 : 2;
  r.keyType = type;
  // The large size belongs with its own origins: at x 120 a side of 80 has its middle at 160, half
  // of the 320 width.
  r.frame = large ? framesOf(at, {QSizeF(103.2, 103.2), QSizeF(93.6, 93.6), QSizeF(80, 80),
                                  QSizeF(80, 80)})
                  : keyFrames(at);
  r.hAnchor = ha;
  r.vAnchor = va;
  r.key = name;
  r.label = label;
  return r;
}
}  // namespace

const std::vector<KeyRow>& HMRemotePowerVC::keyTable() const {
  static const std::vector<KeyRow> t = {
      remotePowerKeyRow(
          "power", "tv_power_n", "tv_power_h", 0, "开关",
          {QPointF(324, 94), QPointF(292, 94), QPointF(247.5, 94), QPointF(247.5, 84)}, Anchor::End,
          Anchor::Start),
      remotePowerKeyRow("mute", "remote_power_mute_n", "remote_power_mute_h", 0, "静音",
                        {QPointF(10, 94), QPointF(10, 94), QPointF(10, 94), QPointF(10, 84)},
                        Anchor::Start, Anchor::Start),
      remotePowerKeyRow(
          "play", "remote_power_playpause_n", "remote_power_playpause_h", 2, "播放",
          {QPointF(155.4, 532.2), QPointF(140.7, 477.6), QPointF(120, 399), QPointF(120, 341)},
          Anchor::Centre, Anchor::End, true),
      remotePowerKeyRow(
          "pre", "remote_power_pre_n", "remote_power_pre_h", 3, "上一曲",
          {QPointF(10, 542.5), QPointF(10, 486.5), QPointF(10, 406.5), QPointF(10, 348.5)},
          Anchor::Start, Anchor::End),
      remotePowerKeyRow(
          "next", "remote_power_next_n", "remote_power_next_h", 4, "下一曲",
          {QPointF(324, 542.5), QPointF(292, 486.5), QPointF(247.5, 406.5), QPointF(247.5, 348.5)},
          Anchor::End, Anchor::End),
  };
  return t;
}

// Only the horizontal anchor is set, so the pad keeps its distance from the top. On a 375-wide
// screen of the 568 class its x goes from 31.9118 to 59.4118.
QRectF HMRemotePowerVC::panFrame(const ScreenMetrics& m) {
  KeyRow r{.name = "pan"};
  r.frame = {QRectF(41.7662, 154.3, 330.4676, 308.4618),
             QRectF(37.6368, 145.9, 299.7265, 279.7676),
             QRectF(31.9118, 134, 256.1765, 239.1176), QRectF(31.9118, 104, 256.1765, 239.1176)};
  r.hAnchor = Anchor::Centre;
  return frameFor(r, m);
}

void HMRemotePowerVC::initViews() {
  pan_ = new HMPowerPanView(panFrame(currentMetrics()).toRect(), view());
  pan_->setObjectName(QStringLiteral("pan"));
  pan_->setDelegate(this);
  buildRows();
  updateDeviceStatus();
}
