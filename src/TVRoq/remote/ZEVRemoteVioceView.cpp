/*
 * Runs one round of speech input from construction to self-deletion. Timer ticks fill the ring; a
 * tap, Escape or the full ring leads to tapCallBack, which waits a moment before endSelf starts
 * the fade and finishFade lets go of the recogniser. Meanwhile onResults passes text to
 * takeResults on the main thread, which gathers it in listenResult_ and decides when to send.
 * closing_ marks the fade as started and gone_ marks it as finished.
 */
#include "ZEVRemoteVioceView.h"

#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ZEVUdpSocket.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using platform::kits::SpeechKit;
using platform::kits::SpeechPiece;

namespace {
constexpr int kPrompt = 110;
const QColor kAccent(182, 18, 26);
}  // namespace

ZEVRemoteVioceView::ZEVRemoteVioceView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvVoiceView"));
  setGeometry(frame);
  setBackgroundPattern(this, Image::named(QStringLiteral("default_remote_bg")));
  setEscapeAction(this, [this] { tapCallBack(); });  // as a tap

  // The recogniser is shared, not owned: the delegate set here has to be taken off again, by
  // finishFade or the destructor.
  recognizer_ = &SpeechKit::shared().sharedRecognizer();
  recognizer_->setDelegate(this);
  // The value comes first, the parameter's name second.
  recognizer_->setParameter(QStringLiteral("iat"), QStringLiteral("domain"));
  recognizer_->setParameter(QStringLiteral("10000"), QStringLiteral("vad_eos"));
  recognizer_->setParameter(QStringLiteral("0"), QStringLiteral("asr_ptt"));
  recognizer_->setParameter(QStringLiteral("plain"), QStringLiteral("result_type"));
  recognizer_->startListening();

  const int screenWidth = platform::core::DeviceInfo::shared().profile().width;
  // Centred on the screen's width but the frame's height: a 375-wide screen puts the left edge at
  // 132.
  const QRect prompt((screenWidth - kPrompt) / 2, (frame.height() - kPrompt) / 2, kPrompt, kPrompt);

  halo_ = new PulsingHalo(this);
  halo_->setDurationMs(2000);
  halo_->setRadius(140);
  halo_->setColor(kAccent);
  halo_->setCenter(QRectF(prompt).center());
  halo_->lower();
  halo_->start();

  tipLabel_ = new Label(QStringLiteral("请说话"), this);
  tipLabel_->setObjectName(QStringLiteral("tvVoicePrompt"));
  tipLabel_->setGeometry(prompt);
  tipLabel_->setTextColor(kAccent);
  tipLabel_->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 13));
  tipLabel_->setTextAlignment(Qt::AlignCenter);
  // Lets a touch on the label reach the overlay, so that tapping the prompt ends listening too.
  tipLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

  m_updateTimer.schedule(kTickMs, true, [this] { updateProgress(); });

  auto* hint = new Label(QStringLiteral("触摸屏幕任意位置结束"), this);
  hint->setGeometry(0, frame.height() - 73, screenWidth, 30);
  hint->setTextColor(rgb(158, 158, 158));
  hint->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 13));
  hint->setTextAlignment(Qt::AlignCenter);
  hint->setAttribute(Qt::WA_TransparentForMouseEvents);
}

ZEVRemoteVioceView::~ZEVRemoteVioceView() {
  *alive_ = false;
  // Covers an overlay deleted before its fade ended. After finishFade the shared recogniser may
  // already serve another overlay, so it must not be touched again.
  if (!gone_ && recognizer_) {
    recognizer_->setDelegate(nullptr);
    if (recognizer_->isListening()) recognizer_->cancel();
  }
}

void ZEVRemoteVioceView::paintEvent(QPaintEvent*) {
  // The prompt: a dark disc with a translucent white border, and the ring over
  // it.
  const QRectF r = QRectF(tipLabel_->geometry());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 38));
  p.drawEllipse(r);
  p.setBrush(rgb(54, 48, 48));
  p.drawEllipse(r.adjusted(10, 10, -10, -10));
  if (drawnProgress_ > 0) {
    QPen pen(kAccent, 10);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the 10-wide stroke exactly covers the pale border. Qt
    // counts arcs in sixteenths of a degree, negative for clockwise: 0.25 gives -1440, a quarter
    // turn.
    const QRectF ring = r.adjusted(5, 5, -5, -5);
    // From angle 0 (3 o'clock), clockwise.
    p.drawArc(ring, 0, -int(std::lround(std::min(1.0f, drawnProgress_) * 360 * 16)));
  }
}

