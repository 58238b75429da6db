/*
 * Shows one address record in a table row with two labels. The labels are made once, in the
 * constructor, and placed from the content view's size. Filling the cell replaces both texts, so
 * nothing of the former record stays in a reused cell.
 */
#include "HMAddressCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMAddressCell::HMAddressCell(TableViewCellStyle style, const QString& reuseIdentifier,
                             QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::white);
  setupViews();
}

void HMAddressCell::setupViews() {
  platform::ui::setBackgroundColor(contentView(), Qt::white);
  lbName_ = new Label(contentView());
  lbName_->setObjectName(QStringLiteral("addressName"));
  lbName_->setFont(systemFont(16));
  lbName_->setNumberOfLines(1);
  lbAddress_ = new Label(contentView());
  lbAddress_->setObjectName(QStringLiteral("addressText"));
  lbAddress_->setFont(systemFont(14));
  lbAddress_->setTextColor(rgb(90, 90, 90));
  lbAddress_->setNumberOfLines(0);
  lbAddress_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layoutSubviews();
}

void HMAddressCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // setupViews makes both labels before it calls this, so testing the first covers a layout that
  // comes earlier.
  if (!lbName_) return;
  const QRect content = contentView()->rect();
  lbName_->setGeometry(kMargin, kMargin, kNameWidth, kNameHeight);
  const int top = kMargin + kNameHeight;
  // A 320 × 100 content view leaves 300 × 50 here, starting at y 40; a smaller one clamps to 0.
  lbAddress_->setGeometry(kMargin, top, std::max(0, content.width() - 2 * kMargin),
                          std::max(0, content.height() - top - kMargin));
}

QString HMAddressCell::addressText(const HMAddressInfo& model) {
  // Province 广东省, city 东莞市, county 东莞市 and town 虎门镇 join to 广东省东莞市虎门镇, followed by the detail.
  auto belowCity = [&](const QString& name) { return name == model.city() ? QString() : name; };
  const QString joined = model.provience() + model.city() + belowCity(model.county()) +
                         belowCity(model.town()) + model.detail();
  return model.index().value_or(0) != 0 ? joined : QStringLiteral("[ 默认 ] ") + joined;
}

void HMAddressCell::configureCellWithModel(const HMAddressInfo& model) {
  lbName_->setText(model.userName());
  lbAddress_->setText(addressText(model));
}
