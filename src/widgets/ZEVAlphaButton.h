#pragma once
// The button of the TV module's bars: dims to alpha 0.4 while pressed, and carries an
// integer and a text tag.

#include "platform/ui/Control.h"

class ZEVAlphaButton : public platform::ui::Button {
  Q_OBJECT
 public:
  static constexpr double kPressedAlpha = 0.4;
  static constexpr qint64 kPressAnimationMs = 400;
  // initWithFrame: defaults and the button's own press wiring.
  explicit ZEVAlphaButton(const QRect& frame = QRect(), QWidget* parent = nullptr);

  void changeAlpha();
  void changeAlphaUp();
  void changeAlphaCancel();
  void cancelAnimation() { m_clickAnimation_ = false; }
  void setHighlightedValid(bool valid) { m_isHighlight_ = valid; }
  // An image for the normal state is also used for the highlighted state.
  void setImage_forState(const platform::ui::Image& image, unsigned state);

  int m_tag() const { return m_tag_; }
  void setM_tag(int t) { m_tag_ = t; }
  QString m_strTag() const { return m_strTag_; }
  void setM_strTag(const QString& t) { m_strTag_ = t; }

 private:
  int m_tag_ = 0;
  QString m_strTag_ = QStringLiteral("");
  bool m_clickAnimation_ = true;
  bool m_isHighlight_ = true;
};
