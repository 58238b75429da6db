/*
 * Builds a paged banner from a list of JSON items, one page per item, and turns the pages by a
 * repeating timer. The page control holds the current page: setPage() moves the scroll view and
 * the dots together, the timer steps on from that page, and a finished swipe derives the page from
 * the scroll offset. A swipe or a handled click restarts the timer, so a full interval passes
 * before the next turn. Clicks reach the host as an action through its block.
 */
#include "HMSevAdView.h"

#include <QUrl>
#include <cmath>

#include "HMPageRegistry.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;

namespace {
const QString kSevAdPlaceholder = QStringLiteral("serv_ad1");

bool sevAdIsClickable(const QJsonObject& item) {
  return platform::core::json::exactInteger(item.value(QStringLiteral("clickable"))) == 1;
}
// Relative addresses and other schemes are refused, so a picture page keeps its placeholder and a
// web page is not made.
bool sevAdIsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}
}  // namespace

// An entry that is not an object becomes an empty one, so page numbers still match the array's
// positions; such a page stays blank.
QList<QJsonObject> HMSevAdView::itemsOf(const QJsonArray& array) {
  QList<QJsonObject> out;
  for (const QJsonValue& v : array) out.append(v.toObject());
  return out;
}

// The size text is height*width: "1*2" on a screen 400 wide gives 400 by 200.
QSizeF HMSevAdView::getAdBannerSizeWith(const QList<QJsonObject>& items) {
  const double width = platform::core::DeviceInfo::shared().profile().size().width();
  QString size = QStringLiteral("1*2");
  if (!items.isEmpty()) size = items.first().value(QStringLiteral("size")).toString();
  const QStringList parts = size.split(QLatin1Char('*'));
  bool okA = false, okB = false;
  double a = parts.size() == 2 ? parts[0].trimmed().toDouble(&okA) : 0;
  double b = parts.size() == 2 ? parts[1].trimmed().toDouble(&okB) : 0;
  if (!okA || !okB || !std::isfinite(a) || !std::isfinite(b) || a < 0 || b <= 0 ||
      !std::isfinite(a / b)) {
    a = 1;
    b = 2;
  }
  return {width, width * a / b};
}

