/*
 * Turns mouse events into touch-style signals and builds the painted controls on top. Control
 * tracks one press from mousePressEvent() to its release or cancelTracking() and hands it to the
 * trackingMoved() and trackingEnded() hooks, where Slider, Switch and PageControl change their
 * values. The hook runs before the touchUp signal, so handlers of that signal see the new value.
 * Setters on the value controls repaint without emitting valueChanged, which leaves that signal to
 * user input. SendHold is a separate guard that disables a control until it is released.
 */
#include "platform/ui/Control.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace platform::ui {

Control::Control(QWidget* parent) : QWidget(parent) {}

void Control::setSelected(bool s) {
  if (selected_ == s) return;
  selected_ = s;
  update();
}

void Control::setHighlighted(bool h) {
  if (highlighted_ == h) return;
  highlighted_ = h;
  update();
}

unsigned Control::state() const {
  unsigned s = StateNormal;
  if (highlighted_) s |= StateHighlighted;
  if (!isEnabled()) s |= StateDisabled;
  if (selected_) s |= StateSelected;
  return s;
}

void Control::cancelTracking() {
  if (!tracking_) return;
  // Cleared before the signal, so a release that follows is ignored and no touchUp signal comes
  // after a cancel.
  tracking_ = false;
  setHighlighted(false);
  emit touchCancel();
}

void Control::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  tracking_ = true;
  inside_ = true;
  setHighlighted(true);
  // A touchDown handler may delete this control; the pointer then reads null and the members are
  // left alone.
  QPointer<Control> self(this);
  emit touchDown();
  if (self) trackingMoved(e->position());
}

void Control::mouseMoveEvent(QMouseEvent* e) {
  if (!tracking_) return;
  // Dragging out drops the highlight but keeps the tracking, so sliding back in before the release
  // still ends in touchUpInside.
  const bool inside = rect().contains(e->position().toPoint());
  inside_ = inside;
  setHighlighted(inside);
  QPointer<Control> self(this);
  if (inside) {
    emit touchDragInside();
  } else {
    emit touchDragOutside();
  }
  if (self) trackingMoved(e->position());
}

void Control::mouseReleaseEvent(QMouseEvent* e) {
  if (!tracking_ || e->button() != Qt::LeftButton) return;
  // Tracking ends before the hook and signals run, so a handler that hides or disables the control
  // does not set off touchCancel as well.
  tracking_ = false;
  const bool inside = rect().contains(e->position().toPoint());
  setHighlighted(false);
  QPointer<Control> self(this);
  trackingEnded(inside);
  if (!self) return;
  if (inside) {
    emit touchUpInside();
  } else {
    emit touchUpOutside();
  }
}

// Qt sends this in place of the second press of a quick pair, and QWidget's own version would pass
// it to mousePressEvent(). Accepting it here starts no tracking, so the release that follows is
// ignored.
void Control::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

void Control::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  cancelTracking();
}

void Control::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::EnabledChange) {
    if (!isEnabled()) cancelTracking();
    update();
  }
}

// --- SendHold ----------------------------------------------------------------

bool SendHold::hold(QWidget* control) {
  // A second hold fails while the first is in force and changes nothing, so the caller can use the
  // result to drop a repeated send. A null control holds the flag alone.
  if (held_) return false;
  held_ = true;
  control_ = control;
  if (control) {
    wasEnabled_ = !control->testAttribute(Qt::WA_Disabled);  // its own flag, not its parents'
    control->setEnabled(false);
  }
  return true;
}

void SendHold::release() {
  if (!held_) return;
  held_ = false;
  if (control_) control_->setEnabled(wasEnabled_);
  control_ = nullptr;
}

// --- Button ------------------------------------------------------------------

Button::Button(QWidget* parent, Type type) : Control(parent), type_(type) {
  titleFont_ = systemFont(type == System ? 18 : 15);
  titleColors_[StateNormal] = type == System ? QColor(0, 122, 255) : QColor(Qt::white);
  setAttribute(Qt::WA_Hover, false);
}

