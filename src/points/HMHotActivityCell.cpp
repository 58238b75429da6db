#include "HMHotActivityCell.h"

#include <QPainter>

#include "HMPointsUI.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kCardInset = 10;
constexpr int kStripHeight = 20;
constexpr int kStateWidth = 40;

QColor lightGray() { return QColor(170, 170, 170); }

// The card: white with a 1-point grey border and rounded, clipped corners.
class HMHotCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal grey = 0.91015625 * 255;
    p.setPen(QPen(QColor::fromRgbF(grey / 255, grey / 255, grey / 255), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }
};
}  // namespace

HMHotActivityCell::HMHotActivityCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  setObjectName(QStringLiteral("HMHotActivityCell"));
  initSubView();
  setLayout();
}

void HMHotActivityCell::initSubView() {
  setBackgroundColor(Qt::white);
  selectionStyle = CellSelectionStyle::None;
  backView_ = new HMHotCard(contentView());
  backView_->setObjectName(QStringLiteral("backView"));
  hotImageView_ = new ImageView(backView_);
  hotImageView_->setObjectName(QStringLiteral("hotImageView"));
  hotImageView_->clipsToBounds = true;
  titleLable_ = new Label(backView_);
  titleLable_->setObjectName(QStringLiteral("titleLable"));
  titleLable_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  titleLable_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  expiredLable_ = new Label(backView_);
  expiredLable_->setObjectName(QStringLiteral("expiredLable"));
  setActivitied();
}

void HMHotActivityCell::setLayout() { layoutSubviews(); }

void HMHotActivityCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  if (!backView_) return;
  const int w = width(), h = height();
  backView_->setGeometry(kCardInset, kCardInset, std::max(0, w - 2 * kCardInset),
                         std::max(0, h - kCardInset));
  const int cw = backView_->width(), ch = backView_->height();
  const int pictureHeight = std::max(0, ch - kStripHeight);
  // Inside the border, so the rounded corners stay clear.
  hotImageView_->setGeometry(1, 1, std::max(0, cw - 2), std::max(0, pictureHeight - 1));
  expiredLable_->setGeometry(cw - 5 - kStateWidth, pictureHeight, kStateWidth, kStripHeight);
  titleLable_->setGeometry(5, pictureHeight, std::max(0, expiredLable_->x() - 10 - 5),
                           kStripHeight);
}

void HMHotActivityCell::setActivitied() {
  expired_ = false;
  expiredLable_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  expiredLable_->setTextColor(rgb(182, 18, 26));
  expiredLable_->setText(HMPointsUI::L(QStringLiteral("ACTIVITY_ACTIVE")));
  expiredLable_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  titleLable_->setTextColor(Qt::black);
}

void HMHotActivityCell::setExpired() {
  expired_ = true;
  const Image grey = getGrayImage(hotImageView_->image());
  if (!grey.isNull()) hotImageView_->setImage(grey);
  expiredLable_->setText(HMPointsUI::L(QStringLiteral("ACTIVITY_END")));
  expiredLable_->setTextColor(lightGray());
  titleLable_->setTextColor(lightGray());
}

Image HMHotActivityCell::getGrayImage(const Image& image) {
  if (image.isNull()) return {};
  const QSizeF size = image.size();
  const int w = int(size.width()), h = int(size.height());
  if (w <= 0 || h <= 0) return {};
  // A bitmap without alpha: what the picture leaves clear is black, as in a grey bitmap.
  QImage canvas(w, h, QImage::Format_RGB32);
  if (canvas.isNull()) return {};
  canvas.fill(Qt::black);
  {
    QPainter p(&canvas);
    image.draw(p, QRectF(0, 0, w, h));
  }
  const QImage grey = canvas.convertToFormat(QImage::Format_Grayscale8);
  if (grey.isNull()) return {};
  return Image::fromPixmap(QPixmap::fromImage(grey));
}
