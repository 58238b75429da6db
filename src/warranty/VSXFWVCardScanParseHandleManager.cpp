/*
 * Answers a card scan at once: one callback, if set, runs before the call returns.
 */
#include "VSXFWVCardScanParseHandleManager.h"

void VSXFWVCardScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                          VSScanBlock success,
                                                                          VSScanBlock failed) {
  // A text of exactly 11 characters passes whole, whatever the characters are.
  const QString number = text.size() < 11 ? QStringLiteral("") : text.right(11);
  if (!number.isEmpty()) {
    if (success) success(nullptr, VSValue::of(QJsonValue(number)));
  } else if (failed) {
    failed(nullptr, VSValue::of(QJsonValue(number)));
  }
}
