/*
 * Borrows a view, slides it up from the bottom of the top-most presented controller's view over a
 * darkening background, and later slides it out and returns it to its former parent. Both
 * directions share one animation handle, so starting either stops the other. The handle is also
 * zero while the sheet rests, which the resize handling relies on. A controller whose view was
 * taken back deletes itself once its slide-out ends.
 */
#include "HMPickerViewController.h"

#include <QEvent>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

HMPickerViewController::HMPickerViewController(QObject* parent) : ViewController(parent) {}

// The animation steps use this object without a guard, so they must not run on after it.
HMPickerViewController::~HMPickerViewController() { Animator::stop(animation_); }

void HMPickerViewController::loadView() {
  const auto p = platform::core::DeviceInfo::shared().profile();
  auto* v = new View;
  v->setObjectName(QStringLiteral("pickerDimmingView"));
  v->resize(p.width, p.height);
  setBackgroundColor(v, Qt::transparent);
  setView(v);
}

bool HMPickerViewController::gestureRecognizer_shouldReceiveTouch(QWidget* hit) const {
  return hit != pickerView_;
}

void HMPickerViewController::backgroundTapped() {
  if (auto* d = delegate_.get()) d->pickerViewControllerBackgroundTapped(this);
}

void HMPickerViewController::showPickerView_completion(QWidget* shown,
                                                       std::function<void()> completion) {
  if (!shown) return;
  dismissing_ = false;
  pickerView_ = shown;
  // Read before the view is moved into the dimming view, since it is where the view goes back on
  // dismissal.
  pickerViewOwner_ = shown->parentWidget();
  QWidget* v = view();
  // The escape handler and the tap recogniser are installed once, even if this controller shows a
  // view again.
  if (!tap_) {
    QPointer<HMPickerViewController> self(this);
    setEscapeAction(v, [self] {
      if (!self) return;
      if (self->escapeAction) {
        const std::function<void()> out = self->escapeAction;  // it may end the sheet
        out();
      } else {
        self->backgroundTapped();
      }
    });
    tap_ = new TapGestureRecognizer([this](GestureRecognizer& g) {
      if (g.state() == GestureState::Ended) backgroundTapped();
    });
    tap_->shouldBegin = [this] {
      const QPoint at = tap_->locationInView(view()).toPoint();
      QWidget* hit = view()->childAt(at);
      // childAt gives null where only the bare background was hit; the dimming view then stands
      // for it.
      return gestureRecognizer_shouldReceiveTouch(hit ? hit : view());
    };
    tap_->addToView(v);
  }
  // The host: the window's root controller, then whatever it presents, top-most last.
  Window* win = Window::keyWindow();
  ViewController* host = win ? win->rootViewController() : nullptr;
  while (host && host->presentedViewController()) host = host->presentedViewController();
  // Falls back from the host controller's view to the window's root widget, then to the window
  // itself.
  QWidget* hostView = host ? host->view() : (win ? win->rootWidget() : nullptr);
  if (!hostView) hostView = win;
  if (!hostView) return;
  hostView_ = hostView;

  const QSize size = hostView->size();
  v->setGeometry(0, 0, size.width(), size.height());
  shown->setParent(v);
  // Starts just below the visible area, with its top at the host's bottom edge.
  shown->setGeometry(shown->x(), size.height(), shown->width(), shown->height());
  shown->show();
  if (host) host->addChildViewController(this);
  v->setParent(hostView);
  // Lets eventFilter keep the dimming view and the sheet fitted when the host is resized.
  hostView->installEventFilter(this);
  v->show();
  v->raise();

  const int fromY = shown->y();
  Animator::stop(animation_);
  QPointer<HMPickerViewController> self(this);
  animation_ = Animator::animateValue(
      this, {kAnimationMs, 0, Curve::EaseOut},
      [this, fromY](double t) {
        if (!pickerView_) return;
        setBackgroundColor(view(), QColor(0, 0, 0, int(std::lround(255 * 0.5 * t))));
        // Worked out anew at each step, so a host resized during the slide is followed. With a
        // view 568 high and a sheet of 260, y runs from 568 to 308 and is 438 at t = 0.5, where
        // the background alpha is 64 on its way to 128.
        const int toY = view()->height() - pickerView_->height();
        pickerView_->move(pickerView_->x(), int(std::lround(fromY + (toY - fromY) * t)));
      },
      [self, completion = std::move(completion)](bool) {
        if (self) self->animation_ = 0;
        if (completion) completion();
      });
}

