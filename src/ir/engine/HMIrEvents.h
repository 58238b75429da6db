#pragma once
// What the infrared engine reports to the rest of the app: usage events ("id_codesend",
// "id_codesend_ac" with its "type") and vibration requests. The app connects a sink at
// start-up; until then every report is dropped. The engine itself knows no analytics or
// haptics kit. The sink belongs to the application context.

#include <QString>
#include <QVariantMap>
#include <functional>

struct HMIrEventSink {
  // Either may be empty: that report is dropped.
  std::function<void(const QString& id, const QVariantMap& attributes)> event;
  std::function<void()> vibrate;
};

class HMIrEvents {
 public:
  // Replaces the sink; an empty sink drops every report. Callable from any thread; a
  // report under way finishes with the sink it started with.
  static void setSink(HMIrEventSink sink);

  // Called by the engine on the thread it runs on.
  static void event(const QString& id, const QVariantMap& attributes = QVariantMap());
  static void vibrate();
};
