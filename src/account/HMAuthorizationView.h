#pragma once
// The authorisation of an outside account for a login or a binding: the TV brand's own
// account (through HMNuvaroLoginVC, pushed on the delegate screen's stack) or a WeChat,
// QQ or Weibo account (through the share kit's user information). Results: 0 authorised
// (with the account), 1 cancelled, 2 failed. A plain object, despite its name.

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include "HMNuvaroLoginVC.h"
#include "HMUserData.h"
#include "platform/core/WeakDelegate.h"

class HMAuthorizationViewDelegate {
 public:
  virtual ~HMAuthorizationViewDelegate() = default;
  virtual void resultOfAuthorizationNuvaro_withInfo(int code, const QJsonObject& info) {}
  // `user` is set only with code 0.
  virtual void resultOfAuthorizationWechat_withInfo(int code, const HMThirdUser* user) {}
  virtual void resultOfAuthorizationQQ_withInfo(int code, const HMThirdUser* user) {}
  virtual void resultOfAuthorizationWeibo_withInfo(int code, const HMThirdUser* user) {}
};

class HMAuthorizationView : public QObject, public HMNuvaroLoginVCDelegate {
  Q_OBJECT
 public:
  explicit HMAuthorizationView(QObject* parent = nullptr);

  // The delegate must be a QObject (a screen) or given as a shared_ptr; a delegate that
  // is a view controller is the screen the TV-brand login is pushed on.
  void setDelegate(HMAuthorizationViewDelegate* d) { delegate_.set(d); }

  void authorizationWithNuvaro();
  void authorizationWithWechat();
  void authorizationWithQQ();
  void authorizationWithWeibo();
  void reslutOfNuvaroLogin_withResultInfo(int code, const QJsonObject& info) override;

  HMNuvaroLoginVC* nuvaroLoginVC() const { return nuvaroLoginVC_; }

 private:
  void authorizeSocial(int platform, int kind);
  QPointer<HMNuvaroLoginVC> nuvaroLoginVC_;
  QPointer<platform::ui::ViewController> sourceVC_;
  platform::core::WeakDelegate<HMAuthorizationViewDelegate> delegate_;
};
