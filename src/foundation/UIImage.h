#pragma once
// Image helpers on QImage. Sizes and rectangles are in points: a "bitmap at scale 1"
// has one pixel per point, a "bitmap at device scale" the device profile's pixels per
// point (its devicePixelRatio says so). Inputs are never changed. Main thread for the
// operations that render widgets; the others are pure and callable from any thread.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

struct UIEdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
};

enum class UIImageResizingMode { Tile = 0, Stretch = 1 };

namespace UIImage {

// An image with caps that keep their size while the middle tiles or stretches.
struct Resizable {
  QImage image;
  UIEdgeInsets capInsets;
  UIImageResizingMode resizingMode = UIImageResizingMode::Tile;
  // Draws the image filling `target` (points) with its caps kept.
  void draw(QPainter& painter, const QRectF& target) const;
};

// The image's size in points.
QSizeF pointSize(const QImage& image);

// Resizable image as the device's system version allows: from 6 with the mode, from 5
// with the insets alone (tiled), below 5 stretchable from the left and top caps.
Resizable stretchImage_capInsets_resizingMode(const QImage& image, const UIEdgeInsets& capInsets,
                                              UIImageResizingMode resizingMode);
// `base` at its own size with `top` drawn (scaled) into `rect`; scale 1.
QImage addImage_toImage_atPosition(const QImage& top, const QImage& base, const QRectF& rect);
// The image stretched into `size` (aspect ratio not kept); scale 1.
QImage scaleFromImage_toSize(const QImage& image, const QSizeF& size);
// The image at its point size times `factor`; scale 1.
QImage scaleImage_toScale(const QImage& image, double factor);

// The image drawn into the ellipse of (inset, inset, w - 2 inset, h - 2 inset) of a
// w × h bitmap at scale 1, with a border stroked when `borderWidth` > 0.
QImage ellipseImage_withInset_withBorderWidth_withBorderColor_size(const QImage& image,
                                                                   double inset, double borderWidth,
                                                                   const QColor& borderColor,
                                                                   const QSizeF& size);
QImage ellipseImage_withInset(const QImage& image, double inset);
QImage ellipseImage_withInset_size(const QImage& image, double inset, const QSizeF& size);
QImage ellipseImage_withInset_withBorderWidth_withBorderColor(const QImage& image, double inset,
                                                              double borderWidth,
                                                              const QColor& borderColor);

// The image redrawn upright for `orientation` (0 up, 1 down, 2 left, 3 right, 4 to 7
// the mirrored ones). Any other value is refused: a null image.
QImage transferImage_orientation(const QImage& image, int orientation);

// Re-encodes as JPEG from quality 1.0, times 0.7 up to five times while the data is
// larger than 1 MiB, and decodes the last data.
QImage compraseImage(const QImage& image);
using JpegEncoder = std::function<QByteArray(const QImage& image, double quality)>;
QImage compraseImage(const QImage& image, const JpegEncoder& encode);
QByteArray jpegData(const QImage& image, double quality);

// The app's visible windows drawn into a bitmap at device scale of the screen's size.
QImage imgWithVC();
// A bitmap at scale 1 of `size` filled with `color`.
QImage imageWithColor_andSize(const QColor& color, const QSizeF& size);
// As wide as the screen, 1 point high.
QImage createImageWithColor(const QColor& color);
// Loads a file path, file URL or http(s) URL and answers through `done`, always later
// and on the main thread (never before this returns): the image, or no value when
// nothing loads or the data is no image. Web addresses go through the platform HTTP
// client (given up after 15 s without progress on the platform clock; only a 2xx answer
// is decoded). Files and answers are read off the main thread through PictureDecoder, as
// the raster pictures readPicture takes (an SVG is no picture). Callers guard what `done`
// captures.
void loadImageFromUrl(const QString& url, std::function<void(std::optional<QImage>)> done);

// Three passes of a box blur with the edges extended; `blur` from 0 to 1 (outside it
// counts as 0.5) sets a box of 1 to 41 pixels. The result has no alpha.
QImage uie_boxblurImageWithBlur(const QImage& image, double blur);
QImage blurredImage(const QImage& image, double blur);

// Turned about the centre by `degrees` (clockwise on screen for positive angles) on a
// canvas of the image's pixel size; corners that leave it are cut.
QImage imageRotatedByDegrees(const QImage& image, double degrees);

// The caption in system font 14, centred, yellow (255, 241, 0), in the band (0, 30,
// width, 30), or (0, 22, width, 40) for the second; bitmap at device scale.
QImage watermarkImage(const QImage& image, const QString& caption);
QImage watermarkImage2(const QImage& image, const QString& caption);

// Thumbnail helpers: fill the target size and crop the overflow equally on both sides,
// computed on the bitmap's pixel size (offsets truncated to whole points).
QImage zoomInOutImage_toScale(const QImage& image, const QSizeF& size);
QImage scaleImage_toSize(const QImage& image, const QSizeF& size);

// Bitmaps the helpers draw into: transparent, one pixel per point or device scale.
QImage bitmapAtScale1(const QSizeF& size);
QImage bitmapAtDeviceScale(const QSizeF& size);

}  // namespace UIImage
