/*
 * Creates all parts of the row once, with fixed frames, and afterwards only shows, hides or swaps
 * them. The left spot is shared by the mark, the device picture and the spinner, and
 * setSelectedStatusWith picks among them. The right side is shared by the two icons and the
 * address, and setDeviceLogo picks there. The two choices are independent, so a row needs both
 * calls to be fully set.
 */
#include "ZEVDeviceCell.h"

#include <cmath>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

int deviceCellScreenWidth() { return platform::core::DeviceInfo::shared().profile().width; }

// Rounds to whole points, halves upwards: 7.5 becomes 8.
QSize pictureSize(const Image& image) {
  const QSizeF s = image.size();
  return QSize(int(std::lround(s.width())), int(std::lround(s.height())));
}

Label* deviceCellMakeLabel(QWidget* parent, qreal points, const QColor& color,
                           Qt::Alignment align) {
  auto* l = new Label(parent);
  setBackgroundColor(l, Qt::transparent);
  l->setFont(font(QStringLiteral("STHeitiSC-Light"), points));
  l->setTextColor(color);
  l->setTextAlignment(align);
  l->setNumberOfLines(1);
  return l;
}

}  // namespace

ZEVDeviceCell::ZEVDeviceCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent) {
  // The frames are worked out once from the screen width; the row does not lay them out again when
  // it is resized.
  const int w = deviceCellScreenWidth();
  resize(w, kRowHeight);
  QWidget* content = contentView();
  selectionStyle = CellSelectionStyle::None;

  statusImgView_ = new ImageView(Image::named(QStringLiteral("roq_search_selected")), content);
  statusImgView_->setObjectName(QStringLiteral("m_statusImgView"));
  // Centred on (20, 25), the same point as the 20-point spinner placed at (10, 15) below, so the
  // mark replaces the spinner without a shift.
  statusImgView_->setGeometry(12, 17, 16, 16);
  statusImgView_->hide();

  const Image dongle = Image::named(QStringLiteral("device_dongle_ico"));
  const QSize logo = pictureSize(dongle);
  deviceLogo_ = new ImageView(dongle, content);
  deviceLogo_->setObjectName(QStringLiteral("m_deviceLogo"));
  // Centred in a height of 50. Dividing by 2.0 keeps the half for the rounding: a picture 25 high
  // gives 12.5 and so y 13.
  deviceLogo_->setGeometry(10, int(std::lround((50 - logo.height()) / 2.0)), logo.width(),
                           logo.height());

  activityView_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, content);
  activityView_->setGeometry(10, 15, 20, 20);

  // Follows the picture's width: 20 wide gives 10 + 20 + 11 = 41.
  const int textX = deviceLogo_->x() + deviceLogo_->width() + 11;
  deviceNameLabel_ = deviceCellMakeLabel(content, 14, rgb(68, 68, 68), Qt::AlignLeft);
  deviceNameLabel_->setObjectName(QStringLiteral("m_deviceNameLabel"));
  deviceNameLabel_->setGeometry(textX, 15, 150, 18);  // 15.5 in half points

  const Image wifi = Image::named(QStringLiteral("wifi_ico4"));
  const QSize wifiSize = pictureSize(wifi);
  wifiImgView_ = new ImageView(wifi, content);
  wifiImgView_->setGeometry(w - wifiSize.width() - 10,
                            int(std::lround((50 - wifiSize.height()) / 2.0)), wifiSize.width(),
                            wifiSize.height());

  const Image lock = Image::named(QStringLiteral("lock_ico"));
  const QSize lockSize = pictureSize(lock);
  lockImgView_ = new ImageView(lock, content);
  // Hangs on the Wi-Fi icon's place, so that icon must be laid out first. On a 375 row with a
  // Wi-Fi icon 20 wide, Wi-Fi stands at 345 and the lock at 325.
  lockImgView_->setGeometry(wifiImgView_->x() - 20,
                            int(std::lround((50 - lockSize.height()) / 2.0)), lockSize.width(),
                            lockSize.height());

  deviceIPLabel_ = deviceCellMakeLabel(content, 11, rgb(130, 130, 130), Qt::AlignRight);
  deviceIPLabel_->setObjectName(QStringLiteral("m_deviceIPLabel"));
  // Ends 10 points from the right edge like the Wi-Fi icon and covers the same area, which is why
  // the address and the icons are never shown together.
  deviceIPLabel_->setGeometry(w - 110, 18, 100, 12);  // 18.5 in half points
  deviceIPLabel_->hide();

  // On the row itself, below the content; half a point drawn as a 1-point strip.
  lineView_ = new QWidget(this);
  lineView_->setGeometry(0, kRowHeight - 1, w, 1);
  platform::ui::setBackgroundColor(lineView_, rgb(234, 234, 234));

  installTipLabel_ = deviceCellMakeLabel(content, 14, rgb(197, 38, 34), Qt::AlignLeft);
  // Starts at the same point as the name, so a caller that shows the tip has to keep the two texts
  // from overlapping.
  installTipLabel_->setGeometry(textX, 15, 60, 18);
  installTipLabel_->setText(QStringLiteral("安装中... "));
  installTipLabel_->hide();
}

void ZEVDeviceCell::setSelectedStatusWith(int status) {
  // Each known state sets all three parts, so nothing is left over from the state a reused row had
  // before. A new row starts out looking like state 2.
  switch (status) {
    case 0:
      statusImgView_->hide();
      deviceLogo_->hide();
      activityView_->startAnimating();
      break;
    case 1:
      statusImgView_->show();
      deviceLogo_->hide();
      activityView_->stopAnimating();
      break;
    case 2:
      statusImgView_->hide();
      deviceLogo_->show();
      activityView_->stopAnimating();
      break;
    default:
      break;
  }
}

void ZEVDeviceCell::setDeviceLogo(int type) {
  const bool dongle = type == 0;
  // The frame keeps the dongle picture's size.
  deviceLogo_->setImage(
      Image::named(dongle ? QStringLiteral("device_dongle_ico") : QStringLiteral("device_tv_ico")));
  deviceLogo_->setContentMode(ContentMode::ScaleAspectFit);
  // A new row already looks like type 0: icons visible, address hidden.
  lockImgView_->setVisible(dongle);
  wifiImgView_->setVisible(dongle);
  deviceIPLabel_->setVisible(!dongle);
}
