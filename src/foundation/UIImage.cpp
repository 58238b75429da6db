/*
 * Makes new pictures from given ones, leaving the sources unchanged: scaling, elliptical cuts,
 * reorienting, blurring, captions and plain fills, besides recompressing as JPEG and loading from
 * a file or the web. The drawing operations share one path: a transparent bitmap from bitmap(), a
 * painter on it, then the source drawn into a rectangle. Sizes are mostly in points (pixels
 * divided by the device pixel ratio), but reorienting, rotating, blurring and the zoom factor
 * count pixels. Loading is asynchronous and reports through its callback; the rest return their
 * result directly.
 */
#include "UIImage.h"

#include <QtWidgets/qdrawutil.h>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/PictureDownload.h"
#include "platform/ui/PictureReader.h"

namespace UIImage {

namespace {

// Image loads give up when nothing arrives for this long (platform clock).
constexpr qint64 kImageLoadTimeoutMs = 15000;

double systemVersionNumber() {
  // The leading number of the version text ("9.3.5" reads as 9.3).
  static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = re.match(platform::core::DeviceInfo::shared().systemVersion());
  // A text without a leading number counts as version 0, which puts
  // stretchImage_capInsets_resizingMode on its oldest branch.
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QImage bitmap(const QSizeF& size, double scale) {
  // Rounded up so that a fractional size loses no edge: 10.2 points at scale 2 give 21 pixels. A
  // negative size becomes 0 and yields a null image.
  const QSize px(qMax(0, qCeil(size.width() * scale)), qMax(0, qCeil(size.height() * scale)));
  QImage out(px, QImage::Format_ARGB32_Premultiplied);
  // With the ratio set, painters on this bitmap work in points, whatever the scale.
  out.setDevicePixelRatio(scale);
  // A new QImage holds uninitialised memory, so parts that are not painted would otherwise show
  // garbage.
  out.fill(Qt::transparent);
  return out;
}

void beginSmooth(QPainter& p) {
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
}

// The rectangle may reach past the canvas; what lies outside is cut off, which
// zoomInOutImage_toScale uses for cropping.
QImage drawnInto(const QSizeF& canvas, const QImage& image, const QRectF& at) {
  QImage out = bitmapAtScale1(canvas);
  QPainter p(&out);
  beginSmooth(p);
  p.drawImage(at, image);
  return out;
}

}  // namespace

QImage bitmapAtScale1(const QSizeF& size) { return bitmap(size, 1.0); }

QImage bitmapAtDeviceScale(const QSizeF& size) {
  return bitmap(size, platform::core::DeviceInfo::shared().profile().scale);
}

QSizeF pointSize(const QImage& image) { return image.deviceIndependentSize(); }

void Resizable::draw(QPainter& painter, const QRectF& target) const {
  const double dpr = image.devicePixelRatio();
  const QMargins targetMargins(qRound(capInsets.left), qRound(capInsets.top),
                               qRound(capInsets.right), qRound(capInsets.bottom));
  // The target is measured in points but the source rectangle in pixels, so the source caps grow
  // with the ratio: a cap of 10 at ratio 2 takes 20 source pixels and fills 10 units of the
  // target.
  const QMargins sourceMargins(qRound(capInsets.left * dpr), qRound(capInsets.top * dpr),
                               qRound(capInsets.right * dpr), qRound(capInsets.bottom * dpr));
  const Qt::TileRule rule =
      resizingMode == UIImageResizingMode::Stretch ? Qt::StretchTile : Qt::RepeatTile;
  qDrawBorderPixmap(&painter, target.toRect(), targetMargins, QPixmap::fromImage(image),
                    QRect(QPoint(0, 0), image.size()), sourceMargins, QTileRules(rule));
}

Resizable stretchImage_capInsets_resizingMode(const QImage& image, const UIEdgeInsets& capInsets,
                                              UIImageResizingMode resizingMode) {
  // From version 6 the caller's mode is kept, version 5 tiles whatever was asked, and older ones
  // ignore the right and bottom insets and derive them from left and top.
  const double version = systemVersionNumber();
  if (version >= 6) return {image, capInsets, resizingMode};
  if (version >= 5) return {image, capInsets, UIImageResizingMode::Tile};
  // Stretchable: the caps from the left and top, one point in the middle stretched.
  const QSizeF size = pointSize(image);
  const int left = int(capInsets.left);
  const int top = int(capInsets.top);
  UIEdgeInsets caps;
  caps.left = left;
  caps.top = top;
  // A width of 20 with left 9 gives a right cap of 20 - 9 - 1 = 10, leaving one point to stretch.
  // A left cap of 0 sets no right cap either, so the whole width stretches.
  caps.right = left > 0 ? qMax(0.0, size.width() - left - 1) : 0;
  caps.bottom = top > 0 ? qMax(0.0, size.height() - top - 1) : 0;
  return {image, caps, UIImageResizingMode::Stretch};
}

// The result has the base's point size at ratio 1, so a base of 200 pixels at ratio 2 comes out
// 100 pixels wide. The rectangle is in the base's points and the top picture is drawn last, over
// it.
QImage addImage_toImage_atPosition(const QImage& top, const QImage& base, const QRectF& rect) {
  const QSizeF size = pointSize(base);
  QImage out = bitmapAtScale1(size);
  QPainter p(&out);
  beginSmooth(p);
  p.drawImage(QRectF(QPointF(0, 0), size), base);
  p.drawImage(rect, top);
  return out;
}

// Fills the size exactly without keeping the proportions; scaleImage_toSize keeps them and crops.
QImage scaleFromImage_toSize(const QImage& image, const QSizeF& size) {
  return drawnInto(size, image, QRectF(QPointF(0, 0), size));
}

QImage scaleImage_toScale(const QImage& image, double factor) {
  // The factor applies to points: 200 × 120 pixels at ratio 2 are 100 × 60 points, and a factor of
  // 0.5 gives 50 × 30 pixels.
  return scaleFromImage_toSize(image, pointSize(image) * factor);
}

QImage ellipseImage_withInset_withBorderWidth_withBorderColor_size(const QImage& image,
                                                                   double inset, double borderWidth,
                                                                   const QColor& borderColor,
                                                                   const QSizeF& size) {
  const double w = size.width(), h = size.height(), i = inset, b = borderWidth;
  QImage out = bitmapAtScale1(size);
  QPainter p(&out);
  beginSmooth(p);
  const QRectF inner(i, i, w - 2 * i, h - 2 * i);
  QPainterPath clip;
  clip.addEllipse(inner);
  // The clip applies to the picture alone; restore lifts it before the border is drawn.
  p.save();
  p.setClipPath(clip);
  p.drawImage(inner, image);
  p.restore();
  if (b > 0) {
    QPen pen(borderColor, b);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width to keep the border's
    // outer edge on the picture's edge. With size 100, inset 5 and width 4 the path runs from 7 to
    // 93 and the stroke covers 5 to 95, just as the clip does.
    p.drawEllipse(QRectF(i + b / 2, i + b / 2, w - b - 2 * i, h - b - 2 * i));
  }
  return out;
}

QImage ellipseImage_withInset(const QImage& image, double inset) {
  return ellipseImage_withInset_withBorderWidth_withBorderColor_size(
      image, inset, 0, Qt::transparent, pointSize(image));
}

QImage ellipseImage_withInset_size(const QImage& image, double inset, const QSizeF& size) {
  return ellipseImage_withInset_withBorderWidth_withBorderColor_size(image, inset, 0,
                                                                     Qt::transparent, size);
}

QImage ellipseImage_withInset_withBorderWidth_withBorderColor(const QImage& image, double inset,
                                                              double borderWidth,
                                                              const QColor& borderColor) {
  return ellipseImage_withInset_withBorderWidth_withBorderColor_size(image, inset, borderWidth,
                                                                     borderColor, pointSize(image));
}

QImage transferImage_orientation(const QImage& image, int orientation) {
  if (orientation < 0 || orientation > 7) {
    platform::core::Log::error("UIImage", QStringLiteral("Invalid image orientation"));
    return QImage();
  }
  const double w = image.width(), h = image.height();
  // These four orientations turn the picture by a quarter, so the canvas swaps width and height.
  const bool sideways =
      orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
  QImage out = bitmapAtScale1(sideways ? QSizeF(h, w) : QSizeF(w, h));
  QPainter p(&out);
  // The steps below are written for a canvas whose y axis points up, as the image
  // transforms are usually given; the first flip takes our y-down canvas there. It
  // flips about the canvas's own height (for the mirrored sideways orientations that is
  // the image's width; flipping about the image's height would shift a non-square
  // picture partly off the canvas).
  if (orientation == 2 || orientation == 3) {
    p.scale(-1, 1);
    p.translate(-h, 0);
  } else {
    p.scale(1, -1);
    p.translate(0, -out.height());
  }
  // Each painter call applies to a point before the calls made earlier, so the steps read
  // backwards. Taken together with the flips around the switch, source point (x, y) lands at: 0
  // (x, y); 1 (w-x, h-y); 2 (y, w-x), a quarter turn anticlockwise; 3 (h-y, x), a quarter turn
  // clockwise; 4 (w-x, y); 5 (x, h-y); 6 (y, x); 7 (h-y, w-x). Check a changed step against this
  // list.
  switch (orientation) {
    case 0:
      break;
    case 1:
      p.translate(w, h);
      p.rotate(180);
      break;
    case 2:
      p.translate(0, w);
      p.rotate(270);
      break;
    case 3:
      p.translate(h, 0);
      p.rotate(90);
      break;
    case 4:
      p.translate(w, 0);
      p.scale(-1, 1);
      break;
    case 5:
      p.translate(0, h);
      p.scale(1, -1);
      break;
    case 6:
      p.translate(h, w);
      p.scale(-1, 1);
      p.rotate(270);
      break;
    case 7:
      p.scale(-1, 1);
      p.rotate(90);
      break;
  }
  // A bitmap drawn on a y-up canvas keeps its first row at the top of its rectangle.
  p.translate(0, h);
  p.scale(1, -1);
  QImage source = image;
  // w and h are pixels, so the ratio is dropped to match. The setter detaches this copy, and the
  // caller's image keeps its own ratio.
  source.setDevicePixelRatio(1.0);
  p.drawImage(QRectF(0, 0, w, h), source);
  return out;
}

QByteArray jpegData(const QImage& image, double quality) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // Rounded, not truncated: 0.7 × 0.7 is slightly below 0.49 in binary and would otherwise give
  // 48. A null image writes nothing and leaves the bytes empty.
  image.save(&buffer, "JPG", qBound(0, int(std::lround(quality * 100)), 100));
  return data;
}

QImage compraseImage(const QImage& image) { return compraseImage(image, jpegData); }

QImage compraseImage(const QImage& image, const JpegEncoder& encode) {
  constexpr qsizetype kLimit = 1048576;
  double quality = 1.0;
  QByteArray data = encode(image, quality);
  // At most six encodings, at qualities 1.0, 0.7, 0.49, 0.343, 0.24 and 0.168. The last is taken
  // even if it is still above the limit, so callers cannot count on 1 MiB.
  for (int round = 0; round < 5 && data.size() > kLimit; ++round) {
    quality *= 0.7;
    data = encode(image, quality);
  }
  // The result is decoded from the encoded bytes even when the first round was small enough, so it
  // carries the encoder's losses.
  return QImage::fromData(data);
}

QImage imgWithVC() {
  const QSizeF screen = platform::core::DeviceInfo::shared().profile().size();
  QImage out = bitmapAtDeviceScale(screen);
  QPainter p(&out);
  // Every visible window except tool tips is painted at the origin, wherever it stands on the
  // screen, and a later one in the list covers an earlier one. Widgets may be rendered on the GUI
  // thread only.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowType() == Qt::ToolTip) continue;
    w->render(&p, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  return out;
}

QImage imageWithColor_andSize(const QColor& color, const QSizeF& size) {
  QImage out = bitmapAtScale1(size);
  QPainter p(&out);
  p.fillRect(QRectF(QPointF(0, 0), size), color);
  return out;
}

QImage createImageWithColor(const QColor& color) {
  // A strip as wide as the screen and one point high, at ratio 1.
  return imageWithColor_andSize(color,
                                QSizeF(platform::core::DeviceInfo::shared().profile().width, 1));
}

void loadImageFromUrl(const QString& text, std::function<void(std::optional<QImage>)> done) {
  // Answers on the main thread, never within the call: the decoder's answers come there
  // on a later turn already; the others are posted.
  auto answer = [done = std::move(done)](const QImage& image) {
    // A null image is how the paths below report failure; the caller sees it as no value.
    done(image.isNull() ? std::nullopt : std::optional<QImage>(image));
  };
  auto deliver = [answer](QImage image) {
    platform::core::dispatchMain([answer, image = std::move(image)] { answer(image); });
  };
  // A text without a scheme is a file path; it is never guessed into a web address.
  const QUrl parsed(text);
  const QUrl url = parsed.scheme().isEmpty() ? QUrl::fromLocalFile(text) : parsed;
  // Pictures are read off the main thread by PictureDecoder, the URL's origin as their
  // source; a body the decoder's bound turns away fails as a failed download does.
  const platform::ui::PictureLimits limits = platform::ui::PictureLimits::fromSettings();
  auto& decoder = platform::ui::PictureDecoder::shared();
  const QString source = platform::ui::PictureDecoder::sourceOf(url);
  if (url.isLocalFile()) {
    decoder.run(
        [path = url.toLocalFile(), limits] { return platform::ui::readPictureFile(path, limits); },
        answer, source);
    return;
  }
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
    // Posted rather than answered directly, because this branch is still inside the caller's call.
    deliver(QImage());
    return;
  }
  platform::net::HttpRequest request;
  request.url = url;
  request.timeoutMs = kImageLoadTimeoutMs;
  // Within the one bound of pictures being downloaded and decoded, from its first byte.
  platform::ui::downloadPicture(
      std::move(request), source,
      [answer, limits](const platform::net::HttpResponse& response,
                       platform::ui::PictureDecoder::ConnectionPtr connection) {
        // The client's answer is a turn of its own already.
        if (response.failed() || response.status < 200 || response.status >= 300) {
          answer(QImage());
          return;
        }
        platform::ui::PictureDecoder::shared().runWithBytes(
            {}, std::move(connection), response.body,
            [limits](const QByteArray& body) { return platform::ui::readPicture(body, limits); },
            answer, {});
      });
}

QImage uie_boxblurImageWithBlur(const QImage& image, double blur) {
  // 0 to 1 maps to 0 to 40 and anything outside to 20. The box is then made odd so that it has a
  // middle pixel: 0.5 gives 20, box 21 and r 10; 0 gives box 1, which averages nothing.
  int b = (blur > 1 || blur < 0) ? 20 : int(blur * 40);
  const int box = (b % 2 == 1) ? b : b + 1;
  const int r = box / 2;
  // Fixes the layout at four bytes per pixel for the indexing below. Premultiplied colours keep
  // transparent pixels from bleeding hidden colour into their neighbours.
  QImage src = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  const int w = src.width(), h = src.height();
  if (w == 0 || h == 0) {
    platform::core::Log::warn("UIImage", QStringLiteral("No pixelbuffer"));
    return QImage();
  }
  // Box average over box × box pixels with the edges extended, per byte of a pixel.
  std::vector<std::uint8_t> a(std::size_t(w) * h * 4), bbuf(a.size());
  for (int y = 0; y < h; ++y) {
    std::memcpy(&a[std::size_t(y) * w * 4], src.constScanLine(y), std::size_t(w) * 4);
  }
  // Holds the horizontal sums unrounded, so each pass rounds once. The largest total, 41 × 41 ×
  // 255 = 428655, fits easily in 32 bits.
  std::vector<std::uint32_t> rows(a.size());
  const std::uint32_t area = std::uint32_t(box) * box;
  // Sums along rows first, then sums those along columns, which equals the full square at far less
  // cost: for box 41, 82 reads per byte instead of 1681.
  auto pass = [&](const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 4; ++c) {
          std::uint32_t sum = 0;
          for (int k = -r; k <= r; ++k) {
            // Past an edge the outermost pixel is repeated, so the divisor is the full area
            // everywhere.
            const int xx = std::clamp(x + k, 0, w - 1);
            sum += in[(std::size_t(y) * w + xx) * 4 + c];
          }
          rows[(std::size_t(y) * w + x) * 4 + c] = sum;
        }
      }
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 4; ++c) {
          std::uint32_t sum = 0;
          for (int k = -r; k <= r; ++k) {
            const int yy = std::clamp(y + k, 0, h - 1);
            sum += rows[(std::size_t(yy) * w + x) * 4 + c];
          }
          // Adding half the area rounds to the nearest value instead of darkening the picture
          // slightly with each pass.
          out[(std::size_t(y) * w + x) * 4 + c] = std::uint8_t((sum + area / 2) / area);
        }
      }
    }
  };
  // Three box averages in a row come close to a Gaussian blur. The last result lies in bbuf, which
  // is copied out below; another number of passes may end in the other buffer.
  pass(a, bbuf);
  pass(bbuf, a);
  pass(a, bbuf);
  // The fourth byte is not alpha in the result.
  QImage out(w, h, QImage::Format_RGBX8888);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* line = out.scanLine(y);
    std::memcpy(line, &bbuf[std::size_t(y) * w * 4], std::size_t(w) * 4);
    // The premultiplied colours stay as they are, so transparent areas come out as if laid over
    // black.
    for (int x = 0; x < w; ++x) line[x * 4 + 3] = 0xff;
  }
  return out;
}

