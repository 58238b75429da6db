/*
 * Draws a row of tab items and swaps the pages that belong to them. A release on the bar emits the
 * slot's index; the controller maps it to a page, asks its hook and runs select(), which moves the
 * highlight and the page's view together. Bar and page list share one index order. The bar is
 * created when the controller's view loads, so setViewControllers() and tabBar() call view()
 * before they touch it.
 */
#include "platform/ui/TabBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/View.h"

namespace platform::ui {

TabBar::TabBar(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("tabBar")); }

void TabBar::setItems(const QList<TabBarItem*>& items) {
  for (auto& i : items_) {
    // An item present in both the old and the new list would otherwise be connected twice and
    // repaint the bar twice per change.
    if (i) disconnect(i, nullptr, this, nullptr);
  }
  items_.clear();
  for (auto* i : items) {
    items_ << i;
    connect(i, &TabBarItem::changed, this, qOverload<>(&QWidget::update));
  }
  update();
}

QList<TabBarItem*> TabBar::items() const {
  QList<TabBarItem*> out;
  for (const auto& i : items_) {
    // Destroyed items are left out, so a position in this list can differ from the slot index in
    // the bar.
    if (i) out << i.data();
  }
  return out;
}

void TabBar::setSelectedIndex(int i) {
  selected_ = i;
  update();
}

QRect TabBar::itemRect(int i) const {
  const int n = std::max<int>(1, items_.size());
  // Both edges come from the same formula, so slots neither overlap nor leave gaps: 320 points and
  // 3 items give edges 0, 106, 213 and 320. The minimum of 1 for n avoids a division by zero.
  const int x0 = width() * i / n, x1 = width() * (i + 1) / n;
  return QRect(x0, 0, x1 - x0, height());
}

// Accepting the press keeps the mouse with the bar, so the release arrives here and not at a
// parent.
void TabBar::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TabBar::mouseReleaseEvent(QMouseEvent* e) {
  for (int i = 0; i < items_.size(); ++i) {
    if (itemRect(i).contains(e->position().toPoint())) {
      emit itemTapped(i);
      return;
    }
  }
}

void TabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A background image replaces the tint fill completely.
  if (!backgroundImage.isNull()) {
    backgroundImage.draw(p, QRectF(rect()));
  } else {
    p.fillRect(rect(), barTintColor);
  }
  p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 76));
  for (int i = 0; i < items_.size(); ++i) {
    TabBarItem* item = items_[i];
    // A destroyed item leaves its slot blank; the others keep their places.
    if (!item) continue;
    const QRect r = itemRect(i);
    const bool sel = i == selected_;
    const Image img =
        sel && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
    // This box stays in use when there is no image, so the badge still has a centre to hang on.
    QRectF ir(r.center().x() - 15, 4, 30, 30);
    if (!img.isNull()) {
      QSizeF s = img.size();
      // The image fits a 30 by 30 box in proportion and is centred there: 60 by 40 becomes 30 by
      // 20, drawn at y = 9.
      s.scale(QSizeF(30, 30), Qt::KeepAspectRatio);
      ir = QRectF(r.center().x() - s.width() / 2, 4 + (30 - s.height()) / 2, s.width(), s.height());
      img.draw(p, ir);
    }
    p.setFont(systemFont(10));
    p.setPen(sel ? item->selectedTitleColor : item->titleColor);
    p.drawText(QRectF(r.x(), 35, r.width(), 13), Qt::AlignCenter, item->title());
    // A null value means no badge, while an empty string draws a plain dot of 10 points.
    if (!item->badgeValue().isNull()) {
      const QString b = item->badgeValue();
      QFontMetricsF fm(systemFont(13));
      const qreal w = b.isEmpty() ? 10 : std::max(18.0, fm.horizontalAdvance(b) + 10);
      const qreal h = b.isEmpty() ? 10 : 18;
      const QRectF br(ir.center().x() + 8, 2, w, h);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 59, 48));
      p.drawRoundedRect(br, h / 2, h / 2);
      p.setPen(Qt::white);
      p.setFont(systemFont(13));
      p.drawText(br, Qt::AlignCenter, b);
    }
  }
}

// --- TabBarController --------------------------------------------------------

