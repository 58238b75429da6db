/*
 * Defines the request-parameter base record, which adds no fields of its own.
 */
#include "VSBaseParmModel.h"

VS_DEFINE_MODEL(VSBaseParmModel, VSBaseModel)
