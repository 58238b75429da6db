#pragma once
// What the TV search screen shows when a search found nothing: a picture, a "搜不到设备?"
// button that opens the connection help, and anywhere else a touch that searches again.

#include <QPointer>
#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class HMRoqSearchFailedView : public platform::ui::View {
  Q_OBJECT
 public:
  static constexpr int kPictureWidth = 121;
  static constexpr int kPictureHeight = 93;
  static constexpr int kButtonHeight = 49;

  explicit HMRoqSearchFailedView(QWidget* parent = nullptr);

  // Run by the button, and by a touch that ends anywhere else on the view.
  std::function<void()> toGuideAction;
  std::function<void()> toRefreshAction;

  platform::ui::ImageView* pictureView() const { return picture_; }
  platform::ui::Button* guideButton() const { return button_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  platform::ui::ImageView* picture_;
  platform::ui::Button* button_;
  QWidget* topLine_;
  QWidget* bottomLine_;
};
