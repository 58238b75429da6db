/*
 * Shows a row of titles above a sideways pager and keeps the two in step, asking a data source for
 * pages only as they are needed. The pager's content offset drives everything: each move recolours
 * the titles, slides the underline and loads the pages in view, and when the scroll ends the
 * offset is rounded to an index that becomes the selection. A title tap takes the same path by
 * setting the offset first. The page count is read once, at the first layout that has a size and a
 * data source; until then selecting does nothing. Pages far from the selection are hidden and
 * offered back to the source for reuse.
 */
#include "platform/ui/PagedSegmentView.h"

#include <QFontMetrics>
#include <cmath>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

// Mixes each channel, alpha included, and rounds: 100 towards 200 at f 0.25 gives 125. Values of f
// outside 0 to 1 give the nearer end colour.
QColor blend(const QColor& from, const QColor& to, qreal f) {
  f = std::clamp(f, 0.0, 1.0);
  auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha()));
}

// Marks a list whose pan test is already wrapped, so that a reused page does not get a second
// wrapper.
const char* const kYields = "hc_yieldsSidewaysPans";

}  // namespace

// The page scroller's delegate: follows the offset and settles when a scroll ends.
class PagedSegmentView::PagesDelegate : public QObject, public ScrollViewDelegate {
 public:
  // The owner is also the QObject parent, so the delegate is deleted with it.
  explicit PagesDelegate(PagedSegmentView* owner) : QObject(owner), owner_(owner) {}
  void scrollViewDidScroll(ScrollView&) override {
    owner_->followOffset();
    owner_->loadVisiblePages();
  }
  void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
    // With deceleration to come the offset is not final yet; scrollViewDidEndDecelerating settles
    // then.
    if (!willDecelerate) owner_->settle();
  }
  void scrollViewDidEndDecelerating(ScrollView&) override { owner_->settle(); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { owner_->settle(); }

 private:
  PagedSegmentView* owner_;
};

PagedSegmentView::PagedSegmentView(ViewController* owner, const QStringList& titles,
                                   const SegmentStyle& style, QWidget* parent)
    : QWidget(parent), owner_(owner), titles_(titles), style_(style) {
  strip_ = new ScrollView(this);
  strip_->setObjectName(QStringLiteral("segmentTitleStrip"));
  strip_->bounces = false;
  strip_->showsHorizontalScrollIndicator = false;
  strip_->showsVerticalScrollIndicator = false;
  strip_->scrollsToTop = false;
  setBackgroundColor(strip_, style_.stripBackground);

  pages_ = new ScrollView(this);
  pages_->setObjectName(QStringLiteral("segmentPages"));
  pages_->pagingEnabled = true;
  pages_->bounces = false;
  pages_->showsHorizontalScrollIndicator = false;
  pages_->showsVerticalScrollIndicator = false;
  pages_->scrollsToTop = false;
  // Only sideways pans turn pages; up and down belong to the pages' own lists.
  PanGestureRecognizer* pan = pages_->panGestureRecognizer();
  // The recogniser's earlier condition is kept and must still agree.
  auto inner = pan->shouldBegin;
  pan->shouldBegin = [inner, pan] {
    const QPointF t = pan->translationInView();
    return std::abs(t.x()) > std::abs(t.y()) && (!inner || inner());
  };
  auto* delegate = new PagesDelegate(this);
  pages_->setDelegate(delegate);

  for (int i = 0; i < titles_.size(); ++i) {
    auto* b = new Button(strip_->contentView());
    b->setObjectName(QStringLiteral("segmentTitle%1").arg(i));
    b->setTitle(titles_[i]);
    b->setTitleFont(style_.titleFont);
    b->setTitleColor(style_.titleColor);
    connect(b, &Control::touchUpInside, this, [this, i] { setSelectedIndex(i); });
    buttons_ << b;
  }
  underline_ = new QWidget(strip_->contentView());
  underline_->setObjectName(QStringLiteral("segmentUnderline"));
  setBackgroundColor(underline_, style_.underlineColor);
  underline_->setVisible(style_.showsUnderline);
}

PagedSegmentView::~PagedSegmentView() = default;

ViewController* PagedSegmentView::pageAtIndex(int index) const {
  // Null when the page was not loaded yet, was recycled or has been deleted.
  return inUse_.value(index).data();
}

void PagedSegmentView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  layoutAll();
}

void PagedSegmentView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A resize while hidden is skipped, since showEvent lays everything out again.
  if (isVisible()) layoutAll();
}

