#include "platform/ui/Popover.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <utility>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

// Covers the window; a press outside the box asks to dismiss.
class PopoverOverlay : public QWidget {
 public:
  PopoverOverlay(PopoverController* owner, QWidget* window) : QWidget(window), owner_(owner) {
    setObjectName(QStringLiteral("popoverOverlay"));
  }

  static constexpr qreal kRadius = 8;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (owner_ && owner_->box_ && !owner_->box_->geometry().contains(e->position().toPoint())) {
      owner_->outsideTap();
    }
  }
  // The screen behind is dimmed a little and the box casts a soft shadow, so the box
  // stands apart from what it covers.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 46));
    if (!owner_ || !owner_->box_ || !owner_->box_->isVisible()) return;
    const QRectF box = QRectF(owner_->box_->geometry());
    // The light falls from the top of the box as its user sees it.
    const int drop = owner_->turned_ ? -3 : 3;
    p.setPen(Qt::NoPen);
    for (int i = 8; i >= 1; --i) {
      p.setBrush(QColor(0, 0, 0, 6));
      p.drawRoundedRect(box.adjusted(-i, -i + drop, i, i + drop), kRadius + i, kRadius + i);
    }
  }

 private:
  QPointer<PopoverController> owner_;
};

namespace {

// The direction that points the other way.
int opposite(int arrows) {
  int out = 0;
  if (arrows & ArrowUp) out |= ArrowDown;
  if (arrows & ArrowDown) out |= ArrowUp;
  if (arrows & ArrowLeft) out |= ArrowRight;
  if (arrows & ArrowRight) out |= ArrowLeft;
  return out;
}

// Whether `view` is drawn nearer upside down than upright in `window`, by the turns of
// the views from it up to the window.
bool drawnUpsideDown(const QWidget* view, const QWidget* window) {
  double turn = 0;
  for (const QWidget* w = view; w && w != window; w = w->parentWidget()) turn += rotation(w);
  return std::cos(turn) < 0;
}

class PopoverBox : public QWidget {
 public:
  PopoverBox(QWidget* parent, PopoverController* owner) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("popoverView"));
  }
  QPointF tip;  // arrow tip in box coordinates
  PopoverArrowDirection arrow = ArrowUp;
  QRect contentRect;
  QColor contentFill;  // the content's background, when the box fills it (invalid: none)

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(contentRect, PopoverOverlay::kRadius, PopoverOverlay::kRadius);
    QPolygonF tri;
    const qreal a = PopoverController::kArrowHeight;
    switch (arrow) {
      case ArrowUp:
        tri << tip << QPointF(tip.x() - a, tip.y() + a) << QPointF(tip.x() + a, tip.y() + a);
        break;
      case ArrowDown:
        tri << tip << QPointF(tip.x() - a, tip.y() - a) << QPointF(tip.x() + a, tip.y() - a);
        break;
      case ArrowLeft:
        tri << tip << QPointF(tip.x() + a, tip.y() - a) << QPointF(tip.x() + a, tip.y() + a);
        break;
      default:
        tri << tip << QPointF(tip.x() - a, tip.y() - a) << QPointF(tip.x() - a, tip.y() + a);
        break;
    }
    path.addPolygon(tri);
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, owner_ ? owner_->backgroundColor : QColor(Qt::white));
    if (contentFill.isValid()) {
      QPainterPath content;
      content.addRoundedRect(contentRect, PopoverOverlay::kRadius, PopoverOverlay::kRadius);
      p.fillPath(content, contentFill);
    }
  }

 private:
  QPointer<PopoverController> owner_;
};

}  // namespace

PopoverController::PopoverController(ViewController* content, QObject* parent)
    : QObject(parent), content_(content) {
  if (content) content->setParent(this);
}

PopoverController::~PopoverController() {
  if (overlay_) delete overlay_.data();
}

void PopoverController::setPopoverContentSize(QSize s, bool) {
  size_ = s;
  if (overlay_) layoutBox();
}