QImage blurredImage(const QImage& image, double blur) {
  return uie_boxblurImageWithBlur(image, blur);
}

QImage imageRotatedByDegrees(const QImage& image, double degrees) {
  const double w = image.width(), h = image.height();
  // The canvas keeps the source's size, so turned corners are cut: 100 × 50 pixels turned by 90
  // degrees lose top and bottom and leave the sides transparent.
  QImage out = bitmapAtScale1(QSizeF(w, h));
  QPainter p(&out);
  beginSmooth(p);
  // Moving the origin to the centre first makes the turn go about the middle; positive degrees
  // turn clockwise.
  p.translate(w / 2, h / 2);
  p.rotate(degrees);
  QImage source = image;
  source.setDevicePixelRatio(1.0);
  p.drawImage(QRectF(-w / 2, -h / 2, w, h), source);
  return out;
}

namespace {

QImage withCaption(const QImage& image, const QString& caption, const QRectF& band) {
  const QSizeF size = pointSize(image);
  // Drawn at the device's scale to keep the text sharp, while the band and the font size of 14
  // still count in points.
  QImage out = bitmapAtDeviceScale(size);
  QPainter p(&out);
  beginSmooth(p);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.drawImage(QRectF(QPointF(0, 0), size), image);
  QFont font = QApplication::font();
  font.setPixelSize(14);
  p.setFont(font);
  p.setPen(QColor(255, 241, 0));
  // Wrapped and centred from the band's top; lines that do not fit in the band are clipped.
  p.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
  return out;
}

}  // namespace

