#pragma once
// The pop-up that offers the infrared emitter accessory: a buy button and a close
// button, told to the delegate (held weakly). Its owner shows and hides it. STAND-IN
// look until the remote home screen's own.

#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class HMPromptViewDelegate {
 public:
  virtual ~HMPromptViewDelegate() = default;
  virtual void onBuyClicked() {}
  virtual void onCancelClicked() {}
};

class HMPromptView : public QWidget {
  Q_OBJECT
 public:
  // initWithFrame
  explicit HMPromptView(const QRect& frame, QWidget* parent = nullptr);

  void setDelegate(HMPromptViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMPromptViewDelegate>& d) { delegate_.set(d); }
  platform::ui::Button* buyButton() const { return buy_; }
  platform::ui::Button* closeButton() const { return close_; }
  void applyTexts();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  platform::core::WeakDelegate<HMPromptViewDelegate> delegate_;
  QPointer<QWidget> card_;
  QPointer<platform::ui::Label> title_, message_;
  QPointer<platform::ui::Button> buy_, close_;
};
