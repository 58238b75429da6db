/*
 * Shows rows of a data source in a scrolling view, keeping cells only for the rows in sight.
 * rebuild() asks for counts, heights and section views and stores the positions in sections_;
 * layoutVisible() then turns the visible rectangle into cells, taking them from visible_ or from
 * the data source and returning departed ones to the reuse_ pools. Scrolling runs only the second
 * step, while reloads, batches and width changes run both. Taps, row swipes and the index strip
 * look up their targets in the same stored positions, so these hold what the last rebuild saw.
 */
#include "platform/ui/TableView.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform::ui {

namespace {

constexpr int kAccessoryWidth = 33;
// Used both for the button's width and for how far the content moves left to uncover it.
constexpr int kDeleteWidth = 74;

// The section index strip on the table's right edge.
class SectionIndexView : public QWidget {
 public:
  SectionIndexView(TableView* table) : QWidget(table), table_(table) {
    setObjectName(QStringLiteral("sectionIndex"));
  }
  QStringList titles;
  // panShouldBegin() reads this, so a drag along the strip does not scroll the table as a pan too.
  bool tracking = false;

  int indexAt(qreal y) const {
    if (titles.isEmpty()) return -1;
    // Titles are at most 16 points high, shrink when the strip is short, and are centred as a
    // block. At height 400 with 10 titles the block starts at 120, so y = 200 gives index 5.
    // Points above or below the block clamp to the first or last title.
    const qreal rowH = std::min<qreal>(16, height() / qreal(titles.size()));
    const qreal top = (height() - rowH * titles.size()) / 2;
    return std::clamp(int(std::floor((y - top) / rowH)), 0, int(titles.size()) - 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (titles.isEmpty()) return;
    QPainter p(this);
    if (table_->sectionIndexBackgroundColor.alpha()) {
      p.fillRect(rect(), table_->sectionIndexBackgroundColor);
    }
    p.setPen(table_->sectionIndexColor);
    p.setFont(systemFont(11, true));
    // Must match the geometry in indexAt(), or a touch would pick another title than the one drawn
    // under it.
    const qreal rowH = std::min<qreal>(16, height() / qreal(titles.size()));
    const qreal top = (height() - rowH * titles.size()) / 2;
    for (int i = 0; i < titles.size(); ++i) {
      p.drawText(QRectF(0, top + i * rowH, width(), rowH), Qt::AlignCenter, titles[i]);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    tracking = true;
    choose(e->position().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (tracking) choose(e->position().y());
  }
  void mouseReleaseEvent(QMouseEvent*) override { tracking = false; }

 private:
  void choose(qreal y) {
    const int i = indexAt(y);
    if (i >= 0 && i != last_) table_->selectSectionIndex(i);
    last_ = i;
    if (!tracking) last_ = -1;
  }
  TableView* table_;
  int last_ = -1;
};

}  // namespace

// ---------------------------------------------------------------------------
// Cell

TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier,
                             QWidget* parent)
    : QWidget(parent), style_(style), reuseId_(reuseIdentifier) {
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("cellContent"));
  resize(320, 44);
}

Label* TableViewCell::textLabel() {
  // The label is made on first use, so a cell that never asks for one has no text to measure or
  // place.
  if (!text_) {
    text_ = new Label(content_);
    text_->setFont(systemFont(style_ == TableViewCellStyle::Subtitle ? 16 : 17));
    text_->show();
    layoutSubviews();
  }
  return text_;
}

Label* TableViewCell::detailTextLabel() {
  // The Default style has no detail label, so callers must expect null here.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detail_) {
    detail_ = new Label(content_);
    detail_->setFont(systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
    detail_->setTextColor(style_ == TableViewCellStyle::Subtitle ? QColor(Qt::black)
                                                                 : QColor(142, 142, 147));
    if (style_ == TableViewCellStyle::Value1) detail_->setTextAlignment(Qt::AlignRight);
    detail_->show();
    layoutSubviews();
  }
  return detail_;
}

ImageView* TableViewCell::imageView() {
  if (!image_) {
    image_ = new ImageView(content_);
    image_->setContentMode(ContentMode::Center);
    // The text starts after the image, so each change of image has to place the labels again.
    connect(image_, &ImageView::imageChanged, this, [this] { layoutSubviews(); });
    image_->show();
  }
  return image_;
}

void TableViewCell::setAccessoryType(AccessoryType t) {
  accessory_ = t;
  layoutSubviews();
  update();
}

void TableViewCell::setAccessoryView(QWidget* v) {
  // The cell owns its accessory view: replacing it, or setting null, deletes the former one.
  if (accessoryView_ && accessoryView_ != v) accessoryView_->deleteLater();
  accessoryView_ = v;
  if (v) {
    v->setParent(this);
    v->show();
  }
  layoutSubviews();
}

void TableViewCell::setSelected(bool s, bool) {
  selected_ = s;
  update();
}

void TableViewCell::setHighlighted(bool h, bool) {
  highlighted_ = h;
  update();
}

void TableViewCell::setBackgroundColor(const QColor& c) {
  background_ = c;
  update();
}

void TableViewCell::setDeleteButton(Button* b) {
  // Deletion is deferred because this can run inside the button's own touchUpInside handler, which
  // still needs the object.
  if (delete_ && delete_ != b) delete_->deleteLater();
  delete_ = b;
  layoutSubviews();
}

qreal TableViewCell::heightForWidth(qreal width) {
  // A layout installed on the content view decides alone; the labels and the minimum of 44 below
  // count only without one.
  if (content_->layout()) {
    const int h = content_->layout()->hasHeightForWidth()
                      ? content_->layout()->totalHeightForWidth(int(width))
                      : content_->layout()->sizeHint().height();
    return std::max<qreal>(h, 0);
  }
  qreal h = 0;
  // Leaves the 15-point margins on both sides; an image or accessory is not subtracted.
  const qreal textW = width - 30;
  if (text_) h += text_->sizeThatFits(QSizeF(textW, 10000)).height();
  if (detail_ && style_ == TableViewCellStyle::Subtitle) {
    h += detail_->sizeThatFits(QSizeF(textW, 10000)).height();
  }
  // A text of 20 points and a subtitle of 15 give 35 + 22 = 57, while a single line of 20 stays at
  // the minimum of 44.
  return std::max<qreal>(44, h + 22);
}

void TableViewCell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutSubviews();
}

