#pragma once
// The store detail's picture carousel: one page per picture address, page dots at the
// bottom; a swipe that comes to rest settles on the page it reached.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

class HMStoreDetailBannerView : public QWidget, public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  explicit HMStoreDetailBannerView(QWidget* parent = nullptr);
  explicit HMStoreDetailBannerView(const QRect& frame, QWidget* parent = nullptr);

  // Shows one picture view per address in place of those an earlier call showed (a
  // placeholder picture when the list is empty).
  void setDataWithArray(const QStringList& urls);
  // Scrolls to `page`, animated, and makes it the current dot.
  void setPage(int page);
  // One page on; from the last page back to the first.
  void setPageScroll();

  QStringList arrayData() const { return arrayData_; }
  platform::ui::ScrollView* scrollview() const { return scrollview_; }
  platform::ui::PageControl* pageControl() const { return pageControl_; }

  void scrollViewDidEndDecelerating(platform::ui::ScrollView& s) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initViews();
  platform::ui::ScrollView* scrollview_ = nullptr;
  platform::ui::PageControl* pageControl_ = nullptr;
  QStringList arrayData_;
};
