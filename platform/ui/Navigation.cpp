/*
 * Draws a navigation bar and runs the stack of pages beneath it. A push, a pop or a replaced stack
 * first lets a running slide settle, then edits stack_, then hands the old and new top page to
 * transition(), which reads the edited stack to fill the bar, slides the two pages and settles
 * them in one closing step. The bar lays itself out from the navigation items it is given and
 * reports a tap on its back button by signal, which the controller answers with a pop. Page
 * geometry comes from contentRect(), which depends on whether the bar is hidden or translucent, so
 * a change of either ends in layout().
 */
#include "platform/ui/Navigation.h"

#include <QImage>
#include <QPainter>

#include "platform/ui/Label.h"

namespace platform::ui {

// --- NavigationBar -----------------------------------------------------------

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("navigationBar"));
  back_ = new Button(this, Button::System);
  back_->setObjectName(QStringLiteral("navigationBackButton"));
  back_->setTitleFont(systemFont(17));
  back_->hide();
  connect(back_, &Control::touchUpInside, this, &NavigationBar::backTapped);
  title_ = new Label(this);
  title_->setObjectName(QStringLiteral("navigationTitle"));
  title_->setFont(systemFont(17, true));
  title_->setTextAlignment(Qt::AlignCenter);
  title_->hide();
  // The resize comes after both children exist, because resizeEvent() runs relayout(), which uses
  // them. A bar without a parent starts 375 wide.
  resize(parent ? parent->width() : 375, kHeight);
}

NavigationBar::~NavigationBar() {
  // The adopted views are children, and ~QWidget deletes children after adopted_ itself has been
  // destroyed. Cutting their destroyed connections here keeps that lambda from touching a dead
  // hash.
  for (auto it = adopted_.begin(); it != adopted_.end(); ++it) {
    disconnect(it.key(), nullptr, this, nullptr);
  }
}

void NavigationBar::setBarTintColor(const QColor& c) {
  barTint_ = c;
  update();
}

void NavigationBar::setTintColor(const QColor& c) {
  tint_ = c;
  back_->setTitleColor(c);
  update();
}

void NavigationBar::setTranslucent(bool t) {
  // The signal makes the controller lay out its page again, so setting the same value stops here.
  if (translucent_ == t) return;
  translucent_ = t;
  update();
  emit translucencyChanged();
}

void NavigationBar::setBackgroundImage(const Image& i) {
  background_ = i;
  update();
}

void NavigationBar::setShadowImage(const Image& i) {
  shadow_ = i;
  // Stays true from the first call on, even for a null image. That is how a caller removes the
  // hairline: paintEvent() then draws neither the default line nor a picture.
  shadowSet_ = true;
  update();
}

void NavigationBar::setTitleTextColor(const QColor& c) { title_->setTextColor(c); }
void NavigationBar::setTitleFont(const QFont& f) { title_->setFont(f); }

void NavigationBar::setItems(NavigationItem* top, NavigationItem* back) {
  // The old item is let go first, so a page no longer on top cannot trigger a relayout. The back
  // item is not watched; its title is read whenever relayout() runs.
  if (top_) disconnect(top_, nullptr, this, nullptr);
  top_ = top;
  backItem_ = back;
  if (top_) connect(top_, &NavigationItem::changed, this, &NavigationBar::relayout);
  relayout();
}

void NavigationBar::adopt(QWidget* w, QObject* owner) {
  if (w->parentWidget() != this) w->setParent(this);
  // The destroyed watch is made once per view, while the insert below runs on each relayout and
  // overwrites the owner, so a view handed to another item belongs to that one from then on. The
  // watch keeps the hash free of deleted keys.
  if (!adopted_.contains(w)) {
    connect(w, &QObject::destroyed, this, [this, w] { adopted_.remove(w); });
  }
  adopted_.insert(w, owner);
}

