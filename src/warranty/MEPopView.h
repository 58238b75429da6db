#pragma once
// The module's modal card: a dimmed layer over a host view (the key window unless one is
// given) with a card in the middle: a title bar, the caller's content view and a bottom
// bar with up to two buttons. Buttons only call the caller's blocks (with the pop-up);
// the pop-up stays until `hide`, which releases both blocks, so a screen may capture
// itself in them. Escape runs the cancel button's block when the card shows that button,
// else hides the card where a tap beside it does (else it keeps the key, as an alert
// does). Fades run on the platform clock.
//
// Made like the module's other views, construction first and then an initialiser:
//   auto* pop = (new MEPopView)->initWithTitle_saveTitle_cancelTitle_height(…);
// so that a subclass's artwork and colours (the overridable operations below) are read
// when the parts are built. A null title means "not given".

#include <QPointer>
#include <functional>

#include "VSBaseWidgets.h"
#include "platform/ui/Gesture.h"

class MEPopView : public platform::ui::View {
  Q_OBJECT
 public:
  using Block = std::function<void(MEPopView*)>;
  static constexpr int kTitleHeight = 51;
  static constexpr int kBottomHeight = 54;
  static constexpr int kLeft = 38;
  static constexpr qint64 kFadeMs = 600;
  static constexpr qint64 kMoveMs = 200;

  explicit MEPopView(QWidget* parent = nullptr);
  ~MEPopView() override;

  MEPopView* initWithTitle_icon_saveTitle_cancelTitle_height_inView(const QString& title,
                                                                    const platform::ui::Image& icon,
                                                                    const QString& saveTitle,
                                                                    const QString& cancelTitle,
                                                                    float height, QWidget* inView);
  MEPopView* initWithTitle_saveTitle_cancelTitle_height(const QString& title,
                                                        const QString& saveTitle,
                                                        const QString& cancelTitle, float height);
  MEPopView* initWithTitle_icon_saveTitle_cancelTitle_height(const QString& title,
                                                             const platform::ui::Image& icon,
                                                             const QString& saveTitle,
                                                             const QString& cancelTitle,
                                                             float height);
  MEPopView* initWithTitle_saveTitle_cancelTitle_height_inView(const QString& title,
                                                               const QString& saveTitle,
                                                               const QString& cancelTitle,
                                                               float height, QWidget* inView);

  // The card's width on the current screen (255 on a 320-point screen).
  static double cardWidth();

  void setSaveblock_cancelBlock(Block save, Block cancel);
  const Block& saveblock() const { return saveblock_; }
  const Block& cancelBlock() const { return cancelBlock_; }

  bool touchOtherHide() const { return touchOtherHide_; }
  void setTouchOtherHide(bool on);
  bool animated() const { return animated_; }
  void setAnimated(bool a) { animated_ = a; }
  QColor contentBlackColor() const { return contentBlackColor_; }
  // Colours the content view and its backing.
  void setContentBlackColor(const QColor& color);
  double contentHeight() const { return contentHeight_; }

  void show(bool animated);
  void hide(bool animated);
  // Moves the card up by `inset` points (0.2 s), e.g. above a keyboard.
  void moveUpInset(float inset);
  // Off the host at once; the blocks stay.
  void cancelALL();
  void saveAction();
  void cancelAction();

  // The parts, each made on first use.
  VSView* contentView();
  VSImageView* iconView();
  VSImageView* titleBackgroundView();
  VSLabel* titleLabel();
  VSImageView* bottomBackgroundView();
  VSButton* saveBtn();
  VSButton* cancelBtn();
  VSView* contentViewBG();
  QWidget* dimmingView() const { return dimmingView_; }
  platform::ui::TapGestureRecognizer* singleTapGestureRecognizer() const {
    return singleTap_ && singleTap_->view() ? singleTap_.data() : nullptr;
  }
  QWidget* popSubView() const { return popSubView_; }

  // Artwork and colours; a subclass may give its own.
  virtual platform::ui::Image titleBackgroundImage() const;
  virtual platform::ui::Image bottomBackgroundImage() const;
  virtual platform::ui::Image saveBtnImage() const;
  virtual platform::ui::Image cancelBtnImage() const;
  virtual QColor titleColor() const;
  virtual QColor titleShadowColor() const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void _setSaveblock(Block b) { saveblock_ = std::move(b); }
  void _setCancelBlock(Block b) { cancelBlock_ = std::move(b); }
  // Whether the outside tap may take a touch at `pos` (in the pop-up).
  bool takesOutsideTap(QPointF pos);
  void removeFromHost();
  VSButton* makeButton(const QString& name, const platform::ui::Image& art,
                       void (MEPopView::*action)());
  int titleY() const;

  Block saveblock_, cancelBlock_;
  bool touchOtherHide_ = false;
  bool animated_ = false;
  QColor contentBlackColor_;
  double contentHeight_ = 0;
  QPointer<QWidget> popSubView_;
  QWidget* dimmingView_ = nullptr;
  QPointer<VSView> contentView_, contentViewBG_;
  QPointer<VSImageView> iconView_, titleBackgroundView_, bottomBackgroundView_;
  QPointer<VSLabel> titleLabel_;
  QPointer<VSButton> saveBtn_, cancelBtn_;
  QPointer<platform::ui::TapGestureRecognizer> singleTap_;
};

// A ring progress view: a blue arc from 12 o'clock clockwise over the filled fraction,
// the rest of the ring light grey.
class MECircleView : public platform::ui::View {
  Q_OBJECT
 public:
  explicit MECircleView(QWidget* parent = nullptr);
  explicit MECircleView(const QRect& frame, QWidget* parent = nullptr);
  double cpercent() const { return cpercent_; }
  // Redraws only for a new value.
  void setCpercent(double fraction);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double cpercent_ = 1.0;
};
