#pragma once
// The login guide, the root the start-up shows when nobody is logged in. STAND-IN until
// the login screens are built: a titled screen with mobile number and password fields
// and a login button. A successful login marks the user logged in (state 2, auto-login
// on, login type 0) and has the app delegate rebuild the root controllers; a refused one
// shows the server's error text.

#include <QPointer>
#include <memory>

#include "HMBaseVC.h"
#include "HMHttpServiceLogin.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

class HMLoginGuideVC : public HMBaseVC, public HMHttpServiceLoginDelegate {
  Q_OBJECT
 public:
  // The single login guide, made when none is alive (the navigation controller that
  // shows it owns it; a new one is made after that one has gone).
  static HMLoginGuideVC* sharedLoginGuideVC();
  explicit HMLoginGuideVC(QObject* parent = nullptr);

  // The login button.
  void onLoginClicked();
  void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) override;

  platform::ui::TextField* mobileField() const { return mobile_; }
  platform::ui::TextField* passwordField() const { return password_; }
  platform::ui::Button* loginButton() const { return login_; }

 protected:
  void viewDidLoad() override;

 private:
  void applyTexts();
  std::shared_ptr<HMHttpServiceLogin> httpLogin_;
  QPointer<platform::ui::Label> welcome_;
  QPointer<platform::ui::TextField> mobile_, password_;
  QPointer<platform::ui::Button> login_;
};
