#pragma once
// Layout and image helpers for screens (main thread): fixed frame offsets for the
// status, navigation and tab bars, one-colour images, blur, scaling and cropping, view
// snapshots, images from Base64 text, and whether the headset jack sits at the bottom.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QWidget;

class HMUIFunction {
 public:
  // y + 20, y unchanged, y + 64, y - 49.
  static QRectF changeRectForAutoResize(const QRectF& rect);
  static QRectF changeRectForAutoResizeForTable(const QRectF& rect);
  static QRectF changeRectForAutoResizeForRemote(const QRectF& rect);
  static QRectF changeRectForAutoResizeForBottom(const QRectF& rect);

  // A bitmap at device scale filled with the colour.
  static QImage makeImageWithColor_Size(const QColor& color, const QSizeF& size);
  // Gaussian blur of radius 10; the result reaches kBlurSpread pixels beyond every edge.
  static QImage makeImageWithGaussianBlur(const QImage& image);
  static constexpr int kBlurSpread = 30;
  // Stretched into exactly `size`.
  static QImage scalingImage_size(const QImage& image, const QSizeF& size);
  // Aspect kept, drawn at the top left: wider than tall fills the width, otherwise the
  // height; the rest stays transparent (and a side can overflow).
  static QImage scalingImageReal_size(const QImage& image, const QSizeF& size);
  // Fills the target and crops the overflow equally on both sides.
  static QImage scallingImageAndCropping_size(const QImage& image, const QSizeF& size);
  // The view rendered at its own size, one pixel per point.
  static QImage getImageFromView(QWidget* view);
  // Standard Base64 (characters outside the alphabet ignored) of an image; no "data:"
  // prefix is removed. No value when the bytes are no image.
  static std::optional<QImage> dataURL2Image(const QString& base64);
  // Whether the screen is 568, 667 or 736 points high (the phones whose jack is at
  // the bottom).
  static bool isHeadsetBelow();
};