// Works from both edges inwards: left items or the back button move leftEdge right, right items
// move rightEdge left, and the title gets what remains. The views placed are collected in shown,
// and the last loop hides the other adopted ones.
void NavigationBar::relayout() {
  QSet<QWidget*> shown;
  const int margin = width() >= 414 ? 20 : 16;
  const int y0 = kStatusHeight;
  int leftEdge = margin;
  int rightEdge = width() - margin;
  if (top_) {
    const auto left = top_->leftBarButtonItems();
    for (BarButtonItem* item : left) {
      QWidget* v = item->customView();
      if (!v) continue;
      adopt(v, item);
      // Centred in the 44 points below the status strip: a view 30 high lands at 20 + (44 - 30) /
      // 2 = 27.
      v->move(leftEdge, y0 + (kBarHeight - v->height()) / 2);
      leftEdge += v->width() + 8;
      shown.insert(v);
    }
    // It is the list of left items that counts, not what they draw: an item without a custom view
    // is skipped above but still keeps the back button away.
    const bool showBack = left.isEmpty() && backItem_ && !top_->hidesBackButton();
    back_->setVisible(showBack);
    if (showBack) {
      // The page below names the button with its back item, else with its own title.
      const BarButtonItem* backButtonItem = backItem_->backBarButtonItem();
      const QString backTitle = backButtonItem ? backButtonItem->title() : backItem_->title();
      back_->setTitle(QStringLiteral("‹ ") + (backTitle.isEmpty() ? tr("Back") : backTitle));
      back_->setTitleColor(tint_);
      // A long title may take at most a third of the bar, 125 points of 375, so that the page's
      // own title keeps some room.
      back_->resize(std::min(back_->sizeHint().width() + 4, width() / 3), kBarHeight);
      back_->move(8, y0);
      // QRect::right() is the last column inside the button: one 60 wide at x = 8 ends at 67, so
      // leftEdge becomes 75.
      leftEdge = back_->geometry().right() + 8;
    }
    // The first item sits outermost. On a bar 375 wide with margin 16, a view 30 wide goes to x =
    // 329 and the next one must end at 321.
    for (BarButtonItem* item : top_->rightBarButtonItems()) {
      QWidget* v = item->customView();
      if (!v) continue;
      adopt(v, item);
      rightEdge -= v->width();
      v->move(rightEdge, y0 + (kBarHeight - v->height()) / 2);
      rightEdge -= 8;
      shown.insert(v);
    }
    if (QWidget* tv = top_->titleView()) {
      adopt(tv, top_);
      tv->move((width() - tv->width()) / 2, y0 + (kBarHeight - tv->height()) / 2);
      shown.insert(tv);
      title_->hide();
    } else {
      title_->setText(top_->title());
      // The title stays centred on the whole bar, so the wider side is taken off twice. With
      // leftEdge 75 and rightEdge 359 on 375 points it may be 375 - 2 * 75 = 225 wide. Crowded
      // sides would make this negative, hence the floor of zero.
      const int w = std::max(0, std::min(width() - 2 * std::max(leftEdge, width() - rightEdge),
                                         int(title_->sizeThatFits({}).width()) + 2));
      title_->setGeometry((width() - w) / 2, y0, w, kBarHeight);
      title_->setVisible(!top_->title().isEmpty());
    }
  } else {
    back_->hide();
    title_->hide();
  }
  // A view whose item still lives is merely hidden, ready for when its page comes back on top. The
  // owner is a QPointer, so it reads null once the item has been deleted, and an unshown view is
  // then disposed of.
  for (auto it = adopted_.begin(); it != adopted_.end();) {
    QWidget* w = it.key();
    w->setVisible(shown.contains(w));
    if (shown.contains(w)) w->raise();
    if (!it.value() && !shown.contains(w)) {
      // Its item is gone: nobody can show it again. It may outlive this bar's hash (a
      // bar deleted before the deferred delete runs): stop its watch first.
      disconnect(w, nullptr, this, nullptr);
      w->deleteLater();
      it = adopted_.erase(it);
    } else {
      ++it;
    }
  }
}

void NavigationBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

