#pragma once
// One entry of the wallet's income and expense detail: its description and time on the
// left, its amount in yuan on the right ("+12.34", "-5.00", "0.00").

#include <QPointer>

#include "HMWalletHandler.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMIncomeDetailCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "Integral Cell";
  // initWithStyle_reuseIdentifier
  HMIncomeDetailCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier);

  void configureCellWithModel(const HMWalletDetailModel& model);
  // The amount of `fen` in yuan: "+%.2f" above 0, "%.2f" otherwise.
  static QString deltaText(qint64 fen);

  platform::ui::Label* lb_cashType() const { return lb_cashType_; }
  platform::ui::Label* lb_timestamp() const { return lb_timestamp_; }
  platform::ui::Label* lb_delta() const { return lb_delta_; }

 protected:
  void layoutSubviews() override;

 private:
  void setupViews();
  QPointer<platform::ui::Label> lb_cashType_, lb_timestamp_, lb_delta_;
};
