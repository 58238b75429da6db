/*
 * Free functions, grouped by namespace, that extend screens, timers, views and JSON containers
 * from outside. The view helpers keep state between calls: builders in a static table, a turn's
 * target angle in dynamic properties on the widget. The text functions pass their input through
 * redaction as variants, then print it by recursion between dictForm, arrayForm and textForm.
 */
#include "SmallCategories.h"

#include <QHash>
#include <QJsonDocument>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace UIViewController {

void setupForDismissKeyboard(ViewController* self) {
  QPointer<ViewController> weak(self);
  // The recognizer is held through a shared QPointer so that both observers reach the same one and
  // see null once it is deleted. It is attached to the view when the keyboard comes up and taken
  // off when it goes.
  auto tap = std::make_shared<QPointer<TapGestureRecognizer>>();
  *tap = new TapGestureRecognizer([weak](GestureRecognizer&) {
    if (weak) tapAnywhereToDismissKeyboard(weak);
  });
  (*tap)->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  auto& center = platform::core::NotificationCenter::defaultCenter();
  // Both observations live as long as the process; without the screen they do nothing.
  center
      .observe(kKeyboardWillShowNotification,
               [weak, tap](const platform::core::Notification&) {
                 if (weak && *tap) (*tap)->addToView(weak->view());
               })
      .release();
  center
      .observe(kKeyboardWillHideNotification,
               [weak, tap](const platform::core::Notification&) {
                 if (weak && *tap) (*tap)->removeFromView();
               })
      .release();
}

void tapAnywhereToDismissKeyboard(ViewController* self) {
  if (!self) return;
  QWidget* focus = self->view()->focusWidget();
  // isAncestorOf is false for the view itself, so focus held by the screen's root widget is left
  // alone.
  if (focus && self->view()->isAncestorOf(focus)) focus->clearFocus();
}

}  // namespace UIViewController

namespace NSTimer {

void pauseTimer(ScheduledTimer& timer) {
  if (timer.isValid()) timer.setFireDate(-1);
}

void resumeTimer(ScheduledTimer& timer) {
  // The timer becomes due at the present clock reading; the wait left over at the pause is not
  // restored.
  if (timer.isValid()) timer.setFireDate(platform::core::clock().elapsedMs());
}

}  // namespace NSTimer

namespace UIView {

namespace {
QHash<QString, std::function<QWidget*()>>& xibs() {
  // A function-local static is built on first use, so registrations made during static
  // initialisation find it ready.
  static QHash<QString, std::function<QWidget*()>> h;
  return h;
}
}  // namespace

void registerViewXib(const QString& className, std::function<QWidget*()> builder) {
  xibs().insert(className, std::move(builder));
}

QWidget* wm_loadViewXib(const QString& className) {
  auto it = xibs().find(className);
  return it == xibs().end() || !*it ? nullptr : (*it)();
}

bool hasViewXib(const QString& className) {
  auto it = xibs().find(className);
  return it != xibs().end() && *it;
}

// A half turn under way goes on from where it is going, not from the angle shown mid-way:
// the view keeps the id of its turn's animation and the angle it ends at.
constexpr char kTurnAnimation[] = "hc_halfTurnAnimation";
constexpr char kTurnEnd[] = "hc_halfTurnEnd";

void vs_viewRotationAnimal(QWidget* view, bool animated) {
  if (animated) {
    const bool turning = Animator::isRunning(view->property(kTurnAnimation).toULongLong());
    // From 0, a first call heads for π; a second call while the view shows 1 radian heads for 2π,
    // not 1 + π, so two quick calls still add up to a whole turn.
    const double to = (turning ? view->property(kTurnEnd).toDouble() : rotation(view)) + M_PI;
    const AnimationId id =
        Animator::animate(view, ViewTarget{.rotation = to}, {300, 0, Curve::EaseInOut});
    view->setProperty(kTurnAnimation, QVariant::fromValue(id));
    view->setProperty(kTurnEnd, to);
  } else {
    // Stopping comes before the angle is read, since a later animation step would overwrite the
    // angle set here.
    Animator::stopAll(view, true);
    setRotation(view, rotation(view) + M_PI);
  }
}

void vs_viewTransformPIWithAnimations(QWidget* view) { vs_viewRotationAnimal(view, true); }
void vs_viewTransformPIWithNoAnimations(QWidget* view) { vs_viewRotationAnimal(view, false); }

}  // namespace UIView

namespace {

QString textForm(const QJsonValue& v);

QString dictForm(const QJsonObject& o) {
  QString s = QStringLiteral("{\n");
  for (auto it = o.begin(); it != o.end(); ++it) {
    // One arg call fills both places at once; chained calls would take a %2 inside the key for a
    // placeholder.
    s += QStringLiteral("\t%1 = %2,\n").arg(it.key(), textForm(it.value()));
  }
  s += '}';
  // The last comma is the one after the final entry, even when values hold commas of their own. An
  // empty object has none and stays as it is.
  const int comma = s.lastIndexOf(',');
  if (comma >= 0) s.remove(comma, 1);
  return s;
}

QString arrayForm(const QJsonArray& a) {
  QString s = QStringLiteral("[\n");
  for (const auto& v : a) s += QStringLiteral("\t%1,\n").arg(textForm(v));
  s += ']';
  const int comma = s.lastIndexOf(',');
  if (comma >= 0) s.remove(comma, 1);
  return s;
}

QString textForm(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Object:
      return dictForm(v.toObject());
    case QJsonValue::Array:
      return arrayForm(v.toArray());
    case QJsonValue::String:
      return v.toString();
    case QJsonValue::Bool:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
      const double d = v.toDouble();
      // 3.0 prints as 3, while 2.5 keeps its fraction. The 1e15 bound keeps the cast within
      // qint64, and infinities fail it.
      if (std::floor(d) == d && std::abs(d) < 1e15) return QString::number(qint64(d));
      return QString::number(d, 'g', 15);
    }
    case QJsonValue::Null:
      return QStringLiteral("<null>");
    default:
      return {};
  }
}

QJsonValue redact(const QVariant& v) {
  return QJsonValue::fromVariant(platform::core::Log::redacted(v));
}

}  // namespace

namespace NSDictionary {
QString descriptionWithLocale(const QJsonObject& dict) {
  // toObject turns a value of another kind into an empty object, so the braces are printed
  // whatever redaction returns.
  return dictForm(redact(dict.toVariantMap()).toObject());
}
QString descriptionWithLocale(const QVariantMap& dict) { return dictForm(redact(dict).toObject()); }
}  // namespace NSDictionary

namespace NSArray {
QString descriptionWithLocale(const QJsonArray& array) {
  return arrayForm(redact(array.toVariantList()).toArray());
}
QString descriptionWithLocale(const QVariantList& array) {
  return arrayForm(redact(array).toArray());
}
}  // namespace NSArray
