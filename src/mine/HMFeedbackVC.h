#pragma once
// The complaint and feedback form: the complaint (required), a way to reach the user
// (optional) and a description of the phone and the app go to the feedback script as a
// form post. An accepted complaint earns a logged-in user points (behaviour 15, reported
// by the send itself, so also after the page went, while the session that sent it lasts)
// and closes the page a second later, if it is still the page on top; a refused one keeps
// both texts for another try. Submit stays disabled from the tap until a refusal, so
// quick taps send one complaint (and earn its points once).

#include <QPointer>

#include "HMHttpServiceFeedback.h"
#include "HMMoreChildBase.h"
#include "HMPlaceholderTextView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

class HMFeedbackVC : public HMMoreThirdBase, public HMHttpServiceFeedbackDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kEmptyToastMs = 1500;
  static constexpr qint64 kResultToastMs = 1000;
  static constexpr qint64 kBackAfterMs = 1000;
  static constexpr qint64 kPointsBehaviour = 15;

  explicit HMFeedbackVC(QObject* parent = nullptr);

  platform::ui::Label* phoneTitle() const { return phoneTitle_; }
  platform::ui::TextField* phoneText() const { return phoneText_; }
  platform::ui::Label* contentTitle() const { return contentTitle_; }
  HMPlaceholderTextView* contentText() const { return contentText_; }
  platform::ui::Button* commitBtn() const { return commitBtn_; }
  platform::ui::Label* qqGroup() const { return qqGroup_; }

  void dismissKeyboard();
  void onCommitBtnClicked();
  void updateFeedbackMessage();
  // The message of a submit, from the fields and the device.
  QVariantMap feedbackMessage() const;
  void resultOfWebRequestFeedback(bool accepted) override;
  void onBackBtnClicked() override;

 protected:
  void viewDidLoad() override;

 private:
  void initViews();

  QPointer<platform::ui::Label> phoneTitle_, contentTitle_, qqGroup_;
  QPointer<platform::ui::TextField> phoneText_;
  QPointer<HMPlaceholderTextView> contentText_;
  QPointer<platform::ui::Button> commitBtn_;
  platform::ui::SendHold commitHold_;
};
