/*
 * Lays pages side by side at the view's own width and works out the current page from the scroll
 * offset. didScroll() compares that page with lastPage_ and tells the page control and
 * onPageChanged only when it differs. A repeating timer turns the pages; it stops while a drag
 * lasts and starts a full interval again when the drag ends.
 */
#include "platform/ui/Carousel.h"

#include <cmath>

#include "platform/ui/Control.h"

namespace platform::ui {

PagingCarousel::PagingCarousel(QWidget* parent) : ScrollView(parent) {
  pagingEnabled = true;
  showsHorizontalScrollIndicator = false;
  showsVerticalScrollIndicator = false;
  bounces = false;
  connect(this, &ScrollView::draggingChanged, this, [this](bool d) {
    if (d) {
      timer_.stop();
    } else {
      restartTimer();
    }
  });
}

void PagingCarousel::setPages(const QList<QWidget*>& pages) {
  for (auto& p : pages_) {
    if (p && !pages.contains(p.data())) p->deleteLater();
  }
  pages_.clear();
  for (QWidget* p : pages) {
    p->setParent(contentView());
    p->show();
    pages_ << p;
  }
  if (control_) control_->setNumberOfPages(numberOfPages());
  layoutPages();
  setContentOffset(QPointF(0, 0));
  lastPage_ = 0;
  restartTimer();
}

QList<QWidget*> PagingCarousel::pages() const {
  QList<QWidget*> out;
  for (auto& p : pages_) {
    if (p) out << p;
  }
  return out;
}

int PagingCarousel::currentPage() const {
  if (width() <= 0 || pages_.isEmpty()) return 0;
  // Rounds to the nearest page, so the page changes at the halfway point: at width 300 an offset
  // of 140 is page 0 and 160 is page 1.
  return std::clamp(int(std::lround(contentOffset().x() / width())), 0, numberOfPages() - 1);
}

void PagingCarousel::scrollToPage(int page, bool animated) {
  if (pages_.isEmpty()) return;
  page = std::clamp(page, 0, numberOfPages() - 1);
  setContentOffset(QPointF(double(page) * width(), 0), animated);
}

void PagingCarousel::setPageControl(PageControl* c) {
  control_ = c;
  if (c) {
    c->setNumberOfPages(numberOfPages());
    c->setCurrentPage(currentPage());
  }
}

void PagingCarousel::setAutoScrollIntervalMs(qint64 ms) {
  interval_ = ms;
  restartTimer();
}

void PagingCarousel::restartTimer() {
  timer_.stop();
  if (interval_ <= 0 || numberOfPages() < 2) return;
  timer_.startRepeating(interval_, [this] {
    const int next = currentPage() + 1;
    if (next >= numberOfPages()) {
      // The jump back is not animated, so the pages in between do not sweep past.
      scrollToPage(0, false);
    } else {
      scrollToPage(next, true);
    }
  });
}

void PagingCarousel::layoutPages() {
  for (int i = 0; i < pages_.size(); ++i) {
    if (pages_[i]) pages_[i]->setGeometry(i * width(), 0, width(), height());
  }
  setContentSize(QSizeF(double(width()) * numberOfPages(), height()));
}

void PagingCarousel::resizeEvent(QResizeEvent* e) {
  ScrollView::resizeEvent(e);
  layoutPages();
  // The offset is rebuilt from lastPage_ because the old one was measured in the old width: page 2
  // at width 300 is offset 600, which at width 600 would read as page 1.
  setContentOffset(QPointF(double(lastPage_) * width(), 0));
}

void PagingCarousel::didScroll() {
  const int p = currentPage();
  if (p == lastPage_) return;
  lastPage_ = p;
  if (control_) control_->setCurrentPage(p);
  if (onPageChanged) onPageChanged(p);
}

}  // namespace platform::ui
