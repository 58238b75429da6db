#pragma once
// The thin load-progress line of the web pages: 2 points high along the bottom edge of
// the navigation bar, grey (179/256 in each channel), filled to the page's load progress.
// A page puts it into the bar when it comes on screen and takes it out when it leaves;
// otherwise it waits, hidden, in the page's own view. Hidden while no load runs.

#include <QPointer>
#include <QWidget>

namespace platform::ui {
class ViewController;
}

class HMWebProgressLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 2;
  explicit HMWebProgressLine(platform::ui::ViewController* page);

  // webViewProgress_updateProgress: 0 to 1; at 0 or 1 the line hides.
  void setProgress(double progress);
  double progress() const { return progress_; }
  // Into the page's navigation bar / back into the page's view.
  void attachToBar();
  void detachFromBar();
  bool isInBar() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();
  QPointer<platform::ui::ViewController> page_;
  double progress_ = 0;
};
