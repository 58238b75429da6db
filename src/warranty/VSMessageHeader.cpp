/*
 * Keeps one map of request header fields, where storing under an existing name replaces the
 * earlier value.
 */
#include "VSMessageHeader.h"

VSMessageHeader::VSMessageHeader() {
  setHeaderValue_key(QStringLiteral("application/x-www-form-urlencoded"),
                     QStringLiteral("Content-Type"));
}

void VSMessageHeader::setHeaderValue_key(const QString& value, const QString& key) {
  // An empty value that is not null is still stored; only a null one is refused.
  if (value.isNull() || key.isEmpty()) return;
  headerMap_.insert(key, value);
}
