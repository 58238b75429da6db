#include "HMStoreCell1.h"

#include "HMSigninRankCell.h"
#include "HMStoreCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kGap = 10;
constexpr int kTitleHeight = 20;
}  // namespace

HMStoreCell1::HMStoreCell1(TableViewCellStyle style, const QString& reuseIdentifier,
                           QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  setBackgroundColor(Qt::white);
  selectionStyle = CellSelectionStyle::None;
  setAccessoryType(AccessoryType::DisclosureIndicator);
  initViews();
  addLine();
  initAutoLayouts();
}

void HMStoreCell1::initViews() {
  imageV_ = new HMRoundImageView(contentView());
  imageV_->setObjectName(QStringLiteral("storeCell1Avatar"));
  imageV_->setContentMode(ContentMode::ScaleAspectFill);
  imageV_->setImage(Image::named(QStringLiteral("store_guanzhumendian_circle")));

  title_ = new Label(contentView());
  title_->setObjectName(QStringLiteral("storeCell1Title"));
  title_->setTextAlignment(Qt::AlignLeft);
  title_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  title_->setTextColor(rgb(29, 29, 29, 0.8));

  marker_ = new ImageView(contentView());
  marker_->setObjectName(QStringLiteral("storeCell1Marker"));
  marker_->setImage(Image::named(QStringLiteral("store_hongdian")));
  marker_->setHidden(true);
}

void HMStoreCell1::addLine() {
  line_ = HMStoreCell::makeLine(this, QStringLiteral("storeCell1Line"), 1);
}

void HMStoreCell1::initAutoLayouts() { layoutSubviews(); }

void HMStoreCell1::layoutSubviews() {
  TableViewCell::layoutSubviews();
  if (!imageV_ || !line_) return;
  const int h = height();
  imageV_->setGeometry(kAvatarLeft, (h - kAvatarSide) / 2, kAvatarSide, kAvatarSide);
  // The dot is placed from the cell's right edge; the content view starts at its left.
  const int markerLeft = width() - kMarkerRightInset - kMarkerSide - contentView()->x();
  marker_->setGeometry(markerLeft, (h - kMarkerSide) / 2, kMarkerSide, kMarkerSide);
  const int titleLeft = kAvatarLeft + kAvatarSide + kGap;
  title_->setGeometry(titleLeft, (h - kTitleHeight) / 2, std::max(0, markerLeft - kGap - titleLeft),
                      kTitleHeight);
  const int lineLeft = contentView()->x() + titleLeft;
  line_->setGeometry(lineLeft, h - 1, std::max(0, width() - lineLeft), 1);
  line_->raise();
}
