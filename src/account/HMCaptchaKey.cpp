#include "HMCaptchaKey.h"

#include <QPainter>

#include "HMAccountForm.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMAccountForm::L;

namespace {
// A key with the field rows' border.
class BorderedButton : public Button {
 public:
  using Button::Button;

 protected:
  void paintEvent(QPaintEvent* e) override {
    Button::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(204, 204, 204), 0.7));
    p.drawRect(QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35));
  }
};
}  // namespace

HMCaptchaKey::HMCaptchaKey(QWidget* parent) : QObject(parent) {
  auto* b = new BorderedButton(parent);
  b->setObjectName(QStringLiteral("captchaKey"));
  setBackgroundColor(b, Qt::white);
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

void HMCaptchaKey::reset() {
  timer_.stop();
  counter_ = 0;
  if (!button_) return;
  button_->setTitle(L(QStringLiteral("MORE_SEND_CAPTCHA")));
  button_->setTitleColor(Qt::black);
  button_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void HMCaptchaKey::tick() {
  if (!button_) {
    timer_.stop();
    return;
  }
  if (counter_ <= 0) {
    reset();
    return;
  }
  button_->setTitle(QStringLiteral("%1s%2").arg(counter_ % 60).arg(L("MORE_RESEND_CAPTCHA")));
  button_->setTitleColor(QColor(170, 170, 170));
  // Taps are ignored; the key keeps its look.
  button_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  --counter_;
}
