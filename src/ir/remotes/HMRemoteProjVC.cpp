/*
 * Lays out the projector screen as one static table of a wheel, four square keys and a volume bar.
 * The upper rows keep their distance from the top and the bar keeps its distance from the bottom,
 * so extra height opens up between them: on an 812-point screen the bar's y goes from 400.5 to
 * 644.5 while the wheel stays at 128.
 */
#include "HMRemoteProjVC.h"

using namespace remotekeys;

namespace {
// The vertical anchor stays Start and both backing numbers stay 0. The name is also the model key.
KeyRow remoteProjNormal(const char* name, const char* n, const char* h,
                        const std::array<QPointF, 4>& at, Anchor ha, const char* label) {
  KeyRow r{.name = name, .kind = Kind::Normal, .normal = n, .highlight = h};
  r.frame = keyFrames(at);
  r.hAnchor = ha;
  r.key = name;
  r.label = label;
  return r;
}
}  // namespace

const std::vector<KeyRow>& HMRemoteProjVC::keyTable() const {
  static const std::vector<KeyRow> t = [] {
    std::vector<KeyRow> t;
    KeyRow wheel{.name = "steeringWheel", .kind = Kind::Wheel};
    wheel.frame = framesOf(
        {QPointF(65.1, 146.56), QPointF(58.8, 138.88), QPointF(50, 128), QPointF(50, 96)},
        wheelSizes());
    wheel.hAnchor = Anchor::Centre;
    // The wheel's row names no model key of its own, so there is no single key object to enable it
    // by.
    wheel.alwaysEnabled = true;
    t.push_back(wheel);
    t.push_back(remoteProjNormal(
        "power", "tv_power_n", "tv_power_h",
        {QPointF(324, 94), QPointF(292, 94), QPointF(247.5, 94), QPointF(247.5, 84)}, Anchor::End,
        "开关"));
    t.push_back(
        remoteProjNormal("signal", "proj_signal_n", "proj_signal_h",
                         {QPointF(10, 94), QPointF(10, 94), QPointF(10, 94), QPointF(10, 84)},
                         Anchor::Start, "信号源"));
    t.push_back(remoteProjNormal(
        "back", "tv_back_n", "tv_back_h",
        {QPointF(10, 399.4), QPointF(10, 368.2), QPointF(10, 324), QPointF(10, 264)}, Anchor::Start,
        "返回"));
    t.push_back(remoteProjNormal(
        "menu", "tv_menu_n", "tv_menu_h",
        {QPointF(324, 399.4), QPointF(292, 368.2), QPointF(247.5, 324), QPointF(247.5, 264)},
        Anchor::End, "菜单"));
    KeyRow volum{.name = "volum",
                 .kind = Kind::Bar,
                 .normal = "tv_volum_n",
                 .highlight = "tv_volum_h_left",
                 .highlightRight = "tv_volum_h_right"};
    volum.isVolum = true;
    // The origins fit barSizes: 91.75 plus half of 136.5 is 160, the middle of a 320-wide screen.
    // Changing a size means changing its origin.
    volum.frame = framesOf({QPointF(118.9575, 534.135), QPointF(107.6475, 479.355),
                            QPointF(91.75, 400.5), QPointF(91.75, 352.5)},
                           barSizes());
    volum.hAnchor = Anchor::Centre;
    volum.vAnchor = Anchor::End;
    // One row carries two keys: the left half lowers the volume, the right half raises it.
    volum.key = "volumMinus";
    volum.label = "音量-";
    volum.keyRight = "volumPlus";
    volum.labelRight = "音量+";
    volum.alwaysEnabled = true;
    t.push_back(volum);
    return t;
  }();
  return t;
}
