/*
 * Lays out the set-top box's digit pad and passes the picked codes on. The constant tables give
 * column, row and side for each of four screen classes, stbNumberPadKey() turns a grid cell into a
 * KeyRow, and keyTable() builds the ten rows once and keeps them.
 */
#include "HMSTBNumberVC.h"

using namespace remotekeys;

namespace {
// Left edges, indexed by screen class and then column; the next table holds the tops by class and
// row. The last two classes share the same numbers.
constexpr double kSTBNumberCol[4][3] = {
    {15, 152, 289}, {15, 136, 257}, {15, 113.75, 212.5}, {15, 113.75, 212.5}};
constexpr double kSTBNumberRow[4][4] = {
    {13, 106, 199, 292}, {11, 95, 179, 263}, {9, 80.5, 152, 223.5}, {9, 80.5, 152, 223.5}};
constexpr double kSTBNumberSide[4] = {80, 73, 62.5, 62.5};
constexpr Anchor kSTBNumberColAnchor[3] = {Anchor::Start, Anchor::Centre, Anchor::End};

KeyRow stbNumberPadKey(const char* name, const char* n, const char* h, const char* label, int c,
                       int r) {
  KeyRow row{.name = name, .kind = Kind::Text, .normal = n, .highlight = h};
  for (int k = 0; k < 4; ++k)
    row.frame[k] =
        QRectF(kSTBNumberCol[k][c], kSTBNumberRow[k][r], kSTBNumberSide[k], kSTBNumberSide[k]);
  row.hAnchor = kSTBNumberColAnchor[c];
  // The name serves as the key as well, so renaming a row also changes the key it stands for.
  row.key = name;
  row.label = label;
  return row;
}
}  // namespace

const std::vector<KeyRow>& HMSTBNumberVC::keyTable() const {
  static const std::vector<KeyRow> rows = [] {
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
    std::vector<KeyRow> t;
    for (int d = 1; d <= 9; ++d) {
      // Digits fill the grid from the left, three to a row: 6 gives column 5 % 3 = 2 and row 5 / 3
      // = 1, which in the first class is an 80-point square at (289, 106).
      t.push_back(stbNumberPadKey(names[d], pics[d], lit[d], labels[d], (d - 1) % 3, (d - 1) / 3));
    }
    // Zero sits alone in the middle of the fourth row, and so comes last in the table although its
    // pictures are at index 0.
    t.push_back(stbNumberPadKey("zero", pics[0], lit[0], "0", 1, 3));
    return t;
  }();
  return rows;
}

double HMSTBNumberVC::popoverHeight(ScreenClass c) {
  constexpr double h[4] = {425.7, 386.1, 330, 330};
  // The class is used directly as the index, so it must lie between 0 and 3.
  return h[c];
}

void HMSTBNumberVC::sendIrData(const std::optional<IrTimingList>& list) {
  delegate_.with([&](HMSTBNumberVCDelegate& d) { d.sendIrDataSTBNumber(list); });
}
