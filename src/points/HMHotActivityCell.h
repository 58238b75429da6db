#pragma once
// A row of the hot-activities list: a white card with the activity's picture, its title
// and its state ("ACTIVITY_ACTIVE" in red, or "ACTIVITY_END" in light grey over a grey
// copy of the picture).

#include <QPointer>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMHotActivityCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  // initWithStyle_reuseIdentifier
  HMHotActivityCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier);

  void setActivitied();
  void setExpired();
  bool isExpired() const { return expired_; }
  // An 8-bit grey copy of `image` at its size cut to whole pixels; none for no image or
  // an empty size.
  static platform::ui::Image getGrayImage(const platform::ui::Image& image);

  // Which item the row shows: a number the list gives at each fill, so a picture that
  // lands late can tell whether its row still shows its item.
  quint64 itemTag() const { return itemTag_; }
  void setItemTag(quint64 tag) { itemTag_ = tag; }

  QWidget* backView() const { return backView_; }
  platform::ui::ImageView* hotImageView() const { return hotImageView_; }
  platform::ui::Label* titleLable() const { return titleLable_; }
  platform::ui::Label* expiredLable() const { return expiredLable_; }

 protected:
  void layoutSubviews() override;

 private:
  void initSubView();
  void setLayout();
  QPointer<QWidget> backView_;
  QPointer<platform::ui::ImageView> hotImageView_;
  QPointer<platform::ui::Label> titleLable_, expiredLable_;
  bool expired_ = false;
  quint64 itemTag_ = 0;
};
