/*
 * Keeps the host screen in a weak pointer, which becomes null once the screen is destroyed.
 */
#include "HMPlugInBase.h"

HMPlugInBase::HMPlugInBase(platform::ui::ViewController* viewController)
    : viewController_(viewController) {}