// With entries for normal and selected only, a pressed selected button misses on highlighted plus
// selected, then finds selected once the highlight is masked off. An entry counts even if its
// value is empty, so setting an empty title for a state blanks it there instead of falling back.
// With no match the result is a default T.
template <typename T>
T Button::lookup(const QMap<unsigned, T>& m, unsigned state) const {
  // The exact state, then the state without highlight, then selected, then normal.
  for (unsigned s :
       {state, state & ~unsigned(StateHighlighted), state & StateSelected, unsigned(StateNormal)}) {
    auto it = m.find(s);
    if (it != m.end()) return *it;
  }
  return T();
}

void Button::setTitle(const QString& t, unsigned state) {
  titles_[state] = t;
  updateGeometry();
  update();
}
QString Button::title(unsigned state) const { return titles_.value(state); }
QString Button::currentTitle() const { return lookup(titles_, this->state()); }

void Button::setTitleColor(const QColor& c, unsigned state) {
  titleColors_[state] = c;
  update();
}
QColor Button::titleColor(unsigned state) const { return titleColors_.value(state); }
QColor Button::currentTitleColor() const {
  QColor c = lookup(titleColors_, state());
  if (!isEnabled() && !titleColors_.contains(StateDisabled)) c.setAlphaF(c.alphaF() * 0.5);
  return c;
}

void Button::setImage(const Image& image, unsigned state) {
  images_[state] = image;
  updateGeometry();
  update();
}
Image Button::image(unsigned state) const { return images_.value(state); }
Image Button::currentImage() const { return lookup(images_, state()); }

void Button::setBackgroundImage(const Image& image, unsigned state) {
  backgrounds_[state] = image;
  update();
}
Image Button::backgroundImage(unsigned state) const { return backgrounds_.value(state); }
Image Button::currentBackgroundImage() const { return lookup(backgrounds_, state()); }

void Button::setTitleFont(const QFont& f) {
  titleFont_ = f;
  updateGeometry();
  update();
}

void Button::setContentEdgeInsets(const EdgeInsets& e) {
  contentInsets_ = e;
  update();
}
void Button::setImageEdgeInsets(const EdgeInsets& e) {
  imageInsets_ = e;
  update();
}
void Button::setTitleEdgeInsets(const EdgeInsets& e) {
  titleInsets_ = e;
  update();
}

// Places image and title as one group, image first, centred unless aligned to a side. In a content
// width of 200, an image 20 wide and a title 60 wide total 80, so the image starts at 60 and the
// title at 80. Painting and the rect getters share this, so they agree.
void Button::layoutContent(QRectF* imageRect, QRectF* titleRect) const {
  const QRectF content = inset(QRectF(rect()), contentInsets_);
  const Image img = currentImage();
  QSizeF is = img.isNull() ? QSizeF(0, 0) : img.size();
  if (is.width() > content.width() || is.height() > content.height()) {
    // Shrinks a large image but leaves a small one at its own size. Insets wider than the button
    // make the content size negative; expandedTo() brings it up to 0.
    is.scale(content.size().expandedTo(QSizeF(0, 0)), Qt::KeepAspectRatio);
  }
  const QString t = currentTitle();
  QSizeF ts(0, 0);
  if (!t.isEmpty()) {
    QFontMetricsF fm(titleFont_);
    ts = QSizeF(std::min(fm.horizontalAdvance(t), std::max(0.0, content.width() - is.width())),
                fm.height());
  }
  const qreal total = is.width() + ts.width();
  qreal x = content.left() + (content.width() - total) / 2;
  if (contentHorizontalAlignment & Qt::AlignLeft) x = content.left();
  if (contentHorizontalAlignment & Qt::AlignRight) x = content.right() - total;
  QRectF ir(x, content.top() + (content.height() - is.height()) / 2, is.width(), is.height());
  QRectF tr(x + is.width(), content.top() + (content.height() - ts.height()) / 2, ts.width(),
            ts.height());
  // Insets shift the part by half their difference and do not resize it: left 10 and right 0 moves
  // it 5 to the right.
  ir.translate((imageInsets_.left - imageInsets_.right) / 2,
               (imageInsets_.top - imageInsets_.bottom) / 2);
  tr.translate((titleInsets_.left - titleInsets_.right) / 2,
               (titleInsets_.top - titleInsets_.bottom) / 2);
  if (imageRect) *imageRect = ir;
  if (titleRect) *titleRect = tr;
}

