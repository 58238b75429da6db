#pragma once
// The warranty service's request envelope and request records. Every request carries one
// form field, "para": the JSON text of a request record (`VSJsonParm`), or of the outside
// key lookup's nested envelope (`VSDeleteZBKPara`). A request record's JSON text has one
// member per field that holds a value, named as the field.

#include "VSBaseDataModel.h"
#include "VSBaseParmModel.h"

class VSJsonParm : public VSBaseParmModel {
  VS_MODEL(VSJsonParm)
 public:
  static std::shared_ptr<VSJsonParm> createParmObj() { return create(); }
  VS_TEXT(para, setPara)
};

class VSDeleteZBKPara : public VSBaseParmModel {
  VS_MODEL(VSDeleteZBKPara)
 public:
  static std::shared_ptr<VSDeleteZBKPara> createParmObj() { return create(); }
  VS_TEXT(para, setPara)
};

// get token
class VSGetTokenModel : public VSBaseDataModel {
  VS_MODEL(VSGetTokenModel)
 public:
  VS_TEXT(userid, setUserid)
  VS_TEXT(appkey, setAppkey)
};

// product info
class VSScandravelworkModel : public VSBaseDataModel {
  VS_MODEL(VSScandravelworkModel)
 public:
  VS_TEXT(fullgcode, setFullgcode)
  VS_TEXT(token, setToken)
};

// query cards
class VSGetVEZModel : public VSBaseDataModel {
  VS_MODEL(VSGetVEZModel)
 public:
  VS_TEXT(bxkid, setBxkid)
  VS_TEXT(token, setToken)
};

// delete card
class VSdeleteVezModel : public VSBaseDataModel {
  VS_MODEL(VSdeleteVezModel)
 public:
  VS_TEXT(bxkid, setBxkid)
  VS_TEXT(token, setToken)
};

// no operation sends it
class VSCreateVezModel : public VSBaseDataModel {
  VS_MODEL(VSCreateVezModel)
 public:
  VS_TEXT(bxkid, setBxkid)
  VS_TEXT(token, setToken)
  VS_TEXT(fullgcode, setFullgcode)
};

// create a card from a scanned product (the second card creation screen)
class VSCreateCardModel : public VSBaseDataModel {
  VS_MODEL(VSCreateCardModel)
 public:
  VS_TEXT(bxkid, setBxkid)
  VS_TEXT(fullgcode, setFullgcode)
  VS_TEXT(token, setToken)
  VS_TEXT(buy_date, setBuy_date)
  VS_TEXT(imgstr, setImgstr)
};
