#pragma once
// The thin orange bar under the remote tab's navigation bar that says the infrared
// emitter is needed: an inner button with the text and an arrow. A tap on the inner
// button (or on the bar) runs the block given with onTouchBar. Its owner (the main tab
// controller) places, shows and hides it.

#include <QPointer>
#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

class HMPromptBar : public platform::ui::Button {
  Q_OBJECT
 public:
  static constexpr int kButtonWidth = 150;
  // Its height: it lies in a band this high right under the navigation bar.
  static constexpr int kHeight = 34;
  explicit HMPromptBar(QWidget* parent = nullptr);
  // Keeps the block run by a tap (touch up inside).
  void onTouchBar(std::function<void()> block);
  void onBtnGoClicked();
  void applyTexts();
  platform::ui::Button* btnGo() const { return btnGo_; }
  platform::ui::ImageView* arrow() const { return arrow_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutInner();
  std::function<void()> touchBarBlock;
  QPointer<platform::ui::Button> btnGo_;
  QPointer<platform::ui::ImageView> arrow_;
};
