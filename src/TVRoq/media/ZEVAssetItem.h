#pragma once
// One video of the local video list: title, duration and size texts, the asset's address
// and, for videos (kind 10001), a frame grabber that makes the row's 75 × 50 thumbnail
// from the frame at 1/60 s the first time a row asks. Main thread.

#include <QImage>
#include <QSize>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace platform::media {
class FrameGrabber;
}

class ZEVAssetItem : public std::enable_shared_from_this<ZEVAssetItem> {
 public:
  // `item`: "title", "duration", "description" (texts) and "assetURL" (a URL).
  static std::shared_ptr<ZEVAssetItem> initWithItem_type(const QVariantMap& item, quint64 type);
  ~ZEVAssetItem();

  QUrl m_assetURL() const { return assetURL_; }
  QString m_title() const { return title_; }
  QString m_duration() const { return duration_; }
  QString m_description() const { return description_; }
  quint64 m_type() const { return type_; }
  void setM_type(quint64 t) { type_ = t; }
  QImage m_thumbnail() const { return thumbnail_; }
  const platform::media::FrameGrabber* m_imageGenerator() const { return grabber_.get(); }

  // The thumbnail held now (null before it is made). The first call starts making it;
  // every block handed in before it exists runs once on the main queue when it does.
  QImage loadThumbnailWithCompletionHandler(std::function<void()> handler);
  static QImage scaleImage_toSize(const QImage& image, QSize size);

 private:
  ZEVAssetItem() = default;
  QUrl assetURL_;
  QString title_, duration_, description_;
  quint64 type_ = 0;
  QImage thumbnail_;
  std::unique_ptr<platform::media::FrameGrabber> grabber_;
  bool started_ = false;
  std::vector<std::function<void()>> waiting_;
};

using ZEVAssetItemPtr = std::shared_ptr<ZEVAssetItem>;
