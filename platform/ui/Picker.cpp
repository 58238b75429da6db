/*
 * Draws and turns a wheel of independent columns. Each column has a fractional position, the row
 * under the middle of the picker, and both the painted titles and the placed row views take their
 * place from it. The reload methods fetch counts, titles and views from the data source and
 * delegate; until one runs there are no columns. A press stops a column's turn, moves shift its
 * position, and the release goes through settle() to selectRow(), which animates to a whole row.
 */
#include "platform/ui/Picker.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"

namespace platform::ui {

PickerView::PickerView(QWidget* parent) : QWidget(parent) {
  resize(320, 216);
  setObjectName(QStringLiteral("pickerView"));
}

PickerView::~PickerView() {
  // The animation callbacks capture this picker, so turns under way end with it.
  for (const Column& col : columns_) Animator::stop(col.anim);
}

int PickerView::numberOfRowsInComponent(int c) const {
  return c >= 0 && c < int(columns_.size()) ? columns_[c].rows : 0;
}

int PickerView::selectedRowInComponent(int c) const {
  return c >= 0 && c < int(columns_.size()) ? columns_[c].selected : -1;
}

QWidget* PickerView::viewForRow(int row, int c) const {
  if (c < 0 || c >= int(columns_.size()) || row < 0 || row >= int(columns_[c].views.size())) {
    return nullptr;
  }
  return columns_[c].views[row];
}

QString PickerView::titleForRow(int row, int c) const {
  // Also empty for a row that shows a view, as loadColumn() stores no title for it.
  return c >= 0 && c < int(columns_.size()) ? columns_[c].titles.value(row) : QString();
}

qreal PickerView::rowHeightForComponent(int c) const {
  qreal h = delegate_ ? delegate_->rowHeightForComponent(const_cast<PickerView&>(*this), c) : -1;
  // Zero or less means the default, which also keeps the divisions by row height in the mouse
  // handlers valid.
  return h > 0 ? h : 32;
}

QRectF PickerView::rectForComponent(int c) const {
  const int n = numberOfComponents();
  if (c < 0 || c >= n) return {};
  std::vector<qreal> widths(n, -1);
  qreal fixed = 0;
  int flexible = 0;
  for (int i = 0; i < n; ++i) {
    widths[i] = delegate_ ? delegate_->widthForComponent(const_cast<PickerView&>(*this), i) : -1;
    if (widths[i] > 0) {
      fixed += widths[i];
    } else {
      ++flexible;
    }
  }
  const qreal margin = 8;
  // Columns without a width of their own share what is left: at width 320 with three columns, one
  // fixed at 100, the others get (320 - 16 - 100) / 2 = 102.
  const qreal share = flexible ? std::max<qreal>(0, width() - 2 * margin - fixed) / flexible : 0;
  qreal total = 0;
  for (auto& w : widths) total += w > 0 ? w : share;
  // The columns are centred as a group: a total of 304 in 320 starts at 8.
  qreal x = (width() - total) / 2;
  for (int i = 0; i < c; ++i) x += widths[i] > 0 ? widths[i] : share;
  return QRectF(x, 0, widths[c] > 0 ? widths[c] : share, height());
}

void PickerView::reloadAllComponents() {
  const int n = dataSource_ ? std::max(0, dataSource_->numberOfComponentsInPickerView(*this)) : 0;
  // Columns go from the back, so those that stay keep their index and selection. Deleting a holder
  // deletes the row views inside it.
  while (int(columns_.size()) > n) {
    Animator::stop(columns_.back().anim);
    delete columns_.back().holder;
    columns_.pop_back();
  }
  while (int(columns_.size()) < n) {
    Column col;
    col.holder = new QWidget(this);
    // Presses on row views must reach the picker, which does all the tracking.
    col.holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    col.holder->show();
    columns_.push_back(std::move(col));
  }
  for (int c = 0; c < n; ++c) loadColumn(c);
  update();
}

void PickerView::reloadComponent(int c) {
  if (c < 0 || c >= int(columns_.size())) return;
  loadColumn(c);
  update();
}

void PickerView::loadColumn(int c) {
  Column& col = columns_[c];
  Animator::stop(col.anim);  // the rows it turned through are gone
  col.rows = dataSource_ ? std::max(0, dataSource_->numberOfRowsInComponent(*this, c)) : 0;
  col.titles.clear();
  std::vector<QPointer<QWidget>> old = std::move(col.views);
  col.views.clear();
  for (int r = 0; r < col.rows; ++r) {
    // The view that stood at the same row is offered for reuse.
    QWidget* reusing = r < int(old.size()) ? old[r].data() : nullptr;
    QWidget* v = delegate_ ? delegate_->viewForRow(*this, r, c, reusing) : nullptr;
    // An empty title is stored for a row with a view, so that titles and rows keep the same
    // indexes.
    col.titles << (delegate_ && !v ? delegate_->titleForRow(*this, r, c) : QString());
    if (v) {
      v->setParent(col.holder);
      v->setAttribute(Qt::WA_TransparentForMouseEvents);
      v->show();
    }
    col.views.push_back(v);
  }
  for (auto& v : old) {
    bool kept = false;
    // The whole column is searched, since the delegate may return an old view for a different row.
    for (auto& n : col.views) kept |= n == v;
    if (v && !kept) v->deleteLater();
  }
  if (col.rows == 0) {
    col.selected = -1;
  } else {
    // The selection survives a reload where it can: row 8 becomes 4 when only five rows remain,
    // and -1 becomes 0 once there are rows.
    col.selected = std::clamp(col.selected, 0, col.rows - 1);
  }
  col.position = std::max(0, col.selected);
  placeViews(c);
}

void PickerView::placeViews(int c) {
  Column& col = columns_[c];
  const QRectF r = rectForComponent(c);
  col.holder->setGeometry(r.toAlignedRect());
  const qreal rh = rowHeightForComponent(c);
  for (int i = 0; i < int(col.views.size()); ++i) {
    // Null for a row drawn as a title, or when its view has been destroyed elsewhere.
    if (!col.views[i]) continue;
    // At height 216 and row height 32, the row at the position starts at 108 - 16 = 92 and the
    // next one at 124.
    const qreal y = height() / 2.0 + (i - col.position) * rh - rh / 2;
    col.views[i]->setGeometry(0, int(std::lround(y)), int(r.width()), int(rh));
  }
}

void PickerView::selectRow(int row, int c, bool animated) {
  if (c < 0 || c >= int(columns_.size())) return;
  Column& col = columns_[c];
  if (col.rows == 0) return;
  // Set before the animation runs, so selectedRowInComponent() answers with the target row while
  // the column still turns.
  col.selected = std::clamp(row, 0, col.rows - 1);
  Animator::stop(col.anim);
  if (!animated) {
    col.position = col.selected;
    placeViews(c);
    update();
    return;
  }
  const qreal from = col.position, to = col.selected;
  // The callback keeps the index rather than a reference, because a reload can move or remove
  // columns. Going from 1.4 to 3, t = 0.5 gives 2.2.
  col.anim = Animator::animateValue(this, {200, 0, Curve::EaseOut}, [this, c, from, to](double t) {
    if (c >= int(columns_.size())) return;
    columns_[c].position = from + (to - from) * t;
    placeViews(c);
    update();
  });
}

int PickerView::columnAt(qreal x) const {
  for (int c = 0; c < numberOfComponents(); ++c) {
    const QRectF r = rectForComponent(c);
    // The right edge is excluded, so a point on a shared border belongs to one column; the side
    // margins give -1.
    if (x >= r.left() && x < r.right()) return c;
  }
  return -1;
}

void PickerView::settle(int c, bool tell) {
  Column& col = columns_[c];
  if (col.rows == 0) return;
  // A drag can rest half a row past an end: with five rows, 4.5 rounds to 5 and is clamped to 4.
  const int row = std::clamp(int(std::lround(col.position)), 0, col.rows - 1);
  // Selected before anyone is told, so listeners that ask for the selection get the new row. They
  // are told even when the row is the same as before.
  selectRow(row, c, true);
  if (tell) {
    emit rowSelected(row, c);
    if (delegate_) delegate_->didSelectRow(*this, row, c);
  }
}

void PickerView::mousePressEvent(QMouseEvent* e) {
  tracking_ = columnAt(e->position().x());
  pressY_ = e->position().y();
  if (tracking_ >= 0) {
    Animator::stop(columns_[tracking_].anim);
    // A column caught in mid-turn is dragged on from its fractional position.
    pressPos_ = columns_[tracking_].position;
  }
}

void PickerView::mouseMoveEvent(QMouseEvent* e) {
  if (tracking_ < 0) return;
  Column& col = columns_[tracking_];
  const qreal rh = rowHeightForComponent(tracking_);
  // Measured from the press, not the last move, so rounding does not add up. Dragging down goes to
  // earlier rows: from position 2, 48 pixels at row height 32 give 0.5.
  col.position = std::clamp(pressPos_ - (e->position().y() - pressY_) / rh, -0.5,
                            std::max(0, col.rows - 1) + 0.5);
  placeViews(tracking_);
  update();
}

void PickerView::mouseReleaseEvent(QMouseEvent* e) {
  if (tracking_ < 0) return;
  const int c = tracking_;
  tracking_ = -1;
  Column& col = columns_[c];
  const qreal rh = rowHeightForComponent(c);
  const qreal dy = e->position().y() - pressY_;
  if (std::abs(dy) < 4) {
    // A tap on a row above or below the band turns to it.
    col.position = pressPos_ + std::round((e->position().y() - height() / 2.0) / rh);
  }
  settle(c, true);
}

void PickerView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Column widths and the middle line depend on the size, so the row views are placed anew.
  for (int c = 0; c < numberOfComponents(); ++c) placeViews(c);
}