void PagedSegmentView::layoutAll() {
  if (width() <= 0 || height() <= 0) return;
  if (!started_) {
    auto* source = dataSource_.get();
    if (!source) return;
    // Never more pages than titles, because titles_ and buttons_ are indexed up to count_.
    count_ = std::clamp(source->numberOfPagesInSegmentView(*this), 0, int(titles_.size()));
  }
  const int stripH = std::min(style_.titleStripHeight, height());
  strip_->setGeometry(0, 0, width(), stripH);
  pages_->setGeometry(0, stripH, width(), height() - stripH);
  pages_->setContentSize(QSizeF(qreal(width()) * count_, pages_->height()));
  for (auto it = inUse_.cbegin(); it != inUse_.cend(); ++it) {
    if (*it && (*it)->isViewLoaded()) {
      (*it)->view()->setGeometry(it.key() * width(), 0, width(), pages_->height());
    }
  }
  layoutTitles();
  if (!started_) {
    // Set before select, whose signal and page callback may call setSelectedIndex; that is ignored
    // until this is true.
    started_ = true;
    if (count_ > 0) select(0, true);
    return;
  }
  // The offset is in pixels, so the selected page needs a new one after a resize: page 2 moves
  // from 640 at width 320 to 800 at width 400.
  if (selected_ >= 0) pages_->setContentOffset(QPointF(qreal(selected_) * width(), 0));
  // The title buttons may have moved even where the offset stays the same, as on page 0.
  followOffset();
}

void PagedSegmentView::layoutTitles() {
  const int stripH = strip_->height();
  const QFontMetrics fm(style_.titleFont);
  QList<int> widths;
  int total = 0;
  for (int i = 0; i < count_; ++i) {
    widths << fm.horizontalAdvance(titles_[i]) + 2 * style_.titlePadding;
    total += widths.last();
  }
  // Titles that fit share the spare room; longer ones scroll.
  const int spare = count_ > 0 && total < width() ? (width() - total) / count_ : 0;
  // For example, titles of 60, 70 and 80 in a width of 300 leave 90 spare, so they become 90, 100
  // and 110 wide.
  int x = 0;
  for (int i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setVisible(i < count_);
    if (i >= count_) continue;
    buttons_[i]->setGeometry(x, 0, widths[i] + spare, stripH - style_.underlineHeight);
    x += widths[i] + spare;
  }
  strip_->setContentSize(QSizeF(std::max(x, width()), stripH));
}

void PagedSegmentView::setSelectedIndex(int index) {
  if (!started_ || index < 0 || index >= count_) return;
  pages_->setContentOffset(QPointF(qreal(index) * width(), 0));
  // Reads the offset just set, so the order matters; choosing the current index again notifies no
  // one.
  settle();
}

void PagedSegmentView::ensurePage(int index) {
  // An entry whose page was deleted reads as null, so the page is asked for again.
  if (index < 0 || index >= count_ || inUse_.value(index)) return;
  auto* source = dataSource_.get();
  if (!source) return;
  ViewController* reusable = nullptr;
  while (!reusable && !reusable_.isEmpty()) reusable = reusable_.takeFirst().data();
  ViewController* page = source->segmentView_pageAtIndex(*this, index, reusable);
  // The source made its own page, so the offered one goes back to the front for the next request.
  if (reusable && page != reusable) reusable_.prepend(reusable);
  if (!page) return;
  if (owner_) {
    owner_->addChildViewController(page);
  } else if (!page->parent()) {
    page->setParent(this);
  }
  QWidget* v = page->view();
  // Qt hides a widget when its parent is set, and recycling hides it too, hence the show below.
  v->setParent(pages_->contentView());
  v->setGeometry(index * width(), 0, width(), pages_->height());
  v->show();
  yieldSidewaysPans(v);
  inUse_.insert(index, page);
}

void PagedSegmentView::loadVisiblePages() {
  if (!started_ || width() <= 0) return;
  const qreal at = pages_->contentOffset().x() / width();
  // At 1.3 this loads pages 1 and 2; at exactly 2 both calls name page 2 and the second returns at
  // once.
  ensurePage(int(std::floor(at)));
  ensurePage(int(std::ceil(at)));
}

void PagedSegmentView::settle() {
  if (!started_ || width() <= 0 || count_ == 0) return;
  const int index =
      std::clamp(int(std::lround(pages_->contentOffset().x() / width())), 0, count_ - 1);
  if (index != selected_) select(index, true);
}

