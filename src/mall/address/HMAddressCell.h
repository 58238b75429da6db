#pragma once
// A row of the delivery address list: the addressee's name (one line, 100 × 30 at the top
// left) and below it the whole address, province to street detail run together, behind
// "[ 默认 ] " for the default address; a city standing in for the county and town it
// lacks is named once. White, no selection highlight. `lbMobile` is
// declared for the mobile number but never made, so the list shows none.

#include <QPointer>

#include "HMAddressInfo.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMAddressCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kMargin = 10;
  static constexpr int kNameWidth = 100;
  static constexpr int kNameHeight = 30;

  HMAddressCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier,
                QWidget* parent = nullptr);

  platform::ui::Label* lbName() const { return lbName_; }
  platform::ui::Label* lbAddress() const { return lbAddress_; }
  platform::ui::Label* lbMobile() const { return lbMobile_; }

  void setupViews();
  void configureCellWithModel(const HMAddressInfo& model);
  // The address line of a record: the five parts joined without separators (a county or
  // town named as the city is the city standing in, left out), behind "[ 默认 ] " when
  // the marker is 0 or missing.
  static QString addressText(const HMAddressInfo& model);

 protected:
  void layoutSubviews() override;

 private:
  QPointer<platform::ui::Label> lbName_;
  QPointer<platform::ui::Label> lbAddress_;
  QPointer<platform::ui::Label> lbMobile_;  // never made
};