QRectF Button::imageRect() const {
  QRectF r;
  layoutContent(&r, nullptr);
  return r;
}

QRectF Button::titleRect() const {
  QRectF r;
  layoutContent(nullptr, &r);
  return r;
}

QSize Button::sizeHint() const {
  const Image img = currentImage();
  QSizeF s = img.isNull() ? QSizeF(0, 0) : img.size();
  const QString t = currentTitle();
  if (!t.isEmpty()) {
    QFontMetricsF fm(titleFont_);
    s = QSizeF(s.width() + fm.horizontalAdvance(t), std::max(s.height(), fm.height()));
  }
  s += QSizeF(contentInsets_.left + contentInsets_.right,
              contentInsets_.top + contentInsets_.bottom);
  return s.toSize().expandedTo(QSize(1, 1));
}

void Button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Image bg = currentBackgroundImage();
  if (!bg.isNull()) bg.draw(p, QRectF(rect()));
  QRectF ir, tr;
  layoutContent(&ir, &tr);
  const Image img = currentImage();
  if (!img.isNull() && !ir.isEmpty()) {
    // Dimming stands in for a missing highlighted image; with one set, that image is the feedback.
    const bool dim =
        isHighlighted() && adjustsImageWhenHighlighted && !images_.contains(StateHighlighted);
    if (dim) p.setOpacity(0.6);
    img.draw(p, ir);
    p.setOpacity(1);
  }
  const QString t = currentTitle();
  if (!t.isEmpty()) {
    p.setFont(titleFont_);
    QColor c = currentTitleColor();
    if (type_ == System && isHighlighted()) c.setAlphaF(c.alphaF() * 0.3);
    p.setPen(c);
    QFontMetricsF fm(titleFont_);
    p.drawText(tr, Qt::AlignCenter, fm.elidedText(t, Qt::ElideMiddle, tr.width() + 0.5));
  }
}

// --- Switch ------------------------------------------------------------------

Switch::Switch(QWidget* parent) : Control(parent) { resize(51, 31); }

void Switch::setOn(bool on, bool) {
  on_ = on;
  knob_ = on ? 1 : 0;
  update();
}

void Switch::trackingEnded(bool inside) {
  if (!inside) return;
  setOn(!on_, true);
  emit valueChanged();
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setPen(QColor(229, 229, 229));
  p.setBrush(on_ ? onTintColor : QColor(Qt::white));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  const qreal d = r.height() - 2;
  // knob_ goes from 0 to 1 along the free track. At 51 by 31, r is 49 by 29 from (1, 1) and d is
  // 27, so x is 2 when off and 22 when on, one unit inside either end.
  const qreal x = r.left() + 1 + knob_ * (r.width() - d - 2);
  p.setBrush(Qt::white);
  p.setPen(QColor(200, 200, 200));
  p.drawEllipse(QRectF(x, r.top() + 1, d, d));
}

// --- Slider ------------------------------------------------------------------

Slider::Slider(QWidget* parent) : Control(parent) {}

void Slider::setValue(float v) {
  value_ = std::clamp(v, minimumValue, maximumValue);
  update();
}

void Slider::setThumbImage(const Image& image, unsigned state) {
  thumbs_[state] = image;
  update();
}

Image Slider::currentThumbImage() const {
  const unsigned s = state();
  for (unsigned k : {s, s & ~unsigned(StateHighlighted), unsigned(StateNormal)}) {
    auto it = thumbs_.find(k);
    if (it != thumbs_.end()) return *it;
  }
  return {};
}

QSizeF Slider::thumbSize() const {
  const Image thumb = currentThumbImage();
  return thumb.isNull() ? QSizeF(28, 28) : thumb.size();
}

