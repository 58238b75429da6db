#pragma once
// The auto-scrolling paged banner of the service tab's "QXBanner" rows and of the TV
// assistant's home. STAND-IN until the ad-list pieces are built: one page per item, a
// "pic" page showing the picture at "url" (the placeholder "serv_ad1" until it loads) and
// tappable when "clickable" is 1, any other page blank ("web" pages included); page dots
// hidden under two items; the pages turn every 5 s on the platform clock from the start
// until stopBannerTimer. No analytics event is counted yet.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <functional>

#include "HMServerActionObj.h"
#include "platform/ui/View.h"

namespace platform::ui {
class PageControl;
class PagingCarousel;
}  // namespace platform::ui

class HMSevAdView : public platform::ui::View {
  Q_OBJECT
 public:
  static constexpr qint64 kBannerIntervalMs = 5000;

  // The banner's size for `items`: the screen's width, and that width x a / b where a and
  // b are the numbers of the first item's "size" joined by "*" ("1*2" for an empty list,
  // or a "size" that does not read as two such numbers).
  static QSizeF getAdBannerSizeWith(const QList<QJsonObject>& items);
  static QList<QJsonObject> itemsOf(const QJsonArray& array);

  // initWithFrame_items: builds the pages and starts the timer.
  HMSevAdView(const QRect& frame, const QList<QJsonObject>& items, QWidget* parent = nullptr);

  void addBannerClickedBlock(std::function<void(const HMServerActionObj&)> block) {
    blockBannerClicked_ = std::move(block);
  }
  void addBannerEndDecelerationBlock(std::function<void()> block) {
    blockBannerEndDecelerating_ = std::move(block);
  }
  void startBannerTimer();
  void stopBannerTimer();
  bool isBannerTimerRunning() const;
  int currentPage() const;
  const QList<QJsonObject>& arrayData() const { return arrayData_; }

  // A tap on the picture of page `index`: its item's "action" goes to the clicked block
  // when the page is a clickable picture.
  void clickBanner(int index);

 private:
  QList<QJsonObject> arrayData_;
  QPointer<platform::ui::PagingCarousel> scrollview_;
  QPointer<platform::ui::PageControl> pageControl_;
  std::function<void(const HMServerActionObj&)> blockBannerClicked_;
  std::function<void()> blockBannerEndDecelerating_;
};
