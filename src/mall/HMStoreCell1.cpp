/*
 * Builds the row of a followed store, with a round avatar and a red dot. It creates its own views
 * but borrows the hairline and the whole row layout from HMStoreCell, so a change to layoutRow
 * moves these rows too.
 */
#include "HMStoreCell1.h"

#include "HMSigninRankCell.h"
#include "HMStoreCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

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
  // Filling crops a picture that is not square instead of leaving gaps inside the circle.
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
  // The title starts at 13 + 44 + 10 = 67, the same x as in HMStoreCell (20 + 37 + 10), so the
  // names in both kinds of row line up. In a cell 375 wide the dot stands at x 325.
  HMStoreCell::layoutRow(*this, imageV_, kAvatarLeft, kAvatarSide, marker_, kMarkerSide,
                         kMarkerRightInset, title_, line_);
}
