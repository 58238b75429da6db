/*
 * Gives table cells a title and a thin line, looking for each by object name first so that a
 * reused cell is updated and gains no second copy.
 */
#include "HMMineRows.h"

#include "HMUIFunction.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace HMMineRows {

Label* setRowTitle(TableViewCell* cell, const QString& title) {
  auto* label = cell->findChild<Label*>(QStringLiteral("rowTitle"));
  if (!label) {
    label = new Label(cell->contentView());
    label->setObjectName(QStringLiteral("rowTitle"));
    label->setGeometry(20, 14, 200, 28);  // (20, 13.75) 200 × 27.5 on whole points
    label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
    label->setTextColor(QColor(58, 58, 58));
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBackgroundColor(label, Qt::transparent);
  }
  label->setText(title);
  return label;
}

void addRowLine(TableViewCell* cell, int width, qreal y) {
  auto* line = cell->findChild<ImageView*>(QStringLiteral("rowLine"));
  if (!line) {
    line = new ImageView(cell);
    line->setObjectName(QStringLiteral("rowLine"));
    // Lets taps on the line through to the row.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setImage(Image::fromPixmap(QPixmap::fromImage(
        HMUIFunction::makeImageWithColor_Size(QColor(189, 190, 193, 128), QSizeF(width, 1)))));
  }
  // Set on each call because the width may have changed since the line was made. int() drops the
  // fraction, so y = 43.5 gives 43.
  line->setGeometry(0, int(y), width, 1);
  // Keeps the line above cell contents added after it.
  line->raise();
}

}  // namespace HMMineRows
