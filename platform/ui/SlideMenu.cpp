#include "platform/ui/SlideMenu.h"

#include <QMouseEvent>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

SlideMenuController::SlideMenuController(ViewController* main, ViewController* left,
                                         QObject* parent)
    : ViewController(parent), main_(main), left_(left) {
  if (left) addChildViewController(left);
  if (main) addChildViewController(main);
}

namespace {
// The opening swipe. Whether it may open the menu is decided when the touch begins as
// well as when it is recognised: one swipe does one thing, and a swipe that first took
// the page under it back (the page's own back swipe, on its way to the stack's root)
// does not open the menu too.
class OpeningSwipe : public SwipeGestureRecognizer {
 public:
  OpeningSwipe(Action action, std::function<bool()> mayOpen, QObject* parent)
      : SwipeGestureRecognizer(std::move(action), parent), mayOpen_(std::move(mayOpen)) {}
  bool mayOpenSinceItBegan() const { return mayOpenAtStart_ && mayOpen_(); }

 protected:
  void began() override {
    mayOpenAtStart_ = mayOpen_();
    SwipeGestureRecognizer::began();
  }

 private:
  std::function<bool()> mayOpen_;
  bool mayOpenAtStart_ = false;
};

// Lies over the main view while the menu is open and keeps every press there from the
// page under it: the closing tap is the cover's alone.
class MenuCover : public QWidget {
 public:
  explicit MenuCover(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("slideMenuCover"));
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
};
}  // namespace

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
  cover_ = new MenuCover(v);
  cover_->hide();
  // The recognisers are this container's (their parent), not the views': a view they
  // are attached to may outlive the container.
  auto* opening = new OpeningSwipe(
      [this](GestureRecognizer& g) {
        if (static_cast<OpeningSwipe&>(g).mayOpenSinceItBegan()) openLeftMenu(true);
      },
      [this] { return swipeMayOpen(); }, this);
  swipe_ = opening;
  swipe_->direction = SwipeRight;
  swipe_->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  // A drag that a control in the page follows (a dial, a slider, a sideways pager) is the
  // control's.
  swipe_->yieldsToDragsInside = true;
  swipe_->shouldBegin = [opening] { return opening->mayOpenSinceItBegan(); };
  if (main_) swipe_->addToView(main_->view());
  closeSwipe_ = new SwipeGestureRecognizer(
      [this](GestureRecognizer&) {
        if (panEnabled_ && open_) closeLeftMenu(true);
      },
      this);
  closeSwipe_->direction = SwipeLeft;
  closeSwipe_->shouldBegin = [this] { return panEnabled_ && open_; };
  closeSwipe_->addToView(cover_);
  tap_ = new TapGestureRecognizer([this](GestureRecognizer&) { closeLeftMenu(true); }, this);
  tap_->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  tap_->addToView(cover_);
  // Escape closes the open menu as the tap on the strip does (the cover shows while the
  // menu is open).
  setEscapeAction(cover_, [this] { closeLeftMenu(true); });
}

int SlideMenuController::leftVisibleWidth() const {
  if (width_ >= 0) return width_;
  return int(const_cast<SlideMenuController*>(this)->view()->width() * 0.8);
}

void SlideMenuController::setMainViewController(ViewController* vc) {
  if (vc == main_) return;
  const bool visible = appearance() == Appearance::Appeared;
  ViewController* old = main_;
  if (old && visible) old->beginAppearanceTransition(false, false);
  main_ = vc;
  addChildViewController(vc);
  vc->view()->setParent(view());
  vc->view()->show();
  swipe_->addToView(vc->view());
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

bool SlideMenuController::swipeMayOpen() {
  if (!panEnabled_ || open_) return false;
  SlideMenuDelegate* d = delegate_.get();
  return !d || d->slideMenuShouldOpenLeftMenu(*this);
}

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

void SlideMenuController::childWillLeave(ViewController* child) {
  if (child == main_) {
    // The page may outlive this container (the app keeps its main page across rebuilds of
    // the root): nothing of the container stays on its view.
    if (swipe_) swipe_->removeFromView();
    main_ = nullptr;
    if (cover_) cover_->hide();
  } else if (child == left_) {
    left_ = nullptr;
  }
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
    const QRect frame = v->rect().translated(int(leftVisibleWidth() * progress_), 0);
    main_->view()->setGeometry(frame);
    main_->view()->raise();
    if (cover_) {
      cover_->setGeometry(frame);
      cover_->setVisible(open_ || progress_ > 0);
      cover_->raise();
    }
  }
}

}  // namespace platform::ui
