#pragma once
// The TV brand's own account login: a mobile number or e-mail address and a password,
// checked by the TV brand's passport. It reports once, to its delegate: 0 with the
// account's user-info answer, 2 when the passport refused or could not be reached, 1 when
// the user backed out (back key or edge swipe). It pops itself on every outcome.

#include <QJsonObject>
#include <QPointer>
#include <memory>

#include "CLInputText.h"
#include "HMHttpServiceNuvaroLogin.h"
#include "HMMoreChildBase.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/ImageView.h"

class HMNuvaroLoginVCDelegate {
 public:
  virtual ~HMNuvaroLoginVCDelegate() = default;
  virtual void reslutOfNuvaroLogin_withResultInfo(int code, const QJsonObject& info) = 0;
};

class HMNuvaroLoginVC : public HMMoreThirdBase,
                        public HMHttpServiceNuvaroLoginDelegate,
                        public CLInputTextDelegate {
  Q_OBJECT
 public:
  explicit HMNuvaroLoginVC(QObject* parent = nullptr);

  void setDelegate(HMNuvaroLoginVCDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMNuvaroLoginVCDelegate>& d) { delegate_.set(d); }

  void loginOnClicked();
  bool checkInputWithUsername_Password(const QString& account, const QString& password);
  void onBackBtnClicked() override;
  void dismissKeyboard();
  // Arrives on the main thread: the request calls a screen on its own thread, and only
  // while the screen is there.
  void resultOfLoginNuvaro_withResultInfo(int flag, const QJsonObject& info) override;
  void textFieldCleared(CLInputText* row) override;
  void textFieldDidChanged(platform::ui::TextField*) override {}

  CLInputText* username() const { return username_; }
  CLInputText* password() const { return password_; }
  platform::ui::Button* btnLogin() const { return btnLogin_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void report(int code, const QJsonObject& info);
  std::shared_ptr<HMHttpServiceNuvaroLogin> httpLogin();
  std::shared_ptr<HMHttpServiceNuvaroLogin> httpLogin_;
  platform::core::WeakDelegate<HMNuvaroLoginVCDelegate> delegate_;
  QPointer<platform::ui::ImageView> nuvaroLogo_;
  QPointer<CLInputText> username_, password_;
  QPointer<platform::ui::Button> btnLogin_;
  platform::ui::SendHold loginHold_;
  bool reported_ = false;
};
