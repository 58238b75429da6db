#pragma once
// The voice overlay of the TV remote: listens from the moment it is made, shows
// a round prompt with a filling ring for at most ten seconds, and sends what
// was recognised to the connected TV as "ZEV_COMMAND_VOICE_TEXT"; then it fades
// out and removes itself. A tap anywhere, or Escape, ends listening. Text recognised after
// the overlay closed before any text came is sent at once; after the fade,
// nothing more is sent, and a recogniser still listening then is cancelled (the
// microphone is not left on).
//
// The speech kit calls back on its own thread; results are handed to the main
// thread.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/kits/SpeechKit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PulsingHalo.h"
#include "platform/ui/ScheduledTimer.h"

class ZEVRemoteVioceView : public QWidget, public platform::kits::SpeechRecognizerDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kTickMs = 500;
  static constexpr qint64 kRecognisingMs = 1500;
  static constexpr qint64 kFadeMs = 750;

  explicit ZEVRemoteVioceView(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVRemoteVioceView() override;

  void updateProgress();
  void setProgress_animated(float progress, bool animated);
  void tapCallBack();
  void endSelf();

  // Recogniser callbacks (on the kit's thread).
  void onResults(const QList<platform::kits::SpeechPiece>& pieces, bool isLast) override;

  const QString& m_listenResult() const { return listenResult_; }
  platform::ui::Label* m_tipLabel() const { return tipLabel_; }
  float m_progress() const { return progress_; }
  bool shouldDelay() const { return shouldDelay_; }
  bool isTimerRunning() const { return m_updateTimer.isValid(); }
  bool isClosing() const { return closing_; }
  platform::ui::PulsingHalo* halo() const { return halo_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // Main thread: appends and sends by the rules.
  void takeResults(const QString& fragment, bool isLast);
  void send();
  void finishFade();

  QString listenResult_{QLatin1String("")};
  QString lastSent_;  // the text last sent to the TV (none sent: empty)
  platform::kits::SpeechRecognizer* recognizer_ = nullptr;
  platform::ui::Label* tipLabel_;
  platform::ui::PulsingHalo* halo_;
  float progress_ = 0;
  float drawnProgress_ = 0;
  platform::ui::ScheduledTimer m_updateTimer;
  bool shouldDelay_ = false;
  bool closing_ = false;
  bool gone_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  quint64 ringAnimation_ = 0;
};
