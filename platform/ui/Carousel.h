#pragma once
// A paging carousel: a row of page views one screen width each in a paging scroll view,
// the current page, an optional page control, and optional automatic turning on the
// platform clock (after the last page it returns to the first).

#include <functional>

#include "platform/core/Clock.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

class PageControl;

class PagingCarousel : public ScrollView {
  Q_OBJECT
 public:
  explicit PagingCarousel(QWidget* parent = nullptr);
  // Takes the pages (they move into the content view).
  void setPages(const QList<QWidget*>& pages);
  QList<QWidget*> pages() const;
  int numberOfPages() const { return int(pages_.size()); }
  int currentPage() const;
  void scrollToPage(int page, bool animated);
  // Shows a page control over the bottom edge, kept in step.
  void setPageControl(PageControl* control);
  // 0 stops automatic turning; a drag restarts the wait.
  void setAutoScrollIntervalMs(qint64 ms);
  qint64 autoScrollIntervalMs() const { return interval_; }
  std::function<void(int page)> onPageChanged;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void didScroll() override;

 private:
  void layoutPages();
  void restartTimer();
  QList<QPointer<QWidget>> pages_;
  QPointer<PageControl> control_;
  qint64 interval_ = 0;
  int lastPage_ = 0;
  core::Timer timer_;
};

}  // namespace platform::ui
