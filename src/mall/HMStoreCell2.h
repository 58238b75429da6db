#pragma once
// A row of the nearby-store list: the store's picture in a 55-point circle at the left,
// its name above the centre line and its address below, the distance in red at the right
// edge, and a grey hairline across the bottom. White, no highlight, no accessory.

#include <QPointer>

#include "HMSigninRankCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMStoreCell2 : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kImageSide = 55;
  static constexpr int kDistanceWidth = 50;

  HMStoreCell2(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier,
               QWidget* parent = nullptr);

  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* title() const { return title_; }
  platform::ui::Label* subTitle() const { return subTitle_; }
  platform::ui::Label* distance() const { return distance_; }
  platform::ui::ImageView* line() const { return line_; }

  void initViews();
  void initAutoLayouts();
  void addLine();

 protected:
  void layoutSubviews() override;

 private:
  QPointer<HMRoundImageView> imageV_;
  QPointer<platform::ui::Label> title_;
  QPointer<platform::ui::Label> subTitle_;
  QPointer<platform::ui::Label> distance_;
  QPointer<platform::ui::ImageView> line_;
};
