#pragma once
// The second warranty service's record lookup: its parameter record `NXParaModel` and
// the request `NXReqModel` ("para": the parameter record's JSON text, "type": "json").

#include "VSBaseDataModel.h"
#include "VSBaseParmModel.h"

class NXParaModel : public VSBaseDataModel {
  VS_MODEL(NXParaModel)
 public:
  VS_TEXT(NXid, setNXid)      // the record id to look up
  VS_TEXT(leibie, setLeibie)  // category; sent empty
  VS_TEXT(bd, setBd)          // sent empty
};

class NXReqModel : public VSBaseParmModel {
  VS_MODEL(NXReqModel)
 public:
  static std::shared_ptr<NXReqModel> createParmObj() { return create(); }
  VS_TEXT(para, setPara)
  VS_TEXT(type, setType)
};
