#pragma once
// The app's one top-level window, sized by the device profile, with a replaceable
// root widget.

#include <QPointer>
#include <QWidget>

namespace platform::ui {

class Window : public QWidget {
  Q_OBJECT
 public:
  static Window& shared();
  explicit Window(QWidget* parent = nullptr);

  // Takes ownership of `root` and shows it filling the window; the old root is
  // deleted.
  void setRootWidget(QWidget* root);
  QWidget* rootWidget() const { return root_; }
  // Applies the profile in force (size in points).
  void applyProfile();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<QWidget> root_;
};

}  // namespace platform::ui
