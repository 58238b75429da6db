/*
 * Shows the login alert and sends the clicked button's index through the shared instance to an
 * empty handler, so neither choice starts a login.
 */
#include "PushLoginManager.h"

#include "platform/ui/Overlay.h"

void PushLoginManager::pushToLogin() {
  auto* alert = new platform::ui::AlertView(QString(), QStringLiteral("请先登录"),
                                            QStringLiteral("取消"), {QStringLiteral("确定")});
  alert->onClickedButtonAtIndex = [](int index) {
    PushLoginManager::shareInstance().alertView_clickedButtonAtIndex(index);
  };
  alert->show();
}

void PushLoginManager::alertView_clickedButtonAtIndex(int) {}