QRect PopoverController::popoverFrame() const { return box_ ? box_->geometry() : QRect(); }

void PopoverController::presentPopoverFromRect(const QRect& rect, QWidget* view, int arrows,
                                               bool animated) {
  if (overlay_) dismissPopoverAnimated(false);
  QWidget* win = view ? view->window() : Window::keyWindow();
  if (!win) return;
  turned_ = view && drawnUpsideDown(view, win);
  if (!view) {
    anchor_ = rect;
  } else if (turned_) {
    // Where the anchor is drawn: its corners through the turns above it.
    const QRectF r(rect);
    QPolygonF corners;
    for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) {
      corners << mapToDrawn(view, c, win);
    }
    anchor_ = corners.boundingRect().toRect();
  } else {
    anchor_ = QRect(view->mapTo(win, rect.topLeft()), rect.size());
  }
  arrows_ = arrows ? arrows : ArrowAny;
  auto* overlay = new PopoverOverlay(this, win);
  overlay_ = overlay;
  overlay->setGeometry(win->rect());
  box_ = new PopoverBox(overlay, this);
  if (content_) {
    QWidget* v = content_->view();
    v->setParent(box_);
    v->show();
  }
  layoutBox();
  // Escape is the tap outside.
  QPointer<PopoverController> self(this);
  setEscapeAction(overlay, [self] {
    if (self) self->outsideTap();
  });
  overlay->show();
  overlay->raise();
  if (animated) {
    setAlpha(box_, 0);
    Animator::animate(box_, ViewTarget{std::nullopt, 1.0, std::nullopt}, {200});
  }
}