void PickerView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal mid = height() / 2.0;
  for (int c = 0; c < numberOfComponents(); ++c) {
    const Column& col = columns_[c];
    const QRectF r = rectForComponent(c);
    const qreal rh = rowHeightForComponent(c);
    p.save();
    // Keeps long titles out of the next column; restore() lifts the clip before the band lines are
    // drawn across the full width.
    p.setClipRect(r);
    for (int i = 0; i < col.rows; ++i) {
      if (col.views[i] || col.titles.value(i).isEmpty()) continue;
      const qreal y = mid + (i - col.position) * rh - rh / 2;
      if (y + rh < 0 || y > height()) continue;
      const qreal dist = std::abs(i - col.position);
      // Titles fade by 45 per row from the band, down to 60: 210 at one row away, 60 from five
      // rows on.
      p.setPen(QColor(0, 0, 0, std::max(60, 255 - int(dist * 45))));
      p.setFont(systemFont(dist < 0.5 ? 21 : 19));
      p.drawText(QRectF(r.left() + 4, y, r.width() - 8, rh), Qt::AlignCenter, col.titles[i]);
    }
    p.restore();
  }
  if (showsSelectionIndicator) {
    // The band takes its height from the first column, even if others have a different row height.
    const qreal rh = numberOfComponents() ? rowHeightForComponent(0) : 32;
    p.setPen(QPen(QColor(200, 199, 204), 0.5));
    p.drawLine(QPointF(0, mid - rh / 2), QPointF(width(), mid - rh / 2));
    p.drawLine(QPointF(0, mid + rh / 2), QPointF(width(), mid + rh / 2));
  }
}

}  // namespace platform::ui
