#pragma once
// The chat screen's input bar: a picture button, a one-line text field and a send button
// on a background image. It reports the buttons and the keyboard's moves through three
// blocks, and keeps itself above the keyboard by resizing its superview (the chat
// screen's view) on every keyboard will-change-frame notice.

#include <functional>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"

class HMStoreMsgBottomBar : public platform::ui::ImageView {
  Q_OBJECT
 public:
  using Action = std::function<void()>;
  explicit HMStoreMsgBottomBar(QWidget* parent = nullptr);
  ~HMStoreMsgBottomBar() override;

  platform::ui::Button* btnImage() const { return btnImage_; }
  platform::ui::TextField* inputText() const { return inputText_; }
  platform::ui::Button* btnSend() const { return btnSend_; }
  Action imageAction() const { return imageAction_; }
  Action sendAction() const { return sendAction_; }
  Action keyboardAction() const { return keyboardAction_; }

  void onImageAction(Action action) { imageAction_ = std::move(action); }
  void onSendAction(Action action) { sendAction_ = std::move(action); }
  void onKeyboardAction(Action action) { keyboardAction_ = std::move(action); }

  void onImageClicked();
  void onSendClicked();
  void chatKeyboardWillChangeFrame(const platform::core::Notification& notification);

  // Its height is its image's; its width is the owner's to set.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initViews();
  platform::ui::Button* btnImage_ = nullptr;
  platform::ui::TextField* inputText_ = nullptr;
  platform::ui::Button* btnSend_ = nullptr;
  Action imageAction_;
  Action sendAction_;
  Action keyboardAction_;
  platform::core::Observation keyboardObservation_;
};
