#pragma once
// One code of a key in the cloud code-set format: "name", "code" (comma-separated decimal
// byte values in the compact pulse format) and "sub_bt_id".

#include <QJsonValue>
#include <optional>

#include "IRTools.h"

class SubButtonObj {
 public:
  // Null or absent: a record with no fields set. nullopt for a value of the wrong type.
  static std::optional<SubButtonObj> initWithDictionary(const QJsonValue& value);

  QString name;
  QString code;
  std::optional<qint64> sub_bt_id;

  // The code as signed bytes, trimmed to its useful frames; nullopt without a code or for
  // a value that is no byte.
  std::optional<SignedBytes> getUsefulCode() const;
  void log() const;
};
