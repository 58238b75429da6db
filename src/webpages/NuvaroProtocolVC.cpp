/*
 * Reuses the HMUserAgreementVC page with another title and host setting; the address carries no
 * language text.
 */
#include "NuvaroProtocolVC.h"

#include "platform/core/Settings.h"

NuvaroProtocolVC::NuvaroProtocolVC(QObject* parent)
    : HMUserAgreementVC(QStringLiteral("MORE_TESSALY_PROTOCOL"), parent) {}

QUrl NuvaroProtocolVC::protocolURL() {
  const QString host =
      platform::core::Settings::shared().value(QStringLiteral("servers.productWeb")).toString();
  return QUrl(host + QStringLiteral("/service_agreement.html"));
}
