#pragma once
// Numeric string order, the key order of request signatures: character by character by
// code, except that two runs of decimal digits compare by the number they spell. Pure;
// any thread.

#include <QString>
#include <QStringList>

namespace HMNumericOrder {

// Below 0, 0 or above 0 as `a` sorts before, with or after `b`.
int compare(const QString& a, const QString& b);
// The texts in that order (stable).
QStringList sorted(QStringList texts);

}  // namespace HMNumericOrder
