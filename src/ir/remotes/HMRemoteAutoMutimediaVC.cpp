/*
 * Describes the keys of a screen as a table of five rows: a wheel, two wide text keys and two side
 * keys. The helpers fill in what rows of a kind share, so keyTable gives them only names, titles,
 * keys, labels and positions. Positions are listed one per screen class, in the same order
 * throughout.
 */
#include "HMRemoteAutoMutimediaVC.h"

using namespace remotekeys;

namespace {
KeyRow wide(const char* name, const char* title, const char* key, const char* label,
            const std::array<QPointF, 4>& at) {
  KeyRow r{.name = name,
           .kind = Kind::Text,
           .normal = "fan_long_btn_n",
           .highlight = "fan_long_btn_h",
           .titleKey = title,
           .titleStyle = TitleStyle::Grey,
           .font = {24, 24, 20, 20},
           .fontZhHans = 0,
           .titleLifted = true};
  r.frame = framesOf(at, wideSizes());
  r.hAnchor = Anchor::Centre;
  r.key = key;
  r.label = label;
  return r;
}

// Only x differs between the side keys; the heights are fixed here so that both stay on one line.
// The last two classes share x568 but sit at 394 and 334.
KeyRow side(const char* name, const char* title, const char* key, const char* label, double x736,
            double x667, double x568, Anchor ha) {
  KeyRow r{.name = name,
           .kind = Kind::Normal,
           .titleKey = title,
           .titleStyle = TitleStyle::Grey,
           .font = {18, 16, 14, 14}};
  r.frame = keyFrames({QPointF(x736, 489.7), QPointF(x667, 450.1), QPointF(x568, 394),
                       QPointF(x568, 334)});
  r.hAnchor = ha;
  r.key = key;
  r.label = label;
  return r;
}
}  // namespace

const std::vector<KeyRow>& HMRemoteAutoMutimediaVC::keyTable() const {
  // Built on the first call and shared by all instances afterwards, so the returned reference
  // stays valid and no row may depend on the instance.
  static const std::vector<KeyRow> t = [] {
    std::vector<KeyRow> t;
    KeyRow wheel{.name = "steeringWheel", .kind = Kind::Wheel};
    // Centred on the whole screen, placed without the bar offsets.
    wheel.frame = framesOf(
        {QPointF(65.1, 226.1), QPointF(58.8, 204.8), QPointF(50, 174), QPointF(50, 130)},
        wheelSizes());
    wheel.hAnchor = Anchor::Centre;
    wheel.vAnchor = Anchor::Centre;
    // The one row with this flag, and the one without a key or label.
    wheel.alwaysEnabled = true;
    t.push_back(wheel);
    t.push_back(wide("btnNav", "CAR_NAV", "nav", "导航",
                     {QPointF(118.635, 115.6), QPointF(107.355, 110.8), QPointF(91.5, 104),
                      QPointF(91.5, 69)}));
    t.push_back(wide("btnBack", "CAR_BACK", "back", "返回",
                     {QPointF(118.635, 528.4), QPointF(107.355, 485.2), QPointF(91.5, 424),
                      QPointF(91.5, 354)}));
    t.push_back(side("btnPre", "CAR_PRE", "pre", "上一曲", 10, 10, 10, Anchor::Start));
    t.push_back(side("btnNext", "CAR_NEXT", "next", "下一曲", 324, 292, 247.5, Anchor::End));
    return t;
  }();
  return t;
}
