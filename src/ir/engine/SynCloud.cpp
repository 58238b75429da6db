/*
 * Returns the SynCloud service held by the current application context.
 */
#include "SynCloud.h"

#include "platform/core/AppContext.h"

SynCloud& SynCloud::sharedInstance() { return platform::core::AppContext::current().service<SynCloud>(); }
