#pragma once
// Start-up of the browser engine. Call prepareWebEngine() before the QApplication is
// made: it sets what the engine reads only at its start. The sandbox is decided later,
// by the web profile just before the engine's first use (prepareSandbox), when the
// settings can be read.

#include <QStringList>

namespace platform::web {

// - OpenGL contexts shared between the engine and the widgets (Qt asks for it before
//   the application object exists);
// - Chromium switches that stop traffic of the engine's own (background networking,
//   component updates, pings, DNS prefetching), plus `extraSwitches`, added to any
//   QTWEBENGINE_CHROMIUM_FLAGS already set.
void prepareWebEngine(const QStringList& extraSwitches = {});

// The switches prepareWebEngine adds by default.
QStringList quietSwitches();

// Whether the browser engine may start in this process. Not as root: yes, with the
// sandbox on. As root the engine refuses to start sandboxed: only when `allowNoSandbox`
// (the setting "web.allowNoSandbox") says so is the sandbox turned off, with a logged
// warning; otherwise the engine must not start (logged as an error) and web views show
// nothing. Call before the engine's first profile is made.
bool prepareSandbox(bool allowNoSandbox);

// Whether the sandbox was turned off (by prepareSandbox or by the environment).
bool sandboxDisabled();

}  // namespace platform::web
