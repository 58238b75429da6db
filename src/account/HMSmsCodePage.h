#pragma once
// What the SMS-code pages (registration, SMS-code login, password reset, mobile binding)
// and the second registration page build alike: third-level pages on the patterned
// background with field rows, a tap on the background that dismisses the keyboard, the
// keyboard lift, the guarded spinner, and the row label and long key of their layout.

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include "HMCaptchaKey.h"
#include "HMFieldRow.h"
#include "HMHttpServiceMessage.h"
#include "HMMoreChildBase.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class HMSmsCodePage : public HMMoreThirdBase {
  Q_OBJECT
 public:
  using HMMoreThirdBase::HMMoreThirdBase;

  void dismissKeyboard();
  void showToastActivity();
  void hideToastActivity();
  bool isShowingToastActivity() const { return isShowingToastActivity_; }
  QList<HMFieldRow*> fields() const;
  // Text-field callbacks: the keyboard lift, its undoing, and the return key.
  void textFieldDidBeginEditing(HMFieldRow* field);
  void textFieldDidEndEditing(HMFieldRow* field);
  bool textFieldShouldReturn(HMFieldRow* field);
  // The code-send and code-check requests, made on first use; their answers go to the page
  // when it is a message delegate.
  std::shared_ptr<HMHttpServiceMessage> httpMessage();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The page's width as laid out (the screen's).
  static int screenWidth();
  // A field row in the page, its keyboard lift and return key wired.
  HMFieldRow* addField(const QString& objectName, const QString& placeholder, const QRect& frame,
                       bool secure = false);
  // A grey row label (system font 16).
  platform::ui::Label* addRowLabel(const QString& text, const QRect& frame);
  // The long red key with a white title.
  platform::ui::Button* addLongKey(const QString& objectName, const QString& title,
                                   const QRect& frame);
  // The rows every SMS-code page starts with: the "验证手机号" label, the number field with
  // the SMS-code key at its right, and the code field.
  struct SmsRows {
    HMFieldRow* mobile;
    HMCaptchaKey* key;
    HMFieldRow* captcha;
  };
  SmsRows addSmsRows(const QString& mobileObjectName);
  // The new-password label and the password and confirmation fields below the SMS rows.
  struct PasswordRows {
    HMFieldRow* set;
    HMFieldRow* confirm;
  };
  PasswordRows addPasswordRows();
  // True when the network is up and `mobile` is a valid number; otherwise says which not.
  static bool checkNetworkAndMobile(const QString& mobile);
  // The answer to a code send: the key is free again and counts down, or the refusal is
  // shown. A page sends a code only when `HMCaptchaKey::holdForSend` lets it.
  static void captchaSendAnswered(HMCaptchaKey* key, int flag, const QJsonObject& resultInfo);

 private:
  std::shared_ptr<HMHttpServiceMessage> httpMessage_;
  QList<QPointer<HMFieldRow>> fields_;
  bool isShowingToastActivity_ = false;
};
