/*
 * Builds one row of the order list and fills it from an order record, whichever kind it is.
 * textsOf first turns the record into a plain set of strings, so configureCellWithModel can fill
 * the labels and the icon without knowing the kind. The constructor creates the views once, and
 * layoutSubviews places them from the content view's current size. The static lookups turn numeric
 * types and statuses into display text and image names, with an empty string for numbers they do
 * not hold.
 */
#include "HMOrderCell.h"

#include <QPainter>

#include "HMIRSharedFunction.h"
#include "HMPointsUI.h"
#include "UIImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace {

const QColor kOrderCellLightGray(170, 170, 170);

// The white card with its 0.5-point light grey border.
class Card : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(kOrderCellLightGray, 0.5));
    p.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
  }
};

struct OrderType {
  qint64 type;
  const char* text;
  const char* image;
};
// Rows are found by their number, not their position, and the first match wins, so each number
// must stay unique.
constexpr OrderType kOrderTypes[] = {
    {1, "积分商城", "order_integral"},  {2, "晒单活动", "order_saidan"},
    {3, "家电清洗", "order_clean"},     {4, "家电安装", "order_install"},
    {5, "家电维修", "order_maintence"}, {6, "德澜移动商城", "order_saidan"},
};

// Returns a pointer into the constant table, valid for the whole run, or nullptr for a type
// without a row, which callers must test for.
const OrderType* orderType(qint64 type) {
  for (const OrderType& t : kOrderTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

Label* makeLabel(QWidget* parent, const char* name, qreal points, const QColor& color,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new Label(parent);
  label->setObjectName(QLatin1String(name));
  label->setFont(systemFont(points));
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  return label;
}

// What a row shows of one record.
struct RowTexts {
  QString type, time, image, description, status;
  QString thumbnail;  // an address to load instead of the image
};

// std::visit picks the overload for the kind the record holds. A kind added to HMOrderRecord
// without an overload here does not compile.
RowTexts textsOf(const HMOrderRecord& model) {
  struct Visitor {
    RowTexts operator()(const HMInstallOrderModel& m) const {
      return {QStringLiteral("安装维修"),
              m.appointment,
              QStringLiteral("order_install"),
              QStringLiteral("%1个家电").arg(m.productNumber),
              HMOrderCell::stringOfInstallOrderStatusByValue(m.orderStatus),
              {}};
    }
    RowTexts operator()(const HMCleanOrderModel& m) const {
      return {QStringLiteral("家电清洗"),
              m.createTime,
              QStringLiteral("order_clean"),
              m.orderDetail,
              m.orderStatus,
              {}};
    }
    RowTexts operator()(const HMIntegralOrderModel& m) const {
      return {QStringLiteral("积分兑换"),
              m.serviceTime,
              QStringLiteral("order_integral"),
              m.goodsName,
              m.orderStatusStr,
              {}};
    }
    RowTexts operator()(const HMNewOrder& m) const {
      // A missing or null goods_name falls back to the order summary, and a missing or null
      // thumbnail leaves the address empty, which makes the cell use the named image.
      const QJsonValue name = m.otherInfo.value(QStringLiteral("goods_name"));
      const QJsonValue thumbnail = m.otherInfo.value(QStringLiteral("goods_thumbnail"));
      return {HMOrderCell::stringTypeOfOrderTypeByValue(m.orderType),
              HMIRSharedFunction::timeStampStringFromTimeSince1970(double(m.orderTick)),
              HMOrderCell::stringImageOfOrderTypeByValue(m.orderType),
              name.isUndefined() || name.isNull() ? m.orderSummary : name.toString(),
              m.orderStatus,
              thumbnail.isUndefined() || thumbnail.isNull() ? QString() : thumbnail.toString()};
    }
  };
  return std::visit(Visitor{}, model);
}

}  // namespace

HMOrderCell::HMOrderCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier) {
  setObjectName(QStringLiteral("orderCell"));
  setBackgroundColor(Qt::transparent);
  selectionStyle = CellSelectionStyle::None;
  card_ = new Card(contentView());
  card_->setObjectName(QStringLiteral("orderCard"));
  lbOrderType_ = makeLabel(card_, "lbOrderType", 15, kOrderCellLightGray);
  lbAppointment_ =
      makeLabel(card_, "lbAppointment", 14, kOrderCellLightGray, Qt::AlignRight | Qt::AlignVCenter);
  sepLine_ = new ImageView(card_);
  sepLine_->setObjectName(QStringLiteral("sepLine"));
  // A black of alpha 26 out of 255, about a tenth, stretched by ScaleToFill over whatever size
  // layoutSubviews gives the line.
  sepLine_->setImage(
      Image::fromPixmap(QPixmap::fromImage(UIImage::createImageWithColor(QColor(0, 0, 0, 26)))));
  sepLine_->setContentMode(ContentMode::ScaleToFill);
  iconImage_ = new ImageView(card_);
  iconImage_->setObjectName(QStringLiteral("iconImage"));
  iconImage_->setContentMode(ContentMode::ScaleAspectFit);
  lbDescription_ =
      makeLabel(card_, "lbDescription", 14, kOrderCellLightGray, Qt::AlignLeft | Qt::AlignTop);
  lbDescription_->setNumberOfLines(0);
  lbOrderStatus_ = makeLabel(card_, "lbOrderStatus", 14, HMPointsUI::themeRed(),
                             Qt::AlignRight | Qt::AlignVCenter);
}

void HMOrderCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QWidget* content = contentView();
  // The card starts 10 below the top and reaches the bottom edge, so stacked rows show a gap of 10
  // between their cards.
  card_->setGeometry(10, 10, std::max(0, content->width() - 20),
                     std::max(0, content->height() - 10));
  const int w = card_->width(), h = card_->height();
  constexpr int kHead = 34;
  // With a card 355 wide the type label covers 10 to 145 and the time label 145 to 345, so the two
  // meet without overlapping.
  lbOrderType_->setGeometry(10, 0, std::max(0, w - 220), kHead);
  lbAppointment_->setGeometry(w - 210, 0, 200, kHead);
  sepLine_->setGeometry(10, kHead, std::max(0, w - 20), 1);
  constexpr int kIcon = 60;
  iconImage_->setGeometry(10, kHead + 10, kIcon, kIcon);
  const int textLeft = 10 + kIcon + 10;
  // The text starts at 80, right of the icon and its margin. Its height ends at h - 30, exactly
  // where the status label begins.
  lbDescription_->setGeometry(textLeft, kHead + 10, std::max(0, w - textLeft - 10),
                              std::max(0, h - kHead - 10 - 30));
  lbOrderStatus_->setGeometry(textLeft, h - 30, std::max(0, w - textLeft - 10), 24);
}

QString HMOrderCell::stringTypeOfOrderTypeByValue(qint64 type) {
  const OrderType* t = orderType(type);
  return t ? QString::fromUtf8(t->text) : QString();
}

QString HMOrderCell::stringImageOfOrderTypeByValue(qint64 type) {
  const OrderType* t = orderType(type);
  return t ? QString::fromUtf8(t->image) : QString();
}

QString HMOrderCell::stringOfInstallOrderStatusByValue(qint64 status) {
  static const char* const kTexts[] = {"已受理", "正在派工", "上门", "已完单"};
  // The range test comes before the array access: 2 gives the third text, while -1 and 4 give an
  // empty string.
  return status >= 0 && status < 4 ? QString::fromUtf8(kTexts[status]) : QString();
}

// Sets each label and the icon on every call, so a reused cell keeps nothing of the record it
// showed before.
void HMOrderCell::configureCellWithModel(const HMOrderRecord& model) {
  const RowTexts t = textsOf(model);
  lbOrderType_->setText(t.type);
  lbAppointment_->setText(t.time);
  lbDescription_->setText(t.description);
  lbOrderStatus_->setText(t.status);
  if (!t.thumbnail.isEmpty()) {
    iconName_.clear();
    iconImage_->setImageWithURL(QUrl(t.thumbnail));
  } else {
    iconName_ = t.image;
    // A thumbnail still loading for an earlier record could otherwise arrive later and replace
    // this icon.
    iconImage_->cancelCurrentImageLoad();
    iconImage_->setImage(t.image.isEmpty() ? Image() : Image::named(t.image));
  }
}