void PagedSegmentView::select(int index, bool notify) {
  selected_ = index;
  if (std::abs(pages_->contentOffset().x() - qreal(index) * width()) > 0.5) {
    pages_->setContentOffset(QPointF(qreal(index) * width(), 0));
  }
  ensurePage(index);
  recycleFarPages();
  followOffset();
  centreSelectedTitle();
  emit selectedIndexChanged(index);
  if (!notify) return;
  // Counted per index, not per controller: a reused page still gets true at an index not shown
  // before.
  const bool first = !shown_.contains(index);
  shown_.insert(index);
  if (auto* page = dynamic_cast<SegmentPage*>(inUse_.value(index).data())) {
    page->segmentPageWillAppear(titles_.value(index), index, first);
  }
}

void PagedSegmentView::recycleFarPages() {
  for (auto it = inUse_.begin(); it != inUse_.end();) {
    // The selected page has distance 0 and so stays.
    if (std::abs(it.key() - selected_) <= kKeptNeighbours) {
      ++it;
      continue;
    }
    if (*it) {
      if ((*it)->isViewLoaded()) (*it)->view()->hide();
      reusable_ << *it;
    }
    it = inUse_.erase(it);
  }
}

void PagedSegmentView::followOffset() {
  if (width() <= 0 || count_ == 0) return;
  // At 1.25, left is 1, right is 2 and f is 0.25: title 1 has lost a quarter of the selected
  // colour and title 2 has gained a quarter. On the last page left equals right and f is 0.
  const qreal at = std::clamp(pages_->contentOffset().x() / width(), 0.0, qreal(count_ - 1));
  const int left = int(std::floor(at));
  const int right = std::min(left + 1, count_ - 1);
  const qreal f = at - left;
  for (int i = 0; i < count_; ++i) {
    QColor c = style_.titleColor;
    if (style_.blendsTitleColors) {
      if (i == left) c = blend(style_.selectedTitleColor, style_.titleColor, right == left ? 0 : f);
      if (i == right && right != left) c = blend(style_.titleColor, style_.selectedTitleColor, f);
    } else if (i == selected_) {
      c = style_.selectedTitleColor;
    }
    buttons_[i]->setTitleColor(c);
  }
  const QRect a = buttons_[left]->geometry(), b = buttons_[right]->geometry();
  const int textA = QFontMetrics(style_.titleFont).horizontalAdvance(titles_[left]);
  const int textB = QFontMetrics(style_.titleFont).horizontalAdvance(titles_[right]);
  const qreal centre = a.center().x() + (b.center().x() - a.center().x()) * f;
  // The underline is as wide as the text, not the button: between texts of 40 and 60 at f 0.25 it
  // is 45.
  const qreal w = textA + (textB - textA) * f;
  underline_->setGeometry(int(std::lround(centre - w / 2)),
                          strip_->height() - style_.underlineHeight, int(std::lround(w)),
                          style_.underlineHeight);
  underline_->raise();
}

void PagedSegmentView::centreSelectedTitle() {
  Button* b = buttons_.value(selected_);
  if (!b) return;
  const qreal maxX = std::max(0.0, strip_->contentSize().width() - strip_->width());
  // Near the ends the title cannot be centred: with a 300 wide strip, 500 of content and a title
  // centred at 400, the wanted 250 becomes 200.
  const qreal x = std::clamp(b->geometry().center().x() - strip_->width() / 2.0, 0.0, maxX);
  strip_->setContentOffset(QPointF(x, 0));
}

void PagedSegmentView::yieldSidewaysPans(QWidget* pageView) {
  QList<ScrollView*> lists = pageView->findChildren<ScrollView*>();
  // findChildren leaves out the page view itself, which may be the list.
  if (auto* self = qobject_cast<ScrollView*>(pageView)) lists << self;
  for (ScrollView* list : lists) {
    if (list->property(kYields).toBool()) continue;
    list->setProperty(kYields, true);
    PanGestureRecognizer* pan = list->panGestureRecognizer();
    auto inner = pan->shouldBegin;
    QPointer<ScrollView> weak(list);
    pan->shouldBegin = [inner, pan, weak] {
      // A list that scrolls sideways itself keeps its sideways pans.
      const bool sideways =
          weak && (weak->alwaysBounceHorizontal || weak->contentSize().width() > weak->width());
      const QPointF t = pan->translationInView();
      // An exact diagonal goes to the list, as the pager wants strictly more sideways movement.
      return (sideways || std::abs(t.x()) <= std::abs(t.y())) && (!inner || inner());
    };
  }
}

}  // namespace platform::ui
