// Toasts: short messages on a dark plate, their line of turns, the activity square.

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <functional>

#include "platform/core/AppContext.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/OverlayParts.h"
#include "platform/ui/ScreenState.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

using overlay::drawPlate;
using overlay::hostWindow;

// A toast: its text on a rounded dark plate.
class ToastLabel : public Label {
 public:
  using Label::Label;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    drawPlate(this, p, QColor(0, 0, 0, 204), 8);
    p.end();
    Label::paintEvent(e);
  }
};

constexpr int kToastMargin = 10;

// Where a toast of `size` lies in `host` for the position.
QPoint toastOrigin(QWidget* host, QSize size, Toast::Position pos, QPointF point) {
  QPointF c;
  switch (pos) {
    case Toast::Position::Center:
      c = QPointF(host->width() / 2.0, host->height() / 2.0);
      break;
    case Toast::Position::Bottom:
      c = QPointF(host->width() / 2.0, host->height() - 80 - size.height() / 2.0);
      break;
    case Toast::Position::Point:
      c = point;
      break;
  }
  // A toast placed near an edge still stays inside the window with its margin.
  const int x = std::clamp(int(c.x() - size.width() / 2.0), kToastMargin,
                           std::max(kToastMargin, host->width() - kToastMargin - size.width()));
  const int y = std::clamp(int(c.y() - size.height() / 2.0), kToastMargin,
                           std::max(kToastMargin, host->height() - kToastMargin - size.height()));
  return QPoint(x, y);
}

// Whether `w` is a toast (text or picture) on show, a fading one included.
bool isToastOnShow(const QWidget* w) {
  return (w->property("hc_toast").toBool() || w->property("hc_toast_view").toBool()) &&
         w->isVisible();
}

// Toasts take their turns: one that would lie over a toast on show waits until that one
// has gone, so every message stays readable (a form's thanks and the points it earned
// come one after the other). The line is one per window, in arrival order; a message
// already on show or waiting is not added again, and at most kMaxWaiting wait (the
// oldest waiting one gives way to a newer one: a long line would show stale news).
class ToastLine : public QObject {
 public:
  static constexpr int kMaxWaiting = 3;

  explicit ToastLine(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("hc_toastLine"));
  }

  // The line of `host`'s window, when it has one.
  static ToastLine* find(QWidget* host) {
    return static_cast<ToastLine*>(host->window()->findChild<QObject*>(
        QStringLiteral("hc_toastLine"), Qt::FindDirectChildrenOnly));
  }
  static ToastLine& of(QWidget* host) {
    ToastLine* line = find(host);
    return line ? *line : *new ToastLine(host->window());
  }

  // Starts `view` (a hidden toast already in its host and placed) now when it lies over
  // no toast on show nor any waiting before it, else when its turn comes.
  void add(QWidget* view, std::function<void()> start) {
    const QString text = view->property("hc_toast").toBool() ? toastText(view) : QString();
    if (!text.isEmpty()) {
      for (QWidget* shown : onShow()) {
        if (toastText(shown) == text) return drop(view);
      }
      for (const Waiting& w : waiting_) {
        if (w.view && toastText(w.view) == text) return drop(view);
      }
    }
    // A toast deleted by other hands (its host went) frees its place too; the line looks
    // once the deletion is over.
    connect(view, &QObject::destroyed, this,
            [this] { QMetaObject::invokeMethod(this, [this] { pump(); }, Qt::QueuedConnection); });
    waiting_.push_back({QPointer<QWidget>(view), std::move(start)});
    while (waiting_.size() > std::size_t(kMaxWaiting)) {
      Waiting oldest = std::move(waiting_.front());
      waiting_.pop_front();
      if (oldest.view) drop(oldest.view);
    }
    pump();
  }

  // A toast went: those waiting whose place is free start, in arrival order (one waits
  // behind an earlier waiting one it would lie over).
  void pump() {
    QList<QRect> taken;
    for (QWidget* shown : onShow()) taken << inWindow(shown);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (!it->view) {
        it = waiting_.erase(it);
        continue;
      }
      const QRect at = inWindow(it->view);
      const bool free = std::none_of(taken.begin(), taken.end(),
                                     [&](const QRect& r) { return r.intersects(at); });
      taken << at;
      if (!free) {
        ++it;
        continue;
      }
      const std::function<void()> start = std::move(it->start);
      it = waiting_.erase(it);
      start();
    }
  }

 private:
  struct Waiting {
    QPointer<QWidget> view;
    std::function<void()> start;
  };

  static QString toastText(QWidget* view) {
    auto* label = qobject_cast<Label*>(view);
    return label ? label->text() : QString();
  }
  static void drop(QWidget* view) {
    view->setProperty("hc_toast", false);
    view->hide();
    view->deleteLater();
  }
  QRect inWindow(QWidget* view) const {
    return QRect(view->mapTo(window_, QPoint(0, 0)), view->size());
  }
  // The toasts of the window on show (a fading one included).
  QList<QWidget*> onShow() const {
    QList<QWidget*> out;
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (isToastOnShow(w)) out << w;
    }
    return out;
  }

  QWidget* window_;
  std::deque<Waiting> waiting_;
};

// Hides a toast that has ended and deletes it; the next in line may start.
void toastGone(QWidget* view) {
  view->hide();
  view->deleteLater();
  if (ToastLine* line = ToastLine::find(view)) line->pump();
}