TabBarController::TabBarController(QObject* parent) : ViewController(parent) {}

void TabBarController::loadView() {
  auto* v = new View;
  setBackgroundColor(v, Qt::white);
  v->setObjectName(QStringLiteral("tabBarView"));
  bar_ = new TabBar(v);
  connect(bar_, &TabBar::itemTapped, this, [this](int i) {
    ViewController* vc = vcs_.value(i);
    if (!vc) return;
    if (shouldSelectViewController && !shouldSelectViewController(vc)) return;
    // For the page already shown select() returns at once, yet the hook below still runs.
    select(i);
    if (didSelectViewController) didSelectViewController(vc);
  });
  v->onLayout = [this] { layout(); };
  setView(v);
}

TabBar* TabBarController::tabBar() {
  view();
  return bar_;
}

void TabBarController::setViewControllers(const QList<ViewController*>& vcs) {
  view();
  const bool visible = appearance() == Appearance::Appeared;
  ViewController* old = selectedViewController();
  // A page about to leave must finish its disappearance while it is still a child.
  if (old && visible && !vcs.contains(old)) {
    old->beginAppearanceTransition(false, false);
    old->endAppearanceTransition();
  }
  for (auto& o : vcs_) {
    if (o && !vcs.contains(o)) {
      o->removeFromParentViewController();
      o->deleteLater();
    }
  }
  vcs_.clear();
  QList<TabBarItem*> items;
  for (auto* vc : vcs) {
    addChildViewController(vc);
    vcs_ << vc;
    items << vc->tabBarItem();
  }
  bar_->setItems(items);
  // With the old index kept, select(0) would return early when a new page replaces the one at
  // index 0.
  selected_ = -1;
  if (!vcs.isEmpty()) {
    const int i = old && vcs.contains(old) ? vcs.indexOf(old) : 0;
    // A page that stays keeps the selection without an appearance transition; only its index may
    // move.
    if (old && vcs.contains(old)) {
      selected_ = i;
      bar_->setSelectedIndex(i);
      layout();
    } else {
      select(i);
    }
  }
}

QList<ViewController*> TabBarController::viewControllers() const {
  QList<ViewController*> out;
  for (const auto& v : vcs_) {
    if (v) out << v.data();
  }
  return out;
}

ViewController* TabBarController::selectedViewController() const { return vcs_.value(selected_); }

void TabBarController::setSelectedIndex(int i) {
  if (i < 0 || i >= vcs_.size()) return;
  select(i);
}

void TabBarController::setSelectedViewController(ViewController* vc) {
  // A controller that is not in the list gives -1, which setSelectedIndex() ignores.
  setSelectedIndex(viewControllers().indexOf(vc));
}

void TabBarController::select(int i) {
  if (i == selected_) return;
  ViewController* from = selectedViewController();
  ViewController* to = vcs_.value(i);
  const bool visible = appearance() == Appearance::Appeared;
  if (visible && from) from->beginAppearanceTransition(false, false);
  // Set before the views change, because layout() finds the page to size through it.
  selected_ = i;
  bar_->setSelectedIndex(i);
  QWidget* tv = to->view();
  tv->setParent(view());
  tv->show();
  if (visible) to->beginAppearanceTransition(true, false);
  // The check keeps view() from loading a page's view just to hide it.
  if (from && from->isViewLoaded()) from->view()->hide();
  layout();
  if (visible) {
    if (from) from->endAppearanceTransition();
    to->endAppearanceTransition();
  }
}

bool TabBarController::isTabBarHidden() const { return bar_ && bar_->isHidden(); }

void TabBarController::setTabBarHidden(bool hidden) {
  tabBar()->setHidden(hidden);
  layout();
}

QList<ViewController*> TabBarController::appearingChildren() const {
  if (auto* s = selectedViewController()) return {s};
  return {};
}

void TabBarController::layout() {
  QWidget* v = view();
  bar_->setGeometry(0, v->height() - TabBar::kHeight, v->width(), TabBar::kHeight);
  if (auto* s = selectedViewController()) s->view()->setGeometry(v->rect());
  // A page whose view was just given this parent lies above the bar until this.
  bar_->raise();
}

}  // namespace platform::ui
