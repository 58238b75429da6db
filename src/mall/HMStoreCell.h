#pragma once
// A menu row of the stores screen: a 37 × 37 icon, the title, a count badge (titled "3"
// until the caller changes or hides it), a separator from the title to the right edge and
// the disclosure arrow. White, no selection highlight. The caller fills the four views.

#include <QPointer>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMStoreCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kIconSide = 37;
  static constexpr int kBadgeSide = 18;
  // The badge's right edge stands this far in from the cell's right edge.
  static constexpr int kBadgeRightInset = 35;

  HMStoreCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier,
              QWidget* parent = nullptr);

  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* title() const { return title_; }
  platform::ui::Button* marker() const { return marker_; }
  platform::ui::ImageView* line() const { return line_; }

  void initViews();
  void addLine();
  void initAutoLayouts();

  // The grey hairline of the store rows (an image made at the screen's width × `height`
  // points); it takes no touches.
  static platform::ui::ImageView* makeLine(QWidget* parent, const QString& objectName,
                                           qreal height);
  // Lays out a store row: the picture centred `pictureLeft` points in, the marker placed
  // from the cell's right edge, the title between them and the hairline from the title to
  // the right edge at the cell's foot.
  static void layoutRow(platform::ui::TableViewCell& cell, QWidget* picture, int pictureLeft,
                        int pictureSide, QWidget* marker, int markerSide, int markerRightInset,
                        QWidget* title, QWidget* line);

 protected:
  void layoutSubviews() override;

 private:
  QPointer<platform::ui::ImageView> imageV_;
  QPointer<platform::ui::Label> title_;
  QPointer<platform::ui::Button> marker_;
  QPointer<platform::ui::ImageView> line_;
};
