/*
 * Draws the SMS-code key and moves it between rest, sending and counting. A page calls holdForSend
 * before it sends and sendAnswered when the answer comes; an accepted send starts the timer, whose
 * ticks rewrite the title until the counter runs out and reset restores the resting look.
 */
#include "HMCaptchaKey.h"

#include <QPainter>

#include "HMAccountForm.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMAccountForm::L;

namespace {
// A white key with a border (the field rows' by default), square or rounded.
class BorderedButton : public Button {
 public:
  BorderedButton(QWidget* parent, double width, double radius)
      : Button(parent), width_(width), radius_(radius) {}
  void setBorderColor(const QColor& c) {
    border_ = c;
    update();
  }
  QColor borderColor() const { return border_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // This painter lives in its own scope so that it ends before Button::paintEvent paints the
      // same widget; Qt allows one active painter per device. The fill goes under the title, the
      // border over it.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      // A stroke is centred on its path, so the rectangle is inset by half the width (0.35 for
      // 0.7) to keep the border inside the widget.
      const double h = width_ / 2;
      const QRectF r = QRectF(rect()).adjusted(h, h, -h, -h);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRoundedRect(r, radius_, radius_);
    }
    Button::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = width_ / 2;
    p.setPen(QPen(border_, width_));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), radius_, radius_);
  }

 private:
  double width_, radius_;
  QColor border_;
};
}  // namespace

HMCaptchaKey::HMCaptchaKey(QWidget* parent) : HMCaptchaKey(parent, Style()) {}

HMCaptchaKey::HMCaptchaKey(QWidget* parent, Style style)
    : QObject(parent), style_(std::move(style)) {
  auto* b = new BorderedButton(parent, style_.borderWidth, style_.cornerRadius);
  b->setObjectName(QStringLiteral("captchaKey"));
  b->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  button_ = b;
  reset();
}

void HMCaptchaKey::startTimer() {
  counter_ = kCountdownStart;
  timer_.stop();
  tick();  // the first tick comes at once
  timer_.start(1000, 1000, [this] { tick(); });
}

bool HMCaptchaKey::holdForSend() {
  // The countdown blocks only mouse events and does not hold sendHold_, so it needs its own test
  // here.
  if (isCounting()) return false;
  return sendHold_.hold(button_);
}

void HMCaptchaKey::sendAnswered(bool accepted) {
  sendHold_.release();
  if (accepted) startTimer();
}

void HMCaptchaKey::reset() {
  // Timer and counter are cleared even when the button is already gone.
  timer_.stop();
  counter_ = 0;
  if (!button_) return;
  button_->setTitle(style_.sendTitle.isEmpty() ? L(QStringLiteral("MORE_SEND_CAPTCHA"))
                                               : style_.sendTitle);
  button_->setTitleColor(Qt::black);
  setBorder(style_.idleBorder);
  button_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void HMCaptchaKey::tick() {
  if (!button_) {
    timer_.stop();
    return;
  }
  // The title is set before the decrement: 59 shows at 0 s, 1 shows at 58 s, and the tick at 59 s
  // finds 0 and resets the key.
  if (counter_ <= 0) {
    reset();
    return;
  }
  button_->setTitle(style_.countingTitle
                        ? style_.countingTitle(counter_ % 60)
                        : QStringLiteral("%1s%2").arg(counter_ % 60).arg(L("MORE_RESEND_CAPTCHA")));
  button_->setTitleColor(style_.countingTitleColor);
  setBorder(style_.countingBorder);
  // Taps are ignored; the key keeps its look.
  button_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  --counter_;
}

void HMCaptchaKey::setBorder(const QColor& colour) {
  if (auto* b = dynamic_cast<BorderedButton*>(button_.data())) b->setBorderColor(colour);
}