void ZEVRemoteVioceView::updateProgress() {
  // progress_ is the target, not what is drawn: the tick that fills the ring only starts the last
  // sweep, and the next one ends listening, after about twenty ticks of 0.05.
  if (progress_ >= 1.0f) {
    tapCallBack();
    return;
  }
  setProgress_animated(float(double(progress_) + 0.05), true);
}

void ZEVRemoteVioceView::setProgress_animated(float progress, bool animated) {
  if (!animated) {
    drawnProgress_ = progress;
    update();
    return;
  }
  // Starts from the previous target and runs 500 ms, as long as a tick, so the sweeps join into
  // one steady movement. From 0.20 to 0.25, half way through, 0.225 is drawn.
  const float from = progress_;
  if (ringAnimation_) Animator::stop(ringAnimation_);
  ringAnimation_ = Animator::animateValue(
      this, AnimationOptions{500, 0, Curve::Linear},
      [this, from, progress](double t) {
        drawnProgress_ = from + float((progress - from) * t);
        update();
      },
      [self = QPointer<ZEVRemoteVioceView>(this)](bool) {
        if (self) self->ringAnimation_ = 0;
      });
  progress_ = progress;
}

void ZEVRemoteVioceView::tapCallBack() {
  if (closing_) return;  // fading out: the close is under way
  // Without this the full ring would call back here again during the wait. The recogniser keeps
  // listening meanwhile, so late words still count.
  m_updateTimer.invalidate();
  shouldDelay_ = false;
  tipLabel_->setText(QStringLiteral("正在识别"));
  QPointer<ZEVRemoteVioceView> self(this);
  platform::core::afterDelay(kRecognisingMs, [self] {
    if (self) self->endSelf();
  });
}

void ZEVRemoteVioceView::endSelf() {
  if (closing_ || gone_) return;  // a second tap's close has no further effect
  // With text in hand, stopping brings the final result, which takeResults sends. With none,
  // listening goes on through the fade, and shouldDelay_ makes takeResults send the first text
  // that comes.
  if (!listenResult_.isEmpty())
    recognizer_->stopListening();
  else
    shouldDelay_ = true;
  m_updateTimer.invalidate();
  closing_ = true;
  Animator::animate(this, ViewTarget{{}, 0.0, {}}, AnimationOptions{kFadeMs, 0, Curve::EaseInOut},
                    [this](bool) { finishFade(); });
}

void ZEVRemoteVioceView::finishFade() {
  // Also drops results already queued for the main thread, and tells the destructor that the
  // recogniser has been released.
  gone_ = true;
  recognizer_->setDelegate(nullptr);  // no later result reaches this overlay
  // Still listening (nothing was said, so it was never stopped): the microphone
  // goes off.
  if (recognizer_->isListening()) recognizer_->cancel();
  hide();
  deleteLater();
}

void ZEVRemoteVioceView::onResults(const QList<SpeechPiece>& pieces, bool isLast) {
  QString fragment;
  // Only the joined string crosses to the main thread; if the overlay is deleted before the queued
  // call runs, the text is dropped.
  for (const SpeechPiece& p : pieces) fragment += p.text;
  std::weak_ptr<bool> alive = alive_;
  QPointer<ZEVRemoteVioceView> self(this);
  platform::core::dispatchMain([self, alive, fragment, isLast] {
    if (alive.expired() || !self) return;
    self->takeResults(fragment, isLast);
  });
}

void ZEVRemoteVioceView::takeResults(const QString& fragment, bool isLast) {
  if (gone_) return;  // after the fade: never sent
  // Fragments add up, and the whole text is sent rather than the newest part: "打开" followed by a
  // final "电影" sends "打开电影".
  listenResult_ += fragment;
  if (isLast) {
    if (!listenResult_.isEmpty()) send();
  } else if (shouldDelay_ && !listenResult_.isEmpty()) {
    send();
  }
}

void ZEVRemoteVioceView::send() {
  // Each text once: text that came during the fade is sent at once, and the final result
  // that follows without anything new sent the same text to the TV a second time.
  if (listenResult_ == lastSent_) return;
  // After "你好" went out during the fade, an empty final fragment sends nothing, while a final "吗"
  // sends "你好吗".
  lastSent_ = listenResult_;
  ZEVUdpSocket::sharedManager().ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_VOICE_TEXT"),
                                                       listenResult_);
}

// Accepting the press makes Qt deliver the release here as well; an ignored press would pass to
// the parent.
void ZEVRemoteVioceView::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ZEVRemoteVioceView::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A finger that slides off the overlay before lifting doesn't end listening.
  if (rect().contains(e->position().toPoint())) tapCallBack();
}
