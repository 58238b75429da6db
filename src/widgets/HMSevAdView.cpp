#include "HMSevAdView.h"

#include <QUrl>
#include <cmath>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;

namespace {
const QString kPlaceholder = QStringLiteral("serv_ad1");

bool isPicture(const QJsonObject& item) {
  return item.value(QStringLiteral("type")).toString() == QStringLiteral("pic");
}
bool isClickable(const QJsonObject& item) {
  return platform::core::json::exactInteger(item.value(QStringLiteral("clickable"))) == 1;
}
}  // namespace

QList<QJsonObject> HMSevAdView::itemsOf(const QJsonArray& array) {
  QList<QJsonObject> out;
  for (const QJsonValue& v : array) out.append(v.toObject());
  return out;
}

QSizeF HMSevAdView::getAdBannerSizeWith(const QList<QJsonObject>& items) {
  const double width = platform::core::DeviceInfo::shared().profile().size().width();
  QString size = QStringLiteral("1*2");
  if (!items.isEmpty()) size = items.first().value(QStringLiteral("size")).toString();
  const QStringList parts = size.split(QLatin1Char('*'));
  bool okA = false, okB = false;
  double a = parts.size() == 2 ? parts[0].trimmed().toDouble(&okA) : 0;
  double b = parts.size() == 2 ? parts[1].trimmed().toDouble(&okB) : 0;
  if (!okA || !okB || !std::isfinite(a) || !std::isfinite(b) || a < 0 || b <= 0) {
    a = 1;
    b = 2;
  }
  return {width, width * a / b};
}

HMSevAdView::HMSevAdView(const QRect& frame, const QList<QJsonObject>& items, QWidget* parent)
    : View(parent), arrayData_(items) {
  setGeometry(frame);
  scrollview_ = new PagingCarousel(this);
  scrollview_->setGeometry(0, 0, frame.width(), frame.height());
  QList<QWidget*> pages;
  for (int i = 0; i < arrayData_.size() || (i == 0 && arrayData_.isEmpty()); ++i) {
    auto* page = new ImageView(Image::named(kPlaceholder));
    page->setContentMode(ContentMode::ScaleToFill);
    page->resize(frame.size());
    pages << page;
    if (arrayData_.isEmpty()) break;
    const QJsonObject& item = arrayData_[i];
    if (!isPicture(item)) {
      page->setImage(Image());
      continue;
    }
    const QUrl url(item.value(QStringLiteral("url")).toString());
    const QString scheme = url.scheme();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
        url.isLocalFile()) {
      page->setImageWithURL(url, Image::named(kPlaceholder), ImageRetryFailed);
    }
    if (isClickable(item)) {
      auto* tap = new TapGestureRecognizer([this, i](GestureRecognizer&) { clickBanner(i); });
      tap->addToView(page);
    }
  }
  scrollview_->setPages(pages);
  pageControl_ = new PageControl(this);
  pageControl_->setGeometry((frame.width() - 100) / 2, frame.height() - 30, 100, 30);
  pageControl_->pageIndicatorTintColor = QColor(255, 255, 255, 77);
  pageControl_->setAttribute(Qt::WA_TransparentForMouseEvents);
  pageControl_->setVisible(arrayData_.size() >= 2);
  scrollview_->setPageControl(pageControl_);
  // A user's swipe has come to rest.
  connect(scrollview_, &ScrollView::draggingChanged, this, [this](bool dragging) {
    if (!dragging && blockBannerEndDecelerating_) blockBannerEndDecelerating_();
  });
  startBannerTimer();
}

void HMSevAdView::startBannerTimer() {
  if (scrollview_) scrollview_->setAutoScrollIntervalMs(kBannerIntervalMs);
}

void HMSevAdView::stopBannerTimer() {
  if (scrollview_) scrollview_->setAutoScrollIntervalMs(0);
}

bool HMSevAdView::isBannerTimerRunning() const {
  return scrollview_ && scrollview_->autoScrollIntervalMs() > 0;
}

int HMSevAdView::currentPage() const { return scrollview_ ? scrollview_->currentPage() : 0; }

void HMSevAdView::clickBanner(int index) {
  if (index < 0 || index >= arrayData_.size()) return;
  const QJsonObject& item = arrayData_[index];
  if (!isPicture(item) || !isClickable(item) || !blockBannerClicked_) return;
  blockBannerClicked_(
      HMServerActionObj::fromActionDic(item.value(QStringLiteral("action")).toObject()));
  startBannerTimer();
}
