/*
 * Ties the shared screen state to the application context's lifetime; the window may already be
 * gone at destruction, since deleting null does nothing.
 */
#include "platform/ui/ScreenState.h"

#include "platform/core/AppContext.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

namespace platform::ui {

ScreenState& ScreenState::shared() { return core::AppContext::current().service<ScreenState>(); }

ScreenState::ScreenState(core::AppContext& context) { Animator::keepRecordIn(context); }

ScreenState::~ScreenState() { delete mainWindow.data(); }

}  // namespace platform::ui
