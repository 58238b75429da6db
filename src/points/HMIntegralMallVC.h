#pragma once
// The points mall's entry page: opens a chain of points-mall pages on the mall's login
// address on its own stack, and answers the vendor's login link: an alert asks for a
// login name and a password, and "登陆" loads a placeholder address (the setting
// "servers.mallLoginPlaceholder") in the web view that raised the link. What is typed is
// not used; no login happens there. The alert shows only when the link follows the user's
// own press in that page while the page is on top (platform/web/PageCommands.h): one
// alert per press, none while one is up, none from a page under another. Registered by
// class name for the action that opens pages.

#include <QPointer>
#include <QVariantMap>

#include "HMMoreChildBase.h"
#include "platform/core/NotificationCenter.h"
#include "platform/web/WebView.h"

class HMIntegralMallVC : public HMMoreSecondBase {
  Q_OBJECT
 public:
  explicit HMIntegralMallVC(QObject* parent = nullptr);

  // The user info of the latest "duiba-login-click".
  QVariantMap loginData() const { return loginData_; }
  void setLoginData(const QVariantMap& data) { loginData_ = data; }

  // The placeholder address "登陆" loads.
  static QString loginPlaceholderAddress();

 protected:
  void viewDidLoad() override;

 private:
  void loginClicked(const platform::core::Notification& n);
  void loginAlertAnswered(int index);

  QVariantMap loginData_;
  QPointer<platform::web::WebView> loginWebView_;
};
