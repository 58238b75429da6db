/*
 * Shows a row of pictures as pages in a scroll view, with dots that follow the page.
 * setDataWithArray rebuilds the pages, while setPage moves the scroll view and the dots together.
 * Both a finished swipe and setPageScroll go through setPage, which keeps the two in step.
 */
#include "HMStoreDetailBannerView.h"

#include <cmath>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kPlaceholder = QStringLiteral("store_detail_picture");
const QString kPictureName = QStringLiteral("storeBannerPicture");
constexpr int kCacheOptions = 1024;
}  // namespace

HMStoreDetailBannerView::HMStoreDetailBannerView(QWidget* parent) : QWidget(parent) { initViews(); }

HMStoreDetailBannerView::HMStoreDetailBannerView(const QRect& frame, QWidget* parent)
    : QWidget(parent) {
  // Qt holds back the resize event of a widget that is not yet shown, so resizeEvent finds the
  // page control already made by initViews.
  setGeometry(frame);
  initViews();
}

void HMStoreDetailBannerView::initViews() {
  const int W = platform::core::DeviceInfo::shared().profile().width;
  scrollview_ = new ScrollView(this);
  scrollview_->setObjectName(QStringLiteral("storeBannerScroll"));
  scrollview_->setGeometry(0, 0, W, W / 2);
  setBackgroundColor(scrollview_, Qt::transparent);
  scrollview_->setDelegate(this);
  scrollview_->pagingEnabled = true;
  scrollview_->showsHorizontalScrollIndicator = false;
  scrollview_->showsVerticalScrollIndicator = false;
  scrollview_->bounces = false;
  scrollview_->setContentSize(QSizeF(W * arrayData_.size(), W / 2.0));
  scrollview_->setContentOffset(QPointF(0, 0));
  scrollview_->setContentInset(EdgeInsets{});

  pageControl_ = new PageControl(this);
  pageControl_->setObjectName(QStringLiteral("storeBannerDots"));
  pageControl_->setNumberOfPages(int(arrayData_.size()));
  pageControl_->pageIndicatorTintColor = rgb(255, 255, 255, 0.3);
  pageControl_->currentPageIndicatorTintColor = Qt::white;
  pageControl_->setAttribute(Qt::WA_TransparentForMouseEvents);
  pageControl_->resize(100, 30);
}

void HMStoreDetailBannerView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Centres the 100 × 30 dots 5 above the bottom edge: in a 375 × 187 view they stand at (137,
  // 152).
  pageControl_->move((width() - 100) / 2, height() - 5 - 30);
}

// Pages are sized from the view's current width and height, so the view needs its final size
// before this call.
void HMStoreDetailBannerView::setDataWithArray(const QStringList& urls) {
  arrayData_ = urls;
  const int w = width(), h = height();
  // The pictures replace those of the last call: the detail screen calls this on every
  // return to it, and each call used to lay another set over the last (eight picture
  // views after three returns to a store of two pictures).
  for (ImageView* earlier : scrollview_->contentView()->findChildren<ImageView*>(
           kPictureName, Qt::FindDirectChildrenOnly)) {
    // findChildren returns a list of its own, so deleting the views does not disturb the loop.
    delete earlier;
  }
  scrollview_->setContentSize(QSizeF(double(w) * urls.size(), h));
  pageControl_->setNumberOfPages(int(urls.size()));
  for (qsizetype i = 0; i < urls.size(); ++i) {
    auto* image = new ImageView(scrollview_->contentView());
    image->setObjectName(kPictureName);
    image->setGeometry(int(i) * w, 0, w, h);
    image->setImageWithURL(QUrl(urls[i]), Image::named(kPlaceholder), kCacheOptions);
    // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
    image->show();
  }
  if (urls.isEmpty()) {
    auto* image = new ImageView(Image::named(kPlaceholder), scrollview_->contentView());
    image->setObjectName(kPictureName);
    image->setGeometry(0, 0, w, h);
    image->show();
  }
}

void HMStoreDetailBannerView::setPage(int page) {
  const int w = width(), h = height();
  scrollview_->scrollRectToVisible(QRectF(double(page) * w, 0, w, h), true);
  pageControl_->setCurrentPage(page);
}

// The dots hold the current page. With three pictures, page 2 gives next = 3, which wraps to 0;
// with no pictures nothing moves.
void HMStoreDetailBannerView::setPageScroll() {
  const int count = int(arrayData_.size());
  if (count == 0) return;
  const int next = pageControl_->currentPage() + 1;
  setPage(next >= count ? 0 : next);
}

void HMStoreDetailBannerView::scrollViewDidEndDecelerating(ScrollView& s) {
  const int w = width();
  // Guards the division by w - 1 below.
  if (w <= 1) return;
  // Dividing by w - 1 forgives a stop just short of a page. At width 375 an offset of 749.6 is cut
  // to 749, and 749 / 374 gives page 2, where dividing by 375 would give 1.
  const int page = int(std::trunc(s.contentOffset().x())) / (w - 1);
  setPage(page);
}
