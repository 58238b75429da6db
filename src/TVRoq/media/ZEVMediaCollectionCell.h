#pragma once
// The poster cell of the catalogue grid: the poster, a free badge in its top left corner
// (hidden until the grid shows it) and the title on a white strip along the bottom.

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZEVMediaCollectionCell : public platform::ui::CollectionViewCell {
  Q_OBJECT
 public:
  explicit ZEVMediaCollectionCell(const QRect& frame = QRect(0, 0, 100, 160),
                                  QWidget* parent = nullptr);
  platform::ui::ImageView* m_imgView() const { return imgView_; }
  platform::ui::Label* m_nameLable() const { return nameLabel_; }
  platform::ui::ImageView* m_icoImgView() const { return icoImgView_; }
  // The video whose poster the cell shows (a late poster for another one is not put on).
  const QString& mediaId() const { return mediaId_; }
  void setMediaId(const QString& id) { mediaId_ = id; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutParts();
  platform::ui::ImageView* imgView_;
  platform::ui::ImageView* icoImgView_;
  QWidget* strip_;
  platform::ui::Label* nameLabel_;
  QString mediaId_;
};
