#pragma once
// Shared by the appliance remote screen tests: holding a finger on a widget, and a
// recorder of what the key controls report.

#include <QStringList>
#include <QTest>
#include <QWidget>

#include "HMLongBarView.h"
#include "HMSteeringWheelView.h"
#include "ui/TestDriver.h"

namespace remotetest {

inline void press(QWidget* w, QPoint p) {
  QWidget* top = w->window();
  QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, p));
  platform::ui::testing::processEvents();
}
inline void move(QWidget* w, QPoint p) {
  QWidget* top = w->window();
  QTest::mouseMove(top->windowHandle(), w->mapTo(top, p));
  platform::ui::testing::processEvents();
}
inline void release(QWidget* w, QPoint p) {
  QWidget* top = w->window();
  QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, p));
  platform::ui::testing::processEvents();
}

// Records every report of a bar or a wheel as a word.
class ControlRecorder : public QObject,
                        public HMLongBarViewDelegate,
                        public HMSteeringWheelViewDelegate {
 public:
  void beginLeftButtonClicked(HMLongBarView*) override { reports << "begin-left"; }
  void endLeftButtonClicked(HMLongBarView*) override { reports << "end-left"; }
  void beginRightButtonClicked(HMLongBarView*) override { reports << "begin-right"; }
  void endRightButtonClicked(HMLongBarView*) override { reports << "end-right"; }
  void endClickedForCertain(HMSteeringWheelView*) override { reports << "ok"; }
  void endClickedForUp(HMSteeringWheelView*) override { reports << "up"; }
  void endClickedForDown(HMSteeringWheelView*) override { reports << "down"; }
  void endClickedForLeft(HMSteeringWheelView*) override { reports << "left"; }
  void endClickedForRight(HMSteeringWheelView*) override { reports << "right"; }
  int count(const QString& r) const { return int(reports.count(r)); }
  QStringList reports;
};

}  // namespace remotetest
