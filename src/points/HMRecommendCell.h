#pragma once
// A row of the invited friends: the round avatar, the nickname above the registration
// time, and a thin line at the foot.

#include <QPointer>

#include "CLInvitedAccount.h"
#include "HMSigninRankCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMRecommendCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "recommend_cell_id";
  static constexpr int kHeight = 64;

  HMRecommendCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier);

  // Shows `account`: its avatar (the default picture until it loads), nickname and time.
  void configureWithAccount(const CLInvitedAccount& account);
  void addLine();

  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* nameLabel() const { return nameLabel_; }
  platform::ui::Label* timeLabel() const { return timeLabel_; }

 protected:
  void layoutSubviews() override;

 private:
  QPointer<HMRoundImageView> imageV_;
  QPointer<platform::ui::Label> nameLabel_, timeLabel_;
  QPointer<QWidget> line_;
};
