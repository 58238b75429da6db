/*
 * Defines both lookup records through the model macro, listing their fields.
 */
#include "NXReqModel.h"

VS_DEFINE_MODEL(NXParaModel, VSBaseDataModel, vsText("NXid"), vsText("leibie"), vsText("bd"))
VS_DEFINE_MODEL(NXReqModel, VSBaseParmModel, vsText("para"), vsText("type"))
