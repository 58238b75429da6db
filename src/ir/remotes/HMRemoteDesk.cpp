/*
 * Describes the heating-table remote as a static table of nine rows and places six of them by
 * calculation. The power, timer and warm-feet rows carry fixed positions for each screen class,
 * while the zone rows are left without a frame. The build therefore has a fixed order: create the
 * buttons from the table, place the zone keys, then set the enabled states.
 */
#include "HMRemoteDesk.h"

using namespace remotekeys;

namespace {
KeyRow zone(const char* name, const char* title, const char* key, const char* label) {
  KeyRow r{.name = name,
           .kind = Kind::Text,
           .normal = "remote_model_btn_n",
           .highlight = "remote_model_btn_h",
           .titleKey = title,
           .titleStyle = TitleStyle::Grey,
           .font = {16, 15, 13, 13},
           .fontZhHans = 17};
  r.key = key;
  r.label = label;
  return r;  // placed by setLayout
}

// An empty title means a picture key, and the title style and fonts are then left at their
// defaults. The warm-feet key is the reverse case, with a title and no pictures.
KeyRow remoteDeskNormal(const char* name, const char* n, const char* h, const char* title,
                        const char* key, const char* label, const std::array<QPointF, 4>& at,
                        Anchor ha, Anchor va) {
  KeyRow r{.name = name, .kind = Kind::Normal, .normal = n, .highlight = h, .titleKey = title};
  if (*title) {
    r.titleStyle = TitleStyle::Grey;
    r.font = {11, 9, 8, 8};
    r.fontZhHans = 17;
  }
  r.frame = keyFrames(at);
  r.hAnchor = ha;
  r.vAnchor = va;
  r.key = key;
  r.label = label;
  return r;
}
}  // namespace

const std::vector<KeyRow>& HMRemoteDesk::keyTable() const {
  // The power row must stay first: setLayout takes the front row as the one to hang the zone grid
  // from.
  static const std::vector<KeyRow> t = {
      remoteDeskNormal("powerBtn", "tv_power_n", "tv_power_h", "", "power", "开关",
                       {QPointF(324, 94), QPointF(292, 94), QPointF(247.5, 94), QPointF(247.5, 94)},
                       Anchor::End, Anchor::Start),
      zone("frontLeftBtn", "TABLE_LEFT_FRONT", "leftfront", "左前"),
      zone("frontRighBtn", "TABLE_RIGHT_FRONT", "rightfront", "右前"),
      zone("rearLeftBtn", "TABLE_LEFT_BACK", "leftback", "左后"),
      zone("rearRighBtn", "TABLE_RIGHT_BACK", "rightback", "右后"),
      zone("allPlushBtn", "TABLE_ALL_PLUS", "allplus", "全加"),
      zone("allMinusBtn", "TABLE_ALL_SUB", "allsub", "全减"),
      // 20 points above the tab bar: y = H − 49 − 20 − s.
      remoteDeskNormal("timeBtn", "fan_timing_n", "fan_timing_h", "", "timer", "定时",
                       {QPointF(20, 587), QPointF(20, 525), QPointF(20, 436.5), QPointF(20, 348.5)},
                       Anchor::Start, Anchor::End),
      remoteDeskNormal(
          "warmFeetBtn", "", "", "TABLE_WARM_FOOT", "warmfoot", "暖脚",
          {QPointF(314, 587), QPointF(282, 525), QPointF(237.5, 436.5), QPointF(237.5, 348.5)},
          Anchor::End, Anchor::End),
  };
  return t;
}

double HMRemoteDesk::zoneWidth(ScreenClass c) {
  return c == k736 ? 130 : c == k667 ? 120 : 100;
}

void HMRemoteDesk::initView() { buildRows(); }

void HMRemoteDesk::setLayout() {
  // Two rows of left and right keys are followed by two centred single keys. With z = 130, h is
  // 57.07 and the rows are 77.07 apart; on a width of 414 the right column starts at 414 − 20 −
  // 130 = 264 and the centred keys at 142.
  const ScreenMetrics m = currentMetrics();
  const double z = zoneWidth(m.cls), h = 0.439 * z;
  const double w = m.width;
  // 20 below the power key's bottom edge (its exact frame, not the whole points shown).
  const double top = frameFor(keyTable().front(), m).bottom() + kGap;
  const auto place = [&](platform::ui::Button* b, double x, double y) {
    // Positions stay fractional until this rounding, so errors do not add up from row to row.
    if (b) b->setGeometry(QRectF(x, y, z, h).toRect());
  };
  const double left = kGap, right = w - kGap - z, centre = (w - z) / 2;
  place(frontLeftBtn(), left, top);
  place(frontRighBtn(), right, top);
  place(rearLeftBtn(), left, top + h + kGap);
  place(rearRighBtn(), right, top + h + kGap);
  place(allPlushBtn(), centre, top + 2 * (h + kGap));
  place(allMinusBtn(), centre, top + 3 * (h + kGap));
}

// The layout step works on the buttons made by initView and skips those it cannot find, so it has
// to come second.
void HMRemoteDesk::initViews() {
  initView();
  setLayout();
  // Keys without a code start disabled, as on every other appliance screen.
  updateDeviceStatus();
}