StatusBarStyle NavigationBar::statusBarStyleForBar() const {
  // The same fallback as in paintEvent(): a fully transparent tint is drawn as light grey, so it
  // must be judged as light grey too.
  QColor drawn = barTint_.alpha() ? barTint_ : QColor(247, 247, 247);
  if (!background_.isNull()) {
    const QImage picture = background_.pixmap().toImage();
    if (!picture.isNull()) {
      // Smooth scaling to a single pixel blends the picture into one average colour.
      drawn =
          picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    }
  }
  // Perceived brightness: green counts most, blue least.
  const double brightness = 0.299 * drawn.redF() + 0.587 * drawn.greenF() + 0.114 * drawn.blueF();
  // The default grey of 247 gives about 0.97 and so dark text; a bar tinted (0, 122, 255) gives
  // about 0.39 and so light text.
  return brightness > 0.6 ? StatusBarStyle::Default : StatusBarStyle::LightContent;
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!background_.isNull()) {
    background_.draw(p, QRectF(rect()));
  } else {
    p.fillRect(rect(), barTint_.alpha() ? barTint_ : QColor(247, 247, 247));
  }
  if (!shadowSet_) {
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 76));
  } else if (!shadow_.isNull()) {
    shadow_.draw(p, QRectF(0, height(), width(), shadow_.size().height()));
  }
}

// --- NavigationController ----------------------------------------------------

NavigationController::NavigationController(ViewController* root, QObject* parent)
    : ViewController(parent) {
  // The root takes the same path as later pages. With no page before it there is nothing to slide
  // away.
  if (root) pushViewController(root, false);
}

void NavigationController::loadView() {
  auto* v = new View;
  setBackgroundColor(v, Qt::white);
  v->setObjectName(QStringLiteral("navigationView"));
  bar_ = new NavigationBar(v);
  connect(bar_, &NavigationBar::backTapped, this, [this] { popViewControllerAnimated(true); });
  connect(bar_, &NavigationBar::translucencyChanged, this, [this] { layout(); });
  v->onLayout = [this] { layout(); };
  // The bar exists before the view is handed over, so a layout pass set off from here on finds it.
  setView(v);
  pop_ = new ScreenEdgePanGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() != GestureState::Ended) return;
    auto& pan = static_cast<PanGestureRecognizer&>(g);
    // The page does not follow the finger; the decision falls on release. On a view 390 wide the
    // swipe must pass 130 points, or leave at more than 500 to the right.
    if (pan.translationInView().x() > view()->width() / 3.0 || pan.velocityInView().x() > 500) {
      popViewControllerAnimated(true);
    }
  });
  // Mirrors the rule by which relayout() shows the back button, so the swipe works where the
  // button would. A swipe during a slide is refused.
  pop_->shouldBegin = [this] {
    ViewController* top = topViewController();
    return stack_.size() > 1 && top && top->navigationItem()->leftBarButtonItems().isEmpty() &&
           !top->navigationItem()->hidesBackButton() && !isTransitioning();
  };
  pop_->addToView(v);
}

NavigationBar* NavigationController::navigationBar() {
  // bar_ is null until loadView() has run, so the view is asked for first.
  view();
  return bar_;
}

ScreenEdgePanGestureRecognizer* NavigationController::interactivePopGestureRecognizer() {
  view();
  return pop_;
}

// The stack holds QPointers, so a page deleted elsewhere leaves a null entry, which is skipped.
// Indexes into this list may therefore differ from indexes into stack_.
QList<ViewController*> NavigationController::viewControllers() const {
  QList<ViewController*> out;
  for (const auto& p : stack_) {
    if (p) out << p.data();
  }
  return out;
}

ViewController* NavigationController::topViewController() const {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    if (*it) return *it;
  }
  return nullptr;
}

ViewController* NavigationController::visibleViewController() const {
  if (presentedViewController()) return presentedViewController();
  return topViewController();
}

QList<ViewController*> NavigationController::appearingChildren() const {
  if (auto* t = topViewController()) return {t};
  return {};
}

// Under a translucent or hidden bar the page fills the whole view; under an opaque one it starts
// 64 points down.
QRect NavigationController::contentRect() const {
  QWidget* v = const_cast<NavigationController*>(this)->view();
  if (barHidden_ || bar_->isTranslucent()) return v->rect();
  return v->rect().adjusted(0, NavigationBar::kHeight, 0, 0);
}

