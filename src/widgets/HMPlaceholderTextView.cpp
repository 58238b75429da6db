/*
 * Draws a placeholder label inside the text view's viewport. The label is made during painting,
 * once there is a placeholder to show, so textChanged() finds nothing to fade before the first
 * paint. Text changes fade it in or out, and painting an empty view brings it to full opacity at
 * once.
 */
#include "HMPlaceholderTextView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMPlaceholderTextView::HMPlaceholderTextView(const QRect& frame, QWidget* parent)
    : TextView(parent) {
  if (frame.isValid()) setGeometry(frame);
  placeholderColor_ = rgb(188, 188, 194, 0.9);
  // Any text view's change re-evaluates this one; the observation ends with the view.
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, kTextViewTextDidChangeNotification,
      [this](const platform::core::Notification&) { textChanged(); });
}

void HMPlaceholderTextView::setText(const QString& text) {
  TextView::setText(text);
  textChanged();
}

void HMPlaceholderTextView::textChanged() {
  if (placeholder_.isEmpty()) return;
  QWidget* label = viewWithTag(viewport(), kPlaceholderTag);
  if (!label) return;
  Animator::animate(label, ViewTarget{.alpha = this->text().isEmpty() ? 1.0 : 0.0},
                    {kFadeMs, 0, Curve::EaseInOut});
}

void HMPlaceholderTextView::paintEvent(QPaintEvent* e) {
  if (!placeholder_.isEmpty()) {
    if (!placeHolderLabel_) {
      auto* label = new Label(viewport());
      // The height starts at 0 because sizeToFit() below sets it from the text.
      label->setGeometry(8, 8, width() - 16, 0);
      label->setNumberOfLines(0);
      label->setFont(font());
      setBackgroundColor(label, Qt::transparent);
      label->setTextColor(placeholderColor_);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      setAlpha(label, 0);
      setTag(label, kPlaceholderTag);
      label->show();
      placeHolderLabel_ = label;
    }
    // Refreshing the text on each paint is what makes a later setPlaceholder() take effect; the
    // setter itself requests no repaint.
    placeHolderLabel_->setText(placeholder_);
    placeHolderLabel_->sizeToFit();
    placeHolderLabel_->lower();
  }
  if (text().isEmpty() && !placeholder_.isEmpty()) {
    if (QWidget* l = viewWithTag(viewport(), kPlaceholderTag)) setAlpha(l, 1);
  }
  TextView::paintEvent(e);
}
