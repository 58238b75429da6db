/*
 * Builds the poster cell and lays out its parts by hand. The constructor creates them and places
 * them once, and each resize runs the same layout again, so the positions depend only on the
 * cell's current size. Texts, pictures and the badge's visibility are set from outside through the
 * accessors.
 */
#include "ZEVMediaCollectionCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVMediaCollectionCell::ZEVMediaCollectionCell(const QRect& frame, QWidget* parent)
    : CollectionViewCell(parent) {
  setGeometry(frame);
  imgView_ = new ImageView(contentView());
  // Light grey until the poster arrives, so an empty cell still shows on the white page.
  setBackgroundColor(imgView_, rgb(238, 238, 238));
  imgView_->setContentMode(ContentMode::ScaleAspectFill);
  icoImgView_ = new ImageView(Image::named(QStringLiteral("icon_free")), contentView());
  icoImgView_->hide();
  strip_ = new QWidget(contentView());
  setBackgroundColor(strip_, rgb(255, 255, 255, 0.85));
  nameLabel_ = new Label(QStringLiteral("分手大师"), strip_);
  nameLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  nameLabel_->setTextColor(rgb(68, 68, 68));
  layoutParts();
}

void ZEVMediaCollectionCell::resizeEvent(QResizeEvent* e) {
  CollectionViewCell::resizeEvent(e);
  layoutParts();
}

// The bottom 30 belong to the strip and the rest to the poster: a 100 by 160 cell has a poster 130
// high, the strip at y = 130 and a label 90 wide. The lower bound of 0 keeps a very small cell
// from getting negative sizes.
void ZEVMediaCollectionCell::layoutParts() {
  const int w = width(), h = height();
  imgView_->setGeometry(0, 0, w, std::max(0, h - 30));
  const QSizeF badge = icoImgView_->image().size();
  icoImgView_->setGeometry(0, 0, int(badge.width()), int(badge.height()));
  icoImgView_->raise();
  strip_->setGeometry(0, h - 30, w, 30);
  nameLabel_->setGeometry(5, 0, std::max(0, w - 10), 30);
}
