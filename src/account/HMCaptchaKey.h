#pragma once
// The SMS-code key of the registration, SMS-code login, password reset and binding
// pages, with its resend countdown: after a successful send the key shows "59s" and the
// resend text at once, one less every second down to 1, and is back at rest (its send
// title, black, taps on) 59 s after the send; taps are ignored meanwhile. One countdown
// per key: every successful send restarts it. The countdown ends with the key (its page).
// Ticks run on the platform clock, on the main thread. A page may give the key its own
// titles, colours and corners (Style); the account pages keep the default. While a send
// is out (from the tap to its answer) the key is disabled, so quick taps send one code.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/core/Clock.h"
#include "platform/ui/Control.h"

class HMCaptchaKey : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCountdownStart = 59;
  // The key's look at rest and while counting. Empty titles use the account pages' text
  // keys ("MORE_SEND_CAPTCHA"; the count followed by "MORE_RESEND_CAPTCHA").
  struct Style {
    QString sendTitle;
    std::function<QString(int count)> countingTitle;
    QColor idleBorder = QColor(204, 204, 204);
    QColor countingBorder = QColor(204, 204, 204);
    QColor countingTitleColor = QColor(170, 170, 170);
    double borderWidth = 0.7;
    double cornerRadius = 0;
  };
  // Makes the key (120 × 51 style: white, light-grey border, system font 14) in `parent`.
  explicit HMCaptchaKey(QWidget* parent);
  HMCaptchaKey(QWidget* parent, Style style);
  platform::ui::Button* button() const { return button_; }
  // Starts, or restarts, the countdown.
  void startTimer();
  bool isCounting() const { return timer_.isActive(); }
  // Back at rest at once (the language changed, or a page wants it).
  void reset();
  // A tap sends a code: the key stays disabled until `sendAnswered`. False while a send
  // is out already or the countdown runs, when the page sends nothing.
  bool holdForSend();
  // The send's answer came: the key is free again, and an accepted send counts down.
  void sendAnswered(bool accepted);
  bool isSending() const { return sendHold_.isHeld(); }

 private:
  void tick();
  void setBorder(const QColor& colour);
  Style style_;
  QPointer<platform::ui::Button> button_;
  platform::core::Timer timer_;
  platform::ui::SendHold sendHold_;
  int counter_ = 0;
};
