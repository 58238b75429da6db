#pragma once
// One row of the photo album list (108 points): a stack of up to three posters, the
// album's name and photo count, an arrow and a bottom line. Each call of
// ZEVAblumCellWithPhotos replaces the posters of the previous one (a reused row never
// shows another album's pictures).

#include <QImage>
#include <QList>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZEVAblumCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit ZEVAblumCell(const QString& reuseIdentifier = QStringLiteral("ablumCell"));
  platform::ui::Label* m_nameLabel() const { return name_; }
  platform::ui::Label* m_countLabel() const { return count_; }
  QWidget* m_lineView() const { return line_; }
  platform::ui::ImageView* m_accessoryView() const { return accessory_; }
  QWidget* m_animationView() const { return animation_; }
  void ZEVAblumCellWithPhotos(const QList<QImage>& photos);
  // A row selects as any plain table row does.
  void setSelected(bool selected, bool animated = false) override {
    setSelected_animated(selected, animated);
  }
  void setSelected_animated(bool selected, bool animated) {
    platform::ui::TableViewCell::setSelected(selected, animated);
  }
  // The album this row shows; a late poster lands only on a row still showing it.
  QString shownAlbum;

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::Label *name_, *count_;
  QWidget* line_;
  platform::ui::ImageView* accessory_;
  QWidget* animation_;
};
