#pragma once
// An on-screen keyboard about to move: the notice carries its frames before and after
// (QRect, screen points), the move's duration (seconds, double) and its animation curve
// (int). The desktop has no on-screen keyboard and posts none; whatever stands in for one
// (a test, an input method bridge) posts it on the default notification centre.

#include <QString>

namespace platform::ui {

inline const QString kKeyboardWillChangeFrameNotification =
    QStringLiteral("UIKeyboardWillChangeFrameNotification");
inline const QString kKeyboardFrameBeginUserInfoKey =
    QStringLiteral("UIKeyboardFrameBeginUserInfoKey");
inline const QString kKeyboardFrameEndUserInfoKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
inline const QString kKeyboardAnimationDurationUserInfoKey =
    QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");
inline const QString kKeyboardAnimationCurveUserInfoKey =
    QStringLiteral("UIKeyboardAnimationCurveUserInfoKey");

}  // namespace platform::ui
