/*
 * Builds the menu row of the stores screen and supplies the row layout and hairline that other
 * store cells reuse. The constructor creates the views, then the line, and lays them out once;
 * later passes come through layoutSubviews. Both end in the static layoutRow, which works only
 * from the cell and the sizes passed in and so serves rows with other pictures and markers.
 */
#include "HMStoreCell.h"

#include "HMUIFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kIconLeft = 20;
constexpr int kStoreCellGap = 10;
constexpr int kStoreCellTitleHeight = 20;
}  // namespace

HMStoreCell::HMStoreCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  setBackgroundColor(Qt::white);
  selectionStyle = CellSelectionStyle::None;
  setAccessoryType(AccessoryType::DisclosureIndicator);
  // The order matters: layoutSubviews returns early until both the icon and the line exist, so
  // laying out sooner would place nothing.
  initViews();
  addLine();
  initAutoLayouts();
}

void HMStoreCell::initViews() {
  imageV_ = new ImageView(contentView());
  imageV_->setObjectName(QStringLiteral("storeCellIcon"));
  imageV_->setContentMode(ContentMode::ScaleAspectFit);

  title_ = new Label(contentView());
  title_->setObjectName(QStringLiteral("storeCellTitle"));
  title_->setTextAlignment(Qt::AlignLeft);
  title_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  title_->setTextColor(rgb(29, 29, 29, 0.8));

  marker_ = new Button(contentView());
  marker_->setObjectName(QStringLiteral("storeCellMarker"));
  marker_->setBackgroundImage(Image::named(QStringLiteral("store_xinxishu")), StateNormal);
  marker_->setTitle(QStringLiteral("3"), StateNormal);
  marker_->setTitleColor(Qt::white, StateNormal);
  marker_->setTitleFont(systemFont(12));
}

void HMStoreCell::addLine() { line_ = makeLine(this, QStringLiteral("storeCellLine"), 1); }

// The caller owns the placing: the image is as wide as the screen, and ScaleToFill lets it stretch
// or shrink to whatever geometry the line is given later. Touches pass through, so the line does
// not swallow taps meant for the row.
ImageView* HMStoreCell::makeLine(QWidget* parent, const QString& objectName, qreal height) {
  auto* line = new ImageView(parent);
  line->setObjectName(objectName);
  const int screenWidth = platform::core::DeviceInfo::shared().profile().width;
  line->setImage(imageFromQImage(
      HMUIFunction::makeImageWithColor_Size(rgb(189, 190, 193, 0.5), QSizeF(screenWidth, height))));
  line->setContentMode(ContentMode::ScaleToFill);
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  return line;
}

void HMStoreCell::initAutoLayouts() { layoutSubviews(); }

void HMStoreCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // imageV_ is the first view created and line_ the last, so this also stops a layout pass that
  // arrives during construction.
  if (!imageV_ || !line_) return;
  layoutRow(*this, imageV_, kIconLeft, kIconSide, marker_, kBadgeSide, kBadgeRightInset, title_,
            line_);
}

// The picture, marker and title must be children of the content view and the line a child of the
// cell, since their coordinates are computed that way. For a 375 × 60 cell with the content view
// at x 0, HMStoreCell's sizes put the icon at (20, 11), the badge at x 375 - 35 - 18 = 322, and
// the title at x 67 with width 322 - 10 - 67 = 245.
void HMStoreCell::layoutRow(TableViewCell& cell, QWidget* picture, int pictureLeft, int pictureSide,
                            QWidget* marker, int markerSide, int markerRightInset, QWidget* title,
                            QWidget* line) {
  const int h = cell.height();
  picture->setGeometry(pictureLeft, (h - pictureSide) / 2, pictureSide, pictureSide);
  // The marker is placed from the cell's right edge; the content view starts at its left.
  const int markerLeft = cell.width() - markerRightInset - markerSide - cell.contentView()->x();
  marker->setGeometry(markerLeft, (h - markerSide) / 2, markerSide, markerSide);
  const int titleLeft = pictureLeft + pictureSide + kStoreCellGap;
  title->setGeometry(titleLeft, (h - kStoreCellTitleHeight) / 2,
                     std::max(0, markerLeft - kStoreCellGap - titleLeft), kStoreCellTitleHeight);
  // The line lives in cell coordinates, so the content view's offset is added back to line up with
  // the title.
  const int lineLeft = cell.contentView()->x() + titleLeft;
  line->setGeometry(lineLeft, h - 1, std::max(0, cell.width() - lineLeft), 1);
  line->raise();
}