void HMPickerViewController::releaseShownView() {
  // Tells the end of the slide-out to delete this controller, including a slide-out that is
  // already running.
  released_ = true;
  if (pickerView_) {
    pickerView_->hide();
    pickerView_->setParent(pickerViewOwner_);
  }
  // Cleared before the dismissal, so that only the background fades and the view, now back with
  // its owner, is not moved or hidden again.
  pickerView_ = nullptr;
  if (!dismissing_) dismissWithCompletion();  // a showing replaced while up slides out too
}

// A controller without a parent is deleted at once. One with a parent either gives the sheet back
// and fades out by itself, or is left untouched when takeSheetBack is false. The caller's pointer
// is cleared in every case.
void HMPickerViewController::letGo(QPointer<HMPickerViewController>& c, bool takeSheetBack) {
  if (c && !c->parent()) {
    delete c.data();
  } else if (c && takeSheetBack) {
    c->releaseShownView();
  }
  c = nullptr;
}

void HMPickerViewController::dismissWithCompletion(std::function<void()> completion) {
  // A showing loads the view, so an unloaded one means nothing is up; the completion runs straight
  // away.
  if (!isViewLoaded()) {
    if (completion) completion();
    return;
  }
  dismissing_ = true;
  // Position and alpha are taken as they stand, so a dismissal during the slide-in goes on from
  // there without a jump. Caught at alpha 64, the background fades from 64 to 0.
  const int fromY = pickerView_ ? pickerView_->y() : 0;
  const int alpha0 = backgroundColor(view()).alpha();
  Animator::stop(animation_);
  QPointer<HMPickerViewController> self(this);
  animation_ = Animator::animateValue(
      this, {kAnimationMs, 0, Curve::EaseOut},
      [this, fromY, alpha0](double t) {
        setBackgroundColor(view(), QColor(0, 0, 0, int(std::lround(alpha0 * (1 - t)))));
        if (pickerView_) {
          const int toY = view()->height();
          pickerView_->move(pickerView_->x(), int(std::lround(fromY + (toY - fromY) * t)));
        }
      },
      [self, completion = std::move(completion)](bool) {
        // The caller still gets its completion when the controller has gone in the meantime.
        if (!self) {
          if (completion) completion();
          return;
        }
        self->animation_ = 0;
        // The shown view goes back to whoever owned it before.
        if (self->pickerView_) {
          self->pickerView_->hide();
          self->pickerView_->setParent(self->pickerViewOwner_);
        }
        if (self->hostView_) self->hostView_->removeEventFilter(self);
        self->view()->hide();
        self->view()->setParent(nullptr);
        self->removeFromParentViewController();
        // Deferred, because this still runs inside the controller's own animation callback.
        if (self->released_) self->deleteLater();
        // Comes last, with the view detached and nothing of the controller used afterwards, so the
        // completion may drop it or show a sheet anew.
        if (completion) completion();
      });
}

bool HMPickerViewController::eventFilter(QObject* watched, QEvent* e) {
  if (watched == hostView_ && e->type() == QEvent::Resize && isViewLoaded()) {
    const QSize s = hostView_->size();
    view()->setGeometry(0, 0, s.width(), s.height());
    // During a slide the steps set y, so the sheet is pinned here only at rest. If the host
    // shrinks to a height of 320, a sheet of 260 moves to y = 60.
    if (pickerView_ && !animation_) {
      pickerView_->setGeometry(0, s.height() - pickerView_->height(), s.width(),
                               pickerView_->height());
    }
  }
  return ViewController::eventFilter(watched, e);
}
