#pragma once
// The header fields of every warranty request: "Content-Type" =
// "application/x-www-form-urlencoded" from the start; a field added later takes effect
// from the next send. Main thread.

#include <QMap>
#include <QString>

#include "VSSingleInstance.h"

class VSMessageHeader : public VSSingleInstance<VSMessageHeader> {
 public:
  // Stores the value under the header name when both are given.
  void setHeaderValue_key(const QString& value, const QString& key);
  QMap<QString, QString>& headerMap() { return headerMap_; }
  const QMap<QString, QString>& headers() const { return headerMap_; }

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSMessageHeader();
  QMap<QString, QString> headerMap_;
};
