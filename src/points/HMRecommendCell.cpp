/*
 * Builds one row of the friends list and fills it from an account. The constructor makes the views
 * once with a default picture, configureWithAccount changes only their contents, so a reused row
 * keeps its views, and layoutSubviews places them from the row's current size.
 */
#include "HMRecommendCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kAvatar = 44;
constexpr int kAvatarLeft = 20;
constexpr int kTextGap = 30;

Label* rowLabel(QWidget* parent, const char* name) {
  auto* l = new Label(parent);
  l->setObjectName(QLatin1String(name));
  l->setFont(font(QStringLiteral("Helvetica"), 14));
  l->setTextColor(rgb(116, 116, 116));
  l->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}
}  // namespace

HMRecommendCell::HMRecommendCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  setObjectName(QStringLiteral("HMRecommendCell"));
  setBackgroundColor(Qt::transparent);
  setBackgroundPattern(this, Image::named(QStringLiteral("remote_back_ground")));
  selectionStyle = CellSelectionStyle::None;
  imageV_ = new HMRoundImageView(contentView());
  imageV_->setObjectName(QStringLiteral("imageV"));
  imageV_->setImage(Image::named(QStringLiteral("userpic_default")));
  nameLabel_ = rowLabel(contentView(), "nameLabel");
  timeLabel_ = rowLabel(contentView(), "timeLabel");
  addLine();
}

void HMRecommendCell::addLine() {
  // A second call adds nothing, so the row has at most one line.
  if (line_) return;
  auto* line = new ImageView(Image::named(QStringLiteral("recommend_line")), contentView());
  line->setObjectName(QStringLiteral("recommendLine"));
  // Mouse events pass through the line to what lies beneath it.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line_ = line;
}

void HMRecommendCell::configureWithAccount(const CLInvitedAccount& account) {
  imageV_->setImageWithURL(QUrl(account.img_url()),
                           Image::named(QStringLiteral("userpic_default")));
  nameLabel_->setText(account.nic_name());
  timeLabel_->setText(account.reg_time());
}

// At a height of 64 the avatar is 44 by 44, the texts start at 20 + 44 + 30 = 94, the name fills
// 10 to 32 and the time 32 to 54. Sizes are held at 0 or more for very small rows.
void HMRecommendCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int w = contentView()->width(), h = contentView()->height();
  imageV_->setGeometry(kAvatarLeft, 10, kAvatar, std::max(0, h - 20));
  const int left = kAvatarLeft + kAvatar + kTextGap;
  const int mid = h / 2;
  nameLabel_->setGeometry(left, 10, std::max(0, w - 20 - left), std::max(0, mid - 10));
  // Its right edge lies 20 beyond the row's (the row clips it).
  timeLabel_->setGeometry(left, mid, std::max(0, w + 20 - left), std::max(0, h - 10 - mid));
  if (line_) line_->setGeometry(20, h - 1, std::max(0, w - 40), 1);
}
