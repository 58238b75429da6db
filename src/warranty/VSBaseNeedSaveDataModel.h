#pragma once
// The base of the warranty module's saveable records: a record archives itself
// (VSKeyedArchiver: every field its own class declares that holds a value) into the
// preferences store under its class name, and is read back from there.

#include "VSBaseDataModel.h"

class VSBaseNeedSaveDataModel : public VSBaseDataModel {
  VS_MODEL(VSBaseNeedSaveDataModel)
 public:
  // Archives the record and stores the bytes under the class name (nothing is stored
  // when archiving gives nothing).
  void vp_saveToLocal() override;
  // Removes what is stored under the class name.
  void vp_clear() override;
  // The record of `cls` stored under its class name; null when nothing is stored or the
  // bytes do not read as such a record (logged).
  static VSModelPtr vp_loadLocal(const VSModelClass& cls);
  template <typename T>
  static std::shared_ptr<T> vp_loadLocal() {
    return std::static_pointer_cast<T>(vp_loadLocal(T::staticClass()));
  }

  // The archive key of a field: its name (a subclass may give other keys).
  virtual QString vs_codeKeyFromPropertyName(const QString& name) const { return name; }
};
