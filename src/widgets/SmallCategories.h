#pragma once
// Small additions to platform types: tap-to-dismiss-keyboard for a screen, pausing and
// resuming a repeating timer, views built by class name, half turns of a view, and the
// log text form of dictionaries and arrays.

#include "platform/ui/ScheduledTimer.h"
#include "platform/ui/ViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace UIViewController {
// From now on, while a keyboard is up, a tap anywhere on the screen's view ends editing.
void setupForDismissKeyboard(platform::ui::ViewController* self);
void tapAnywhereToDismissKeyboard(platform::ui::ViewController* self);
}  // namespace UIViewController

namespace NSTimer {
// A valid timer's next firing moves to the far future / to now; an invalidated timer
// is left alone.
void pauseTimer(platform::ui::ScheduledTimer& timer);
void resumeTimer(platform::ui::ScheduledTimer& timer);
}  // namespace NSTimer

namespace UIView {
// Views described by class name: screens register a builder for their class name, and
// wm_loadViewXib builds one (nullptr for an unknown name).
void registerViewXib(const QString& className, std::function<QWidget*()> builder);
QWidget* wm_loadViewXib(const QString& className);
// Whether a builder is registered for the class name.
bool hasViewXib(const QString& className);

// A further half turn of the view's transform, over 0.3 s when animated.
void vs_viewRotationAnimal(QWidget* view, bool animated);
void vs_viewTransformPIWithAnimations(QWidget* view);
void vs_viewTransformPIWithNoAnimations(QWidget* view);
}  // namespace UIView

namespace NSDictionary {
// "{\n\tkey = value,\n...}" without the last comma; strings as they are; nested
// collections in the same forms. Values of sensitive keys (tokens, passwords, secrets,
// signatures) are masked at any depth.
QString descriptionWithLocale(const QJsonObject& dict);
QString descriptionWithLocale(const QVariantMap& dict);
}  // namespace NSDictionary

namespace NSArray {
QString descriptionWithLocale(const QJsonArray& array);
QString descriptionWithLocale(const QVariantList& array);
}  // namespace NSArray
