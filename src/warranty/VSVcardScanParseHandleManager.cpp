/*
 * Picks one value out of a scanned contact text by position, without looking at the tag's name.
 */
#include "VSVcardScanParseHandleManager.h"

#include <QStringList>

void VSVcardScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                       VSScanBlock success,
                                                                       VSScanBlock) {
  const QStringList fields = text.split(QLatin1Char(';'));
  if (fields.size() < 2 || fields.at(1).size() < 4) return;
  // In "MECARD:N:Li;TEL:12/34;;" field 1 is "TEL:12/34", which becomes "12/34" and then "34".
  const QString value = fields.at(1).mid(4).split(QLatin1Char('/')).last();
  if (success) success(nullptr, VSValue::of(QJsonValue(value)));
}
