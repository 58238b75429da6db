#pragma once
// The SMS code page of a withdrawal, presented in a navigation stack of its own: sends
// the code to the user's bound mobile number, then sends the withdrawal with the typed
// code. The send key counts down from 59 after each accepted send (HMCaptchaKey, on the
// platform clock; the countdown ends with the page). The send and confirm keys ignore
// taps while their request is out. An accepted withdrawal posts
// NOTIFICATION_WALLET_GET_CASH_SUCCEED (also when the page went before the answer, while
// the session that sent it lasts) and dismisses the stack.

#include <QPointer>
#include <optional>

#include "HMCaptchaKey.h"
#include "HMModalBaseVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

// Posted, with no object, when the wallet service accepted a withdrawal.
inline const QString NOTIFICATION_WALLET_GET_CASH_SUCCEED =
    QStringLiteral("NOTIFICATION_WALLET_GET_CASH_SUCCEED");

class HMWalletCaptchaVC : public HMModalBaseVC {
  Q_OBJECT
 public:
  explicit HMWalletCaptchaVC(QObject* parent = nullptr);

  platform::ui::TextField* captchaField() const { return captchaField_; }
  platform::ui::Button* sendButton() const { return key_ ? key_->button() : nullptr; }
  HMCaptchaKey* sendKey() const { return key_; }
  platform::ui::Label* promptLabel() const { return prompt_; }

  // A mobile number that passes the check with its four characters from index 3 as
  // "****"; none for any other text.
  static std::optional<QString> encodeMobile(const QString& mobile);
  // The prompt for the bound number (left out when it has no masked form).
  static QString promptText(const QString& mobile);

  void sendCaptcha();
  void startTimer();
  void btnConfirmPressed();
  bool isSending() const { return key_ && key_->isSending(); }
  bool isCashing() const { return cashHold_.isHeld(); }

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  QPointer<platform::ui::Label> prompt_;
  QPointer<platform::ui::TextField> captchaField_;
  QPointer<HMCaptchaKey> key_;
  QPointer<platform::ui::Button> confirm_;
  // The confirm key stays disabled while the withdrawal is out (the code key while its
  // send is, see HMCaptchaKey).
  platform::ui::SendHold cashHold_;
};