void TableViewCell::layoutSubviews() {
  int right = width();
  if (delete_) {
    delete_->setGeometry(width() - kDeleteWidth, 0, kDeleteWidth, height());
    delete_->raise();
  }
  // With a delete button the content slides left at its full width and is not narrowed, so texts
  // keep their line breaks. At width 320 with an indicator the content is 287 wide and starts at
  // -74, and the button covers 246 to 320.
  const int shift = delete_ ? kDeleteWidth : 0;
  if (accessoryView_) {
    // An accessory that was never given a size is placed by its size hint.
    const QSize s =
        accessoryView_->size().isEmpty() ? accessoryView_->sizeHint() : accessoryView_->size();
    right = width() - 15 - s.width();
    accessoryView_->setGeometry(right - shift, (height() - s.height()) / 2, s.width(), s.height());
    // Keeps 5 points between the content and the accessory view.
    right -= 5;
  } else if (accessory_ != AccessoryType::None) {
    right = width() - kAccessoryWidth;
  }
  content_->setGeometry(-shift, 0, right, height());
  int x = 15;
  if (image_ && !image_->image().isNull()) {
    const QSizeF is = image_->image().size();
    image_->setGeometry(15, int((height() - is.height()) / 2), int(is.width()), int(is.height()));
    x = 15 + int(is.width()) + 15;
  }
  const int w = content_->width() - x - 15;
  // The stacked form needs both labels; with the text label alone the last branch centres it over
  // the full height.
  if (style_ == TableViewCellStyle::Subtitle && text_ && detail_) {
    text_->setGeometry(x, height() / 2 - 21, w, 22);
    detail_->setGeometry(x, height() / 2 + 2, w, 18);
  } else if (style_ == TableViewCellStyle::Value1 && detail_) {
    if (text_) text_->setGeometry(x, 0, w / 2, height());
    // The detail label takes the odd point: a width of 255 splits into 127 and 128.
    detail_->setGeometry(x + w / 2, 0, w - w / 2, height());
  } else if (style_ == TableViewCellStyle::Value2 && detail_) {
    if (text_) text_->setGeometry(x, 0, 70, height());
    detail_->setGeometry(x + 76, 0, w - 76, height());
  } else if (text_) {
    text_->setGeometry(x, 0, w, height());
  }
}

void TableViewCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor bg = background_;
  // With selectionStyle None the cell keeps its own background, though its selected and
  // highlighted flags are still set.
  if ((selected_ || highlighted_) && selectionStyle != CellSelectionStyle::None) {
    bg = selectedBackgroundColor;
  }
  if (bg.alpha()) p.fillRect(rect(), bg);
  p.setRenderHint(QPainter::Antialiasing);
  if (accessory_ == AccessoryType::DisclosureIndicator ||
      accessory_ == AccessoryType::DetailDisclosureButton) {
    // The indicator is painted on the cell and not on the content view, so it has to be moved by
    // the button's width here.
    const qreal cx = width() - 20 - (delete_ ? kDeleteWidth : 0), cy = height() / 2.0;
    QPainterPath path;
    path.moveTo(cx - 4, cy - 7);
    path.lineTo(cx + 3, cy);
    path.lineTo(cx - 4, cy + 7);
    p.setPen(QPen(QColor(199, 199, 204), 2));
    p.drawPath(path);
  } else if (accessory_ == AccessoryType::Checkmark) {
    const qreal cx = width() - 22, cy = height() / 2.0;
    QPainterPath path;
    path.moveTo(cx - 6, cy);
    path.lineTo(cx - 2, cy + 5);
    path.lineTo(cx + 7, cy - 6);
    p.setPen(QPen(QColor(0, 122, 255), 2));
    p.drawPath(path);
  }
  if (separator_) {
    p.setPen(QPen(separatorColor_, 0.5));
    // Half a point above the lower edge, so that the line falls inside the cell.
    const qreal y = height() - 0.5;
    p.drawLine(QPointF(separatorInset.left, y), QPointF(width() - separatorInset.right, y));
  }
}

