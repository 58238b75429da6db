#pragma once
// The sales invitation code: one input row ("邀请码:") and "提交", which reports the
// typed text as it stands (an empty field as an empty code) with the device's identity.
// An accepted report toasts "邀请码上报成功", remembers that a code was submitted
// (HMAppData::bSalesInviteCode, so the remote tab stops offering the page) and goes back
// 1.5 s later; a refusal or failure toasts and keeps the text for another try. Opened by
// name from the remote tab's title long press. "提交" stays disabled from the tap until a
// refusal or failure, so quick taps report once. Each report is a request of its own
// whose answer object stores the flag whenever the server accepted — also when the page
// went before the answer, or the user logged out meanwhile: the flag is the device's —
// and hands the answer to the page while it exists.

#include <QPointer>
#include <memory>

#include "CLInputText.h"
#include "HMHttpServiceSalesInvitedCode.h"
#include "HMMoreChildBase.h"
#include "platform/core/Clock.h"
#include "platform/ui/Control.h"

class HMSalesInvite : public HMMoreSecondBase, public HMHttpServiceSalesInvitedCodeDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kTitle = "营销邀请码";
  static constexpr const char* kAccepted = "邀请码上报成功";
  static constexpr const char* kRefused = "邀请码上报失败";
  static constexpr const char* kFailed = "邀请码上报出现错误";
  static constexpr qint64 kToastMs = 1500;
  static constexpr qint64 kBackAfterMs = 1500;

  explicit HMSalesInvite(QObject* parent = nullptr);
  ~HMSalesInvite() override;

  void onCommitClicked();
  void dismissKeyboard();
  // On the main thread: 0 accepted, 1 refused, 2 network failure. What the page shows
  // (the flag is the request's answer object's to store).
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) override;

  CLInputText* inputText() const { return inputText_; }
  const std::shared_ptr<HMHttpServiceSalesInvitedCode>& salesInvite() const { return salesInvite_; }
  platform::ui::Button* commitBtn() const { return commitBtn_; }

 protected:
  void viewDidLoad() override;

 private:
  void toast(const QString& text);
  std::shared_ptr<HMHttpServiceSalesInvitedCode> salesInvite_;  // the latest report; none before
  QPointer<CLInputText> inputText_;
  QPointer<platform::ui::Button> commitBtn_;
  platform::ui::SendHold commitHold_;
  platform::core::Timer backTimer_;
};