void NavigationController::layout() {
  if (!bar_) return;
  QWidget* v = view();
  // While the bar slides, its frame belongs to the animation; setting it here would make it jump.
  // The bar also stays visible for that time, though barHidden_ is already set.
  if (!Animator::isRunning(barAnimation_)) {
    bar_->setGeometry(0, barHidden_ ? -NavigationBar::kHeight : 0, v->width(),
                      NavigationBar::kHeight);
  }
  bar_->setVisible(!barHidden_ || Animator::isRunning(barAnimation_));
  // During a push or pop the page frames belong to the slide, and its closing step sets the final
  // rectangle.
  if (!isTransitioning()) {
    if (auto* top = topViewController()) top->view()->setGeometry(contentRect());
  }
  bar_->raise();
}

void NavigationController::pushViewController(ViewController* vc, bool animated) {
  if (!vc || stack_.contains(vc)) return;
  // Settled before the top is read, since the closing step calls didShowViewController, which may
  // itself change the stack.
  finishTransition();
  ViewController* from = topViewController();
  addChildViewController(vc);
  stack_ << vc;
  transition(from, vc, true, animated, {});
}

ViewController* NavigationController::popViewControllerAnimated(bool animated) {
  const auto vcs = viewControllers();
  if (vcs.size() < 2) return nullptr;
  const auto removed = popToViewController(vcs[vcs.size() - 2], animated);
  // One page was above the target, so the first removed page is the old top. It is deleted through
  // deleteLater() once the transition has ended; after an unanimated pop the pointer lasts until
  // control returns to the event loop.
  return removed.value(0);
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated) {
  const auto vcs = viewControllers();
  if (vcs.isEmpty()) return {};
  return popToViewController(vcs.first(), animated);
}

QList<ViewController*> NavigationController::popToViewController(ViewController* target,
                                                                 bool animated) {
  finishTransition();
  auto vcs = viewControllers();
  const int i = vcs.indexOf(target);
  // An unknown target and the page already on top both leave the stack alone. For A B C D and
  // target B, i is 1, C and D are removed, and the slide runs from D to B.
  if (i < 0 || i == vcs.size() - 1) return {};
  QList<ViewController*> removed = vcs.mid(i + 1);
  ViewController* from = vcs.last();
  // Rebuilding from the living pages also drops null entries.
  stack_.clear();
  for (auto* v : vcs.mid(0, i + 1)) stack_ << v;
  transition(from, target, false, animated, removed);
  return removed;
}

void NavigationController::setViewControllers(const QList<ViewController*>& vcs, bool animated) {
  finishTransition();
  ViewController* from = topViewController();
  QList<ViewController*> removed;
  for (auto* old : viewControllers()) {
    if (!vcs.contains(old)) removed << old;
  }
  stack_.clear();
  for (auto* v : vcs) {
    addChildViewController(v);
    stack_ << v;
  }
  ViewController* to = topViewController();
  // With the same page on top there is nothing to slide, so the dropped pages leave at once
  // instead of in transition()'s closing step.
  if (from == to) {
    for (auto* r : removed) {
      r->removeFromParentViewController();
      r->deleteLater();
    }
    layout();
    return;
  }
  // Slides as a push when the old top stays in the stack (A becomes A B) and as a pop when it goes
  // (A B becomes A).
  transition(from, to, !removed.contains(from) || removed.isEmpty(), animated, removed);
}

