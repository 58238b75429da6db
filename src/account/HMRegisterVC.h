#pragma once
// The first registration page: a mobile number, an SMS code sent to it (purpose 1), an
// optional invitation code and the service terms. The code (and the invitation code,
// when typed) are checked, then the second page takes over with the three texts.

#include <QJsonObject>
#include <memory>

#include "CLCheckbox.h"
#include "HMCaptchaKey.h"
#include "HMHttpServiceMessage.h"
#include "HMHttpServiceRegister.h"
#include "HMHyperlinkButton.h"
#include "HMSmsCodePage.h"

class HMRegisterVC : public HMSmsCodePage,
                     public HMHttpServiceMessageDelegate,
                     public HMHttpServiceRegisterDelegate,
                     public CLCheckboxDelegate {
  Q_OBJECT
 public:
  static constexpr int kBid = 1;
  explicit HMRegisterVC(QObject* parent = nullptr);

  void sendCaptchaAgain();
  void nextStepAction();
  void nuvaroProtocolAction();
  void startTimer();
  void checkBoxSelected_status(CLCheckbox* box, bool checked) override;
  void resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) override;
  void resultOfCheckCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) override;
  void resultOfCheckInvite_resultInfo(int flag, const QJsonObject& resultInfo) override;

  HMFieldRow* phoneNum() const { return phoneNum_; }
  HMFieldRow* captcha() const { return captcha_; }
  HMFieldRow* inviteNum() const { return inviteNum_; }
  HMCaptchaKey* reSendCaptcha() const { return reSendCaptcha_; }
  CLCheckbox* agreeZEVProtocol() const { return agreeZEVProtocol_; }
  platform::ui::Button* nextStepBtn() const { return nextStepBtn_; }
  bool isAgreeZEVProtocol() const { return isAgreeZEVProtocol_; }

  std::shared_ptr<HMHttpServiceRegister> httpRegister();

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  void goToSecondStep();
  QPointer<HMFieldRow> phoneNum_, captcha_, inviteNum_;
  QPointer<HMCaptchaKey> reSendCaptcha_;
  QPointer<CLCheckbox> agreeZEVProtocol_;
  QPointer<HMHyperlinkButton> protocolLink_;
  QPointer<platform::ui::Button> nextStepBtn_;
  platform::ui::SendHold nextHold_;
  std::shared_ptr<HMHttpServiceRegister> httpRegister_;
  bool isAgreeZEVProtocol_ = true;
};