HMSevAdView::HMSevAdView(const QRect& frame, const QList<QJsonObject>& items, QWidget* parent)
    : View(parent), arrayData_(items) {
  setGeometry(frame);
  const int w = frame.width();
  const int h = frame.height();
  const int n = int(arrayData_.size());

  scrollview_ = new ScrollView(this);
  scrollview_->setObjectName(QStringLiteral("sevAdScroll"));
  scrollview_->setGeometry(0, 0, w, h);
  setBackgroundColor(scrollview_, Qt::transparent);
  scrollview_->setDelegate(this);
  scrollview_->pagingEnabled = true;
  scrollview_->showsHorizontalScrollIndicator = false;
  scrollview_->showsVerticalScrollIndicator = false;
  scrollview_->bounces = false;
  scrollview_->setContentSize(QSizeF(qreal(n) * w, h));
  scrollview_->setContentInset(EdgeInsets{});
  scrollview_->setContentOffset(QPointF(0, 0), false);

  QWidget* content = scrollview_->contentView();
  for (int i = 0; i < n; ++i) {
    const QJsonObject& item = arrayData_[i];
    const QString type = item.value(QStringLiteral("type")).toString();
    const QUrl url(item.value(QStringLiteral("url")).toString());
    const QRect pageFrame(i * w, 0, w, h);
    if (type == QStringLiteral("pic")) {
      auto* page = new ImageView(Image::named(kSevAdPlaceholder), content);
      page->setObjectName(QStringLiteral("sevAdPage%1").arg(i));
      page->setContentMode(ContentMode::ScaleToFill);
      page->setGeometry(pageFrame);
      setTag(page, i);
      if (sevAdIsWebAddress(url)) {
        page->setImageWithURL(url, Image::named(kSevAdPlaceholder), ImageRetryFailed);
      }
      if (sevAdIsClickable(item)) {
        auto* tap = new TapGestureRecognizer([this, i](GestureRecognizer&) { clickBanner(i); });
        tap->addToView(page);
      } else {
        page->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
    } else if (type == QStringLiteral("web")) {
      QWidget* page = sevAdIsWebAddress(url)
                          ? HMPageRegistry::sharedInstance().bannerWebPage(url, content)
                          : nullptr;
      // Without a page the slot stays blank but keeps its width, as the frames come from the
      // index.
      if (page) {
        page->setObjectName(QStringLiteral("sevAdPage%1").arg(i));
        page->setGeometry(pageFrame);
      }
    }
  }
  if (n == 0) {
    auto* placeholder = new ImageView(Image::named(kSevAdPlaceholder), content);
    placeholder->setObjectName(QStringLiteral("sevAdPlaceholder"));
    placeholder->setContentMode(ContentMode::ScaleToFill);
    placeholder->setGeometry(0, 0, w, h);
    placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  pageControl_ = new PageControl(this);
  pageControl_->setObjectName(QStringLiteral("sevAdDots"));
  pageControl_->setNumberOfPages(n);
  pageControl_->pageIndicatorTintColor = QColor(255, 255, 255, 77);
  pageControl_->currentPageIndicatorTintColor = Qt::white;
  // The dots lie over the pages and would otherwise take clicks meant for the banner.
  pageControl_->setAttribute(Qt::WA_TransparentForMouseEvents);
  pageControl_->setVisible(n >= 2);
  pageControl_->setGeometry((w - 100) / 2, h - 30, 100, 30);

  startBannerTimer();
}

HMSevAdView::~HMSevAdView() { sevBannerTimer_.stop(); }

void HMSevAdView::startBannerTimer() {
  sevBannerTimer_.stop();
  QPointer<HMSevAdView> self(this);
  sevBannerTimer_.startRepeating(kBannerIntervalMs, [self] {
    if (self) self->setPageScroll();
  });
}

void HMSevAdView::stopBannerTimer() { sevBannerTimer_.stop(); }

int HMSevAdView::currentPage() const { return pageControl_ ? pageControl_->currentPage() : 0; }

// The dots change at once while the scroll is animated, so currentPage() already gives the target
// page during the slide.
void HMSevAdView::setPage(int index) {
  if (!scrollview_) return;
  scrollview_->setContentOffset(QPointF(qreal(index) * width(), 0), true);
  if (pageControl_) pageControl_->setCurrentPage(index);
}

// Three pages run 0, 1, 2, 0; with one item or none the result stays 0.
void HMSevAdView::setPageScroll() {
  const int n = int(arrayData_.size());
  const int current = currentPage();
  setPage(current + 1 >= n ? 0 : current + 1);
}

void HMSevAdView::swipeEnded() {
  if (!scrollview_) return;
  const qint64 offset = platform::core::json::integerPart(scrollview_->contentOffset().x());
  // Divided by one point less than a page, so an offset a fraction below a page's start
  // still counts as that page.
  const int step = qMax(1, width() - 1);
  // At width 400 the step is 399: an offset of 799.6 becomes 799 and gives page 2, where dividing
  // by 400 would give 1. The step's lower limit of 1 avoids dividing by zero, and the bounds give
  // page 0 for an empty list.
  const int page = qBound(0, int(offset / step), qMax(0, int(arrayData_.size()) - 1));
  setPage(page);
  if (blockBannerEndDecelerating_) blockBannerEndDecelerating_();
  startBannerTimer();
}

void HMSevAdView::scrollViewDidEndDecelerating(ScrollView&) { swipeEnded(); }

// With momentum left, the swipe is settled in scrollViewDidEndDecelerating() instead.
void HMSevAdView::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
  if (!willDecelerate) swipeEnded();
}

void HMSevAdView::clickBanner(int index) {
  if (index < 0 || index >= arrayData_.size()) return;
  const QJsonObject& item = arrayData_[index];
  if (item.value(QStringLiteral("type")).toString() != QStringLiteral("pic") ||
      !sevAdIsClickable(item) || !blockBannerClicked_) {
    return;
  }
  // The action and its url are copied out before the block runs, since item refers into this
  // view's list, which may be gone afterwards.
  const HMServerActionObj action =
      HMServerActionObj::fromActionDic(item.value(QStringLiteral("action")).toObject());
  const QJsonValue url = action.arg(QStringLiteral("url"));
  QPointer<HMSevAdView> self(this);
  // The host may open a page that takes this banner away.
  blockBannerClicked_(action);
  if (self) startBannerTimer();
  // Local values suffice from here, so the click is logged even when the banner is gone; an action
  // without a url is not logged.
  if (!url.isUndefined() && !url.isNull()) {
    platform::kits::Analytics::shared().event(QStringLiteral("id_ad_image_action_clicked"),
                                              {{QStringLiteral("type"), url.toVariant()}});
  }
}
