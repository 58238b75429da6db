#pragma once
// Covers the top-most screen with a dimming layer and slides a given view up from the
// bottom edge; slides it out again on dismissal. While it shows, Escape takes the sheet's
// way out (the window's escape action on the dimming layer): `escapeAction` when the
// shown view sets one (a picker's cancel), else what a tap on the dimming layer does.

#include <QPointer>
#include <functional>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"

class HMPickerViewController;

class HMPickerViewControllerDelegate {
 public:
  virtual ~HMPickerViewControllerDelegate() = default;
  virtual void pickerViewControllerBackgroundTapped(HMPickerViewController* controller) {
    Q_UNUSED(controller);
  }
};

class HMPickerViewController : public platform::ui::ViewController {
  Q_OBJECT
 public:
  explicit HMPickerViewController(QObject* parent = nullptr);
  ~HMPickerViewController() override;

  void setDelegate(HMPickerViewControllerDelegate* d) { delegate_.set(d); }
  HMPickerViewControllerDelegate* delegate() const { return delegate_.get(); }
  // The view being shown (not necessarily a picker sheet).
  QWidget* pickerView() const { return pickerView_; }

  void showPickerView_completion(QWidget* view, std::function<void()> completion = {});
  void dismissWithCompletion(std::function<void()> completion = {});
  // Gives the shown view back to its owner at once, while this controller may still be
  // sliding out: the view is about to be shown by a new controller, so the end of this
  // one's dismissal must not hide it or take it along. The controller deletes itself once
  // it has left the screen.
  void releaseShownView();
  // How every owner of a sheet lets go of the controller it showed the sheet with (and
  // clears `controller`). A controller no screen holds (never shown, or finished) is
  // deleted; one still on screen (sliding out) belongs to its host until it has left.
  // `takeSheetBack`, when the owner is about to show the sheet again: the sheet leaves
  // the old controller at once, so that its slide-out can neither hide the new showing
  // nor take the sheet along. The owner's own end only forgets the controller: the sheet
  // is going, and the controller may be going with it.
  static void letGo(QPointer<HMPickerViewController>& controller, bool takeSheetBack);
  void backgroundTapped();
  // The tap recogniser takes a touch unless its hit view is the shown view itself.
  bool gestureRecognizer_shouldReceiveTouch(QWidget* hitView) const;

  static constexpr qint64 kAnimationMs = 300;

 protected:
  void loadView() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  platform::core::WeakDelegate<HMPickerViewControllerDelegate> delegate_;
  QPointer<QWidget> pickerView_;
  QPointer<QWidget> pickerViewOwner_;  // where the view lived before it was shown
  QPointer<QWidget> hostView_;
  QPointer<platform::ui::TapGestureRecognizer> tap_;
  quint64 animation_ = 0;
  bool released_ = false;
  bool dismissing_ = false;
};
