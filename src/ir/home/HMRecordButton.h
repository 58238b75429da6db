#pragma once
// The hold-to-talk button of the voice screen: finger down starts listening (and reports
// behaviour 9 to the points service for a logged-in user, and "id_voice_btn"), every
// move while held is reported, lifting inside stops; lifting outside or a cancelled touch
// tells nothing.

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"

class HMRecordButtonDelegate {
 public:
  virtual ~HMRecordButtonDelegate() = default;
  virtual void startRecognizer() = 0;
  virtual void stopRecognizer() = 0;
  virtual void continueTracking() = 0;
};

class HMRecordButton : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit HMRecordButton(QWidget* parent = nullptr);
  void setDelegate(HMRecordButtonDelegate* d) { delegate_.set(d); }  // a QObject

 protected:
  // Every move of the held finger (the press itself is not a move).
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void down();
  platform::core::WeakDelegate<HMRecordButtonDelegate> delegate_;
};
