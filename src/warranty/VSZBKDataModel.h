#pragma once
// A warranty-key lookup answer of the outside e-warranty service: brand, dealer, price,
// scan date, the key and a detail list of label-and-value pairs. Nothing fills one yet.

#include "VSBaseNeedSaveDataModel.h"
#include "VSPropertySaveModel.h"

class VSZBKDataModel : public VSBaseNeedSaveDataModel {
  VS_MODEL(VSZBKDataModel)
 public:
  VS_TEXT(PINPAI_IMAGE, setPINPAI_IMAGE)  // brand picture address
  VS_TEXT(PINPAI_NAME, setPINPAI_NAME)
  VS_TEXT(PINPAI_DEALER, setPINPAI_DEALER)
  VS_TEXT(PINPAI_PRICE, setPINPAI_PRICE)
  VS_TEXT(SCAN_DATE, setSCAN_DATE)
  VS_TEXT(DEALER_CELL, setDEALER_CELL)
  VS_TEXT(DEALER_BUY, setDEALER_BUY)
  VS_TEXT(SID, setSID)
  VS_TEXT(KEY, setKEY)  // the warranty key
  QList<std::shared_ptr<VSZBKContentModel>> DETAIL() const {
    return listOf<VSZBKContentModel>(QStringLiteral("DETAIL"));
  }
  void setDETAIL(const QList<std::shared_ptr<VSZBKContentModel>>& entries) {
    setListOf(QStringLiteral("DETAIL"), entries);
  }
};
