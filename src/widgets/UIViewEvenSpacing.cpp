/*
 * Spreads widgets along one axis of a receiver, with n + 1 empty spacer widgets around n views.
 * Each entry point creates a helper object parented to the receiver, so it lives as long as the
 * receiver does and needs no handle. The helper lays out at once, then again when its event filter
 * sees the receiver or a view resize. The receiver and the views must not be null, since the
 * constructor uses them directly.
 */
#include "UIViewEvenSpacing.h"

#include <QEvent>
#include <QPointer>
#include <cmath>
#include <optional>

namespace {

// Keeps one call's spacers and views in place.
class EvenSpacing : public QObject {
 public:
  EvenSpacing(QWidget* receiver, const QList<QWidget*>& views, bool horizontal,
              std::optional<double> gap)
      : QObject(receiver), receiver_(receiver), horizontal_(horizontal), gap_(gap) {
    for (QWidget* v : views) views_ << v;
    for (int k = 0; k <= views.size(); ++k) {
      auto* g = new QWidget(receiver);
      g->setObjectName(QStringLiteral("evenSpacingSpacer"));
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      g->show();
      spacers_ << g;
    }
    receiver->installEventFilter(this);
    for (QWidget* v : views) v->installEventFilter(this);
    layout();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // A resize that arrives while layout() is running is ignored, so layout() cannot re-enter
    // itself. Returning false lets the event go on to its widget.
    if (e->type() == QEvent::Resize && !busy_) layout();
    return false;
  }

 private:
  void layout() {
    if (!receiver_ || views_.isEmpty()) return;
    busy_ = true;
    const int n = static_cast<int>(views_.size());
    double total = 0;
    for (auto& v : views_) {
      if (v) total += horizontal_ ? v->width() : v->height();
    }
    const double extent = horizontal_ ? receiver_->width() : receiver_->height();
    // Without a fixed gap the free length is shared out: three views 60 wide in 320 give (320 -
    // 180) / 4 = 35, which puts them at 35, 130 and 225. Views longer than the receiver make the
    // gap negative, so they overlap.
    const double gap = gap_ ? *gap_ : (extent - total) / (n + 1);
    double pos = 0;
    for (int k = 0; k <= n; ++k) {
      QWidget* g = spacers_[k];
      // Each spacer sits across the axis at the view before it (G0 at the first view).
      QWidget* ref = views_[std::max(0, k - 1)];
      const int side = int(std::lround(gap));
      if (g && ref) {
        const QRectF r(ref->geometry());
        if (horizontal_) {
          const int h = gap_ ? 0 : side;
          g->setGeometry(int(std::lround(pos)), int(std::lround(r.center().y() - h / 2.0)), side,
                         h);
        } else {
          g->setGeometry(int(std::lround(r.center().x() - side / 2.0)), int(std::lround(pos)), side,
                         side);
        }
      }
      // The position stays a double and is rounded only when a widget is placed, so rounding
      // errors do not add up along the row.
      pos += gap;
      if (k < n && views_[k]) {
        QWidget* v = views_[k];
        if (horizontal_) {
          v->move(int(std::lround(pos)), v->y());
          pos += v->width();
        } else {
          v->move(v->x(), int(std::lround(pos)));
          pos += v->height();
        }
      }
    }
    busy_ = false;
  }

  QPointer<QWidget> receiver_;
  // A view deleted elsewhere reads as null here: it adds no length, but its slot still counts in n
  // and keeps its gap.
  QList<QPointer<QWidget>> views_;
  QList<QPointer<QWidget>> spacers_;
  bool horizontal_;
  // Empty means that the gap is worked out from the free length at each layout.
  std::optional<double> gap_;
  bool busy_ = false;
};

}  // namespace

namespace UIView {

void distributeSpacingHorizontallyWith(QWidget* self, const QList<QWidget*>& views) {
  new EvenSpacing(self, views, true, std::nullopt);
}

void distributeSpacingHorizontallyWith_andgaplength(QWidget* self, const QList<QWidget*>& views,
                                                    double gapLength) {
  new EvenSpacing(self, views, true, gapLength);
}

void distributeSpacingVerticallyWith(QWidget* self, const QList<QWidget*>& views) {
  new EvenSpacing(self, views, false, std::nullopt);
}

}  // namespace UIView