// ---------------------------------------------------------------------------
// Table

TableView::TableView(TableViewStyle style, QWidget* parent) : ScrollView(parent), style_(style) {
  alwaysBounceVertical = true;
  setBackgroundColor(style == TableViewStyle::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
  index_ = new SectionIndexView(this);
  index_->hide();
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) { onTap(g); }, this);
  tap->addToView(this);
}

TableView::~TableView() = default;

// The member hides the free function of the same name, hence the full qualification; without it
// the call would not reach that function.
void TableView::setBackgroundColor(const QColor& c) { platform::ui::setBackgroundColor(this, c); }

void TableView::setDataSource(TableViewDataSource* d) {
  dataSource_.set(d);
  // Nothing is rebuilt here. The impossible width makes the next resize rebuild; reloadData() does
  // it at once.
  builtWidth_ = -1;
}
void TableView::setDataSource(std::shared_ptr<TableViewDataSource> d) {
  dataSource_.set(std::move(d));
  builtWidth_ = -1;
}
void TableView::setDelegate(TableViewDelegate* d) {
  delegate_.set(d);
  builtWidth_ = -1;
  // The base class keeps its own delegate for scrolling, so it must be told as well.
  ScrollView::setDelegate(d);
}

void TableView::setSeparatorStyle(SeparatorStyle s) {
  separator_ = s;
  // Separators take no height, so updating the visible cells is enough and the stored positions
  // stay valid.
  layoutVisible();
}

void TableView::setTableHeaderView(QWidget* v) {
  // The table owns its header view; replacing it deletes the former one, while setting the same
  // view again only lays the table out anew.
  if (header_ && header_ != v) header_->deleteLater();
  header_ = v;
  if (v) {
    v->setParent(contentView());
    v->show();
  }
  // The header's height shifts every section below it.
  rebuild();
}

void TableView::setTableFooterView(QWidget* v) {
  if (footer_ && footer_ != v) footer_->deleteLater();
  footer_ = v;
  if (v) {
    v->setParent(contentView());
    v->show();
  }
  rebuild();
}

void TableView::registerCellClass(const QString& id, CellFactory factory) {
  factories_[id] = std::move(factory);
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& id) {
  auto& pool = reuse_[id];
  while (!pool.isEmpty()) {
    QPointer<TableViewCell> c = pool.takeLast();
    // Pools hold weak pointers, so cells destroyed in the meantime are skipped.
    if (!c) continue;
    // Traces of the former row go before prepareForReuse(), so that hook starts from a neutral
    // cell.
    c->setSelected(false);
    c->setHighlighted(false);
    c->setDeleteButton(nullptr);
    c->prepareForReuse();
    return c;
  }
  auto f = factories_.constFind(id);
  if (f != factories_.constEnd() && *f) return (*f)(id);
  // With an empty pool and no factory the caller gets null and has to create the cell itself; the
  // overload that takes an index path creates a default cell instead.
  return nullptr;
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& id, IndexPath) {
  TableViewCell* c = dequeueReusableCellWithIdentifier(id);
  if (!c) c = new TableViewCell(TableViewCellStyle::Default, id);
  return c;
}

void TableView::enqueue(TableViewCell* c) {
  if (!c) return;
  // Pooled cells stay alive but hidden. layoutVisible() relies on that to recognise a cell that is
  // newly shown.
  c->hide();
  reuse_[c->reuseIdentifier()].append(c);
}

qreal TableView::headerHeightFor(int s, bool hasView, bool hasTitle) {
  // The order is the delegate's answer, then the table's property, then the style's default.
  // Negative values count as no answer, so 0 is a real height. A grouped table without titles uses
  // 35 above the first section and 18 above the others.
  qreal h = delegate_ ? delegate_->heightForHeaderInSection(*this, s) : kNoHeight;
  if (h >= 0) return h;
  if (sectionHeaderHeight >= 0) return sectionHeaderHeight;
  if (style_ == TableViewStyle::Grouped) return hasTitle ? 38 : (s == 0 ? 35 : 18);
  return (hasView || hasTitle) ? 22 : 0;
}

