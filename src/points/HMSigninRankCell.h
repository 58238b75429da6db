#pragma once
// One row of the sign-in ranking: the round avatar, the nickname ("匿名" when empty), the
// count of sign-in days and the rank on the right (24 pt for ranks up to 3, red for the
// first), with a separator along the bottom. Also the round picture view the ranking
// page's own card uses.

#include <QPointer>

#include "HMIntegralModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// An image view that shows its picture cut to the largest circle of its frame.
class HMRoundImageView : public platform::ui::ImageView {
  Q_OBJECT
 public:
  using ImageView::ImageView;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class HMSigninRankCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "RankCell";
  static constexpr int kHeight = 80;

  // initWithStyle_reuseIdentifier
  HMSigninRankCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier);

  void configureCellWithModel(const HMSignupRankModel& model);

  platform::ui::ImageView* iconImage() const { return iconImage_; }
  platform::ui::Label* lbNickName() const { return lbNickName_; }
  platform::ui::Label* lbSigninCount() const { return lbSigninCount_; }
  platform::ui::Label* lbRank() const { return lbRank_; }
  // Declared for the row's layout; the row does not use them.
  double leftPadding = 0;
  double midPadding = 0;

 protected:
  void layoutSubviews() override;

 private:
  void setupViews();
  QPointer<HMRoundImageView> iconImage_;
  QPointer<platform::ui::Label> lbNickName_, lbSigninCount_, lbRank_;
  QPointer<QWidget> separator_;
};
