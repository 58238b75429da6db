/*
 * Builds the TV remote's layout as data and supplies its number pad. rows() makes one KeyRow per
 * key, each with a position for four screen classes, and keyTable() keeps the finished table for
 * the TV's own wheel top and pictures. makePad() names this screen as the pad's delegate, so codes
 * picked on the pad come back here to be sent.
 */
#include "HMRemoteTVVC.h"

using namespace remotekeys;

std::vector<KeyRow> HMRemoteTVVC::rows(double wheelTop736, const char* numberNormal,
                                       const char* numberHighlight) {
  std::vector<KeyRow> t;
  KeyRow wheel{.name = "steeringWheel", .kind = Kind::Wheel};
  // The caller's wheel top goes into the first of the four positions; the other three tops are
  // fixed here.
  wheel.frame = framesOf({QPointF(65.1, wheelTop736), QPointF(58.8, 138.88), QPointF(50, 128),
                          QPointF(50, 96)},
                         wheelSizes());
  wheel.hAnchor = Anchor::Centre;
  wheel.alwaysEnabled = true;
  t.push_back(wheel);

  const auto normal = [](const char* name, const char* n, const char* h, const char* key,
                         const char* label, const std::array<QPointF, 4>& at, Anchor ha) {
    KeyRow r{.name = name, .kind = Kind::Normal, .normal = n, .highlight = h};
    r.frame = keyFrames(at);
    r.hAnchor = ha;
    r.key = key;
    r.label = label;
    // An empty key makes the row always enabled: the number key passes "" and gets true, while
    // power, back, menu and home name a key and get false.
    r.alwaysEnabled = !*key;
    return r;
  };
  t.push_back(normal("power", "tv_power_n", "tv_power_h", "power", "开关",
                     {QPointF(324, 94), QPointF(292, 94), QPointF(247.5, 94), QPointF(247.5, 84)},
                     Anchor::End));
  t.push_back(normal("number", numberNormal, numberHighlight, "", "",
                     {QPointF(10, 94), QPointF(10, 94), QPointF(10, 94), QPointF(10, 84)},
                     Anchor::Start));
  t.push_back(normal("back", "tv_back_n", "tv_back_h", "back", "返回",
                     {QPointF(10, 399.4), QPointF(10, 368.2), QPointF(10, 324), QPointF(10, 264)},
                     Anchor::Start));
  t.push_back(normal("menu", "tv_menu_n", "tv_menu_h", "menu", "菜单",
                     {QPointF(324, 399.4), QPointF(292, 368.2), QPointF(247.5, 324),
                      QPointF(247.5, 264)},
                     Anchor::End));
  t.push_back(normal("home", "tv_home_n", "tv_home_h", "home", "主页",
                     {QPointF(167, 463.9), QPointF(151, 426.7), QPointF(128.75, 374),
                      QPointF(128.75, 314)},
                     Anchor::Centre));

  // One bar row carries two keys: key and label with the left highlight for minus, keyRight and
  // labelRight with the right highlight for plus. The channel bar below is built the same way.
  KeyRow volum{.name = "volum",
               .kind = Kind::Bar,
               .normal = "tv_volum_n",
               .highlight = "tv_volum_h_left",
               .highlightRight = "tv_volum_h_right"};
  volum.isVolum = true;
  volum.frame = framesOf({QPointF(227.915, 585.735), QPointF(205.295, 526.155),
                          QPointF(173.5, 440.5), QPointF(173.5, 362.5)},
                         barSizes());
  volum.hAnchor = Anchor::End;
  volum.vAnchor = Anchor::End;
  volum.key = "volumMinus";
  volum.label = "音量-";
  volum.keyRight = "volumPlus";
  volum.labelRight = "音量+";
  volum.alwaysEnabled = true;
  t.push_back(volum);

  KeyRow channel{.name = "channel",
                 .kind = Kind::Bar,
                 .normal = "tv_channel_n",
                 .highlight = "tv_channel_h_left",
                 .highlightRight = "tv_channel_h_right"};
  channel.frame = framesOf({QPointF(10, 585.735), QPointF(10, 526.155), QPointF(10, 440.5),
                            QPointF(10, 362.5)},
                           barSizes());
  channel.vAnchor = Anchor::End;
  channel.key = "channelMinus";
  channel.label = "频道-";
  channel.keyRight = "channelPlus";
  channel.labelRight = "频道+";
  channel.alwaysEnabled = true;
  t.push_back(channel);
  return t;
}

const std::vector<KeyRow>& HMRemoteTVVC::keyTable() const {
  // Built on the first call and kept, so the returned reference stays valid. The wheel top comes
  // to 138.24, close to the 138.88 of the next class.
  static const std::vector<KeyRow> t = rows(64 + 74.24, "tabbar_item_more_n", "tabbar_item_more_h");
  return t;
}

HMRemotePadVC* HMRemoteTVVC::makePad() {
  auto* pad = new HMTVNumberVC;
  pad->setDelegate(this);
  return pad;
}
