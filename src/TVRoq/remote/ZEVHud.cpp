/*
 * Shows a text toast and takes it down again. A showing moves the toast into the key window, sizes
 * it to the text, waits out a short animation, turns it opaque and starts hideTimer_; the timer
 * calls hudHide, whose completion takes the toast out of the window and may delete it. Animations
 * and timers can outlive the toast, so their callbacks hold it by QPointer and check it first.
 */
#include "ZEVHud.h"

#include <QPainter>
#include <cfloat>
#include <cmath>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

QSize screenSize() { return platform::core::DeviceInfo::shared().profile().size(); }

QFont hudFont(qreal points) { return font(QStringLiteral("STHeitiSC-Medium"), points); }

// The toast's text wraps by character: a line breaks where the box ends, inside a word
// too, so a long word is never cut off at the box's edge.
class ZEVHudTextLabel : public Label {
 public:
  explicit ZEVHudTextLabel(QWidget* parent) : Label(parent) {}

 protected:
  // Draws the text itself, without the base label's painting, because the wrap flag has to be
  // passed to drawText.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(textColor());
    p.drawText(contentsRect(), int(alignment()) | Qt::TextWrapAnywhere, text());
  }
};

}  // namespace

ZEVHud::ZEVHud(const QRectF& frame, QObject* owner) : hadOwner_(owner != nullptr), owner_(owner) {
  setObjectName(QStringLiteral("zevHud"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const QSize screen = screenSize();
  // Of the frame only the width is used; the position is worked out from the screen.
  const int w = int(std::lround(frame.width()));
  const int h = int(hudHeight_);
  // Half points round down, as the other centred overlays do.
  setGeometry(int(std::floor(screen.width() / 2.0 - w / 2.0)),
              int(std::floor(screen.height() / 2.0 - h / 2.0)), w, h);
  hudHeight_ = float(height());

  iconImage_ = new ImageView(this);
  iconImage_->setGeometry(0, 0, 0, 0);
  iconImage_->setContentMode(ContentMode::Center);

  textLabel_ = new ZEVHudTextLabel(this);
  textLabel_->setGeometry(kTextMargin, 0, 0, height());
  textLabel_->setFont(hudFont(15));
  textLabel_->setTextColor(Qt::white);
  setBackgroundColor(textLabel_, Qt::transparent);
  textLabel_->setTextAlignment(Qt::AlignCenter);
  textLabel_->setNumberOfLines(0);
  hide();

  if (owner) {
    // Covers an owner that goes while the toast is off screen. With a parent the toast is still in
    // the window, and removeFromWindow deletes it later.
    connect(owner, &QObject::destroyed, this, [this] {
      if (!parentWidget()) deleteLater();
    });
  }
}

void ZEVHud::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgbF(0, 0, 0, 0.9));
  p.drawRoundedRect(QRectF(rect()), 4, 4);
}

void ZEVHud::showWith_text_type_time(QWidget*, const QString& text, int type, double seconds) {
  // On top of everything: the window's overlay layer.
  Window* window = Window::keyWindow();
  // Changing the parent hides a widget in Qt, so show() has to come after this.
  setParent(window);
  markOverlay(this);
  if (type == 1) {
    const AttributedString s(text);
    const qreal w = s.boundingSize(QSizeF(FLT_MAX, hudHeight_), hudFont(16)).width();
    const qreal h = s.boundingSize(QSizeF(kMaxTextWidth, FLT_MAX), hudFont(18)).height();
    // Text 100 wide gives a box of 156, which on a screen 375 wide starts at 109. Text 500 wide is
    // held to 300 and a box of 356, and wraps; the height measured at that width makes the box
    // taller than 50 when needed.
    const qreal d = std::min(w, kMaxTextWidth);
    const int boxWidth = int(std::ceil(d + 2 * kTextMargin));
    setGeometry(int(std::floor((screenSize().width() - d - 2 * kTextMargin) / 2)), y(), boxWidth,
                int(std::ceil(std::max<qreal>(h, kHudHeight))));
    textLabel_->setGeometry(textLabel_->x(), 0, width() - 2 * kTextMargin, height());
    textLabel_->setText(text);
  }
  // An earlier showing's hide would cut this one short.
  hideTimer_.stop();
  setAlpha(this, 0);
  show();
  raise();
  QPointer<ZEVHud> self(this);
  const qint64 ms = qint64(std::llround(seconds * 1000));
  // Replaces a fade-out still running, whose completion then leaves the toast alone.
  Animator::animate(this, ViewTarget{.alpha = 0.0}, {kShowMs, 0, Curve::Linear},
                    [self, ms](bool finished) {
                      // A fade-in replaced by a newer showing or by hudHide ends with false and
                      // must not make the toast opaque or start the timer.
                      if (!self || !finished) return;
                      // The animation runs from alpha 0 to 0, so the toast stays unseen for
                      // kShowMs and appears here in one step.
                      setAlpha(self, 1.0);
                      // The time counts from here: for 2 s the fade-out begins about 2.1 s after
                      // the call. A time that rounds to 0 ms starts no timer.
                      if (ms != 0)
                        self->hideTimer_.startOnce(ms, [self] {
                          if (self) self->hudHide();
                        });
                    });
}

void ZEVHud::showWith_text_type_time_callBack(QWidget* view, const QString& text, int type,
                                              double seconds, std::function<void()> callBack) {
  showWith_text_type_time(view, text, type, seconds);
  QPointer<ZEVHud> self(this);
  // This delay is separate from hideTimer_, so hiding the toast early or showing it again does not
  // cancel the callback, and it runs even if the toast has been deleted. It counts from the call,
  // so it fires shortly before the fade-out starts.
  platform::core::afterDelay(qint64(std::llround(seconds * 1000)),
                             [self, callBack = std::move(callBack)] {
                               if (self) {
                                 self->timeEnd(callBack);
                               } else if (callBack) {
                                 callBack();
                               }
                             });
}

void ZEVHud::timeEnd(const std::function<void()>& callBack) {
  if (callBack) callBack();
}

void ZEVHud::hudHide() {
  // Stops a pending automatic hide, which would otherwise start a second fade after a call made by
  // hand.
  hideTimer_.stop();
  QPointer<ZEVHud> self(this);
  Animator::animate(this, ViewTarget{.alpha = 0.0}, {kHideMs, 0, Curve::EaseInOut},
                    [self](bool finished) {
                      // A new showing replaces the fade and ends it with false, which keeps the
                      // toast in the window.
                      if (self && finished) self->removeFromWindow();
                    });
}

void ZEVHud::removeFromWindow() {
  hide();
  // Without a parent the window no longer owns the toast: one whose owner lives stays hidden for
  // reuse, and an orphan is deleted. deleteLater puts that off until the running completion has
  // returned.
  setParent(nullptr);
  if (isOrphan()) deleteLater();
}
