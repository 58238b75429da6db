/*
 * Lays out the trial panel and turns a tap on one of its buttons into an index for the delegate.
 * Each button made by makeButton sends its tap to onBtnClickedUp, which compares the sender with
 * the stored pointers. Next and feedback share one place, and setFeedBackShow decides which of
 * them is visible.
 */
#include "HMLearnView.h"

#include "ACLanguageUtil.h"
#include "platform/core/DeviceInfo.h"

using namespace platform::ui;

HMLearnView::HMLearnView(const QRect& frame, QWidget* parent) : Button(parent, Button::Custom) {
  setObjectName(QStringLiteral("HMLearnView"));
  setGeometry(frame);
  const int w = platform::core::DeviceInfo::shared().profile().width;

  auto* bg = new Button(this, Button::Custom);
  bg->setObjectName(QStringLiteral("btnBackground"));
  bg->setGeometry(rect());
  const Image bgImage = Image::named(QStringLiteral("home_learn_bg"));
  bg->setBackgroundImage(bgImage, StateNormal);
  bg->setBackgroundImage(bgImage, StateHighlighted);
  bg->setAttribute(Qt::WA_TransparentForMouseEvents);
  btnBackground_ = bg;

  btnPre_ = makeButton(0, "LEARN_PRE", "home_learn_pre_n", "home_learn_pre_h", "btnPre");
  btnSave_ = makeButton(w / 3, "LEARN_SAVE", "home_learn_save_n", "home_learn_save_h", "btnSave");
  // Placed from the right edge, because w / 3 drops the remainder. At 320 points each button is
  // 106 wide: save ends at 212 and next starts at 214, ending exactly at 320.
  btnNext_ =
      makeButton(w - w / 3, "LEARN_NEXT", "home_learn_next_n", "home_learn_next_h", "btnNext");
  btnFeedback_ = makeButton(w - w / 3, "LEARN_FEEDBACK", "home_learn_backmessage_n",
                            "home_learn_backmessage_h", "btnFeedback");
  // Must come after both buttons exist, as it hides feedback, which otherwise lies over next.
  setFeedBackShow(false);
}

HMLearnInnerView* HMLearnView::makeButton(int x, const char* titleKey, const char* normal,
                                          const char* highlight, const char* name) {
  const int w = platform::core::DeviceInfo::shared().profile().width;
  auto* b = new HMLearnInnerView(
      QRect(x, 0, w / 3, kHeight),
      ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(titleKey)),
      Image::named(QString::fromLatin1(normal)), Image::named(QString::fromLatin1(highlight)),
      this);
  b->setObjectName(QString::fromLatin1(name));
  connect(b, &Control::touchUpInside, this, [this, b] { onBtnClickedUp(b); });
  return b;
}

void HMLearnView::onBtnClickedUp(QObject* sender) {
  qint64 index;
  // The null test matters because a QPointer turns null once its button is destroyed; a null
  // sender would then match it and report a press.
  if (sender && sender == btnPre_) {
    index = kPre;
  } else if (sender && sender == btnSave_) {
    index = kSave;
  } else if (sender && sender == btnNext_) {
    index = kNext;
  } else if (sender && sender == btnFeedback_) {
    index = kFeedback;
  } else {
    return;
  }
  delegate_.with([index](HMLearnViewDelegate& d) { d.onBtnClickedUp(index); });
}

void HMLearnView::setFeedBackShow(bool show) {
  if (btnFeedback_) btnFeedback_->setVisible(show);
  if (btnNext_) btnNext_->setVisible(!show);
}

void HMLearnView::setReversePosition(bool reverse) {
  // The hidden one of next and feedback moves too, so a later swap shows it at the right height.
  for (HMLearnInnerView* b :
       {btnPre_.data(), btnSave_.data(), btnNext_.data(), btnFeedback_.data()}) {
    if (b) b->setReversePosition(reverse);
  }
}
