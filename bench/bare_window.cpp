// The floor for the start-up bench: a plain phone-sized Qt window that quits once it has
// painted its first frame.

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class FirstPaintQuits : public QWidget {
 protected:
  bool event(QEvent* e) override {
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      QApplication::exit(0);  // the loop ends with the turn that painted, as the app's does
    }
    return handled;
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaintQuits window;
  window.resize(375, 667);
  window.show();
  return app.exec();
}
