/*
 * Lists the model's nine text fields and DETAIL, a list whose entry class is given through a
 * lambda.
 */
#include "VSZBKDataModel.h"

VS_DEFINE_MODEL(VSZBKDataModel, VSBaseNeedSaveDataModel, vsText("PINPAI_IMAGE"),
                vsText("PINPAI_NAME"), vsText("PINPAI_DEALER"), vsText("PINPAI_PRICE"),
                vsText("SCAN_DATE"), vsText("DEALER_CELL"), vsText("DEALER_BUY"), vsText("SID"),
                vsText("KEY"), vsList("DETAIL", [] { return &VSZBKContentModel::staticClass(); }))