qreal TableView::footerHeightFor(int s, bool hasView, bool hasTitle) {
  qreal h = delegate_ ? delegate_->heightForFooterInSection(*this, s) : kNoHeight;
  if (h >= 0) return h;
  if (sectionFooterHeight >= 0) return sectionFooterHeight;
  if (style_ == TableViewStyle::Grouped) return hasTitle ? 38 : 18;
  return (hasView || hasTitle) ? 22 : 0;
}

QWidget* TableView::makeTitleView(const QString& title, bool header) {
  auto* l = new Label(title);
  l->setFont(systemFont(style_ == TableViewStyle::Grouped ? 13 : 15, !header));
  l->setTextColor(style_ == TableViewStyle::Grouped ? QColor(109, 109, 114) : QColor(Qt::black));
  l->setContentsMargins(15, 0, 15, 0);
  // Rows scroll beneath a pinned header, so it needs a fill of its own.
  if (style_ == TableViewStyle::Plain) platform::ui::setBackgroundColor(l, QColor(247, 247, 247));
  return l;
}

void TableView::rebuild() {
  // A reload requested from inside layoutVisible(), such as by a data source asked for a cell, is
  // dropped: it would replace the sections and cells being walked there.
  if (inLayout_) return;
  // Must come before visible_ is emptied, because the cell with the button is looked up there.
  hideDeleteButton();
  for (auto& c : visible_) enqueue(c);
  visible_.clear();
  // The old section views go once the new ones are known: a delegate that keeps its
  // header views hands the same ones back.
  QList<QPointer<QWidget>> oldViews;
  for (auto& s : sections_) oldViews << s.headerView << s.footerView;
  sections_.clear();
  qreal y = header_ ? header_->height() : 0;
  if (header_) header_->setGeometry(0, 0, width(), header_->height());
  TableViewDataSource* ds = dataSource_.get();
  const int n = ds ? ds->numberOfSectionsInTableView(*this) : 0;
  sections_.resize(std::max(0, n));
  for (int s = 0; s < n; ++s) {
    Section& sec = sections_[s];
    sec.top = y;
    const qreal fixedH = delegate_ ? delegate_->heightForHeaderInSection(*this, s) : kNoHeight;
    // Creation of a header can wait only if its height is known without it, since all positions
    // below depend on that height.
    if (sectionHeadersOnDemand && (fixedH >= 0 || sectionHeaderHeight >= 0)) {
      sec.headerH = fixedH >= 0 ? fixedH : sectionHeaderHeight;
      sec.headerPending = true;
    } else {
      QWidget* hv = delegate_ ? delegate_->viewForHeaderInSection(*this, s) : nullptr;
      // A title is asked for only when the delegate supplied no view.
      const QString ht = hv ? QString() : ds->titleForHeaderInSection(*this, s);
      sec.headerH = headerHeightFor(s, hv, !ht.isEmpty());
      if (!hv && !ht.isEmpty()) hv = makeTitleView(ht, true);
      if (hv) {
        hv->setParent(contentView());
        hv->setGeometry(0, int(y), width(), int(sec.headerH));
        hv->setVisible(sec.headerH > 0);
        sec.headerView = hv;
      }
    }
    y += sec.headerH;
    const int rows = ds->numberOfRowsInSection(*this, s);
    for (int r = 0; r < rows; ++r) {
      qreal h = delegate_ ? delegate_->heightForRowAtIndexPath(*this, {s, r}) : kNoHeight;
      // Comes before the next test because rowHeight may itself be kAutomaticDimension.
      if (h == kNoHeight) h = rowHeight;
      if (h == kAutomaticDimension) {
        // The row is measured by building its real cell, for every such row and not just visible
        // ones. The cell then goes to the pool, where layoutVisible() can take it up again.
        TableViewCell* c = ds->cellForRowAtIndexPath(*this, {s, r});
        h = c ? c->heightForWidth(width()) : 44;
        if (c) {
          c->setParent(contentView());
          enqueue(c);
        }
      }
      // Positions are running sums: a section at 0 with a header of 22 and two rows of 44 has row
      // tops 22 and 66, its footer at 110.
      sec.rowTop.push_back(y);
      sec.rowH.push_back(std::max<qreal>(0, h));
      y += sec.rowH.back();
    }
    QWidget* fv = delegate_ ? delegate_->viewForFooterInSection(*this, s) : nullptr;
    const QString ft = fv ? QString() : ds->titleForFooterInSection(*this, s);
    sec.footerH = footerHeightFor(s, fv, !ft.isEmpty());
    if (!fv && !ft.isEmpty()) fv = makeTitleView(ft, false);
    if (fv) {
      fv->setParent(contentView());
      fv->setGeometry(0, int(y), width(), int(sec.footerH));
      fv->setVisible(sec.footerH > 0);
      sec.footerView = fv;
    }
    y += sec.footerH;
    sec.bottom = y;
  }
  for (const QPointer<QWidget>& v : oldViews) {
    if (!v) continue;
    const bool kept = std::any_of(sections_.begin(), sections_.end(), [&](const Section& sec) {
      return sec.headerView == v || sec.footerView == v;
    });
    if (!kept) v->deleteLater();
  }
  if (footer_) {
    footer_->setGeometry(0, int(y), width(), footer_->height());
    y += footer_->height();
  }
  // The section is checked first, since the row test indexes sections_ with it. A selection past
  // the new end is dropped.
  if (selected_ && (selected_->section >= n ||
                    selected_->row >= int(sections_[selected_->section].rowH.size()))) {
    selected_.reset();
  }
  setContentSize(QSizeF(width(), y));
  // Records the width these heights hold for; resizeEvent() compares against it.
  builtWidth_ = ds ? width() : -1;
  updateIndex();
  layoutVisible();
}

