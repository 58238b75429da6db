#include "HMStoreCell.h"

#include "HMUIFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kIconLeft = 20;
constexpr int kGap = 10;
constexpr int kTitleHeight = 20;
}  // namespace

HMStoreCell::HMStoreCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  setBackgroundColor(Qt::white);
  selectionStyle = CellSelectionStyle::None;
  setAccessoryType(AccessoryType::DisclosureIndicator);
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
  if (!imageV_ || !line_) return;
  const int h = height();
  imageV_->setGeometry(kIconLeft, (h - kIconSide) / 2, kIconSide, kIconSide);
  // The badge is placed from the cell's right edge; the content view starts at its left.
  const int markerLeft = width() - kBadgeRightInset - kBadgeSide - contentView()->x();
  marker_->setGeometry(markerLeft, (h - kBadgeSide) / 2, kBadgeSide, kBadgeSide);
  const int titleLeft = kIconLeft + kIconSide + kGap;
  title_->setGeometry(titleLeft, (h - kTitleHeight) / 2, std::max(0, markerLeft - kGap - titleLeft),
                      kTitleHeight);
  const int lineLeft = contentView()->x() + titleLeft;
  line_->setGeometry(lineLeft, h - 1, std::max(0, width() - lineLeft), 1);
  line_->raise();
}
