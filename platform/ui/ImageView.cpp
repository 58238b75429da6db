/*
 * Draws a picture or a cycle of animation frames in a widget, and fills image views and buttons
 * from URLs through the shared ImageCache. A load first shows the placeholder, and its completion
 * replaces that only if the view or button still wants the same URL. A view remembers the wanted
 * URL in a member, a button in a dynamic property for each state. Painting takes the picture from
 * displayedImage() and its place from imageRect(), so setters only change state and ask for a
 * repaint.
 */
#include "platform/ui/ImageView.h"

#include <QPainter>
#include <QPointer>

namespace platform::ui {

Image imageFromQImage(const QImage& image) {
  if (image.isNull()) return {};
  return Image::fromPixmap(QPixmap::fromImage(image), 1.0);
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

ImageView::ImageView(const Image& image, QWidget* parent) : QWidget(parent), image_(image) {
  const QSizeF s = image.size();
  if (!image.isNull()) resize(s.toSize());
}

void ImageView::setImage(const Image& image) {
  image_ = image;
  update();
  emit imageChanged();
}

void ImageView::setContentMode(ContentMode m) {
  mode_ = m;
  update();
}

void ImageView::cancelCurrentImageLoad() {
  // A token of 0 stands for no load under way. The cache does not run the completion of a
  // cancelled load.
  ImageCache::shared().cancel(token_);
  token_ = 0;
}

void ImageView::setImageWithURL(const QUrl& url, const Image& placeholder, int options,
                                ImageCache::Completion done) {
  cancelCurrentImageLoad();
  url_ = url;
  // The URL and the placeholder are set before loadImage(), which runs the completion at once for
  // a picture in memory; set afterwards, the placeholder would cover the picture just loaded.
  setImage(placeholder);
  QPointer<ImageView> self(this);
  token_ = ImageCache::shared().loadImage(
      url, options, [self, url, done](const QImage& img, const QString& error, const QUrl& u) {
        // The view may have been given another URL since this load started.
        if (!self || self->url_ != url) return;
        self->token_ = 0;
        // On failure the placeholder stays, and done still receives the null image and the error.
        if (!img.isNull()) self->setImage(imageFromQImage(img));
        if (done) done(img, error, u);
      });
}

QRectF ImageView::imageRect() const {
  const QSizeF is = image_.size();
  const QRectF r = rect();
  // With no picture or no area there is no ratio to keep. The rectangle follows image_ even during
  // an animation, so frames shown without an image_ fill the view.
  if (is.isEmpty() || r.isEmpty()) return r;
  switch (mode_) {
    case ContentMode::ScaleToFill:
      return r;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // In a 100 x 100 view, a 400 x 200 picture fits as 100 x 50 at (0, 25) and fills as 200 x
      // 100 at (-50, 0). Center leaves it at 400 x 200, at (-150, -50).
      const QSizeF s = is.scaled(r.size(), mode_ == ContentMode::ScaleAspectFit
                                               ? Qt::KeepAspectRatio
                                               : Qt::KeepAspectRatioByExpanding);
      return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    case ContentMode::Center:
      return QRectF(r.center() - QPointF(is.width() / 2, is.height() / 2), is);
  }
  return r;
}

QSize ImageView::sizeHint() const { return image_.isNull() ? QSize(0, 0) : image_.size().toSize(); }

void ImageView::setAnimationImages(const QList<Image>& images) {
  // The running timer holds the old list's frame count, so it is stopped before the list changes.
  stopAnimating();
  animationImages_ = images;
}

void ImageView::startAnimating() {
  const qint64 frames = animationImages_.size();
  if (frames == 0) return;
  // Each frame shows for an equal share of the cycle (at least one millisecond).
  const qint64 frameMs = std::max<qint64>(1, animationDurationMs_ / frames);
  animationStep_ = 0;
  update();
  animationTimer_.startRepeating(frameMs, [this, frames] {
    ++animationStep_;
    // Steps count on across cycles: 4 frames repeated twice end at step 8. A repeat count of 0
    // runs until stopAnimating().
    if (animationRepeatCount_ > 0 && animationStep_ >= frames * animationRepeatCount_) {
      stopAnimating();
      return;
    }
    update();
  });
}

void ImageView::stopAnimating() {
  animationTimer_.stop();
  if (animationStep_ < 0) return;
  // A negative step means not animating, and displayedImage() then goes back to image_.
  animationStep_ = -1;
  update();
}

Image ImageView::displayedImage() const {
  if (animationStep_ >= 0 && !animationImages_.isEmpty()) {
    // The step wraps round the list: step 5 of 4 frames shows frame 1.
    return animationImages_.at(int(animationStep_ % animationImages_.size()));
  }
  return image_;
}

void ImageView::paintEvent(QPaintEvent*) {
  const Image shown = displayedImage();
  if (shown.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (clipsToBounds || mode_ == ContentMode::ScaleAspectFill) p.setClipRect(rect());
  shown.draw(p, imageRect());
}

namespace {

const char* urlProperty(unsigned state, bool background) {
  static const char* names[2][8] = {
      {"hc_img0", "hc_img1", "hc_img2", "hc_img3", "hc_img4", "hc_img5", "hc_img6", "hc_img7"},
      {"hc_bg0", "hc_bg1", "hc_bg2", "hc_bg3", "hc_bg4", "hc_bg5", "hc_bg6", "hc_bg7"}};
  // Only the low three bits choose the name, so state 8 shares the property of state 0. The names
  // are string literals, so a completion may keep the pointer.
  return names[background ? 1 : 0][state & 7];
}

void loadButton(Button* button, const QUrl& url, unsigned state, const Image& placeholder,
                ImageCache::Completion done, bool background) {
  if (!button) return;
  const char* prop = urlProperty(state, background);
  // Marks this URL as the latest for the state, before loadImage(), whose completion may run at
  // once and compares against it.
  button->setProperty(prop, url);
  auto set = [background, state](Button* b, const Image& i) {
    if (background) {
      b->setBackgroundImage(i, state);
    } else {
      b->setImage(i, state);
    }
  };
  set(button, placeholder);
  QPointer<Button> self(button);
  ImageCache::shared().loadImage(
      url, 0, [self, url, prop, set, done](const QImage& img, const QString& e, const QUrl& u) {
        // The load's token is not kept, so a superseded load is ignored here rather than
        // cancelled, and its done does not run.
        if (!self || self->property(prop).toUrl() != url) return;
        if (!img.isNull()) set(self, imageFromQImage(img));
        if (done) done(img, e, u);
      });
}

}  // namespace

void setButtonImageWithURL(Button* b, const QUrl& url, unsigned state, const Image& placeholder,
                           ImageCache::Completion done) {
  loadButton(b, url, state, placeholder, std::move(done), false);
}

void setButtonBackgroundImageWithURL(Button* b, const QUrl& url, unsigned state,
                                     const Image& placeholder, ImageCache::Completion done) {
  loadButton(b, url, state, placeholder, std::move(done), true);
}

QUrl buttonImageURL(const Button* b, unsigned state, bool background) {
  // A state that was never given a URL answers an empty one, as does a null button.
  return b ? b->property(urlProperty(state, background)).toUrl() : QUrl();
}

}  // namespace platform::ui
