/*
 * Copies a record through its class description, choosing the getter and setter by each field's
 * kind.
 */
#include "VSBaseDataModel.h"

VS_DEFINE_MODEL(VSBaseDataModel, VSBaseModel)

bool VSBaseDataModel::vs_copyWithOther(const VSBaseModel& other) {
  if (!other.isKindOfClass(modelClass())) return false;
  for (const VSField& f : modelClass().ownFields()) {
    switch (f.kind) {
      case VSFieldKind::Text:
        setTextValue(f.name, other.textValue(f.name));
        break;
      case VSFieldKind::Integer:
        setIntegerValue(f.name, other.integerValue(f.name));
        break;
      case VSFieldKind::List:
        // A source list without a value clears the field instead of storing an empty list, so the
        // two states stay distinct.
        if (other.hasValue(f.name)) {
          setListValue(f.name, other.listValue(f.name));
        } else {
          clearValue(f.name);
        }
        break;
    }
  }
  return true;
}