QImage watermarkImage(const QImage& image, const QString& caption) {
  // The band covers 30 to 60 points from the top, so a picture no taller than 30 points shows no
  // caption.
  return withCaption(image, caption, QRectF(0, 30, pointSize(image).width(), 30));
}

QImage watermarkImage2(const QImage& image, const QString& caption) {
  return withCaption(image, caption, QRectF(0, 22, pointSize(image).width(), 40));
}

QImage zoomInOutImage_toScale(const QImage& image, const QSizeF& size) {
  // A null image has no width or height to divide by; it gives a transparent canvas.
  if (image.isNull()) return bitmapAtScale1(size);
  const float W = float(size.width()), H = float(size.height());
  const float w = float(image.width()), h = float(image.height());
  // The larger ratio covers the whole canvas and the excess is cropped evenly. A 200 × 100 picture
  // on 100 × 100 gets s = 1 and x = -50, losing 50 on each side.
  const float s = std::max(H / h, W / w);
  const float drawW = w * s, drawH = h * s;
  const int x = int((W - drawW) * 0.5f);  // truncated towards zero
  const int y = int((H - drawH) * 0.5f);
  return drawnInto(size, image, QRectF(x, y, drawW, drawH));
}

QImage scaleImage_toSize(const QImage& image, const QSizeF& size) {
  const QImage zoomed = zoomInOutImage_toScale(image, size);
  // The zoomed picture already has the target's pixel size, so this draws it one to one.
  return drawnInto(size, zoomed, QRectF(QPointF(0, 0), pointSize(zoomed)));
}

}  // namespace UIImage
