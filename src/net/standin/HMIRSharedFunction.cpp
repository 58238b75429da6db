// STAND-IN for the foundation's shared helpers (see README.md here).
#include "HMIRSharedFunction.h"

#include "platform/core/Clock.h"

#include <QUuid>

QString HMIRSharedFunction::getUUIDString() {
  static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  return id;
}

qint64 HMIRSharedFunction::getCurrentTimeSince1970() {
  return platform::core::clock().nowSeconds();
}
