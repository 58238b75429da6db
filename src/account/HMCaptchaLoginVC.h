#pragma once
// Login with a mobile number and an SMS code (purpose 2); the passport registers a new
// number on the fly. The code is checked first, then the login runs; success stores login
// type 5 and the number as the remembered user name and rebuilds the root.

#include <QJsonObject>
#include <memory>

#include "HMCaptchaKey.h"
#include "HMHttpServiceLogin.h"
#include "HMHttpServiceMessage.h"
#include "HMSmsCodePage.h"

class HMCaptchaLoginVC : public HMSmsCodePage,
                         public HMHttpServiceMessageDelegate,
                         public HMHttpServiceLoginDelegate {
  Q_OBJECT
 public:
  static constexpr int kBid = 2;
  explicit HMCaptchaLoginVC(QObject* parent = nullptr);
  // Going while its login is out ends that login (HMAccountForm::abandonLogin).
  ~HMCaptchaLoginVC() override;

  void sendCaptchaAgain();
  void loginButtonPressed();
  void startTimer();
  void loginSuccess();
  void resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) override;
  void resultOfCheckCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) override;
  void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) override;

  HMFieldRow* phoneNum() const { return phoneNum_; }
  HMFieldRow* captcha() const { return captcha_; }
  HMCaptchaKey* sendCaptchaKey() const { return sendCaptchaBtn_; }
  platform::ui::Button* loginBtn() const { return loginBtn_; }

  std::shared_ptr<HMHttpServiceLogin> httpLogin();

 protected:
  void viewDidLoad() override;

 private:
  QPointer<HMFieldRow> phoneNum_, captcha_;
  QPointer<HMCaptchaKey> sendCaptchaBtn_;
  QPointer<platform::ui::Button> loginBtn_;
  platform::ui::SendHold loginHold_;
  std::shared_ptr<HMHttpServiceLogin> httpLogin_;
};