void TableView::makeHeaderView(int s) {
  Section& sec = sections_[s];
  if (!sec.headerPending) return;
  // Cleared before the delegate is called, so a delegate that asks for this header meanwhile does
  // not start a second creation.
  sec.headerPending = false;
  TableViewDataSource* ds = dataSource_.get();
  QWidget* hv = delegate_ ? delegate_->viewForHeaderInSection(*this, s) : nullptr;
  if (!hv && ds) {
    const QString ht = ds->titleForHeaderInSection(*this, s);
    if (!ht.isEmpty()) hv = makeTitleView(ht, true);
  }
  // Without a view the reserved height stays as empty space; the rows do not move up.
  if (!hv) return;
  hv->setParent(contentView());
  hv->setGeometry(0, int(sec.top), width(), int(sec.headerH));
  hv->setVisible(sec.headerH > 0);
  sec.headerView = hv;
}

void TableView::layoutVisible() {
  TableViewDataSource* ds = dataSource_.get();
  if (!ds || inLayout_) return;
  // From here on, nested calls of this method and of rebuild() return at once, which protects the
  // loops below from callbacks.
  inLayout_ = true;
  const QRectF vis = visibleRect();
  QList<IndexPath> wanted;
  for (int s = 0; s < int(sections_.size()); ++s) {
    const Section& sec = sections_[s];
    // Pending headers are created only for sections that pass this test, so far sections cost
    // nothing until they scroll near.
    if (sec.bottom < vis.top() || sec.top > vis.bottom()) continue;
    makeHeaderView(s);
    for (int r = 0; r < int(sec.rowTop.size()); ++r) {
      const qreal top = sec.rowTop[r], h = sec.rowH[r];
      // Rows that merely touch an edge are left out: with 100 to 500 visible, a row from 56 to 100
      // and one starting at 500 get no cell. Rows of zero height never get one.
      if (top + h <= vis.top() || top >= vis.bottom() || h <= 0) continue;
      wanted << IndexPath{s, r};
    }
  }
  // Rows that left the view give their cells back first, so new rows can reuse them.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (!wanted.contains(it.key())) {
      enqueue(it.value());
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  QMap<IndexPath, QPointer<TableViewCell>> now;
  for (const IndexPath& p : wanted) {
    {
      const qreal top = sections_[p.section].rowTop[p.row], h = sections_[p.section].rowH[p.row];
      QPointer<TableViewCell> c = visible_.take(p);
      if (!c) {
        c = ds->cellForRowAtIndexPath(*this, p);
        // A row without a cell stays blank and is asked for again at the next pass.
        if (!c) continue;
        // A data source may return a cell that still sits in a pool. Left there, it could be
        // handed out for a second row while it shows this one.
        for (auto& list : reuse_) list.removeAll(c);
      }
      c->setParent(contentView());
      c->indexPath_ = p;
      c->separator_ = separator_ != SeparatorStyle::None;
      c->separatorColor_ = separatorColor;
      c->setGeometry(0, int(std::lround(top)), width(), int(std::lround(h)));
      // A selection made while the row was out of sight reaches its cell here.
      c->setSelected(selected_ && *selected_ == p);
      // Read before show(), so that willDisplayCell() is not repeated for a cell that merely stays
      // in sight while scrolling.
      const bool fresh = !c->isVisible();
      c->show();
      now.insert(p, c);
      if (fresh && delegate_) delegate_->willDisplayCell(*this, c, p);
    }
  }
  for (auto& c : visible_) enqueue(c);
  visible_ = now;
  // A plain table keeps the header of the section at the top in view while its rows
  // scroll under it, until the section's end pushes it up.
  const qreal pinTop = contentOffset().y() + contentInset().top;
  for (auto& sec : sections_) {
    if (sec.headerView && style_ == TableViewStyle::Plain) {
      // For a section from 100 to 400 with a header of 22, a pin line at 50 leaves the header at
      // 100, one at 200 puts it at 200, and one at 390 pushes it back to 378.
      const qreal y = std::max(sec.top, std::min(pinTop, sec.bottom - sec.headerH));
      sec.headerView->move(0, int(std::lround(y)));
    }
    // Cells just attached to the content view lie on top of it, so section views are lifted again
    // after each pass.
    if (sec.headerView) sec.headerView->raise();
    if (sec.footerView) sec.footerView->raise();
  }
  inLayout_ = false;
}

