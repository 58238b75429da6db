/*
 * Describes the DVD remote as one static table of key rows and creates the pad behind its More
 * key. Two local helpers fill the rows: one for a picture key with a position for each of four
 * screen classes, and one built on it for the evenly spaced bottom row. The wheel and the volume
 * bar have other shapes, so their rows are filled in by hand. Pad presses come back to this screen
 * through the delegate set in makePad.
 */
#include "HMRemoteDVDVC.h"

using namespace remotekeys;

namespace {
// The positions in at run from the largest screen class to the 480 one. The strings are plain
// pointers and key is dereferenced, so pass "" and not null for a key without a code.
KeyRow remoteDVDNormal(const char* name, const char* n, const char* h, const char* key,
                       const char* label, const std::array<QPointF, 4>& at, Anchor ha,
                       Anchor va = Anchor::Start) {
  KeyRow r{.name = name, .kind = Kind::Normal, .normal = n, .highlight = h};
  r.frame = keyFrames(at);
  r.hAnchor = ha;
  r.vAnchor = va;
  r.key = key;
  r.label = label;
  // A row with an empty key has no code that could be missing, so it stays enabled. The More key
  // relies on this.
  r.alwaysEnabled = !*key;
  return r;
}

// The bottom row: x = 10 + i × (W − 20 − s) / 3, hidden on the 480 class.
KeyRow bottom(int i, const char* name, const char* n, const char* h, const char* label) {
  // Rows are screen classes and columns are the index i, which must be 0 to 3. In the first class
  // the step is (324 − 10) / 3 = 104.67, so i = 1 lands at 114.67.
  constexpr double x[4][4] = {{10, 114.67, 219.33, 324},
                              {10, 104, 198, 292},
                              {10, 89.17, 168.33, 247.5},
                              {10, 89.17, 168.33, 247.5}};
  constexpr double y[4] = {581.2, 521.6, 446.5, 368.5};
  constexpr Anchor ha[4] = {Anchor::Start, Anchor::Centre, Anchor::Centre, Anchor::End};
  // The name doubles as the code key, so renaming a bottom key also changes which code it asks
  // for.
  KeyRow r = remoteDVDNormal(name, n, h, name, label,
                             {QPointF(x[0][i], y[0]), QPointF(x[1][i], y[1]),
                              QPointF(x[2][i], y[2]), QPointF(x[3][i], y[3])},
                             ha[i], Anchor::End);
  r.hidden = {false, false, false, true};
  return r;
}
}  // namespace

const std::vector<KeyRow>& HMRemoteDVDVC::keyTable() const {
  // Built once, on the first call, and shared by every instance; the returned reference stays
  // valid afterwards.
  static const std::vector<KeyRow> t = [] {
    std::vector<KeyRow> t;
    KeyRow wheel{.name = "steeringWheel", .kind = Kind::Wheel};
    wheel.frame = framesOf(
        {QPointF(65.1, 133.6), QPointF(58.8, 134.2), QPointF(50, 124), QPointF(50, 96)},
        wheelSizes());
    wheel.hAnchor = Anchor::Centre;
    wheel.alwaysEnabled = true;
    t.push_back(wheel);
    t.push_back(remoteDVDNormal(
        "power", "tv_power_n", "tv_power_h", "power", "开关",
        {QPointF(324, 94), QPointF(292, 94), QPointF(247.5, 94), QPointF(247.5, 84)}, Anchor::End));
    t.push_back(remoteDVDNormal(
        "mute", "remote_power_mute_n", "remote_power_mute_h", "mute", "静音",
        {QPointF(10, 94), QPointF(10, 94), QPointF(10, 94), QPointF(10, 84)}, Anchor::Start));
    t.push_back(remoteDVDNormal(
        "back", "tv_back_n", "tv_back_h", "back", "返回",
        {QPointF(10, 386.5), QPointF(10, 356.5), QPointF(10, 314), QPointF(10, 264)},
        Anchor::Start));
    t.push_back(remoteDVDNormal(
        "menu", "tv_menu_n", "tv_menu_h", "menu", "菜单",
        {QPointF(324, 386.5), QPointF(292, 356.5), QPointF(247.5, 314), QPointF(247.5, 264)},
        Anchor::End));
    KeyRow volum{.name = "volum",
                 .kind = Kind::Bar,
                 .normal = "tv_volum_n",
                 .highlight = "tv_volum_h_left",
                 .highlightRight = "tv_volum_h_right"};
    volum.isVolum = true;
    volum.frame = framesOf({QPointF(51.6, 472.93), QPointF(46.8, 434.89), QPointF(50, 381),
                            QPointF(40, 347)},
                           barSizes());
    // The first key and label go with the left half of the bar, keyRight and labelRight with the
    // right half.
    volum.key = "volumMinus";
    volum.label = "音量-";
    volum.keyRight = "volumPlus";
    volum.labelRight = "音量+";
    volum.alwaysEnabled = true;
    t.push_back(volum);
    t.push_back(remoteDVDNormal(
        "more", "tabbar_item_more_n", "tabbar_item_more_h", "", "",
        {QPointF(282.4, 470.35), QPointF(255.2, 432.55), QPointF(207.5, 379), QPointF(217.5, 344)},
        Anchor::End));
    t.push_back(bottom(0, "pre", "remote_dvd_pre_n", "remote_dvd_pre_pre_h", "上一曲"));
    t.push_back(bottom(1, "next", "remote_dvd_next_n", "remote_dvd_next_h", "下一曲"));
    t.push_back(bottom(2, "rewind", "remote_dvd_slower_n", "remote_dvd_slower_h", "快退"));
    t.push_back(bottom(3, "forward", "remote_dvd_faster_n", "remote_dvd_faster_h", "快进"));
    return t;
  }();
  return t;
}

// The delegate is set while the pad still has its concrete type, since the caller gets only the
// base pointer.
HMRemotePadVC* HMRemoteDVDVC::makePad() {
  auto* pad = new HMDVDPopVC;
  pad->setDelegate(this);
  return pad;
}
