#pragma once
// Start-up of the browser engine. Call prepareWebEngine() before the QApplication is
// made: it sets what the engine reads only at its start.

#include <QStringList>

namespace platform::web {

// - OpenGL contexts shared between the engine and the widgets (Qt asks for it before
//   the application object exists);
// - Chromium switches that stop traffic of the engine's own (background networking,
//   component updates, pings, DNS prefetching), plus `extraSwitches`, added to any
//   QTWEBENGINE_CHROMIUM_FLAGS already set;
// - the sandbox stays on, except when the process runs as root, where the engine
//   refuses to start sandboxed: then it is turned off, with a logged warning.
void prepareWebEngine(const QStringList& extraSwitches = {});

// The switches prepareWebEngine adds by default.
QStringList quietSwitches();

// Whether the sandbox was turned off (by prepareWebEngine or by the environment).
bool sandboxDisabled();

}  // namespace platform::web