// Fades a shown view out and deletes it; only the first call does anything.
void endToastView(QWidget* view) {
  if (!view || view->property("hc_toast_ending").toBool()) return;
  view->setProperty("hc_toast_ending", true);
  QPointer<QWidget> v(view);
  Animator::animate(view, ViewTarget{.alpha = 0.0}, {Toast::kViewFadeMs, 0, Curve::EaseOut},
                    [v](bool) {
                      if (v) toastGone(v);
                    });
}

// Ends its toast view on a tap.
class ToastTapEnds : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      endToastView(qobject_cast<QWidget*>(watched));
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) return true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QWidget* Toast::show(const QString& text, qint64 durationMs, Position pos, QPointF point,
                     QWidget* in) {
  QWidget* host = hostWindow(in);
  auto* label = new ToastLabel(text);
  label->setObjectName(QStringLiteral("toast"));
  label->setProperty("hc_toast", true);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setFont(systemFont(14));
  label->setTextColor(Qt::white);
  label->setTextAlignment(Qt::AlignCenter);
  label->setNumberOfLines(0);
  label->setParent(host);
  label->hide();
  markOverlay(label);
  // At most 70 % of the width, and always a margin on both sides of a narrow screen.
  constexpr int kPadding = 20;
  const qreal room =
      std::min(host->width() * 0.7, qreal(host->width() - 2 * kToastMargin - kPadding));
  QSizeF s = label->sizeThatFits(QSizeF(room, 1e4));
  const QSize size(int(std::ceil(std::min(s.width(), room))) + kPadding,
                   int(std::ceil(s.height())) + 16);
  label->setGeometry(QRect(toastOrigin(host, size, pos, point), size));
  QPointer<Label> l(label);
  ToastLine::of(host).add(label, [l, durationMs] {
    l->show();
    l->raise();
    core::afterDelay(durationMs, [l] {
      if (!l) return;
      Animator::animate(l, ViewTarget{.alpha = 0.0}, {200, 0, Curve::EaseOut}, [l](bool) {
        if (l) toastGone(l);
      });
    });
  });
  return label;
}

QWidget* Toast::showView(QWidget* view, QWidget* host, qint64 durationMs, Position pos,
                         QPointF point) {
  if (!view) return nullptr;
  if (!host) host = Window::keyWindow();
  if (!host) {
    delete view;
    return nullptr;
  }
  view->setParent(host);
  view->hide();
  view->setProperty("hc_toast_view", true);
  markOverlay(view);
  // The view takes the taps for itself: its parts let them through to it.
  for (QWidget* part : view->findChildren<QWidget*>()) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  view->installEventFilter(new ToastTapEnds(view));
  view->move(toastOrigin(host, view->size(), pos, point));
  QPointer<QWidget> v(view);
  ToastLine::of(host).add(view, [v, durationMs] {
    setAlpha(v, 0.0);
    v->show();
    v->raise();
    Animator::animate(v, ViewTarget{.alpha = 1.0}, {kViewFadeMs, 0, Curve::EaseOut});
    core::afterDelay(durationMs, [v] { endToastView(v); });
  });
  return view;
}

QList<QWidget*> Toast::visibleViews() {
  QList<QWidget*> out;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QWidget* w : top->findChildren<QWidget*>()) {
      if (w->property("hc_toast_view").toBool() && w->isVisible() &&
          !w->property("hc_toast_ending").toBool()) {
        out << w;
      }
    }
  }
  return out;
}

bool Toast::anyOnScreen() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QWidget* w : top->findChildren<QWidget*>()) {
      if (isToastOnShow(w)) return true;
    }
  }
  return false;
}

QStringList Toast::visibleTexts() {
  QStringList out;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (auto* l : top->findChildren<Label*>()) {
      if (l->property("hc_toast").toBool() && l->isVisible()) out << l->text();
    }
  }
  return out;
}

namespace {

// The toast kit's activity indicator.
class ToastActivity : public QWidget {
 public:
  static constexpr int kSide = 100;
  explicit ToastActivity(QWidget* view) : QWidget(view) {
    setObjectName(QStringLiteral("toastActivity"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kSide, kSide);
    QPointer<ToastActivity> self(this);
    spinner_.startRepeating(100, [self] {
      if (!self) return;
      self->spin_ = (self->spin_ + 1) % 12;
      self->update();
    });
  }
  void center() {
    if (QWidget* p = parentWidget()) move((p->width() - kSide) / 2, (p->height() - kSide) / 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawPlate(this, p, QColor(0, 0, 0, 204), 10);
    overlay::drawSpinner(p, QPointF(width() / 2.0, height() / 2.0), spin_);
  }

 private:
  int spin_ = 0;
  core::Timer spinner_;
};

}  // namespace

QWidget* Toast::activityFor(QWidget* view) {
  if (!view) return nullptr;
  for (QObject* child : view->children()) {
    if (auto* activity = dynamic_cast<ToastActivity*>(child)) return activity;
  }
  return nullptr;
}

QWidget* Toast::makeActivity(QWidget* view) {
  if (!view) return nullptr;
  auto* activity = dynamic_cast<ToastActivity*>(activityFor(view));
  if (!activity) activity = new ToastActivity(view);
  activity->center();
  activity->show();
  activity->raise();
  return activity;
}

void Toast::hideActivity(QWidget* view) { delete activityFor(view); }

}  // namespace platform::ui
