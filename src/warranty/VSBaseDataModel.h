#pragma once
// The base of the warranty module's data records: every field optional when a JSON
// object is mapped onto a record, and fields without a value left out of its JSON text.
// Plain data records archive as empty records; the saveable ones
// (VSBaseNeedSaveDataModel) keep their fields.

#include "VSBaseModel.h"

class VSBaseDataModel : public VSBaseModel {
  VS_MODEL(VSBaseDataModel)
 public:
  // Every field may be missing from a JSON object.
  static bool propertyIsOptional(const QString&) { return true; }

  // When `other` is of this record's class or a subclass, copies every field this
  // record's own class declares (by name) and answers true; otherwise changes nothing.
  bool vs_copyWithOther(const VSBaseModel& other);

  // VSBaseDataModelProtocol: storing, clearing (the saveable records implement them).
  virtual void vp_saveToLocal() {}
  virtual void vp_clear() {}
};
