#pragma once
// The auto-scrolling paged banner at the top of the service tab's "QXBanner" rows and of
// the TV assistant's home. One page per item: "pic" shows the picture at "url" over the
// placeholder "serv_ad1" (tappable when "clickable" is 1), "web" a small web page made
// by the maker the web module registers (HMPageRegistry::bannerWebPage; this module
// links no browser engine), anything else a blank page. Pictures and pages load only
// http and https addresses. Every 5 s (platform clock) the next page shows, page 0 after
// the last; a swipe or a tap restarts the wait. Main thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <functional>

#include "HMServerActionObj.h"
#include "platform/core/Clock.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace platform::ui {
class PageControl;
}  // namespace platform::ui

class HMSevAdView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kBannerIntervalMs = 5000;

  // The banner's size for `items`: the screen's width, and that width x a / b where a and
  // b are the numbers of the first item's "size" joined by "*". An empty list, or a first
  // "size" that is missing, has no "*" or whose b is 0 (or that does not read as two such
  // numbers) counts as "1*2".
  static QSizeF getAdBannerSizeWith(const QList<QJsonObject>& items);
  static QList<QJsonObject> itemsOf(const QJsonArray& array);

  // initWithFrame_items: builds the pages and starts the timer.
  HMSevAdView(const QRect& frame, const QList<QJsonObject>& items, QWidget* parent = nullptr);
  ~HMSevAdView() override;

  void addBannerClickedBlock(std::function<void(const HMServerActionObj&)> block) {
    blockBannerClicked_ = std::move(block);
  }
  void addBannerEndDecelerationBlock(std::function<void()> block) {
    blockBannerEndDecelerating_ = std::move(block);
  }
  void startBannerTimer();
  void stopBannerTimer();
  bool isBannerTimerRunning() const { return sevBannerTimer_.isActive(); }
  // Scrolls (animated) to the page and marks it on the page control.
  void setPage(int index);
  // The next page, or page 0 after the last.
  void setPageScroll();
  int currentPage() const;
  const QList<QJsonObject>& arrayData() const { return arrayData_; }
  platform::ui::ScrollView* scrollview() const { return scrollview_; }
  platform::ui::PageControl* pageControl() const { return pageControl_; }

  // A tap on the picture of page `index`: its item's "action" goes to the clicked block
  // when the page is a clickable picture.
  void clickBanner(int index);

  // ScrollViewDelegate: a swipe came to rest.
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& s) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& s, bool willDecelerate) override;

 private:
  void swipeEnded();

  QList<QJsonObject> arrayData_;
  QPointer<platform::ui::ScrollView> scrollview_;
  QPointer<platform::ui::PageControl> pageControl_;
  std::function<void(const HMServerActionObj&)> blockBannerClicked_;
  std::function<void()> blockBannerEndDecelerating_;
  platform::core::Timer sevBannerTimer_;
};