void PopoverController::layoutBox() {
  auto* box = static_cast<PopoverBox*>(box_.data());
  if (!box || !overlay_) return;
  const QRect win = overlay_->rect();
  const int a = kArrowHeight, m = kMargin;
  const int w = std::min(size_.width(), win.width() - 2 * m);
  const int h = size_.height();
  const int spaceBelow = win.bottom() - anchor_.bottom() - m;
  const int spaceAbove = anchor_.top() - m;
  const int spaceRight = win.right() - anchor_.right() - m;
  const int spaceLeft = anchor_.left() - m;
  // Laid out in the window as drawn: a box below its anchor in a turned view lies above
  // it in the window.
  const int arrows = turned_ ? opposite(arrows_) : arrows_;
  const auto fits = [&](PopoverArrowDirection d) {
    switch (d) {
      case ArrowUp:
        return spaceBelow >= h + a;
      case ArrowDown:
        return spaceAbove >= h + a;
      case ArrowLeft:
        return spaceRight >= w + a;
      default:
        return spaceLeft >= w + a;
    }
  };
  // The order of preference as the anchor's view sees it: below it, above, right, left.
  const PopoverArrowDirection order[] = {ArrowUp, ArrowDown, ArrowLeft, ArrowRight};
  PopoverArrowDirection dir = ArrowUnknown;
  for (PopoverArrowDirection seen : order) {
    const auto d = PopoverArrowDirection(turned_ ? opposite(seen) : seen);
    if ((arrows & d) && fits(d)) {
      dir = d;
      break;
    }
  }
  if (dir == ArrowUnknown) {
    // No room anywhere: above or below it, where there is more.
    const auto below = turned_ ? ArrowDown : ArrowUp, above = turned_ ? ArrowUp : ArrowDown;
    const int roomBelow = turned_ ? spaceAbove : spaceBelow;
    const int roomAbove = turned_ ? spaceBelow : spaceAbove;
    dir = (arrows & above) && roomAbove > roomBelow ? above : below;
  }
  QRect frame;
  QPointF tip;
  const QPoint c = anchor_.center();
  auto clampX = [&](int x) { return std::clamp(x, m, std::max(m, win.width() - m - w)); };
  auto clampY = [&](int y, int hh) { return std::clamp(y, m, std::max(m, win.height() - m - hh)); };
  if (dir == ArrowUp || dir == ArrowDown) {
    const int hh = std::min(h, (dir == ArrowUp ? spaceBelow : spaceAbove) - a);
    const int x = clampX(c.x() - w / 2);
    const int y = dir == ArrowUp ? anchor_.bottom() + 1 : anchor_.top() - a - hh;
    frame = QRect(x, clampY(y, hh + a), w, hh + a);
    const qreal tx = std::clamp<qreal>(c.x() - frame.x(), a + 6, w - a - 6);
    tip = dir == ArrowUp ? QPointF(tx, 0) : QPointF(tx, frame.height());
    box->contentRect = dir == ArrowUp ? QRect(0, a, w, hh) : QRect(0, 0, w, hh);
  } else {
    const int ww = std::min(w, (dir == ArrowLeft ? spaceRight : spaceLeft) - a);
    const int x = dir == ArrowLeft ? anchor_.right() + 1 : anchor_.left() - a - ww;
    frame = QRect(x, clampY(c.y() - h / 2, h), ww + a, std::min(h, win.height() - 2 * m));
    const qreal ty = std::clamp<qreal>(c.y() - frame.y(), a + 6, frame.height() - a - 6);
    tip = dir == ArrowLeft ? QPointF(0, ty) : QPointF(frame.width(), ty);
    box->contentRect =
        dir == ArrowLeft ? QRect(a, 0, ww, frame.height()) : QRect(0, 0, ww, frame.height());
  }
  tip_ = tip + QPointF(frame.topLeft());
  if (turned_) {
    // The box is drawn turned about its centre: its own picture is the point mirror of
    // what shows.
    const QRect inner = box->contentRect;
    box->contentRect =
        QRect(frame.width() - inner.x() - inner.width(),
              frame.height() - inner.y() - inner.height(), inner.width(), inner.height());
    tip = QPointF(frame.width() - tip.x(), frame.height() - tip.y());
    dir = PopoverArrowDirection(opposite(dir));
  }
  arrow_ = dir;
  box->tip = tip;
  box->arrow = dir;
  box->setGeometry(frame);
  setRotation(box, turned_ ? M_PI : 0);
  if (content_ && content_->isViewLoaded()) {
    // The content keeps to the box's rounded corners.
    QWidget* v = content_->view();
    // Qt counts a view that fills its background as covering its place as it stands
    // upright, also inside a turned box, and drew nothing there (the window's old picture
    // showed through the box): while the box is turned it fills under the content itself.
    if (turned_ && v->autoFillBackground() && ui::backgroundColor(v).alpha() > 0) {
      box->contentFill = ui::backgroundColor(v);
      v->setAutoFillBackground(false);
      contentFilledByBox_ = true;
    } else if (!turned_ && contentFilledByBox_) {
      v->setAutoFillBackground(true);
      contentFilledByBox_ = false;
      box->contentFill = QColor();
    }
    v->setGeometry(box->contentRect);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(v->rect()), PopoverOverlay::kRadius, PopoverOverlay::kRadius);
    v->setMask(QRegion(corners.toFillPolygon().toPolygon()));
  }
  box->show();
  box->update();
}

void PopoverController::outsideTap() {
  if (delegate_ && !delegate_->popoverControllerShouldDismissPopover(*this)) return;
  dismissPopoverAnimated(true);
  if (delegate_) delegate_->popoverControllerDidDismissPopover(*this);
}

void PopoverController::dismissPopoverAnimated(bool) {
  if (!overlay_) return;
  if (content_ && content_->isViewLoaded()) {
    content_->view()->hide();
    content_->view()->clearMask();
    if (std::exchange(contentFilledByBox_, false)) content_->view()->setAutoFillBackground(true);
    content_->view()->setParent(nullptr);
  }
  QWidget* o = overlay_;
  overlay_ = nullptr;
  o->hide();
  o->deleteLater();
}

}  // namespace platform::ui