// Expects stack_ already in its new state and to not null. An unanimated change runs the same
// closing step directly, so both ways end alike.
void NavigationController::transition(ViewController* from, ViewController* to, bool push,
                                      bool animated, QList<ViewController*> removed) {
  QWidget* container = view();
  const bool visible =
      appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  // A stack not on screen, or one without an earlier page, changes without a slide.
  animated = animated && visible && from;
  QWidget* toView = to->view();
  toView->setParent(container);
  toView->setGeometry(contentRect());
  toView->show();
  // Views of controllers removed from the middle of the stack go at once.
  for (auto* r : removed) {
    if (r != from && r->isViewLoaded()) r->view()->hide();
  }
  const auto vcs = viewControllers();
  bar_->setItems(to->navigationItem(),
                 vcs.size() > 1 ? vcs[vcs.size() - 2]->navigationItem() : nullptr);
  // Each begin call here is matched by an end call in the closing step, which uses this same
  // captured value even if the stack's appearance changes meanwhile.
  if (visible) {
    if (from) from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
  }
  // Pages may be deleted by the app while they slide, so the closures hold weak pointers and test
  // them.
  QPointer<ViewController> f(from), t(to);
  QList<QPointer<ViewController>> gone;
  for (auto* r : removed) gone << r;
  QPointer<NavigationController> self(this);
  // The stack's view, held while the pages slide (below).
  QPointer<QWidget> held(animated ? container : nullptr);
  auto finish = [self, f, t, gone, visible, held](bool) {
    if (!self) return;  // the stack went while its views slid: nothing is left to settle
    NavigationController* nav = self.data();
    // Cleared first, so that a handler called further down may push or pop without finding this
    // transition still running.
    nav->transition_ = 0;
    releaseInput(held);
    if (f && f != t && f->isViewLoaded()) f->view()->hide();
    if (t) t->view()->setGeometry(nav->contentRect());
    if (visible) {
      if (f) f->endAppearanceTransition();
      if (t) t->endAppearanceTransition();
    }
    // Removed pages go after their end-of-appearance call, and deleteLater() keeps them alive
    // until the current call has unwound.
    for (const auto& r : gone) {
      if (!r) continue;
      r->removeFromParentViewController();
      r->deleteLater();
    }
    if (nav->didShowViewController && t) nav->didShowViewController(t);
  };
  bar_->raise();
  if (!animated) {
    finish(true);
    return;
  }
  QWidget* fromView = from->view();
  const int w = container->width();
  const QRect rest = contentRect();
  // On a push the new page lies above and starts one width to the right; on a pop the old page
  // lies above and slides off the one beneath. Raising a page puts it over the bar, so the bar is
  // raised again.
  if (push) {
    toView->raise();
    toView->move(rest.x() + w, rest.y());
  } else {
    fromView->raise();
  }
  bar_->raise();
  QPointer<QWidget> fv(fromView), tv(toView);
  // While the pages slide the stack takes no touch: a tap there would land on a page
  // sliding away, or ask a push or a pop of a stack in motion (a second form under quick
  // taps). The app's own pushes and pops still run.
  holdInput(container);
  transition_ = Animator::animateValue(
      this, {kPushDurationMs, 0, Curve::EaseInOut},
      [fv, tv, push, w, rest](double p) {
        // The lower page moves at 0.3 of the upper one's pace. At w = 400 and p = 0.5 the upper
        // page stands at 200 and the lower at -60, for a push and a pop alike.
        if (push) {
          if (tv) tv->move(rest.x() + int(w * (1 - p)), rest.y());
          if (fv) fv->move(rest.x() - int(w * 0.3 * p), rest.y());
        } else {
          if (fv) fv->move(rest.x() + int(w * p), rest.y());
          if (tv) tv->move(rest.x() - int(w * 0.3 * (1 - p)), rest.y());
        }
      },
      finish);
}

void NavigationController::finishTransition() {
  // transition_ is nonzero only from the start of a slide to its closing step, so a call with
  // nothing running does nothing.
  if (transition_) Animator::stop(transition_, true);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  view();
  // An unchanged state still goes on while the bar is moving, so a call without animation can cut
  // a slide short.
  if (barHidden_ == hidden && !Animator::isRunning(barAnimation_)) return;
  barHidden_ = hidden;
  Animator::stop(barAnimation_, false);
  const QRect to(0, hidden ? -NavigationBar::kHeight : 0, view()->width(), NavigationBar::kHeight);
  if (animated && appearance() == Appearance::Appeared) {
    // layout() had made a hidden bar invisible; it must be shown before it can slide in.
    bar_->show();
    barAnimation_ =
        Animator::animate(bar_, ViewTarget{.frame = to}, {kBarHideDurationMs, 0, Curve::EaseInOut},
                          [this](bool) { layout(); });
  } else {
    layout();
  }
  // With the slide under way this leaves the bar's frame alone, but the page gets its new
  // rectangle at once.
  layout();
}

}  // namespace platform::ui
