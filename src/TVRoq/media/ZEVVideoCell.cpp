/*
 * Lays out a video row with a thumbnail, a duration strip over it, two lines of text, a button at
 * the right edge and a separator. The constructor creates the parts and their styles; their
 * positions are set on each layout pass, since some depend on the row's width.
 */
#include "ZEVVideoCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

ZEVVideoCell::ZEVVideoCell(const QString& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(Qt::transparent);
  QWidget* c = contentView();
  thumbnail_ = new ui::ImageView(c);
  thumbnail_->setContentMode(ui::ContentMode::ScaleAspectFill);
  title_ = new ui::Label(c);
  title_->setFont(ui::font("STHeitiSC-Light", 14));
  title_->setTextColor(ui::rgb(68, 68, 68));
  size_ = new ui::Label(c);
  size_->setFont(ui::font("STHeitiSC-Light", 11));
  size_->setTextColor(ui::rgb(130, 130, 130));
  duration_ = new ui::Label(c);
  duration_->setFont(ui::font("STHeitiSC-Light", 10));
  duration_->setTextColor(Qt::white);
  ui::setBackgroundColor(duration_, ui::rgb(0, 0, 0, 0.6));
  pushButton_ = new ZEVPushButton(c);
  pushButton_->setObjectName("videoPushButton");
  line_ = new QWidget(c);
  ui::setBackgroundColor(line_, ui::rgb(234, 234, 234));
  connect(pushButton_, &ui::Control::touchUpInside, this, [this] {
    // The delegate receives both the button and the cell, so one delegate can serve many rows.
    delegate_.with([&](ZEVVideoCellDelegate& d) { d.pushButtonClick_cell(*pushButton_, *this); });
  });
}

void ZEVVideoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const int w = contentView()->width();
  thumbnail_->setGeometry(10, 5, 75, 50);
  // The title stops where the button begins: a row 320 wide allows the full 160 points, one 300
  // wide only 145.
  title_->setGeometry(95, 5, std::min(160, w - 60 - 95), 30);
  size_->setGeometry(95, 35, 160, 20);
  duration_->move(10, 41);
  duration_->resize(duration_->width(), 14);
  pushButton_->setGeometry(w - 60, 0, 60, 60);
  line_->setGeometry(0, 59, w, 1);
}
