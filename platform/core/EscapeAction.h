#pragma once
// What Escape does while an object on show stands in front: the way out of a sheet, a
// picker, a preview or a viewer (as a tap beside it, its close key or its cancel takes
// it). The window (platform/ui/Window.h) runs the front-most one shown before the page
// under it goes back, wherever the keys are. It lives here, below the window's module, so
// that views of lower modules (the movie player's) register theirs too. Main thread.

#include <QObject>
#include <functional>

namespace platform::core {

// Registers `action` as `owner`'s way out (an empty action removes it). The action is
// kept as a child of the owner and goes with it.
void setEscapeAction(QObject* owner, std::function<void()> action);
// The way out registered on `owner`, or none.
std::function<void()> escapeActionOf(const QObject* owner);

}  // namespace platform::core
