#pragma once
// Makes Qt's own animations (QPropertyAnimation, QVariantAnimation, ...) follow the
// platform clock, so a virtual clock in tests runs them to the end like Animator's.

#include <QAbstractAnimation>

namespace platform::ui {

// Installs the clock-driven driver for the calling (GUI) thread once; later calls do
// nothing.
void installClockAnimationDriver();

}  // namespace platform::ui
