#pragma once
// One button of the code-set trial panel: an icon above a title. A disabled button
// keeps the highlighted look.

#include <QPointer>

#include "platform/ui/Control.h"

class HMLearnInnerView : public platform::ui::Button {
  Q_OBJECT
 public:
  static constexpr int kIconY = 7, kTitleY = 35;
  static constexpr int kIconYReversed = 0, kTitleYReversed = 28;

  // initWithFrame_title_normalImage_highlightImage
  HMLearnInnerView(const QRect& frame, const QString& title, const platform::ui::Image& normal,
                   const platform::ui::Image& highlight, QWidget* parent = nullptr);

  // Highlights this button and both inner parts alike.
  void setHighlighted(bool h) override;
  // Enables or disables the button; a disabled one takes the highlighted look.
  void setEnabled(bool e);
  // The highlighted look as the resting look: the highlighted icon and the grey title.
  void setHighlightedOwner(bool h);
  // Icon and title moved up for the turned screen; back down with NO.
  void setReversePosition(bool reverse);

  platform::ui::Image image_n() const { return image_n_; }
  platform::ui::Image image_h() const { return image_h_; }
  platform::ui::Button* btnImage() const { return btnImage_; }
  platform::ui::Button* btnTitle() const { return btnTitle_; }

  static QColor normalTitleColor();
  static QColor highlightedTitleColor();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  platform::ui::Image image_n_, image_h_;
  QPointer<platform::ui::Button> btnImage_;
  QPointer<platform::ui::Button> btnTitle_;
};
