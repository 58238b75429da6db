#pragma once
// The password reset: the account's mobile number, an SMS code sent to it (purpose 3)
// and the new password twice, in one request. On success it says so and, 1 s later,
// closes itself when it is still on top of its stack.

#include <QJsonObject>
#include <memory>

#include "HMCaptchaKey.h"
#include "HMHttpServiceMessage.h"
#include "HMHttpServiceRetrievePassword.h"
#include "HMSmsCodePage.h"
#include "platform/core/Clock.h"

class HMForgetPasswordVC : public HMSmsCodePage,
                           public HMHttpServiceMessageDelegate,
                           public HMHttpServiceRetrievePasswordDelegate {
  Q_OBJECT
 public:
  static constexpr int kBid = 3;
  explicit HMForgetPasswordVC(QObject* parent = nullptr);

  void sendCaptchaAgain();
  void retrieveBtnClicked();
  void startTimer();
  void resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) override;
  // Arrives on the main thread: the request calls a screen on its own thread, and only
  // while the screen is there.
  void resultOfRetrievepassword_resultInfo(int flag, const QJsonObject& resultInfo) override;

  HMFieldRow* mobile() const { return mobile_; }
  HMFieldRow* captcha() const { return captcha_; }
  HMFieldRow* passwordSet() const { return passwordSet_; }
  HMFieldRow* passwordConfirm() const { return passwordConfirm_; }
  HMCaptchaKey* reSendCaptcha() const { return reSendCaptcha_; }
  platform::ui::Button* retrieveBtn() const { return retrieveBtn_; }

 protected:
  void viewDidLoad() override;

 private:
  void handleRetrieve(int flag, const QJsonObject& resultInfo);
  QPointer<HMFieldRow> mobile_, captcha_, passwordSet_, passwordConfirm_;
  QPointer<HMCaptchaKey> reSendCaptcha_;
  QPointer<platform::ui::Button> retrieveBtn_;
  platform::ui::SendHold retrieveHold_;
  std::shared_ptr<HMHttpServiceRetrievePassword> httpRetrievePassword_;
  platform::core::Timer closeTimer_;
};
