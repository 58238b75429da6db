#pragma once
// The code-set trial panel: a 61-point bar with the buttons previous, save, next and
// feedback (feedback in next's place). It shows the buttons and reports which one was
// pressed; the remote screen that hosts it owns the code-set position.

#include <QPointer>

#include "HMLearnInnerView.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"

class HMLearnViewDelegate {
 public:
  virtual ~HMLearnViewDelegate() = default;
  // 0 previous, 1 save, 2 next, 3 feedback.
  virtual void onBtnClickedUp(qint64 index) = 0;
};

class HMLearnView : public platform::ui::Button {
  Q_OBJECT
 public:
  static constexpr int kHeight = 61;
  enum Index : qint64 { kPre = 0, kSave = 1, kNext = 2, kFeedback = 3 };

  // initWithFrame: the background, the four buttons, next showing.
  explicit HMLearnView(const QRect& frame, QWidget* parent = nullptr);

  void setDelegate(HMLearnViewDelegate* d) { delegate_.set(d); }
  void setDelegate(std::shared_ptr<HMLearnViewDelegate> d) { delegate_.set(std::move(d)); }
  HMLearnViewDelegate* delegate() const { return delegate_.get(); }

  // Reports the index of `sender` to the delegate; anything else is ignored.
  void onBtnClickedUp(QObject* sender);
  // YES: feedback instead of next; NO: next instead of feedback.
  void setFeedBackShow(bool show);
  // Moves every button's icon and title for the turned screen.
  void setReversePosition(bool reverse);

  platform::ui::Button* btnBackground() const { return btnBackground_; }
  HMLearnInnerView* btnPre() const { return btnPre_; }
  HMLearnInnerView* btnSave() const { return btnSave_; }
  HMLearnInnerView* btnNext() const { return btnNext_; }
  HMLearnInnerView* btnFeedback() const { return btnFeedback_; }

 private:
  HMLearnInnerView* makeButton(int x, const char* titleKey, const char* normal,
                               const char* highlight, const char* name);
  platform::core::WeakDelegate<HMLearnViewDelegate> delegate_;
  QPointer<platform::ui::Button> btnBackground_;
  QPointer<HMLearnInnerView> btnPre_, btnSave_, btnNext_, btnFeedback_;
};
