#pragma once
// Image views: an image drawn by content mode, optionally loaded from a URL through the
// image cache with a placeholder until it arrives. A load that arrives after the view
// was given another URL (a reused cell, a re-laid grid) is dropped. Button images from
// URLs follow the same rule per state.

#include <QList>
#include <QUrl>
#include <QWidget>

#include "platform/core/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"

namespace platform::ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

class ImageView : public QWidget {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);
  explicit ImageView(const Image& image, QWidget* parent = nullptr);

  Image image() const { return image_; }
  void setImage(const Image& image);
  ContentMode contentMode() const { return mode_; }
  void setContentMode(ContentMode m);
  bool clipsToBounds = false;

  // Shows `placeholder`, then the picture at `url` when it loads. `done` runs on every
  // outcome that still concerns this view (not after the URL changed).
  void setImageWithURL(const QUrl& url, const Image& placeholder = {}, int options = 0,
                       ImageCache::Completion done = {});
  QUrl imageURL() const { return url_; }
  void cancelCurrentImageLoad();

  // Where the image is drawn for the current mode.
  QRectF imageRect() const;
  QSize sizeHint() const override;

  // Frame animation on the platform clock: the images in turn, one cycle taking
  // animationDuration ms, repeated animationRepeatCount times (0: until stopped); the
  // view's own image shows again when it ends.
  QList<Image> animationImages() const { return animationImages_; }
  void setAnimationImages(const QList<Image>& images);
  qint64 animationDuration() const { return animationDurationMs_; }
  void setAnimationDuration(qint64 ms) { animationDurationMs_ = ms; }
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int n) { animationRepeatCount_ = n; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animationTimer_.isActive(); }
  // The image on show: the current animation frame, else image().
  Image displayedImage() const;

 signals:
  void imageChanged();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Image image_;
  ContentMode mode_ = ContentMode::ScaleToFill;
  QUrl url_;
  ImageCache::Token token_ = 0;
  QList<Image> animationImages_;
  qint64 animationDurationMs_ = 0;
  int animationRepeatCount_ = 0;
  qint64 animationStep_ = -1;  // frames shown so far in this run; -1 when not animating
  core::Timer animationTimer_;
};

// Button images from URLs, per state; a late load for a state whose URL changed is
// dropped.
void setButtonImageWithURL(Button* button, const QUrl& url, unsigned state = StateNormal,
                           const Image& placeholder = {}, ImageCache::Completion done = {});
void setButtonBackgroundImageWithURL(Button* button, const QUrl& url, unsigned state = StateNormal,
                                     const Image& placeholder = {},
                                     ImageCache::Completion done = {});
QUrl buttonImageURL(const Button* button, unsigned state = StateNormal, bool background = false);

Image imageFromQImage(const QImage& image);

}  // namespace platform::ui
