#pragma once
// STAND-IN for the foundation's shared helpers (see README.md here).

#include <QString>

class HMIRSharedFunction {
 public:
  HMIRSharedFunction() = delete;
  static QString getUUIDString();
  static qint64 getCurrentTimeSince1970();
};
