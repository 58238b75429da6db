/*
 * Lays out the keys from small coordinate tables, one entry per screen class, and forwards
 * infrared timings to the delegate. tvNumberPadKey turns a column and a row into a frame for each
 * of the four classes; keyTable calls it for every key and keeps the result for the life of the
 * process. The tables, the loop over classes and the popover heights share one class order, so a
 * change to that order has to reach all of them.
 */
#include "HMTVNumberVC.h"

using namespace remotekeys;

namespace {
// Columns and rows of the pad by class (736, 667, 568, 480).
constexpr double kTVNumberCol[4][3] = {
    {15, 152, 289}, {15, 136, 257}, {15, 113.75, 212.5}, {15, 113.75, 212.5}};
// The last 0 is a filler: the one key in row 4 is "zero", and it takes its y from the zero480 case
// on that class.
constexpr double kTVNumberRow[4][5] = {{13, 106, 199, 292, 385},
                                       {12, 97, 182, 267, 352},
                                       {9, 80.5, 152, 223.5, 295},
                                       {9, 80.5, 152, 223.5, 0}};
constexpr double kTVNumberSide[4] = {80, 73, 62.5, 62.5};
constexpr Anchor kTVNumberColAnchor[3] = {Anchor::Start, Anchor::Centre, Anchor::End};

// Key at column c, row r on every class; `zero480` puts it in row 0 at y 10 there.
KeyRow tvNumberPadKey(const char* name, const char* n, const char* h, const char* key,
                      const char* label, int c, int r, bool zero480 = false) {
  KeyRow row{.name = name, .kind = Kind::Text, .normal = n, .highlight = h};
  for (int k = 0; k < 4; ++k) {
    // On the smallest class the zero key moves up between the two top keys, which saves a fifth
    // row; the other classes use the row given.
    const double y = (k == k480 && zero480) ? 10 : kTVNumberRow[k][r];
    row.frame[k] = QRectF(kTVNumberCol[k][c], y, kTVNumberSide[k], kTVNumberSide[k]);
  }
  row.hAnchor = kTVNumberColAnchor[c];
  row.key = key;
  row.label = label;
  return row;
}
}  // namespace

const std::vector<KeyRow>& HMTVNumberVC::keyTable() const {
  // Built on the first call and then shared by all pads, so the returned reference stays valid.
  static const std::vector<KeyRow> rows = [] {
    std::vector<KeyRow> t;
    t.push_back(tvNumberPadKey("signal", "tv_signal_n", "tv_signal_h", "signal", "信号源", 0, 0));
    t.push_back(tvNumberPadKey("mute", "tv_mute_n", "tv_mute_h", "mute", "静音", 2, 0));
    // These four arrays are indexed by the digit itself, so their entries must stay in the same
    // order from 0 to 9.
    static const char* names[] = {"zero", "one", "two", "three", "four",
                                  "five", "six", "seven", "eight", "nine"};
    static const char* labels[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* pics[] = {"remote_number_0_n", "remote_number_1_n", "remote_number_2_n",
                                 "remote_number_3_n", "remote_number_4_n", "remote_number_5_n",
                                 "remote_number_6_n", "remote_number_7_n", "remote_number_8_n",
                                 "remote_number_9_n"};
    static const char* lit[] = {"remote_number_0_h", "remote_number_1_h", "remote_number_2_h",
                                "remote_number_3_h", "remote_number_4_h", "remote_number_5_h",
                                "remote_number_6_h", "remote_number_7_h", "remote_number_8_h",
                                "remote_number_9_h"};
    // Digits fill three columns from row 1 down. For 5, column (5 - 1) % 3 is 1 and row 1 + 4 / 3
    // is 2, which on the first class gives the corner (152, 199).
    for (int d = 1; d <= 9; ++d) {
      t.push_back(tvNumberPadKey(names[d], pics[d], lit[d], names[d], labels[d], (d - 1) % 3,
                                 1 + (d - 1) / 3));
    }
    t.push_back(tvNumberPadKey("zero", pics[0], lit[0], "zero", "0", 1, 4, true));
    return t;
  }();
  return rows;
}

double HMTVNumberVC::popoverHeight(ScreenClass c) {
  // The class is used directly as an index with no range check, so it must be one of the four.
  constexpr double h[4] = {516, 468, 400, 330};
  return h[c];
}

void HMTVNumberVC::sendIrData(const std::optional<IrTimingList>& list) {
  // The list goes on unchanged, also when it holds no timings.
  delegate_.with([&](HMTVNumberVCDelegate& d) { d.sendIrDataTVNumber(list); });
}
