#pragma once
// A code set as the outside infrared-code cloud describes it: a "DATA" part and a "META"
// part. Readers of the format live here; nothing in the app fetches such code sets yet.

#include <QJsonValue>
#include <optional>

#include "DATAObj.h"
#include "METAObj.h"

class RemoteObj {
 public:
  // Null or absent: a record with no fields set. nullopt when the value, or a part of it,
  // holds the wrong JSON type.
  static std::optional<RemoteObj> initWithDictionary(const QJsonValue& value);

  std::optional<DATAObj> DATA;
  std::optional<METAObj> META;

  void log() const;
};
