/*
 * Declares the tile and the delegate it reports to. The constructor chosen fixes the look, while
 * the two type numbers decide what a tap reports: a non-zero login type goes to
 * hudView_loginByType, and otherwise the share type goes to hudView_onClickedType. Without a
 * delegate a tap does nothing.
 */
#pragma once
// An icon-and-caption tile that reports a tap on its icon, with a number telling tiles
// apart (share type or login type).

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class HMHudView;

// Both methods have empty bodies, so a delegate overrides just the one its tiles use.
class HMHudViewDelegate {
 public:
  virtual ~HMHudViewDelegate() = default;
  virtual void hudView_onClickedType(HMHudView* view, unsigned shareType) {
    Q_UNUSED(view);
    Q_UNUSED(shareType);
  }
  virtual void hudView_loginByType(HMHudView* view, int loginType) {
    Q_UNUSED(view);
    Q_UNUSED(loginType);
  }
};

class HMHudView : public QWidget {
  Q_OBJECT
 public:
  // initWithFrame_image_text_shareType: the fixed-frame look.
  HMHudView(const QRect& frame, const platform::ui::Image& image, const QString& text,
            unsigned shareType, QWidget* parent = nullptr);
  // initWithImage_text_loginType: the square-icon look with a caption below.
  HMHudView(const platform::ui::Image& image, const QString& text, int loginType,
            QWidget* parent = nullptr);
  // initWithImage_subImage_text: the badge look.
  HMHudView(const platform::ui::Image& image, const platform::ui::Image& subImage,
            const QString& text, QWidget* parent = nullptr);

  void setDelegate(HMHudViewDelegate* d) { delegate_.set(d); }
  HMHudViewDelegate* delegate() const { return delegate_.get(); }
  unsigned shareType() const { return shareType_; }
  // Changes the reported number only; whether the text is a caption or the icon's title was
  // settled in the constructor.
  void setShareType(unsigned t) { shareType_ = t; }
  int loginType() const { return loginType_; }
  // A non-zero value sends later taps to hudView_loginByType, and 0 sends them back to
  // hudView_onClickedType.
  void setLoginType(int t) { loginType_ = t; }

  void onIconClicked();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend struct HMHudViewTestApi;
  void initViewsWithImage_text(const platform::ui::Image& image, const QString& text);
  void setImage_text(const platform::ui::Image& image, const QString& text);
  void setImage_subImage_text(const platform::ui::Image& image, const platform::ui::Image& sub,
                              const QString& text);
  void makeIcon(const platform::ui::Image& image);
  void layoutConstrained();
  platform::core::WeakDelegate<HMHudViewDelegate> delegate_;
  unsigned shareType_ = 0;
  int loginType_ = 0;
  // True for the two looks built without a frame; it lets layoutConstrained move the children on a
  // resize.
  bool constrained_ = false;
  platform::ui::Button* icon_ = nullptr;
  platform::ui::Label* caption_ = nullptr;
  // A child of the icon, not of the tile, so its geometry is in icon coordinates; null except in
  // the badge look.
  QWidget* badge_ = nullptr;
};
