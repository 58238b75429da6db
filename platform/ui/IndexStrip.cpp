/*
 * Draws a column of index titles at the right edge of the widget and turns a press, drag and
 * release on it into one picked title. Titles come from the data source and are kept until the
 * next refresh; titleCenter and indexAtY divide the same span between the margins, so drawing and
 * picking agree. While idle, a mask confines the widget to the column; a press lifts it so that
 * titles can bend out to the left, and the release puts it back. Code that changes the titles, the
 * size or touched_ has to run updateMask afterwards.
 */
#include "platform/ui/IndexStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/ui/Image.h"

namespace platform::ui {

IndexStrip::IndexStrip(QWidget* parent) : QWidget(parent) {
  // Qualified, because the member `font` hides the function of the same name.
  font = platform::ui::font(QStringLiteral("HelveticaNeue"), 13);
  selectedItemFont = platform::ui::font(QStringLiteral("HelveticaNeue-Bold"), 40);
  selectedItemFont.setBold(true);
  setAttribute(Qt::WA_TranslucentBackground);
}

void IndexStrip::setDataSource(IndexStripDataSource* d) {
  dataSource_.set(d);
  refreshIndexItems();
}

void IndexStrip::setDataSource(std::shared_ptr<IndexStripDataSource> d) {
  dataSource_.set(std::move(d));
  refreshIndexItems();
}

void IndexStrip::refreshIndexItems() {
  titles_.clear();
  dataSource_.with(
      [&](IndexStripDataSource& d) { titles_ = d.sectionIndexTitlesForIndexStrip(*this); });
  // The cached width is checked against the font alone, so new titles must drop it before
  // updateMask measures the column.
  measured_.reset();
  updateMask();
  update();
}

qreal IndexStrip::columnWidth() const {
  if (measured_ && measured_->first == font) return measured_->second;
  const QFontMetricsF fm(font);
  qreal w = 0;
  for (const QString& t : titles_) w = std::max(w, fm.horizontalAdvance(t));
  // A widest title of 9 still counts as 12, which with the padding of 8 gives a column of 20.
  w = std::max<qreal>(w, 12) + 8;
  measured_.emplace(font, w);
  return w;
}

QRect IndexStrip::columnRect() const {
  const qreal w = columnWidth() + rightMargin;
  return QRect(int(width() - w), 0, int(std::ceil(w)), height());
}

QPointF IndexStrip::titleCenter(int i) const {
  if (i < 0 || i >= titles_.size()) return {};
  const qreal top = upperMargin, span = std::max<qreal>(0, height() - upperMargin - lowerMargin);
  const qreal step = span / titles_.size();
  const qreal x = width() - rightMargin - columnWidth() / 2;
  // With height 440, margins of 20 and 10 titles, step is 40 and title 3 is centred at 20 + 40 *
  // 3.5 = 160.
  return QPointF(x, top + step * (i + 0.5));
}

int IndexStrip::indexAtY(qreal y) const {
  if (titles_.isEmpty()) return -1;
  const qreal span = height() - upperMargin - lowerMargin;
  if (span <= 0) return -1;
  const int i = int(std::floor((y - upperMargin) / (span / titles_.size())));
  // A finger in the margins counts as on the first or last title, so a drag past either end keeps
  // a selection.
  return std::clamp(i, 0, int(titles_.size()) - 1);
}

void IndexStrip::updateMask() {
  setAttribute(Qt::WA_TransparentForMouseEvents, titles_.isEmpty());
  if (touched_) {
    clearMask();  // the bent titles draw over the list
  } else if (!titles_.isEmpty()) {
    setMask(columnRect());
  }
}

void IndexStrip::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateMask();
}

void IndexStrip::mousePressEvent(QMouseEvent* e) {
  if (titles_.isEmpty() || !columnRect().contains(e->position().toPoint())) {
    e->ignore();
    return;
  }
  touched_ = true;
  fingerY_ = e->position().y();
  current_ = indexAtY(fingerY_);
  updateMask();
  update();
}

void IndexStrip::mouseMoveEvent(QMouseEvent* e) {
  if (!touched_) return;
  // Only the height counts once touched: a finger that drifts sideways off the column still
  // selects.
  fingerY_ = e->position().y();
  current_ = indexAtY(fingerY_);
  update();
}

void IndexStrip::mouseReleaseEvent(QMouseEvent* e) {
  if (!touched_) return;
  touched_ = false;
  const int picked = indexAtY(e->position().y());
  current_ = -1;
  updateMask();
  update();
  if (picked < 0) return;
  // Copied before the callback, which may refresh the strip and replace titles_.
  const QString title = titles_.value(picked);
  dataSource_.with(
      [&](IndexStripDataSource& d) { d.sectionForSectionIndexTitle(*this, title, picked); });
}

void IndexStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (backgroundColor.alpha() > 0) p.fillRect(columnRect(), backgroundColor);
  if (touched_ && darkening) p.fillRect(columnRect(), QColor(0, 0, 0, 40));
  if (touched_ && curtain) {
    // The background reaches as far left as the title under the finger.
    const QRect col = columnRect();
    p.fillRect(QRectF(col.left() - maxItemDeflection, 0, col.width() + maxItemDeflection, height()),
               backgroundColor.alpha() > 0 ? backgroundColor : QColor(255, 255, 255, 200));
  }
  const qreal span = std::max<qreal>(1, height() - upperMargin - lowerMargin);
  const qreal step = titles_.isEmpty() ? 0 : span / titles_.size();
  const qreal colW = columnWidth();
  for (int i = 0; i < titles_.size(); ++i) {
    const QPointF c = titleCenter(i);
    // Bend: full at the finger, falling off over rangeOfDeflection titles.
    qreal bend = 0;
    if (touched_ && step > 0 && rangeOfDeflection > 0) {
      const qreal d = std::abs(c.y() - fingerY_) / step;
      // With a range of 3, a title 2 steps away bends by cos(45°), about 0.71; at 4 steps the bend
      // has reached 0.
      if (d < rangeOfDeflection + 1) bend = std::cos(d / (rangeOfDeflection + 1) * M_PI / 2);
    }
    const bool selected = touched_ && i == current_;
    const QFont& f = selected ? selectedItemFont : font;
    p.setFont(f);
    QColor color = selected ? selectedItemFontColor : fontColor;
    if (!selected && fadingEnabled && bend > 0) color.setAlphaF(color.alphaF() * (1 - 0.6 * bend));
    p.setPen(color);
    // The selected title moves the full distance and its neighbours at most 60% of it, so it
    // stands out furthest.
    const qreal dx = selected ? maxItemDeflection : maxItemDeflection * bend * 0.6;
    const QFontMetricsF fm(f);
    // The selected font may be larger than the column or the step; the box then grows around the
    // title's centre instead of cutting it.
    const qreal w = std::max(colW, fm.horizontalAdvance(titles_[i]) + 4);
    const qreal h = std::max(step, fm.height());
    QRectF r(c.x() - w / 2 - dx, c.y() - h / 2, w, h);
    Qt::Alignment a = Qt::AlignVCenter | (itemsAligment & Qt::AlignHorizontal_Mask);
    if (!(itemsAligment & Qt::AlignHorizontal_Mask)) a |= Qt::AlignHCenter;
    p.drawText(r, int(a), titles_[i]);
  }
}

}  // namespace platform::ui
