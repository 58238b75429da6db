#pragma once
// The row look the settings, about and help pages share: a title label at (20, 13.75),
// 200 × 27.5, Helvetica 18 in RGB 58, 58, 58, and a 0.7-point line of RGB 189, 190, 193 at
// alpha 0.5 across the bottom of a 55-point row. Each call finds the cell's own label and
// line again, so a reused cell shows the row it is given.

#include <QString>

namespace platform::ui {
class Label;
class TableViewCell;
}  // namespace platform::ui

namespace HMMineRows {

constexpr int kRowHeight = 55;

// The cell's title label (made on first use) showing `title`.
platform::ui::Label* setRowTitle(platform::ui::TableViewCell* cell, const QString& title);
// The bottom line at y 54.5 (made on first use), `width` wide.
void addRowLine(platform::ui::TableViewCell* cell, int width, qreal y = 54.5);

}  // namespace HMMineRows
