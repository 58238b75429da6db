#pragma once
// A followed store on the stores screen: its avatar in a 44-point circle, its name, the red
// dot of unread chat messages (hidden until the screen shows it), a hairline from the name
// to the right edge and the disclosure arrow. White, no selection highlight.

#include <QPointer>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMStoreCell1 : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kAvatarSide = 44;
  static constexpr int kAvatarLeft = 13;
  static constexpr int kMarkerSide = 10;
  // The red dot's right edge stands this far in from the cell's right edge.
  static constexpr int kMarkerRightInset = 40;

  HMStoreCell1(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier,
               QWidget* parent = nullptr);

  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* title() const { return title_; }
  platform::ui::ImageView* marker() const { return marker_; }
  platform::ui::ImageView* line() const { return line_; }
  // Declared for the row's second line; no row shows one.
  platform::ui::Label* subTitle() const { return nullptr; }

  void initViews();
  void addLine();
  void initAutoLayouts();

 protected:
  void layoutSubviews() override;

 private:
  QPointer<platform::ui::ImageView> imageV_;
  QPointer<platform::ui::Label> title_;
  QPointer<platform::ui::ImageView> marker_;
  QPointer<platform::ui::ImageView> line_;
};
