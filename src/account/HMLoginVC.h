#pragma once
// The password login, with the way to the password reset, to the SMS-code login and to
// the panel of the TV-brand and social logins. Pushed on the login guide's stack; it
// hides the navigation bar and draws its own back button. A successful login sets the
// auto-login flag and has the app rebuild its root (the main screen); a failed one
// leaves the user logged out with nothing of the attempt stored. The login key stays
// disabled from the tap until the answer (one login per tap, however quick the taps).

#include <QJsonObject>
#include <QPointer>
#include <memory>

#include "HMAuthorizationView.h"
#include "HMFieldRow.h"
#include "HMHttpServiceLogin.h"
#include "HMHttpServiceThirdLogin.h"
#include "HMThirdLoginView.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

class HMLoginVC : public platform::ui::ViewController,
                  public HMHttpServiceLoginDelegate,
                  public HMHttpServiceThirdLoginDelegate,
                  public HMThirdLoginViewDelegate,
                  public HMAuthorizationViewDelegate {
  Q_OBJECT
 public:
  explicit HMLoginVC(QObject* parent = nullptr);
  // Going while its login is out ends that login (HMAccountForm::abandonLogin).
  ~HMLoginVC() override;

  void loginOnClicked();
  void onForgetClicked();
  void onLoginByCaptchaClicked();
  void onBackBtnClicked();
  void backButtonClicked();
  void thirdLoginButtonClicked();
  bool checkInputWithUsername_Password(const QString& username, const QString& password);
  void showToastActivity();
  void hideToastActivity();
  bool isShowingToastActivity() const { return isShowingToastActivity_; }
  void loginSuccess();
  void dismissKeyboard();
  void textFieldDidBeginEditing(HMFieldRow* field);
  void textFieldDidEndEditing(HMFieldRow* field);
  bool textFieldShouldReturn(HMFieldRow* field);

  void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) override;
  void resultOfThirdAccount_type_resultDic(int flag, qint64 type,
                                           const QJsonObject& resultDic) override;
  void thirdLoginView_didLoginByType(HMThirdLoginView* view, int type) override;
  void resultOfAuthorizationNuvaro_withInfo(int code, const QJsonObject& info) override;
  void resultOfAuthorizationWechat_withInfo(int code, const HMThirdUser* user) override;
  void resultOfAuthorizationQQ_withInfo(int code, const HMThirdUser* user) override;
  void resultOfAuthorizationWeibo_withInfo(int code, const HMThirdUser* user) override;

  HMFieldRow* username() const { return username_; }
  HMFieldRow* password() const { return password_; }
  platform::ui::Button* loginButton() const { return loginButton_; }
  HMThirdLoginView* thirdLoginView() const { return thirdLoginView_; }
  HMAuthorizationView* authorizationView();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initViews();
  void authorizationEnded(int code);
  void socialAuthorized(int code, int type, const HMThirdUser* user);
  void sendThirdLogin(int type);
  std::shared_ptr<HMHttpServiceLogin> httpLogin_;
  std::shared_ptr<HMHttpServiceThirdLogin> thirdLogin;
  QPointer<HMAuthorizationView> authorizationView_;
  QPointer<HMThirdLoginView> thirdLoginView_;
  QPointer<HMFieldRow> username_, password_;
  QPointer<platform::ui::Button> loginButton_;
  platform::ui::SendHold loginHold_;
  // A social or TV-brand login is out (from the tile to its answer).
  bool thirdLoginOut_ = false;
  int thirdLoginType_ = -1;
  bool isShowingToastActivity_ = false;
};
