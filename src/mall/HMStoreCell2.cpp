/*
 * Builds a nearby-store row and lays it out itself, sharing only the hairline with HMStoreCell.
 * The constructor creates the views and runs a first layout; layoutSubviews then repeats it from
 * the current size. The distance column has a fixed width, and the name and address share what is
 * left between it and the picture.
 */
#include "HMStoreCell2.h"

#include "HMStoreCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kMargin = 10;
constexpr int kTextHeight = 20;
constexpr int kTextGap = 2;
}  // namespace

HMStoreCell2::HMStoreCell2(TableViewCellStyle style, const QString& reuseIdentifier,
                           QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  setBackgroundColor(Qt::white);
  selectionStyle = CellSelectionStyle::None;
  setAccessoryType(AccessoryType::None);
  initViews();
  initAutoLayouts();
}

void HMStoreCell2::initViews() {
  imageV_ = new HMRoundImageView(contentView());
  imageV_->setObjectName(QStringLiteral("storeImage"));
  imageV_->setContentMode(ContentMode::ScaleAspectFill);

  title_ = new Label(contentView());
  title_->setObjectName(QStringLiteral("storeTitle"));
  title_->setFont(systemFont(16));
  title_->setTextColor(rgb(51, 51, 51));
  title_->setTextAlignment(Qt::AlignLeft);

  subTitle_ = new Label(contentView());
  subTitle_->setObjectName(QStringLiteral("storeAddress"));
  subTitle_->setFont(systemFont(13));
  subTitle_->setTextColor(rgb(128, 128, 128));
  subTitle_->setTextAlignment(Qt::AlignLeft);

  distance_ = new Label(contentView());
  distance_->setObjectName(QStringLiteral("storeDistance"));
  distance_->setFont(systemFont(13));
  distance_->setTextColor(rgb(182, 18, 26));
  distance_->setTextAlignment(Qt::AlignRight);
  // The line is made here, so the constructor does not call addLine; a second call would leave an
  // extra line behind.
  addLine();
}

void HMStoreCell2::addLine() {
  line_ = HMStoreCell::makeLine(this, QStringLiteral("storeLine"), 1);
}

void HMStoreCell2::initAutoLayouts() { layoutSubviews(); }

void HMStoreCell2::layoutSubviews() {
  TableViewCell::layoutSubviews();
  if (!imageV_ || !line_) return;
  const int w = contentView()->width();
  const int h = height();
  // For a content view 320 wide in a cell 80 high, the picture stands at (10, 12), the distance at
  // x 260, and both texts at x 75 with width 260 - 10 - 75 = 175. The name's top is 18 and the
  // address's 42, which leaves 4 between them.
  imageV_->setGeometry(kMargin, (h - kImageSide) / 2, kImageSide, kImageSide);
  // This must come before textWidth, which reads the distance label's new x.
  distance_->setGeometry(w - kMargin - kDistanceWidth, (h - kTextHeight) / 2, kDistanceWidth,
                         kTextHeight);
  const int left = kMargin + kImageSide + kMargin;
  const int textWidth = std::max(0, distance_->x() - kMargin - left);
  title_->setGeometry(left, h / 2 - kTextGap - kTextHeight, textWidth, kTextHeight);
  subTitle_->setGeometry(left, h / 2 + kTextGap, textWidth, kTextHeight);
  line_->setGeometry(0, h - 1, width(), 1);
  line_->raise();
}
