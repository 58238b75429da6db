#include "platform/ui/ViewController.h"

#include <deque>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/View.h"

namespace platform::ui {

// --- items -------------------------------------------------------------------

BarButtonItem::BarButtonItem(QWidget* customView, QObject* parent)
    : QObject(parent), view_(customView) {}

BarButtonItem::BarButtonItem(const QString& title, std::function<void()> action, QObject* parent)
    : QObject(parent), title_(title) {
  auto* b = new Button(nullptr, Button::System);
  b->setTitle(title);
  b->setTitleFont(systemFont(17));
  b->resize(b->sizeHint().width() + 4, 30);
  QObject::connect(b, &Control::touchUpInside, b, [action] {
    if (action) action();
  });
  view_ = b;
}

namespace {
// Views of items and title views belong to the item until a bar shows them; a bar keeps
// them while their item lives and drops them after.
void dropItemView(QWidget* v) {
  if (v && !v->parentWidget()) delete v;
}
}  // namespace

BarButtonItem::~BarButtonItem() { dropItemView(view_); }

NavigationItem::~NavigationItem() { dropItemView(titleView_); }

void NavigationItem::setTitle(const QString& t) {
  title_ = t;
  emit changed();
}

void NavigationItem::setTitleView(QWidget* v) {
  if (titleView_ == v) return;
  QPointer<QWidget> old = titleView_;
  titleView_ = v;
  if (old) {
    if (old->parentWidget()) {
      old->hide();
    } else {
      delete old.data();
    }
  }
  emit changed();
}

namespace {
QList<BarButtonItem*> alive(const QList<QPointer<BarButtonItem>>& l) {
  QList<BarButtonItem*> out;
  for (const auto& p : l) {
    if (p) out << p.data();
  }
  return out;
}
}  // namespace

QList<BarButtonItem*> NavigationItem::leftBarButtonItems() const { return alive(left_); }
QList<BarButtonItem*> NavigationItem::rightBarButtonItems() const { return alive(right_); }

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item, bool animated) {
  setLeftBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{}, animated);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item, bool animated) {
  setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{}, animated);
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem*>& items, bool) {
  left_.clear();
  for (auto* i : items) {
    if (!i->parent()) i->setParent(this);
    left_ << i;
  }
  emit changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items, bool) {
  right_.clear();
  for (auto* i : items) {
    if (!i->parent()) i->setParent(this);
    right_ << i;
  }
  emit changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem* item) {
  if (item && !item->parent()) item->setParent(this);
  backItem_ = item;
  emit changed();
}

void NavigationItem::setHidesBackButton(bool h, bool) {
  hidesBack_ = h;
  emit changed();
}

TabBarItem::TabBarItem(const QString& title, const Image& image, const Image& selectedImage,
                       QObject* parent)
    : QObject(parent), title_(title), image_(image), selected_(selectedImage) {}

void TabBarItem::setTitle(const QString& t) {
  title_ = t;
  emit changed();
}
void TabBarItem::setImage(const Image& i) {
  image_ = i;
  emit changed();
}
void TabBarItem::setSelectedImage(const Image& i) {
  selected_ = i;
  emit changed();
}
void TabBarItem::setBadgeValue(const QString& b) {
  badge_ = b;
  emit changed();
}

// --- ViewController ----------------------------------------------------------

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
  if (view_) delete view_.data();
}

QWidget* ViewController::view() {
  if (!view_ && !loading_) {
    loading_ = true;
    loadView();
    if (!view_) setView(new View);
    // As on the phone, a view starts with the screen's size unless loadView sized it, so
    // layout done in viewDidLoad sees the real width; containers resize it afterwards.
    if (!view_->testAttribute(Qt::WA_Resized)) {
      view_->resize(core::DeviceInfo::shared().profile().size());
    }
    loading_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  auto* v = new View;
  setBackgroundColor(v, Qt::white);
  setView(v);
}

void ViewController::setView(QWidget* v) {
  view_ = v;
  if (v) v->setProperty("hc_viewController", QVariant::fromValue<QObject*>(this));
}

void ViewController::setTitle(const QString& t) {
  title_ = t;
  navigationItem()->setTitle(t);
  tabBarItem()->setTitle(t);
}

NavigationItem* ViewController::navigationItem() {
  if (!navItem_) navItem_ = new NavigationItem(this);
  return navItem_;
}

TabBarItem* ViewController::tabBarItem() {
  if (!tabItem_) tabItem_ = new TabBarItem(title_, {}, {}, this);
  return tabItem_;
}

QList<ViewController*> ViewController::childViewControllers() const {
  QList<ViewController*> out;
  for (const auto& c : children_) {
    if (c) out << c.data();
  }
  return out;
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* n = qobject_cast<NavigationController*>(p)) return n;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* t = qobject_cast<TabBarController*>(p)) return t;
  }
  return nullptr;
}

