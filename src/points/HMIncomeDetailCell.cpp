/*
 * Shows one wallet entry in three labels, which are created once and then refilled and laid out
 * again as the cell is reused. Amounts arrive as whole fen and are turned into text with integer
 * arithmetic, so no rounding can creep in.
 */
#include "HMIncomeDetailCell.h"

#include "platform/ui/View.h"

using namespace platform::ui;

HMIncomeDetailCell::HMIncomeDetailCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  setupViews();
}

void HMIncomeDetailCell::setupViews() {
  const auto make = [this](const char* name, const QColor& colour, double size,
                           Qt::Alignment align) {
    auto* label = new Label(contentView());
    label->setObjectName(QLatin1String(name));
    label->setTextColor(colour);
    label->setFont(platform::ui::font(QStringLiteral("Helvetica"), size));
    label->setTextAlignment(align | Qt::AlignVCenter);
    platform::ui::setBackgroundColor(label, Qt::transparent);
    return label;
  };
  lb_cashType_ = make("lb_cashType", QColor(170, 170, 170), 14, Qt::AlignLeft);
  lb_timestamp_ = make("lb_timestamp", QColor(170, 170, 170), 12, Qt::AlignLeft);
  lb_delta_ = make("lb_delta", Qt::black, 14, Qt::AlignRight);
}

void HMIncomeDetailCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QWidget* content = contentView();
  // The three labels are created together, so this one check stands for them all.
  if (!lb_cashType_) return;
  lb_cashType_->setGeometry(15, 0, 150, 30);
  lb_timestamp_->setGeometry(15, content->height() - 20, 150, 20);
  lb_delta_->setGeometry(content->width() - 15 - 200, (content->height() - 30) / 2, 200, 30);
}

// The magnitude is negated as unsigned, because negating the smallest qint64 as signed would
// overflow.
QString HMIncomeDetailCell::deltaText(qint64 fen) {
  // Whole fen: the sign, the yuan and two digits, exactly.
  const quint64 magnitude = fen < 0 ? quint64(0) - quint64(fen) : quint64(fen);
  // The remainder is padded to two digits: -1205 gives 12 and 5, hence "-12.05".
  const QString number =
      QStringLiteral("%1.%2").arg(magnitude / 100).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
  return (fen > 0 ? QStringLiteral("+") : fen < 0 ? QStringLiteral("-") : QString()) + number;
}

void HMIncomeDetailCell::configureCellWithModel(const HMWalletDetailModel& model) {
  lb_cashType_->setText(model.detail);
  lb_timestamp_->setText(model.time);
  lb_delta_->setText(deltaText(model.money));
}
