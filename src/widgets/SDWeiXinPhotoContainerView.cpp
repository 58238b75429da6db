#include "SDWeiXinPhotoContainerView.h"

#include <cmath>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const char* kWantedURL = "hc_wantedURL";
}

SDWeiXinPhotoContainerView::SDWeiXinPhotoContainerView(const QRect& frame, QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  setup();
}

void SDWeiXinPhotoContainerView::setup() {
  for (int i = 0; i < kSlots; ++i) {
    auto* v = new ImageView(this);
    v->setObjectName(QStringLiteral("photoSlot%1").arg(i));
    setTag(v, i);
    auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) {
      if (g.state() == GestureState::Ended) tapImageView(g);
    });
    tap->addToView(v);
    v->hide();
    slots_ << v;
  }
}

int SDWeiXinPhotoContainerView::perRowItemCountForPicPathArray(const QStringList& paths) {
  return paths.size() < 3 ? std::max<int>(1, paths.size()) : paths.size() <= 4 ? 2 : 3;
}

qreal SDWeiXinPhotoContainerView::itemWidthForPicPathArray(const QStringList& paths) {
  if (paths.size() == 1) return 120;
  const int S = platform::core::DeviceInfo::shared().profile().width;
  return S > 320 ? 80 : 70;
}

QImage SDWeiXinPhotoContainerView::getSquarePartOfImage(const QImage& image) {
  const int w = image.width(), h = image.height();
  QImage out = w < h ? image.copy(0, (h - w) / 2, w, w) : image.copy((w - h) / 2, 0, h, h);
  out.setDevicePixelRatio(1.0);
  return out;
}

void SDWeiXinPhotoContainerView::setPicPathStringsArray(const QStringList& all) {
  // The grid has nine slots; later pictures are not shown.
  const QStringList paths = all.mid(0, kSlots);
  paths_ = all;
  const int n = int(paths.size());
  for (int i = n; i < kSlots; ++i) {
    slots_[i]->hide();
    slots_[i]->setProperty(kWantedURL, QVariant());
    slots_[i]->setImage(Image());
  }
  if (n == 0) {
    resize(width(), 0);
    fixedHeight_ = 0;
    return;
  }
  const qreal side = itemWidthForPicPathArray(paths);
  const int c = perRowItemCountForPicPathArray(paths);
  for (int i = 0; i < n; ++i) {
    ImageView* slot = slots_[i];
    slot->show();
    const QUrl url(paths[i]);
    // A slot given another address is emptied first: the last post's picture would
    // otherwise stand for this one until its picture comes, and for good should it fail
    // (a tap then opening this address under that picture).
    if (slot->property(kWantedURL).toUrl() != url) slot->setImage(Image());
    slot->setProperty(kWantedURL, url);
    QPointer<ImageView> guard(slot);
    if (loadsPictures) {
      ImageCache::shared().loadImage(
          url, 0, [guard, url](const QImage& img, const QString&, const QUrl&) {
            // The slot may have been given another picture since this load started.
            if (!guard || guard->property(kWantedURL).toUrl() != url || img.isNull()) return;
            guard->setImage(imageFromQImage(getSquarePartOfImage(img)));
          });
    }
    slot->setGeometry(int((i % c) * (side + kMargin)), int((i / c) * (side + kMargin)), int(side),
                      int(side));
  }
  const qreal w = side * c + (c - 1) * kMargin;
  const int rows = int(std::ceil(float(n) / float(c)));
  const qreal h = side * rows + (rows - 1) * kMargin;
  resize(int(w), int(h));
  fixedHeight_ = h;
  fixedWidth_ = w;
}

void SDWeiXinPhotoContainerView::tapImageView(GestureRecognizer& g) {
  auto* browser = new PhotoBrowser;
  browser->currentImageIndex = tag(g.view());
  browser->sourceImagesContainerView = this;
  browser->imageCount = int(std::min<qsizetype>(paths_.size(), kSlots));
  browser->setDelegate(this);
  browser_ = browser;
  browser->show();
}

QUrl SDWeiXinPhotoContainerView::photoBrowser_highQualityImageURLForIndex(PhotoBrowser&,
                                                                          int index) {
  return QUrl(paths_.value(index));
}

Image SDWeiXinPhotoContainerView::photoBrowser_placeholderImageForIndex(PhotoBrowser&, int index) {
  const QString text = paths_.value(index);
  if (text.isEmpty()) return {};
  // The picture the grid shows, as the memory cache holds it: the page loads its URL
  // through the cache next, reading a copy on disk off the main thread.
  return imageFromQImage(
      ImageCache::shared().imageFromMemoryCacheForKey(ImageCache::keyForURL(QUrl(text))));
}
