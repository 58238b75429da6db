#pragma once
// A shown window at a device profile, and a controller that records its lifecycle.

#include <memory>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

namespace platform::ui {

struct ImageTestApi {
  // The stand-in drawn for a missing name.
  static bool isPlaceholder(const Image& image) { return image.isPlaceholder(); }
};
// What is on screen.
struct AlertViewTestApi {
  static QList<AlertView*> visibleAlerts() { return AlertView::visibleAlerts(); }
};
struct ToastTestApi {
  static QStringList visibleTexts() { return Toast::visibleTexts(); }
  static QList<QWidget*> visibleViews() { return Toast::visibleViews(); }
  // Moves the virtual clock on until no toast shows (and so none waits its turn).
  static void runOut() {
    for (int step = 0; step < 600 && Toast::anyOnScreen(); ++step) testing::advance(50);
  }
};

}  // namespace platform::ui

namespace hc::test {

inline std::unique_ptr<platform::ui::Window> shownWindow(const QString& profile = "375x667") {
  platform::core::DeviceInfo::shared().setProfile(
      *platform::core::DeviceInfo::profileNamed(profile));
  auto w = std::make_unique<platform::ui::Window>();
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->show();
  platform::ui::testing::processEvents();
  return w;
}

class RecordingVC : public platform::ui::ViewController {
 public:
  RecordingVC(const QString& name, QStringList* log) : name_(name), log_(log) {
    setObjectName(name);
  }

 protected:
  void viewDidLoad() override { *log_ << name_ + ":load"; }
  void viewWillAppear(bool) override { *log_ << name_ + ":willAppear"; }
  void viewDidAppear(bool) override { *log_ << name_ + ":didAppear"; }
  void viewWillDisappear(bool) override { *log_ << name_ + ":willDisappear"; }
  void viewDidDisappear(bool) override { *log_ << name_ + ":didDisappear"; }

 private:
  QString name_;
  QStringList* log_;
};

// Takes the entries recorded so far.
inline QStringList take(QStringList& log) {
  QStringList out = log;
  log.clear();
  return out;
}

}  // namespace hc::test
