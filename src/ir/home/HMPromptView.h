#pragma once
// The pop-up that offers the infrared emitter: a dimming backdrop over the whole screen
// and a centred panel with the emitter's picture, a buy button in its lower part and a
// close button on its top-left corner, both told to the delegate (held weakly). A tap on
// the backdrop does nothing; Escape is the close button. Its owner shows and hides it.

#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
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
  void onBuyClicked();
  void onCancelClicked();
  platform::ui::Button* buyButton() const { return buy_; }
  platform::ui::Button* closeButton() const { return close_; }
  QWidget* backgroundView() const { return backgroundView_; }
  QWidget* baseView() const { return baseView_; }
  void applyTexts();

  // The panel's size on a screen of `screenHeight` points.
  static QSizeF panelSize(int screenHeight);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  platform::core::WeakDelegate<HMPromptViewDelegate> delegate_;
  QPointer<QWidget> backgroundView_, baseView_;
  QPointer<platform::ui::ImageView> picture_;
  QPointer<platform::ui::Label> title_, message_;
  QPointer<platform::ui::Button> buy_, close_;
};
