/*
 * Shows one order in a comments list, with a button that is live only while the order has no
 * comment. The constructor builds the labels and the button once, layoutSubviews places them, and
 * configureCellWithModel fills them for each model. A press goes to the delegate together with the
 * cell. The rounded button type stays private here, so others create and recolour it through the
 * two HMCommentsUI functions.
 */
#include "HMCommentsCell.h"

#include <QPainter>

#include "HMPointsUI.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace {
// Fills a rounded shape in its own colour, then lets Button draw on top.
class RoundedButton : public Button {
 public:
  RoundedButton(QWidget* parent, qreal radius) : Button(parent), radius_(radius) {}
  void setFill(const QColor& c) {
    fill_ = c;
    // Qt has to be told to repaint; without update() a new colour would wait for the next
    // unrelated repaint.
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // This painter must end before Button::paintEvent may open another on the same widget.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(fill_);
      p.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }
    Button::paintEvent(e);
  }

 private:
  qreal radius_;
  QColor fill_ = HMPointsUI::themeRed();
};
}  // namespace

namespace HMCommentsUI {

Button* makeRoundedButton(QWidget* parent, const QString& objectName, qreal radius) {
  auto* b = new RoundedButton(parent, radius);
  b->setObjectName(objectName);
  b->setTitleColor(Qt::white);
  return b;
}

void setRoundedButtonColor(Button* button, const QColor& color) {
  // A button not made by makeRoundedButton, or a null one, fails the cast and is left alone.
  if (auto* rounded = dynamic_cast<RoundedButton*>(button)) rounded->setFill(color);
}

}  // namespace HMCommentsUI

namespace {
const QColor kCommentsCellLightGray(170, 170, 170);
}  // namespace

HMCommentsCell::HMCommentsCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier) {
  setObjectName(QStringLiteral("commentsCell"));
  QWidget* content = contentView();
  lb_orderID_ = new Label(content);
  lb_orderID_->setObjectName(QStringLiteral("lb_orderID"));
  lb_orderID_->setFont(systemFont(14));
  lb_orderID_->setTextColor(HMPointsUI::themeRed());
  lb_orderTime_ = new Label(content);
  lb_orderTime_->setObjectName(QStringLiteral("lb_orderTime"));
  lb_orderTime_->setFont(systemFont(12));
  lb_orderTime_->setTextColor(kCommentsCellLightGray);
  lb_orderTime_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lb_orderType_ = new Label(content);
  lb_orderType_->setObjectName(QStringLiteral("lb_orderType"));
  lb_orderType_->setFont(systemFont(12));
  btn_comment_ = HMCommentsUI::makeRoundedButton(content, QStringLiteral("btn_comment"), 4);
  btn_comment_->setTitleFont(systemFont(12));
  connect(btn_comment_, &Control::touchUpInside, this, &HMCommentsCell::onCommentButtonPressed);
}

void HMCommentsCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int w = contentView()->width(), h = contentView()->height();
  constexpr int kButtonWidth = 60, kButtonHeight = 26;
  lb_orderID_->setGeometry(10, 8, std::max(0, w / 2 - 10), 20);
  lb_orderTime_->setGeometry(w / 2, 8, std::max(0, w / 2 - 10), 20);
  // At a width of 320 this label covers x 10 to 240 and the button starts at 250, leaving 10
  // between them.
  lb_orderType_->setGeometry(10, 32, std::max(0, w - 20 - kButtonWidth - 10), 20);
  btn_comment_->setGeometry(w - 10 - kButtonWidth, h - 6 - kButtonHeight, kButtonWidth,
                            kButtonHeight);
}

QString HMCommentsCell::typeText(const HMOrderCommentsModel& model) {
  return QStringLiteral("服务类型:%1, 服务设备:%2").arg(model.orderType, model.orderDevice);
}

void HMCommentsCell::configureCellWithModel(const HMOrderCommentsModel& model) {
  lb_orderID_->setText(model.orderID);
  lb_orderTime_->setText(model.orderTime);
  lb_orderType_->setText(typeText(model));
  // Only this exact value leaves the button open; an empty or unknown one shows as already
  // commented.
  const bool open = model.isComment == QStringLiteral("否");
  btn_comment_->setTitle(open ? QStringLiteral("评价") : QStringLiteral("已评价"));
  HMCommentsUI::setRoundedButtonColor(btn_comment_,
                                      open ? HMPointsUI::themeRed() : kCommentsCellLightGray);
  // Both states set the title, colour and enabling, so a reused cell carries none of them over
  // from its last order.
  btn_comment_->setEnabled(open);
}

void HMCommentsCell::onCommentButtonPressed() {
  // Without a delegate a press does nothing.
  if (delegate_) delegate_->hm_commentButtonDidPressedOnCell(this);
}
