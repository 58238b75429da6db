#pragma once
// A row of the accessory shop list: the offer's picture (60 × 60) and, beside it from
// its top to its bottom, the sales channel (grey), the promotion and the price (red).
// White, no selection highlight; the list gives every row 90 points.

#include <QPointer>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMBuyAccessoryCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kMargin = 10;
  static constexpr int kImageSide = 60;

  // initWithStyle:reuseIdentifier:
  HMBuyAccessoryCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier,
                     QWidget* parent = nullptr);

  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* channelLabel() const { return channelLabel_; }
  platform::ui::Label* activityLabel() const { return activityLabel_; }
  platform::ui::Label* priceLabel() const { return priceLabel_; }
  // Kept for the record; the list decides its last row by itself.
  bool isLastOne() const { return isLastOne_; }
  void setIsLastOne(bool v) { isLastOne_ = v; }

  void initSubviews();
  void setLayout();

 protected:
  void layoutSubviews() override;

 private:
  QPointer<platform::ui::ImageView> imageV_;
  QPointer<platform::ui::Label> channelLabel_;
  QPointer<platform::ui::Label> activityLabel_;
  QPointer<platform::ui::Label> priceLabel_;
  bool isLastOne_ = false;
};
