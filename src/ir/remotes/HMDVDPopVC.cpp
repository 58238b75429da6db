/*
 * Builds the four key rows of the DVD pad as data and passes the signal lists the pad sends on to
 * its delegate. The rows differ in name, title, label, x and anchor; the helper fills in the rest.
 * The base pad gets them through keyTable and hands each IR list to sendIrData, which reaches the
 * delegate if one is set.
 */
#include "HMDVDPopVC.h"

using namespace remotekeys;

namespace {
// x of the four keys by class (736, 667, 568, 480): i × (s + g), g = (W − 30 − 4s) / 5.
constexpr double kX[4][4] = {
    {0, 92.8, 185.6, 278.4}, {0, 83.6, 167.2, 250.8}, {0, 70.5, 141, 211.5}, {0, 70.5, 141, 211.5}};
constexpr double kDVDPopSide[4] = {80, 73, 62.5, 62.5};
constexpr Anchor kAnchor[4] = {Anchor::Start, Anchor::Centre, Anchor::Centre, Anchor::End};

KeyRow dvdPopPadKey(int i, const char* name, const char* title, const char* label) {
  KeyRow row{.name = name,
             .kind = Kind::Text,
             .normal = "dvd_pop_btn_n",
             .highlight = "dvd_pop_btn_h",
             .titleKey = title,
             .titleStyle = TitleStyle::White,
             // Small enough for the longest title ("Language") on the narrowest key.
             .font = {15, 14, 11, 11}};
  // kX is indexed by class first, then by key: key 2 in class 1 is a 73-point square at x 167.2, y
  // 10.
  for (int k = 0; k < 4; ++k) row.frame[k] = QRectF(kX[k][i], 10, kDVDPopSide[k], kDVDPopSide[k]);
  row.hAnchor = kAnchor[i];
  row.key = name;
  row.label = label;
  return row;
}
}  // namespace

const std::vector<KeyRow>& HMDVDPopVC::keyTable() const {
  // Built on the first call and shared by all pads.
  static const std::vector<KeyRow> rows = {
      dvdPopPadKey(0, "soundChannel", "DVD_SOUNDCHANNEL", "声道"),
      dvdPopPadKey(1, "system", "DVD_MODEL", "制式"),
      dvdPopPadKey(2, "subTitle", "DVD_SUBTITLE", "字幕"),
      dvdPopPadKey(3, "launguage", "DVD_LANGUAGE", "语言"),
  };
  return rows;
}

void HMDVDPopVC::sendIrData(const std::optional<IrTimingList>& list) {
  delegate_.with([&](HMDVDPopVCDelegate& d) { d.sendIrDataDVDNumber(list); });
}
