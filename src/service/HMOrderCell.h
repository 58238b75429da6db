#pragma once
// A row of the order list: a white card with a thin grey border holding the order's type,
// its time, an icon, a description and the status, filled by the record's kind.

#include <QPointer>

#include "HMOrderHandler.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class HMOrderCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "ORDER_CELL";

  explicit HMOrderCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));

  void configureCellWithModel(const HMOrderRecord& model);

  // Order-centre orders by their type: the type text and the icon's image name (both
  // empty for a type the table does not hold).
  static QString stringTypeOfOrderTypeByValue(qint64 type);
  static QString stringImageOfOrderTypeByValue(qint64 type);
  // Installation orders by their status: "已受理", "正在派工", "上门", "已完单", else empty.
  static QString stringOfInstallOrderStatusByValue(qint64 status);

  platform::ui::Label* lbOrderType() const { return lbOrderType_; }
  platform::ui::Label* lbAppointment() const { return lbAppointment_; }
  platform::ui::ImageView* iconImage() const { return iconImage_; }
  platform::ui::Label* lbDescription() const { return lbDescription_; }
  platform::ui::Label* lbOrderStatus() const { return lbOrderStatus_; }
  // The image name the icon shows (empty for none or a loaded thumbnail).
  QString iconName() const { return iconName_; }

 protected:
  void layoutSubviews() override;

 private:
  QWidget* card_ = nullptr;
  QPointer<platform::ui::Label> lbOrderType_;
  QPointer<platform::ui::Label> lbAppointment_;
  QPointer<platform::ui::ImageView> sepLine_;
  QPointer<platform::ui::ImageView> iconImage_;
  QPointer<platform::ui::Label> lbDescription_;
  QPointer<platform::ui::Label> lbOrderStatus_;
  QString iconName_;
};
