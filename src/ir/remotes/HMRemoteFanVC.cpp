/*
 * Describes four corner keys and a central pad by their frames on the four screen classes. The
 * keys are table rows, which the base screen builds, enables and sends; the pad is no row, so it
 * is made by hand and reports to this screen as its delegate.
 */
#include "HMRemoteFanVC.h"

using namespace remotekeys;

namespace {
KeyRow corner(const char* name, const char* n, const char* h, const char* title, const char* label,
              const std::array<QPointF, 4>& at, Anchor ha, Anchor va) {
  KeyRow r{.name = name, .kind = Kind::Normal, .normal = n, .highlight = h, .titleKey = title};
  if (*title) {
    r.titleStyle = TitleStyle::Grey;
    r.font = {16, 16, 16, 16};
    r.fontZhHans = 17;
  }
  r.frame = keyFrames(at);
  r.hAnchor = ha;
  r.vAnchor = va;
  // The view name doubles as the model key, so power() and the code lookup use the same word.
  r.key = name;
  r.label = label;
  return r;
}
}  // namespace

const std::vector<KeyRow>& HMRemoteFanVC::keyTable() const {
  // Built once and never changed, because the base keeps pointers to these rows.
  static const std::vector<KeyRow> t = {
      corner("power", "tv_power_n", "tv_power_h", "", "开关",
             {QPointF(324, 94), QPointF(292, 94), QPointF(247.5, 94), QPointF(247.5, 84)},
             Anchor::End, Anchor::Start),
      corner("timing", "fan_timing_n", "fan_timing_h", "", "定时",
             {QPointF(10, 94), QPointF(10, 94), QPointF(10, 94), QPointF(10, 84)},
             Anchor::Start, Anchor::Start),
      corner("windType", "", "", "FAN_WINDTYPE", "风类",
             {QPointF(295.3, 555.4), QPointF(266.9, 498.2), QPointF(227.5, 416.5),
              QPointF(237.5, 348.5)},
             Anchor::End, Anchor::End),
      corner("shakeHead", "", "", "FAN_SHAKEHEAD", "摇头",
             {QPointF(38.7, 555.4), QPointF(35.1, 498.2), QPointF(30, 416.5),
              QPointF(20, 348.5)},
             Anchor::Start, Anchor::End),
  };
  return t;
}

QRectF HMRemoteFanVC::panFrame(const ScreenMetrics& m) {
  // A temporary row lends the pad the frame calculation of the keys. It is never remembered, so
  // updateRowStatus() does not touch the pad.
  KeyRow r{.name = "pan"};
  r.frame = {QRectF(39.945, 154.3, 334.11, 359.91), QRectF(35.985, 145.9, 303.03, 326.43),
             QRectF(30.5, 134, 259, 279), QRectF(30.5, 104, 259, 279)};
  r.hAnchor = Anchor::Centre;
  return frameFor(r, m);
}

void HMRemoteFanVC::initWithViews() {
  // Made before the rows, so that keys added later to the same view stack above it.
  pan_ = new HMFanPanView(panFrame(currentMetrics()).toRect(), view());
  pan_->setObjectName(QStringLiteral("pan"));
  pan_->setDelegate(this);
  buildRows();
  updateDeviceStatus();
}
