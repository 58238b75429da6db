#pragma once
// The second registration page: the password twice and a nickname (preset to the number
// followed by "_abc"), then the registration with the first page's number, SMS code and
// invitation code. Success logs the new user in (login type 0) and rebuilds the root; the
// success toast shows over the new root.

#include <QJsonObject>
#include <memory>

#include "HMHttpServiceRegister.h"
#include "HMSmsCodePage.h"

class HMRegisterSecondStepVC : public HMSmsCodePage, public HMHttpServiceRegisterDelegate {
  Q_OBJECT
 public:
  explicit HMRegisterSecondStepVC(QObject* parent = nullptr);
  // Going while its login is out ends that login (HMAccountForm::abandonLogin).
  ~HMRegisterSecondStepVC() override;

  void setMobile_captcha_invite(const QString& mobile, const QString& captcha,
                                const QString& invite);
  QString mobile() const { return mobile_; }
  QString captcha() const { return captcha_; }
  QString invite() const { return invite_; }

  void registerOnClicked();
  void resultOfRegister_resultInfo(int flag, const QJsonObject& resultInfo) override;
  void saveUserInfo(const QJsonObject& profile);

  HMFieldRow* password() const { return password_; }
  HMFieldRow* passwordConfirm() const { return passwordConfirm_; }
  HMFieldRow* nickName() const { return nickName_; }
  platform::ui::Button* registerBtn() const { return registerBtn_; }

 protected:
  void viewDidLoad() override;

 private:
  QString mobile_, captcha_, invite_;
  QPointer<HMFieldRow> password_, passwordConfirm_, nickName_;
  QPointer<platform::ui::Button> registerBtn_;
  platform::ui::SendHold registerHold_;
  std::shared_ptr<HMHttpServiceRegister> httpRegister_;
};