void TableView::didScroll() {
  // Only a drag by the user closes the delete button; a scroll made by code leaves it open.
  if (swiped_ && isDragging()) hideDeleteButton();
  layoutVisible();
}

void TableView::resizeEvent(QResizeEvent* e) {
  ScrollView::resizeEvent(e);
  index_->setGeometry(width() - 15, 0, 15, height());
  if (!dataSource_) return;
  // Row heights and section views follow the width only: a new height shows other rows.
  if (width() != builtWidth_) {
    rebuild();
  } else {
    layoutVisible();
  }
}

int TableView::numberOfRowsInSection(int section) const {
  // The count is the one stored at the last rebuild; the data source is not asked.
  if (section < 0 || section >= int(sections_.size())) return 0;
  return int(sections_[section].rowH.size());
}

QRectF TableView::rectForRowAtIndexPath(IndexPath p) const {
  if (p.section < 0 || p.section >= int(sections_.size())) return {};
  const Section& s = sections_[p.section];
  if (p.row < 0 || p.row >= int(s.rowH.size())) return {};
  return QRectF(0, s.rowTop[p.row], width(), s.rowH[p.row]);
}

QRectF TableView::rectForSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[section];
  return QRectF(0, s.top, width(), s.bottom - s.top);
}

QRectF TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[section];
  return QRectF(0, s.top, width(), s.headerH);
}

QRectF TableView::rectForFooterInSection(int section) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[section];
  // Measured back from the section's end, because the footer's top is not stored.
  return QRectF(0, s.bottom - s.footerH, width(), s.footerH);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(QPointF pt) const {
  for (int s = 0; s < int(sections_.size()); ++s) {
    const Section& sec = sections_[s];
    if (pt.y() < sec.top || pt.y() >= sec.bottom) continue;
    for (int r = 0; r < int(sec.rowTop.size()); ++r) {
      // The upper edge belongs to a row and the lower one to the next, so no point matches two
      // rows. Points on headers and footers match none.
      if (pt.y() >= sec.rowTop[r] && pt.y() < sec.rowTop[r] + sec.rowH[r]) return IndexPath{s, r};
    }
  }
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  for (auto it = visible_.begin(); it != visible_.end(); ++it) {
    if (it.value() == cell) return it.key();
  }
  return std::nullopt;
}

// Null for a row that is out of sight, even if it exists.
TableViewCell* TableView::cellForRowAtIndexPath(IndexPath p) const { return visible_.value(p); }

