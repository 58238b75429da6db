/*
 * Defines the request envelopes and request records declared in the header, each with its base
 * class and the names of its text fields. A field added to a record has to be added both there and
 * here.
 */
#include "VSJsonParm.h"

VS_DEFINE_MODEL(VSJsonParm, VSBaseParmModel, vsText("para"))
VS_DEFINE_MODEL(VSDeleteZBKPara, VSBaseParmModel, vsText("para"))
VS_DEFINE_MODEL(VSGetTokenModel, VSBaseDataModel, vsText("userid"), vsText("appkey"))
VS_DEFINE_MODEL(VSScandravelworkModel, VSBaseDataModel, vsText("fullgcode"), vsText("token"))
VS_DEFINE_MODEL(VSGetVEZModel, VSBaseDataModel, vsText("bxkid"), vsText("token"))
VS_DEFINE_MODEL(VSdeleteVezModel, VSBaseDataModel, vsText("bxkid"), vsText("token"))
VS_DEFINE_MODEL(VSCreateVezModel, VSBaseDataModel, vsText("bxkid"), vsText("token"),
                vsText("fullgcode"))
VS_DEFINE_MODEL(VSCreateCardModel, VSBaseDataModel, vsText("bxkid"), vsText("fullgcode"),
                vsText("token"), vsText("buy_date"), vsText("imgstr"))
