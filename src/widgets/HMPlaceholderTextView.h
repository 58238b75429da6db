#pragma once
// A multi-line text view that shows a grey placeholder (a label tagged 999) while empty.

#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

class HMPlaceholderTextView : public platform::ui::TextView {
  Q_OBJECT
 public:
  static constexpr int kPlaceholderTag = 999;
  static constexpr qint64 kFadeMs = 250;
  // initWithFrame
  explicit HMPlaceholderTextView(const QRect& frame = QRect(), QWidget* parent = nullptr);

  QString placeholder() const { return placeholder_; }
  // Stores the text; it shows from the next drawing pass.
  void setPlaceholder(const QString& p) { placeholder_ = p; }
  QColor placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const QColor& c) { placeholderColor_ = c; }
  platform::ui::Label* placeHolderLabel() const { return placeHolderLabel_; }

  void setText(const QString& text) override;
  void textChanged();

 protected:
  // drawRect
  void paintEvent(QPaintEvent* e) override;

 private:
  QString placeholder_;
  QColor placeholderColor_;
  QPointer<platform::ui::Label> placeHolderLabel_;
};
