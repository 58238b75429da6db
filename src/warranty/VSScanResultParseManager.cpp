/*
 * Sorts a scanned text into a numbered kind by comparing it with addresses built from the
 * settings. vs_parse trims the text, has addresses() read the hosts, then runs its tests in a
 * fixed order and returns at the first that holds. The two helpers begins() and holds() refuse an
 * empty address, which is how an unset host drops out of the tests.
 */
#include "VSScanResultParseManager.h"

#include <QRegularExpression>

#include "platform/core/Settings.h"

namespace {

QString address(const char* hostSetting, const QString& before, const QString& after) {
  const QString host = platform::core::Settings::shared().string(QStringLiteral("warranty.scan.") +
                                                                 QLatin1String(hostSetting));
  return host.isEmpty() ? QString() : before + host + after;
}

bool begins(const QString& text, const QString& prefix) {
  // Qt finds the empty string at the start of every text, so an unset prefix has to be refused
  // first.
  return !prefix.isEmpty() && text.startsWith(prefix);
}

bool holds(const QString& text, const QString& part) {
  return !part.isEmpty() && text.contains(part);
}

}  // namespace

VSScanResultParseManager::Addresses VSScanResultParseManager::addresses() {
  const QString http = QStringLiteral("http://");
  const QString slash = QStringLiteral("/");
  Addresses a;
  a.resolverPrefix = address("resolverHost", http, QStringLiteral("/oid?ewm="));
  a.cardAddress = address("cardHost", http, QString());
  a.vcardAddress = address("vcardHost", http, slash);
  a.keyAddress = address("keyHost", http, slash);
  a.recordDomain = address("recordDomain", QString(), QString());
  a.vehicleAddress = address("vehicleHost", http, slash);
  a.couponPrefix = address("couponHost", http, QStringLiteral("?coupon="));
  return a;
}

int VSScanResultParseManager::vs_parse(const QString& text) const {
  if (text.isEmpty()) return -1;
  const QString t = text.trimmed();
  // Not anchored, so 20 letters or digits inside a longer run or a link also match.
  static const QRegularExpression oneCode(QStringLiteral("[0-9a-zA-Z]{20}"));
  // Built again at each call, so a parse uses the hosts as the settings give them then.
  const Addresses a = addresses();
  if (begins(t, a.resolverPrefix)) return 0;
  if (holds(t, a.cardAddress)) return 2;
  if (t.startsWith(QLatin1String("MECARD:"))) return 3;
  if (holds(t, a.vcardAddress)) return 7;
  if (t.startsWith(QLatin1String("http://qr."))) return 10;
  if (oneCode.match(t).hasMatch()) return 1;
  if (holds(t, a.keyAddress)) return 5;
  if (holds(t, a.recordDomain)) return 6;
  if (holds(t, a.vehicleAddress)) return 8;
  if (begins(t, a.couponPrefix)) return 9;
  // Last, because the link kinds above begin the same way and would all end up as 4.
  if (t.startsWith(QLatin1String("https://")) || t.startsWith(QLatin1String("http://"))) return 4;
  return -1;
}
