/*
 * Draws and fills one ranking row. The constructor creates the subviews, layoutSubviews() places
 * them from the current size, and configureCellWithModel() writes a model into them;
 * HMRoundImageView clips its picture to a circle on each paint.
 */
#include "HMSigninRankCell.h"

#include <QPainter>
#include <QPainterPath>

#include "HMPointsUI.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

void HMRoundImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  // The shorter side is the diameter and the circle is centred: an 80 by 60 view gets a circle 60
  // wide starting at x 10.
  const qreal side = std::min(width(), height());
  circle.addEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
  p.setClipPath(circle);
  const Image shown = displayedImage();
  if (!shown.isNull()) shown.draw(p, imageRect());
}

HMSigninRankCell::HMSigninRankCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  setObjectName(QStringLiteral("signinRankCell"));
  setBackgroundColor(Qt::transparent);
  selectionStyle = CellSelectionStyle::None;
  setupViews();
}

void HMSigninRankCell::setupViews() {
  iconImage_ = new HMRoundImageView(contentView());
  iconImage_->setObjectName(QStringLiteral("iconImage"));
  auto label = [this](const char* name) {
    auto* l = new Label(contentView());
    l->setObjectName(QLatin1String(name));
    l->setTextColor(Qt::black);
    l->setFont(systemFont(15));
    l->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  lbNickName_ = label("lbNickName");
  lbSigninCount_ = label("lbSigninCount");
  lbRank_ = label("lbRank");
  lbRank_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  separator_ = HMPointsUI::addRowSeparator(this, kHeight - 0.5, width(), 0.5);
}

void HMSigninRankCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // In a content view of 320 by 80, mid is 40: the avatar covers y 10 to 70 and the rank starts at
  // x 250.
  const int w = contentView()->width(), h = contentView()->height(), mid = h / 2;
  iconImage_->setGeometry(20, mid - 30, 60, 60);
  lbNickName_->setGeometry(20 + 60 + 20, mid - 30, 150, 30);
  lbSigninCount_->setGeometry(20 + 60 + 20, mid, 150, 30);
  lbRank_->setGeometry(w - 20 - 50, mid - 15, 50, 30);
  // Replaces the frame given at creation, which used the cell's width at that time, with a line
  // one pixel high at the bottom edge.
  if (separator_) separator_->setGeometry(0, height() - 1, width(), 1);
}

void HMSigninRankCell::configureCellWithModel(const HMSignupRankModel& model) {
  iconImage_->setImageWithURL(QUrl(model.userAvatar),
                              Image::named(QStringLiteral("userpic_default")));
  lbNickName_->setText(model.userNickname.isEmpty() ? QStringLiteral("匿名") : model.userNickname);
  lbSigninCount_->setText(QStringLiteral("累计签到%1次").arg(model.totalDays));
  lbRank_->setText(QString::number(model.rank));
  // Font and colour are set for every rank, so configuring the same cell again leaves nothing of
  // the previous model.
  lbRank_->setFont(systemFont(model.rank <= 3 ? 24 : 15));
  lbRank_->setTextColor(model.rank == 1 ? HMPointsUI::themeRed() : QColor(Qt::black));
}
