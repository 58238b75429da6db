#pragma once
// A row of the mall's goods list: the goods picture (133 × 100 at the left), the name
// on one line beside it, the introduction in up to four lines below the name, and the
// price in red at the right edge under the introduction. White, no selection highlight.

#include <QPointer>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMGoodsTableCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kImageWidth = 133;
  static constexpr int kImageHeight = 100;
  static constexpr int kMargin = 10;

  explicit HMGoodsTableCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* titleLabel() const { return titleLabel_; }
  platform::ui::Label* detailLabel() const { return detailLabel_; }
  platform::ui::Label* priceLabel() const { return priceLabel_; }

 protected:
  void layoutSubviews() override;

 private:
  QPointer<platform::ui::ImageView> imageV_;
  QPointer<platform::ui::Label> titleLabel_;
  QPointer<platform::ui::Label> detailLabel_;
  QPointer<platform::ui::Label> priceLabel_;
};
