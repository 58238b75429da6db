/*
 * Supplies a title key and an address to HMUserAgreementVC, whose viewDidLoad picks up
 * statementURL through the documentURL override and does the loading.
 */
#include "HMUserStatementVC.h"

#include "ACLanguageUtil.h"
#include "platform/core/Settings.h"

HMUserStatementVC::HMUserStatementVC(QObject* parent)
    : HMUserAgreementVC(QStringLiteral("MORE_STATEMENT"), parent) {}

QUrl HMUserStatementVC::statementURL() {
  const QString host =
      platform::core::Settings::shared().value(QStringLiteral("servers.activityWeb")).toString();
  return QUrl(
      host + QStringLiteral("/zoduzavoradmin/activityschedule/disclaimer.php?") +
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("MORE_URL_PARAM")));
}
