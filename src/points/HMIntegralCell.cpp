/*
 * Shows one points entry as a reason, a time and a coloured badge. The labels and the badge are
 * built once, and each fill overwrites all four, so a reused cell keeps nothing of its former
 * entry. The badge's colour comes from looking up the entry's behaviour id and matching the action
 * type found there against a fixed table.
 */
#include "HMIntegralCell.h"

#include "HMIntegralHandler.h"
#include "UIColor.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
constexpr int kDateHeight = 15;  // a line of the 12 pt system font
}  // namespace

HMIntegralCell::HMIntegralCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  setObjectName(QStringLiteral("integralCell"));
  setupViews();
}

void HMIntegralCell::setupViews() {
  descLabel_ = new Label(contentView());
  descLabel_->setObjectName(QStringLiteral("descLabel"));
  descLabel_->setTextColor(UIColor::colorWithHexString(QStringLiteral("#585858")));
  descLabel_->setFont(systemFont(16));
  descLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  dateLabel_ = new Label(contentView());
  dateLabel_->setObjectName(QStringLiteral("dateLabel"));
  dateLabel_->setTextColor(UIColor::colorWithHexString(QStringLiteral("#485858")));
  dateLabel_->setFont(systemFont(12));
  dateLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bgImage_ = new ImageView(contentView());
  bgImage_->setObjectName(QStringLiteral("bgImage"));
  // A child of the badge picture, so it moves with it and is laid out in the picture's own
  // coordinates.
  deltaIntegral_ = new Label(bgImage_);
  deltaIntegral_->setObjectName(QStringLiteral("deltaIntegral"));
  deltaIntegral_->setTextColor(UIColor::colorWithHexString(QStringLiteral("#ffffff")));
  deltaIntegral_->setFont(systemFont(12));
  deltaIntegral_->setTextAlignment(Qt::AlignCenter);
}

void HMIntegralCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int w = contentView()->width(), h = contentView()->height();
  // The date is placed from the bottom and the reason fills what is left above it. In a row 60
  // high the date starts at 35 and the reason gets 25; in a very short row the reason's height
  // stops at 0 instead of going negative.
  const int dateTop = h - 10 - kDateHeight;
  dateLabel_->setGeometry(10, dateTop, 200, kDateHeight);
  descLabel_->setGeometry(10, 10, 250, std::max(0, dateTop - 10));
  bgImage_->setGeometry(w - 15 - 50, (h - 20) / 2, 50, 20);
  deltaIntegral_->setGeometry(0, 0, 50, 20);
}

std::optional<QJsonObject> HMIntegralCell::getActionDetailByID(qint64 actionID) {
  return HMIntegralHandler::getActionDetailByID(actionID);
}

QString HMIntegralCell::badgeImageName(qint64 actionID) {
  // Static, so the table is built on the first call and shared by all later ones.
  static const QList<QPair<QString, QString>> badges = {
      {QStringLiteral("INTEGRAL_TYPE_USE_APP"), QStringLiteral("integral_orange")},
      {QStringLiteral("INTEGRAL_TYPE_ACCOUNT"), QStringLiteral("integral_purple")},
      {QStringLiteral("INTEGRAL_TYPE_SHARE"), QStringLiteral("integral_yellow")},
      {QStringLiteral("INTEGRAL_TYPE_FEEDBACK"), QStringLiteral("integral_blue")},
      {QStringLiteral("INTEGRAL_TYPE_GUIDE"), QStringLiteral("integral_red")}};
  const std::optional<QJsonObject> detail = getActionDetailByID(actionID);
  // An unknown id, or an entry without a text "action_type", gives an empty type. That matches no
  // row of the table and ends in the green badge, as an unlisted type does.
  const QString type = detail ? detail->value(QStringLiteral("action_type")).toString() : QString();
  for (const auto& [actionType, picture] : badges) {
    if (actionType == type) return picture;
  }
  return QStringLiteral("integral_green");
}

// Only the plus has to be added, since a negative number brings its own minus and 0 stays bare.
QString HMIntegralCell::badgeText(qint64 deltaIntegral) {
  return deltaIntegral > 0 ? QStringLiteral("+%1").arg(deltaIntegral)
                           : QString::number(deltaIntegral);
}

void HMIntegralCell::configureCellWithModel(const HMIntegralDetailModel& model) {
  descLabel_->setText(model.createReason);
  dateLabel_->setText(model.createTime);
  bgImage_->setImage(Image::named(badgeImageName(model.actionID)));
  deltaIntegral_->setText(badgeText(model.deltaIntagral));
}
