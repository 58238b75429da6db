#pragma once
// The base of the warranty module's request-parameter records: sent in their dictionary
// form unless a record gives its own (`vp_parmSerialize`; none does).

#include <QJsonObject>
#include <optional>

#include "VSBaseModel.h"

class VSBaseParmModel : public VSBaseModel {
  VS_MODEL(VSBaseParmModel)
 public:
  // A new, empty record of this class (each parameter record has its own).
  static std::shared_ptr<VSBaseParmModel> createParmObj() { return create(); }

  // VSBaseParmModelProtocol: the parameters in the form to send; none means "the record
  // does not answer it".
  virtual std::optional<QJsonObject> vp_parmSerialize() const { return std::nullopt; }
};
