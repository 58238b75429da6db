#include "platform/ui/SlideMenu.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace platform::ui {

SlideMenuController::SlideMenuController(ViewController* main, ViewController* left,
                                         QObject* parent)
    : ViewController(parent), main_(main), left_(left) {
  if (left) addChildViewController(left);
  if (main) addChildViewController(main);
}

void SlideMenuController::loadView() {
  auto* v = new View;
  setBackgroundColor(v, Qt::black);
  v->setObjectName(QStringLiteral("slideMenuView"));
  v->onLayout = [this] { layout(); };
  setView(v);
  // A page may come from another container, its view hidden there: it shows here (the
  // menu's visibility follows the slide).
  if (left_) left_->view()->setParent(v);
  if (main_) {
    main_->view()->setParent(v);
    main_->view()->show();
  }
  swipe_ = new SwipeGestureRecognizer([this](GestureRecognizer&) {
    if (!panEnabled_) return;
    if (open_) {
      closeLeftMenu(true);
    } else {
      openLeftMenu(true);
    }
  });
  swipe_->direction = SwipeRight | SwipeLeft;
  swipe_->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  // A drag that a control in the page follows (a dial, a slider, a sideways pager) is the
  // control's.
  swipe_->yieldsToDragsInside = true;
  // Only a rightward swipe opens and only a leftward one closes.
  swipe_->shouldBegin = [this] {
    const QPointF d = swipe_->locationInView(view()) - swipe_->startPoint(view());
    return panEnabled_ && (open_ ? d.x() < 0 : d.x() > 0);
  };
  if (main_) swipe_->addToView(main_->view());
  tap_ = new TapGestureRecognizer([this](GestureRecognizer&) { closeLeftMenu(true); });
  tap_->setEnabled(false);
  tap_->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  if (main_) tap_->addToView(main_->view());
}

int SlideMenuController::leftVisibleWidth() const {
  if (width_ >= 0) return width_;
  return int(const_cast<SlideMenuController*>(this)->view()->width() * 0.8);
}

void SlideMenuController::setMainViewController(ViewController* vc) {
  if (vc == main_) return;
  const bool visible = appearance() == Appearance::Appeared;
  ViewController* old = main_;
  if (old) {
    if (visible) old->beginAppearanceTransition(false, false);
    if (swipe_) swipe_->removeFromView();
    if (tap_) tap_->removeFromView();
  }
  main_ = vc;
  addChildViewController(vc);
  vc->view()->setParent(view());
  vc->view()->show();
  swipe_->addToView(vc->view());
  tap_->addToView(vc->view());
  if (visible) vc->beginAppearanceTransition(true, false);
  layout();
  if (old) {
    if (visible) old->endAppearanceTransition();
    old->removeFromParentViewController();
    old->deleteLater();
  }
  if (visible) vc->endAppearanceTransition();
}

void SlideMenuController::setPanEnabled(bool on) { panEnabled_ = on; }

void SlideMenuController::openLeftMenu(bool animated, std::function<void()> completion) {
  slide(true, animated, std::move(completion));
}

void SlideMenuController::closeLeftMenu(bool animated, std::function<void()> completion) {
  slide(false, animated, std::move(completion));
}

void SlideMenuController::slide(bool open, bool animated, std::function<void()> completion) {
  view();
  if (open == open_) {
    if (completion) completion();
    return;
  }
  open_ = open;
  tap_->setEnabled(open);
  const bool visible = appearance() == Appearance::Appeared;
  if (left_ && visible) left_->beginAppearanceTransition(open, animated);
  if (left_) left_->view()->show();
  QPointer<SlideMenuController> self(this);
  auto finish = [self, open, visible, completion](bool) {
    if (!self) return;
    self->progress_ = open ? 1 : 0;
    self->layout();
    if (self->left_ && visible) self->left_->endAppearanceTransition();
    if (completion) completion();
  };
  if (!animated) {
    finish(true);
    return;
  }
  const double from = progress_;
  const double to = open ? 1 : 0;
  Animator::animateValue(
      this, {kSlideDurationMs, 0, Curve::EaseOut},
      [self, from, to](double p) {
        if (!self) return;
        self->progress_ = from + (to - from) * p;
        self->layout();
      },
      finish);
}

QList<ViewController*> SlideMenuController::appearingChildren() const {
  QList<ViewController*> out;
  if (main_) out << main_;
  if (left_ && open_) out << left_;
  return out;
}

void SlideMenuController::layout() {
  QWidget* v = view();
  if (left_) {
    left_->view()->setGeometry(v->rect());
    left_->view()->setVisible(progress_ > 0);
  }
  if (main_) {
    main_->view()->setGeometry(v->rect().translated(int(leftVisibleWidth() * progress_), 0));
    main_->view()->raise();
  }
}

}  // namespace platform::ui
