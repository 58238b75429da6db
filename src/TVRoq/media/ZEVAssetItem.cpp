/*
 * Holds one media entry read from a map and makes its thumbnail on demand. The first load request
 * starts the frame grabber, later ones only queue their blocks, and the arriving frame is scaled,
 * stored and then announced to those waiting. The grabber exists only if the kind was 10001 at
 * creation.
 */
#include "ZEVAssetItem.h"

#include <QPainter>

#include "platform/core/Log.h"
#include "platform/media/FrameGrabber.h"

std::shared_ptr<ZEVAssetItem> ZEVAssetItem::initWithItem_type(const QVariantMap& item,
                                                              quint64 type) {
  std::shared_ptr<ZEVAssetItem> a(new ZEVAssetItem);
  a->assetURL_ = item.value("assetURL").toUrl();
  a->title_ = item.value("title").toString();
  a->duration_ = item.value("duration").toString();
  a->description_ = item.value("description").toString();
  a->type_ = type;
  if (type == 10001) a->grabber_ = std::make_unique<platform::media::FrameGrabber>(a->assetURL_);
  return a;
}

// Defined here because deleting the grabber needs its complete type, which the header only
// declares.
ZEVAssetItem::~ZEVAssetItem() = default;

QImage ZEVAssetItem::loadThumbnailWithCompletionHandler(std::function<void()> handler) {
  if (!thumbnail_.isNull() || !grabber_) return thumbnail_;
  if (handler) waiting_.push_back(std::move(handler));
  if (started_) return thumbnail_;
  started_ = true;
  // A weak reference, so a pending frame does not keep a discarded item alive.
  std::weak_ptr<ZEVAssetItem> weak = weak_from_this();
  grabber_->generateImageAsync(1.0 / 60, [weak](std::optional<QImage> image, const QString& error) {
    auto self = weak.lock();
    if (!self) return;
    if (!image) {
      platform::core::Log::warn("media",
                                QStringLiteral("couldn't generate thumbnail, error:%1").arg(error));
      self->waiting_.clear();
      return;
    }
    self->thumbnail_ = scaleImage_toSize(*image, QSize(75, 50));
    // Moved out first, so the loop walks a list that no block can change.
    auto blocks = std::move(self->waiting_);
    self->waiting_.clear();
    for (auto& b : blocks) b();
  });
  return thumbnail_;
}

QImage ZEVAssetItem::scaleImage_toSize(const QImage& image, QSize size) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), size), image);
  return out;
}