QRectF Slider::thumbRect() const {
  const QSizeF ts = thumbSize();
  const qreal span = maximumValue - minimumValue;
  // An empty range puts the thumb at the start instead of dividing by zero.
  const qreal f = span > 0 ? (value_ - minimumValue) / span : 0;
  const qreal x0 = ts.width() / 2, x1 = width() - ts.width() / 2;
  const qreal cx = x0 + f * std::max(0.0, x1 - x0);
  return QRectF(cx - ts.width() / 2, (height() - ts.height()) / 2, ts.width(), ts.height());
}

// Inverse of thumbRect(): the thumb's centre travels from half a thumb to the width less half a
// thumb. With width 228 and the default thumb of 28, x = 64 gives (64 - 14) / 200 = 0.25, which on
// a range of 0 to 8 is 2. Positions beyond the ends are clamped.
void Slider::setFromX(qreal x) {
  const qreal half = thumbSize().width() / 2;
  const qreal w = std::max(1.0, width() - 2 * half);
  const float f = float(std::clamp((x - half) / w, 0.0, 1.0));
  const float old = value_;
  setValue(minimumValue + f * (maximumValue - minimumValue));
  // Compared after clamping, so dragging on past an end sends nothing more.
  if (continuous && old != value_) emit valueChanged();
}

void Slider::mousePressEvent(QMouseEvent* e) { Control::mousePressEvent(e); }
// The thumb follows every drag of the touch it tracks (across the track it follows the
// finger's position along it): the drag is the slider's whichever way it went.
bool Slider::followsDrag(QPointF) const { return isTracking(); }
// Control also calls this on the press, so the thumb jumps to the touched point at once.
void Slider::trackingMoved(QPointF p) { setFromX(p.x()); }
void Slider::trackingEnded(bool) {
  // In non-continuous mode the drag itself is silent and the value is reported here, wherever the
  // finger lifts.
  if (!continuous) emit valueChanged();
}

void Slider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF thumb = thumbRect();
  const qreal y = height() / 2.0, x0 = thumb.width() / 2, x1 = width() - thumb.width() / 2;
  const qreal xv = thumb.center().x();
  p.setPen(QPen(minimumTrackTintColor, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(x0, y), QPointF(xv, y));
  p.setPen(QPen(maximumTrackTintColor, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(xv, y), QPointF(x1, y));
  const Image image = currentThumbImage();
  if (!image.isNull()) {
    image.draw(p, thumb);
    return;
  }
  p.setPen(QColor(200, 200, 200));
  p.setBrush(Qt::white);
  p.drawEllipse(thumb.adjusted(1, 1, -1, -1));
}

// --- PageControl -------------------------------------------------------------

PageControl::PageControl(QWidget* parent) : Control(parent) {}

void PageControl::setNumberOfPages(int n) {
  pages_ = std::max(0, n);
  // Keeps the current page in range: on page 4 of 5, going down to 3 pages gives 2. The inner max
  // keeps the upper bound at 0 rather than -1 when there are no pages.
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  update();
}

void PageControl::setCurrentPage(int c) {
  current_ = std::clamp(c, 0, std::max(0, pages_ - 1));
  update();
}

void PageControl::trackingEnded(bool inside) {
  if (!inside || pages_ == 0) return;
  const QPoint p = mapFromGlobal(QCursor::pos());
  Q_UNUSED(p);
  // A tap on either half moves one page that way (centre taps go forward).
  const int old = current_;
  setCurrentPage(current_ + 1 < pages_ ? current_ + 1 : current_);
  if (old != current_) emit valueChanged();
}

void PageControl::paintEvent(QPaintEvent*) {
  if (pages_ == 0 || (hidesForSinglePage && pages_ == 1)) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const qreal d = 7, gap = 9;
  // Three dots take 3 * 7 + 2 * 9 = 39; in a width of 100 the first starts at 30.5 and the others
  // follow 16 apart.
  const qreal total = pages_ * d + (pages_ - 1) * gap;
  qreal x = (width() - total) / 2;
  for (int i = 0; i < pages_; ++i, x += d + gap) {
    p.setBrush(i == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor);
    p.drawEllipse(QRectF(x, (height() - d) / 2, d, d));
  }
}

}  // namespace platform::ui