ViewController* ViewController::presentingViewController() const {
  for (const ViewController* a = this; a; a = a->parent_) {
    if (a->presenting_) return a->presenting_;
  }
  return nullptr;
}

void ViewController::addChildViewController(ViewController* child) {
  if (!child || child->parent_ == this) return;
  child->removeFromParentViewController();
  child->parent_ = this;
  child->setParent(this);
  children_ << child;
}

void ViewController::removeFromParentViewController() {
  if (!parent_) return;
  parent_->childWillLeave(this);
  parent_->children_.removeAll(this);
  parent_ = nullptr;
  setParent(nullptr);
}

ViewController* ViewController::rootAncestor() {
  ViewController* a = this;
  while (a->parent_) a = a->parent_;
  return a;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  transitionAnimated_ = animated;
  if (appearing) {
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    appearance_ = Appearance::Appearing;
    view();
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
  for (auto* c : appearingChildren()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(transitionAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(transitionAnimated_);
  } else {
    return;
  }
  for (auto* c : appearingChildren()) c->endAppearanceTransition();
}

namespace {
// The presentations and dismissals of one window run one after another: one asked for
// while another animates waits for its end. A dismissal in the middle of a presentation
// would otherwise be undone when the presentation finished and hid its host.
class ModalTransitions : public QObject {
 public:
  using QObject::QObject;
  static ModalTransitions* of(QWidget* window) {
    for (QObject* o : window->children()) {
      if (auto* q = dynamic_cast<ModalTransitions*>(o)) return q;
    }
    return new ModalTransitions(window);
  }
  // Runs `step` now, or once the running transition and those waiting before it are done.
  void run(std::function<void()> step) {
    if (busy_) {
      waiting_.push_back(std::move(step));
      return;
    }
    step();
  }
  void begin() { busy_ = true; }
  void end() {
    busy_ = false;
    while (!busy_ && !waiting_.empty()) {
      auto next = std::move(waiting_.front());
      waiting_.pop_front();
      next();
    }
  }

 private:
  bool busy_ = false;
  std::deque<std::function<void()>> waiting_;
};

// Runs `step` in the turn of the window showing `anchor`'s tree (at once when none shows it).
void inTurn(ViewController* anchor, std::function<void()> step) {
  if (!anchor->isViewLoaded()) return step();
  ModalTransitions::of(anchor->view()->window())->run(std::move(step));
}
}  // namespace

void ViewController::presentViewController(ViewController* vc, bool animated,
                                           std::function<void()> completion) {
  if (!vc) return;
  QPointer<ViewController> self(this), next(vc);
  inTurn(rootAncestor(), [self, next, animated, completion = std::move(completion)]() mutable {
    if (!next) return;
    if (!self) {
      next->deleteLater();  // its presenter went while it waited
      return;
    }
    self->startPresentation(next, animated, std::move(completion));
  });
}

void ViewController::startPresentation(ViewController* vc, bool animated,
                                       std::function<void()> completion) {
  ViewController* host = rootAncestor();
  while (host->presented_) host = host->presented_;
  host->presented_ = vc;
  vc->presenting_ = host;
  vc->requester_ = this;
  vc->setParent(host);
  QWidget* win = host->view()->window();
  QWidget* v = vc->view();
  v->setParent(win);
  v->setGeometry(win->rect());
  v->show();
  v->raise();
  for (QObject* o : win->children()) {
    if (auto* w = qobject_cast<QWidget*>(o); w && w->property("hc_overlay").toBool()) w->raise();
  }
  const bool hostVisible = host->appearance() != Appearance::Disappeared;
  if (hostVisible) host->beginAppearanceTransition(false, animated);
  if (win->isVisible()) vc->beginAppearanceTransition(true, animated);
  QPointer<ViewController> h(host), p(vc);
  QPointer<ModalTransitions> queue(animated ? ModalTransitions::of(win) : nullptr);
  // A page sliding in takes no touch until it stands, nor does the screen it covers
  // (holdInput): a second tap on the key that presents it would present another.
  QPointer<QWidget> held(animated ? v : nullptr), heldHost(animated ? host->view() : nullptr);
  auto finish = [h, p, completion, hostVisible, queue, held, heldHost](bool) {
    releaseInput(held);
    releaseInput(heldHost);
    if (p) p->endAppearanceTransition();
    if (h && hostVisible) {
      h->endAppearanceTransition();
      if (h->view()) h->view()->hide();
      if (p && p->view()) p->view()->show();
    }
    if (completion) completion();
    if (queue) queue->end();
  };
  if (animated) {
    queue->begin();
    holdInput(v);
    holdInput(heldHost);
    v->move(0, win->height());
    // The end belongs to the window's queue of presentations, not to the sliding view: a
    // page that goes while it slides in (its presenter went) still ends its turn.
    Animator::animate(v, ViewTarget{.frame = win->rect()}, {kPresentDurationMs, 0, Curve::EaseOut},
                      queue, finish);
  } else {
    finish(true);
  }
}

void ViewController::dismissViewControllerAnimated(bool animated,
                                                   std::function<void()> completion) {
  QPointer<ViewController> self(this);
  inTurn(rootAncestor(), [self, animated, completion = std::move(completion)]() mutable {
    if (self) self->startDismissal(animated, std::move(completion));
  });
}

void ViewController::startDismissal(bool animated, std::function<void()> completion) {
  ViewController* target = presented_;
  // A page inside a container presents from the root of its tree; dismissing from that
  // page dismisses what it asked for.
  for (ViewController* p = rootAncestor()->presented_; !target && p; p = p->presented_) {
    if (p->requester_ == this) target = p;
  }
  if (!target) {
    for (ViewController* a = this; a; a = a->parent_) {
      if (a->presenting_) {
        target = a;
        break;
      }
    }
  }
  if (!target || !target->presenting_) {
    if (completion) completion();
    return;
  }
  ViewController* host = target->presenting_;
  ViewController* top = target;
  while (top->presented_) top = top->presented_;
  QWidget* hostView = host->view();
  // The host was hidden under the presented screen; uncover it.
  if (hostView) hostView->show();
  if (top->view()) top->view()->raise();
  const bool visible = top->appearance() != Appearance::Disappeared;
  if (visible) {
    top->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);
  }
  QPointer<ViewController> h(host), t(target), tp(top);
  QWidget* v = top->view();
  const bool animate = animated && v;
  QPointer<ModalTransitions> queue(animate ? ModalTransitions::of(v->window()) : nullptr);
  // A page sliding away takes no touch, nor does the screen it uncovers: a second tap on
  // the key that closed it would act again (the key's page is still drawn while it goes).
  QPointer<QWidget> held(animate ? v : nullptr), heldHost(animate ? hostView : nullptr);
  auto finish = [h, t, tp, visible, completion, queue, held, heldHost](bool) {
    releaseInput(held);
    releaseInput(heldHost);
    if (visible) {
      if (tp) tp->endAppearanceTransition();
      if (h) h->endAppearanceTransition();
    }
    if (h) h->presented_ = nullptr;
    if (t) {
      t->presenting_ = nullptr;
      if (t->view_) t->view_->hide();
      t->deleteLater();
    }
    if (completion) completion();
    if (queue) queue->end();
  };
  if (animate) {
    queue->begin();
    holdInput(v);
    holdInput(heldHost);
    QRect to = v->geometry();
    to.moveTop(v->parentWidget() ? v->parentWidget()->height() : to.height());
    // As a presentation's: the turn ends, and the host learns its page went, also when
    // the page goes while it slides away.
    Animator::animate(v, ViewTarget{.frame = to}, {kPresentDurationMs, 0, Curve::EaseIn}, queue,
                      finish);
  } else {
    finish(true);
  }
}

}  // namespace platform::ui
