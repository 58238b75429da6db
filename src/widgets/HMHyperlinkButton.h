#pragma once
// A button that underlines its title so that it reads as a link.

#include <optional>

#include "platform/ui/Control.h"

class HMHyperlinkButton : public platform::ui::Button {
  Q_OBJECT
 public:
  // initWithFrame
  explicit HMHyperlinkButton(const QRect& frame = QRect(), QWidget* parent = nullptr);
  void setLineColor(const QColor& c);
  std::optional<QColor> lineColor() const { return lineColor_; }
  // Where the underline runs (button coordinates).
  QLineF underline() const;

 protected:
  // drawRect
  void paintEvent(QPaintEvent* e) override;

 private:
  std::optional<QColor> lineColor_;
};