QList<TableViewCell*> TableView::visibleCells() const {
  QList<TableViewCell*> out;
  for (auto& c : visible_) {
    if (c) out << c;
  }
  return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const { return visible_.keys(); }

QWidget* TableView::headerViewForSection(int s) const {
  if (s < 0 || s >= int(sections_.size())) return nullptr;
  // A header still pending is made now: callers see the same view as without the wait.
  if (sections_[s].headerPending) const_cast<TableView*>(this)->makeHeaderView(s);
  return sections_[s].headerView.data();
}

QWidget* TableView::footerViewForSection(int s) const {
  return s >= 0 && s < int(sections_.size()) ? sections_[s].footerView.data() : nullptr;
}

void TableView::scrollToRowAtIndexPath(IndexPath p, ScrollPosition pos, bool animated) {
  const QRectF r = rectForRowAtIndexPath(p);
  // An index path outside the table gives an empty rectangle and the call does nothing.
  if (r.isNull()) return;
  qreal y = contentOffset().y();
  switch (pos) {
    case ScrollPosition::Top:
      // In a plain table the row comes to rest below its section's pinned header.
      y = r.top();
      if (style_ == TableViewStyle::Plain && headerViewForSection(p.section)) {
        // A row at 500 under a header of 22 scrolls to offset 478.
        y -= sections_[p.section].headerH;
      }
      break;
    case ScrollPosition::Middle:
      y = r.center().y() - height() / 2.0;
      break;
    case ScrollPosition::Bottom:
      y = r.bottom() - height();
      break;
    case ScrollPosition::None:
      scrollRectToVisible(r, animated);
      return;
  }
  // Rows near either end cannot reach the requested place and stop at the scroll limits.
  y = std::clamp(y, minimumOffset().y(), maximumOffset().y());
  setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> p, bool animated,
                                     ScrollPosition pos) {
  if (selected_) {
    if (auto* c = cellForRowAtIndexPath(*selected_)) c->setSelected(false, animated);
  }
  // The path is kept even if the row has no cell now. The delegate is not told here; onTap() does
  // that for the user's taps.
  selected_ = p;
  if (!p) return;
  if (auto* c = cellForRowAtIndexPath(*p)) c->setSelected(true, animated);
  if (pos != ScrollPosition::None) scrollToRowAtIndexPath(*p, pos, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath p, bool animated) {
  if (selected_ && *selected_ == p) selected_.reset();
  if (auto* c = cellForRowAtIndexPath(p)) c->setSelected(false, animated);
}

void TableView::onTap(GestureRecognizer& g) {
  if (g.state() != GestureState::Ended) return;
  // Content coordinates, as the stored section and row positions use them.
  const QPointF pt = g.locationInView(contentView());
  // A control inside a cell takes its own taps.
  for (QWidget* w = contentView()->childAt(pt.toPoint()); w && w != contentView();
       w = w->parentWidget()) {
    // A disabled control does not hold the tap back, so it can still select the row.
    if (auto* c = qobject_cast<Control*>(w); c && c->isEnabled()) return;
  }
  // While a delete button is open, a tap only closes it and selects nothing.
  if (swiped_) {
    hideDeleteButton();
    return;
  }
  // A header pinned over the rows takes the taps on it.
  for (const auto& sec : sections_) {
    if (sec.headerView && sec.headerView->isVisible() &&
        sec.headerView->geometry().contains(pt.toPoint())) {
      return;
    }
  }
  if (!allowsSelection || !delegate_) return;
  const auto p = indexPathForRowAtPoint(pt);
  if (!p) return;
  // Tapping the selected row again skips the deselection but still reports a selection below.
  if (selected_ && *selected_ != *p) {
    // A copy, because deselectRowAtIndexPath() empties selected_ and the delegate is told the old
    // path afterwards.
    const IndexPath old = *selected_;
    deselectRowAtIndexPath(old, false);
    if (delegate_) delegate_->didDeselectRowAtIndexPath(*this, old);
  }
  selectRowAtIndexPath(*p, false, ScrollPosition::None);
  // Tested again since the deselection callback may have changed the delegate.
  if (delegate_) delegate_->didSelectRowAtIndexPath(*this, *p);
}

// ---- updates ----

void TableView::reloadData() { rebuild(); }

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& rows, RowAnimation) {
  // Inside a batch the data source may be halfway through its changes, so the rebuild waits for
  // endUpdates().
  if (updateDepth_) {
    pendingReload_ = true;
    return;
  }
  Q_UNUSED(rows);
  rebuild();
}

void TableView::reloadSections(const QList<int>& sections, RowAnimation a) {
  // Recording a section also turns off the row count check at the end of a batch.
  for (int s : sections) sectionsChanged_ << s;
  reloadRowsAtIndexPaths({}, a);
}

void TableView::beginUpdates() {
  // Batches nest: only the outermost call takes the snapshot of row counts and clears the lists.
  if (updateDepth_++ == 0) {
    countsBefore_.clear();
    for (auto& s : sections_) countsBefore_.push_back(int(s.rowH.size()));
    inserted_.clear();
    deleted_.clear();
    sectionsChanged_.clear();
  }
}

void TableView::endUpdates() {
  // An end without a begin is ignored, and inner ends only lower the depth.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  TableViewDataSource* ds = dataSource_.get();
  // The data source must agree with the batch, section by section, as the batch is
  // applied; a mismatch is reported and the table shows what the data source says.
  if (ds && sectionsChanged_.isEmpty() &&
      ds->numberOfSectionsInTableView(*this) == int(countsBefore_.size())) {
    for (int s = 0; s < int(countsBefore_.size()); ++s) {
      // A section that had 3 rows, with 2 inserted and 1 deleted, is expected to have 4 now.
      int expect = countsBefore_[s];
      for (auto& p : inserted_) expect += p.section == s;
      for (auto& p : deleted_) expect -= p.section == s;
      const int now = ds->numberOfRowsInSection(*this, s);
      if (now != expect) {
        core::Log::warn(QStringLiteral("ui"),
                        QStringLiteral("table update: section %1 has %2 rows, the batch says %3")
                            .arg(s)
                            .arg(now)
                            .arg(expect));
      }
    }
  }
  pendingReload_ = false;
  rebuild();
  // Rows below an inserted or deleted row keep their selection at the moved place.
  if (selected_) {
    IndexPath sel = *selected_;
    bool gone = false;
    for (auto& p : deleted_) {
      if (p == *selected_) gone = true;
      if (p.section == selected_->section && p.row < selected_->row) --sel.row;
    }
    for (auto& p : inserted_) {
      if (p.section == sel.section && p.row <= sel.row) ++sel.row;
    }
    if (gone) {
      selected_.reset();
    } else {
      selectRowAtIndexPath(sel, false, ScrollPosition::None);
    }
  }
  inserted_.clear();
  deleted_.clear();
  sectionsChanged_.clear();
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath>& rows, RowAnimation) {
  beginUpdates();
  // Outside a batch this pair forms one of its own and rebuilds at once; inside one it only adds
  // to the list.
  inserted_ << rows;
  endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& rows, RowAnimation) {
  beginUpdates();
  deleted_ << rows;
  endUpdates();
}

void TableView::insertSections(const QList<int>& sections, RowAnimation) {
  beginUpdates();
  sectionsChanged_ << sections;
  endUpdates();
}

void TableView::deleteSections(const QList<int>& sections, RowAnimation) {
  beginUpdates();
  sectionsChanged_ << sections;
  endUpdates();
}

// ---- swipe to delete ----

bool TableView::panShouldBegin() { return !static_cast<SectionIndexView*>(index_)->tracking; }

bool TableView::sidewaysPanBegan(QPointF t, QPointF location) {
  // This drag only closes the open button. No start row is stored, so its end opens nothing.
  if (swiped_) {
    hideDeleteButton();
    return true;
  }
  if (t.x() >= 0 || !dataSource_) return false;
  // The drag's location is relative to the table, so the scroll offset is added to reach content
  // coordinates.
  const auto p = indexPathForRowAtPoint(location + contentOffset());
  if (!p || !dataSource_->canEditRowAtIndexPath(*this, *p)) return false;
  // Without a delegate the data source's consent alone is enough.
  if (delegate_ &&
      delegate_->editingStyleForRowAtIndexPath(*this, *p) != CellEditingStyle::Delete) {
    return false;
  }
  swipeStart_ = p;
  return true;
}

void TableView::sidewaysPanEnded(QPointF t, QPointF) {
  const auto p = swipeStart_;
  swipeStart_.reset();
  // The drag must end at least 30 points left of its start: -30 opens the button, -29 does not.
  if (p && t.x() <= -30) showDeleteButton(*p);
}

void TableView::showDeleteButton(IndexPath p) {
  // At most one row shows its button at a time.
  hideDeleteButton();
  TableViewCell* cell = cellForRowAtIndexPath(p);
  if (!cell) return;
  QString title = delegate_ ? delegate_->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, p)
                            : QString();
  if (title.isEmpty()) title = QStringLiteral("Delete");
  auto* b = new Button(cell);
  b->setObjectName(QStringLiteral("deleteConfirmationButton"));
  b->setTitle(title);
  b->setTitleColor(Qt::white);
  b->setTitleFont(systemFont(15));
  platform::ui::setBackgroundColor(b, QColor(255, 59, 48));
  b->show();
  swiped_ = p;
  cell->setDeleteButton(b);
  QPointer<TableView> self(this);
  // The path captured here stays valid because rebuild() closes the button before rows can change.
  // The button is closed before the commit, since the data source may reload the table in that
  // call.
  connect(b, &Control::touchUpInside, this, [this, p] {
    hideDeleteButton();
    if (dataSource_) dataSource_->commitEditingStyle(*this, CellEditingStyle::Delete, p);
  });
}

