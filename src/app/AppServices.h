#pragma once
// The app's process-wide services, built into the application context at start-up.

namespace platform::core {
class AppContext;
}

namespace hc::app {

// Builds every service the app starts with, in dependency order (AppServices.cpp lists
// them); the context destroys them in reverse order when the app ends.
void buildServices(platform::core::AppContext& context);

// The points service's toasts show on the key window (part of buildServices).
void connectPointsToasts();

// WeChat comes back (after a payment) through the app's URL entry point (part of
// buildServices).
void connectWeChatReturns();

}  // namespace hc::app
