#pragma once
// Binding a mobile number to the logged-in account: the number, an SMS code sent to it
// (purpose 5) and a password twice, in one request. On success the number sent is stored
// as the user's bound number, the delegate hears it and the page closes; leaving by the
// back key or the edge swipe tells the delegate bindCanceled. A binding accepted after the
// page went is still stored for the user who sent it (while that session lasts) and the
// delegate, if it is still there (a shared one is), hears the number after its cancel.

#include <QJsonObject>
#include <memory>

#include "HMCaptchaKey.h"
#include "HMHttpServiceBind.h"
#include "HMHttpServiceMessage.h"
#include "HMSmsCodePage.h"
#include "platform/core/WeakDelegate.h"

class HMBindMobileDelegate {
 public:
  virtual ~HMBindMobileDelegate() = default;
  virtual void bindWithMobile(const QString& mobile) { Q_UNUSED(mobile); }
  virtual void bindCanceled() {}
};

class HMBindMobileVC : public HMSmsCodePage,
                       public HMHttpServiceMessageDelegate,
                       public HMHttpServiceBindDelegate {
  Q_OBJECT
 public:
  static constexpr int kBid = 5;
  explicit HMBindMobileVC(QObject* parent = nullptr);

  // A QObject delegate (a screen), told while it exists, or a shared one (an opener's
  // answer object), which the page and its binding in flight keep: it hears an
  // acceptance that comes after both the page and its opener went.
  void setDelegate(HMBindMobileDelegate* d) {
    kept_.reset();
    delegate_->set(d);
  }
  void setDelegate(const std::shared_ptr<HMBindMobileDelegate>& d) {
    kept_ = d;
    delegate_->set(d);
  }
  HMBindMobileDelegate* delegate() const { return delegate_->get(); }

  void sendCaptchaAgain();
  void bindOnClicked();
  void startTimer();
  void onBackBtnClicked() override;
  void resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) override;
  // The answer of the binding this page sent, on the main thread.
  void resultOfBindMobile_resultInfo(int flag, const QJsonObject& resultInfo) override;

  HMFieldRow* mobile() const { return mobile_; }
  HMFieldRow* captcha() const { return captcha_; }
  HMFieldRow* passwordSet() const { return passwordSet_; }
  HMFieldRow* passwordConfirm() const { return passwordConfirm_; }
  HMCaptchaKey* reSendCaptcha() const { return reSendCaptcha_; }
  platform::ui::Button* bindBtn() const { return bindBtn_; }

 protected:
  void viewDidLoad() override;

 private:
  using Opener = std::shared_ptr<platform::core::WeakDelegate<HMBindMobileDelegate>>;
  // The binding's answer on the main thread, for the page if it is still there.
  static void handleBind(const QPointer<HMBindMobileVC>& page, const Opener& opener,
                         const QString& mobile, quint64 session, int flag,
                         const QJsonObject& resultInfo);
  // Shared with the bindings in flight, which outlive the page.
  Opener delegate_ = std::make_shared<platform::core::WeakDelegate<HMBindMobileDelegate>>();
  std::shared_ptr<HMBindMobileDelegate> kept_;  // a shared delegate, kept
  QPointer<HMFieldRow> mobile_, captcha_, passwordSet_, passwordConfirm_;
  QPointer<HMCaptchaKey> reSendCaptcha_;
  QPointer<platform::ui::Button> bindBtn_;
  platform::ui::SendHold bindHold_;
  std::shared_ptr<HMHttpServiceBind> httpBind_;
  QString mobileSent_;
  quint64 session_ = 0;  // the user's session the binding was sent in
};
