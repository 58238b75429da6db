#pragma once
// A row of the rating entry screen: order number, time, service type and device, and the
// rate button ("评价" while the order is not rated, else "已评价" and disabled).

#include <QColor>
#include <QPointer>

#include "HMOrderHandler.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class HMCommentsCell;

class HMCommentsCellDelegate {
 public:
  virtual ~HMCommentsCellDelegate() = default;
  virtual void hm_commentButtonDidPressedOnCell(HMCommentsCell* cell) = 0;
};

class HMCommentsCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "hm_order_comments_cell";

  explicit HMCommentsCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));

  void configureCellWithModel(const HMOrderCommentsModel& model);
  // The "服务类型:%@, 服务设备:%@" text of a record.
  static QString typeText(const HMOrderCommentsModel& model);

  // Held weakly: the owner outlives its rows or clears it.
  void setDelegate(HMCommentsCellDelegate* delegate) { delegate_ = delegate; }
  HMCommentsCellDelegate* delegate() const { return delegate_; }

  platform::ui::Label* lb_orderID() const { return lb_orderID_; }
  platform::ui::Label* lb_orderTime() const { return lb_orderTime_; }
  platform::ui::Label* lb_orderType() const { return lb_orderType_; }
  platform::ui::Button* btn_comment() const { return btn_comment_; }

 protected:
  void layoutSubviews() override;

 private:
  void onCommentButtonPressed();

  QPointer<platform::ui::Label> lb_orderID_;
  QPointer<platform::ui::Label> lb_orderTime_;
  QPointer<platform::ui::Label> lb_orderType_;
  QPointer<platform::ui::Button> btn_comment_;
  HMCommentsCellDelegate* delegate_ = nullptr;
};

// A button filled with `color` under rounded corners of `radius` (the rate, query and
// submit keys of the rating screens), white title.
namespace HMCommentsUI {
platform::ui::Button* makeRoundedButton(QWidget* parent, const QString& objectName, qreal radius);
void setRoundedButtonColor(platform::ui::Button* button, const QColor& color);
}  // namespace HMCommentsUI
