/*
 * Lays out an album row by fixed offsets and builds its poster stack from the images handed in.
 * The labels, line and arrow live as long as the row, while the posters are deleted and rebuilt on
 * each ZEVAblumCellWithPhotos call. The poster container starts at the row's origin, so poster
 * frames read as row coordinates.
 */
#include "ZEVAblumCell.h"

#include "ZEVImageItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

ZEVAblumCell::ZEVAblumCell(const QString& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  selectionStyle = ui::CellSelectionStyle::None;
  QWidget* c = contentView();
  animation_ = new QWidget(c);
  animation_->setObjectName("posterStack");
  // Lets a tap on the pictures reach the row beneath them.
  animation_->setAttribute(Qt::WA_TransparentForMouseEvents);
  name_ = new ui::Label(c);
  name_->setFont(ui::font("STHeitiSC-Light", 16));
  name_->setTextColor(ui::rgb(68, 68, 68));
  count_ = new ui::Label(c);
  count_->setFont(ui::font("STHeitiSC-Light", 12));
  count_->setTextColor(ui::rgb(130, 130, 130));
  line_ = new QWidget(c);
  ui::setBackgroundColor(line_, ui::rgb(234, 234, 234));
  accessory_ = new ui::ImageView(ui::Image::named("home_arrow_icon.png"), c);
}

void ZEVAblumCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const int w = width();
  animation_->setGeometry(0, 0, 102, 90 + 18);
  name_->setGeometry(120, 30, w - 128 - 30, 18);
  count_->setGeometry(120, 58, w - 123 - 30, 18);
  line_->setGeometry(0, 107, w, 1);
  const QSizeF s = accessory_->image().size();
  accessory_->setGeometry(w - 10 - int(s.width()), (108 - int(s.height())) / 2, int(s.width()),
                          int(s.height()));
}

void ZEVAblumCell::ZEVAblumCellWithPhotos(const QList<QImage>& photos) {
  // Only direct children are listed: deleting one also deletes what is inside it, and a recursive
  // list would then hold dangling pointers.
  for (QWidget* old : animation_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    delete old;
  auto border = [](QWidget* w) { w->setStyleSheet(QStringLiteral("border: 1px solid white;")); };
  if (photos.isEmpty()) {
    auto* v = new ui::ImageView(ui::Image::named("ablum_default"), animation_);
    v->setObjectName("posterDefault");
    v->setGeometry(8, 9, 90, 90);
    border(v);
    v->show();
    return;
  }
  static const QRect frames[3] = {QRect(7, 8, 90, 90), QRect(20, 12, 81, 81),
                                  QRect(28, 15, 76, 76)};
  static const double alphas[3] = {1.0, 0.4, 0.2};
  for (int i = 0; i < photos.size(); ++i) {
    auto* tile = new ZEVImageItem(QRect(), animation_);
    tile->setObjectName(QStringLiteral("poster%1").arg(i));
    const QSize side = i < 3 ? frames[i].size() : QSize(90, 90);
    // Scales to cover the frame, then cuts from the top left corner: a 200 × 100 photo for a 90 ×
    // 90 frame becomes 180 × 90 and keeps its left half.
    tile->setImage(ui::Image::fromPixmap(QPixmap::fromImage(
        photos[i]
            .scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
            .copy(QRect(QPoint(0, 0), side)))));
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->setStyleSheet(QStringLiteral("border: 1px solid white;"));
    if (i < 3) {
      tile->setGeometry(frames[i]);
      ui::setAlpha(tile, alphas[i]);
      tile->show();
    } else {
      tile->hide();
    }
    // Each later tile goes beneath the earlier ones, so the first photo stays in front.
    tile->lower();
  }
}