void TableView::hideDeleteButton() {
  if (!swiped_) return;
  // The row may have scrolled away by now; its pooled cell then loses the button when it is
  // dequeued.
  if (auto* c = cellForRowAtIndexPath(*swiped_)) c->setDeleteButton(nullptr);
  swiped_.reset();
}

// ---- section index ----

void TableView::updateIndex() {
  auto* iv = static_cast<SectionIndexView*>(index_);
  // Titles are asked for at each rebuild only, and an empty list hides the strip.
  iv->titles = dataSource_ ? dataSource_->sectionIndexTitlesForTableView(*this) : QStringList();
  iv->setVisible(!iv->titles.isEmpty());
  iv->setGeometry(width() - 15, 0, 15, height());
  iv->raise();
  iv->update();
}

void TableView::selectSectionIndex(int i) {
  auto* iv = static_cast<SectionIndexView*>(index_);
  if (!dataSource_ || i < 0 || i >= iv->titles.size()) return;
  // The data source maps titles to sections, so the two lists may differ in length; an answer out
  // of range is ignored.
  const int s = dataSource_->sectionForSectionIndexTitle(*this, iv->titles[i], i);
  if (s < 0 || s >= numberOfSections()) return;
  const qreal y = std::clamp(rectForSection(s).top(), minimumOffset().y(), maximumOffset().y());
  // Not animated, so the table keeps up with a finger moving along the strip.
  setContentOffset(QPointF(contentOffset().x(), y), false);
}

}  // namespace platform::ui
