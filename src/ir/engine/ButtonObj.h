#pragma once
// One key of the cloud code-set format: "name", "bt_id" and its "codes".

#include <QJsonValue>
#include <QList>
#include <optional>

#include "SubButtonObj.h"

class ButtonObj {
 public:
  // Null or absent: a record with no fields set. nullopt for a value of the wrong type,
  // or codes that are no array of code objects.
  static std::optional<ButtonObj> initWithDictionary(const QJsonValue& value);

  QString name;
  std::optional<qint64> bt_id;
  QList<SubButtonObj> codes;  // empty when absent

  void log() const;
};
