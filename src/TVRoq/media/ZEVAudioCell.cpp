/*
 * Builds one song row and passes taps on its push button to the delegate, together with the button
 * and the row. Texts and most changes of colour come from the owner, while layoutSubviews places
 * the fixed parts and leaves the two times to fitTimes.
 */
#include "ZEVAudioCell.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

ZEVAudioCell::ZEVAudioCell(const QString& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(Qt::transparent);
  selectionStyle = ui::CellSelectionStyle::None;
  QWidget* c = contentView();
  title_ = new ui::Label(c);
  title_->setFont(ui::font("", 14));
  title_->setTextColor(ui::rgb(68, 68, 68));
  singer_ = new ui::Label(c);
  singer_->setFont(ui::font("STHeitiSC-Light", 11));
  singer_->setTextColor(ui::rgb(130, 130, 130));
  duration_ = new ui::Label(c);
  duration_->setFont(ui::font("STHeitiSC-Light", 11));
  duration_->setTextColor(ui::rgb(130, 130, 130));
  duration_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  playback_ = new ui::Label(c);
  playback_->setFont(ui::font("STHeitiSC-Light", 11));
  playback_->setTextColor(ui::rgb(197, 38, 34));
  playback_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Stays hidden until the owner marks this row as the playing one.
  playback_->hide();
  pushButton_ = new ZEVPushButton(c);
  pushButton_->setObjectName("audioPushButton");
  line_ = new QWidget(c);
  ui::setBackgroundColor(line_, ui::rgb(234, 234, 234));
  connect(pushButton_, &ui::Control::touchUpInside, this, [this] {
    delegate_.with([&](ZEVAudioCellDelegate& d) { d.pushButtonClick_cell(*pushButton_, *this); });
  });
}

void ZEVAudioCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const int w = contentView()->width();
  // At a width of 320 the title gets 190 and ends at 200, well before the button at 260; from 330
  // on it stays at 200.
  title_->setGeometry(10, 7, std::min(200, w - 130), 25);
  singer_->setGeometry(10, 35, std::min(180, w - 130), 20);
  fitTimes();
  pushButton_->setGeometry(w - 60, 0, 60, 60);
  line_->setGeometry(0, 59, w, 1);
}

void ZEVAudioCell::fitTimes() {
  const int w = contentView()->width();
  // Rounds the text width up and adds 2 to spare: 31.2 gives 34, and an empty text still gets 20.
  const auto widthOf = [](const ui::Label* label) {
    const int text = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())));
    return std::max(text + 2, 20);
  };
  // The elapsed time was placed by its width before it was sized to its text, and stood
  // far to the left of the duration.
  duration_->setGeometry(w - 85, 35, widthOf(duration_), 20);
  // With a row width of 320 and 34 for the text, the elapsed time spans 201 to 235, where the
  // duration begins.
  const int playbackW = widthOf(playback_);
  playback_->setGeometry(w - 85 - playbackW, 35, playbackW, 20);
}
