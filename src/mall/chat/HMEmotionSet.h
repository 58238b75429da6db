#pragma once
// The big emotions of the store chat: our own small set of animated pictures, drawn in
// code, by name ("em_smile", "em_heart", "em_thumbs", "em_wave"). A big-emotion message
// names one of them in its extension's "em_emotion"; any other name is no picture.

#include <QList>
#include <QStringList>

#include "platform/ui/Image.h"

class HMEmotionSet {
 public:
  static constexpr int kFrameSide = 100;
  static constexpr qint64 kCycleMs = 900;
  static QStringList names();
  // The frames of a named emotion; empty for a name outside the set.
  static QList<platform::ui::Image> framesNamed(const QString& name);
};
