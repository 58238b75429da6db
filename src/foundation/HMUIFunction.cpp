/*
 * Shifts frames by fixed bar offsets and produces images by filling, blurring, scaling, rendering
 * a widget or decoding Base64. Each function stands alone and returns a new value, leaving its
 * input untouched. The two aspect-keeping scalers compute a target rectangle and let the painter
 * clip whatever falls outside the bitmap.
 */
#include "HMUIFunction.h"

#include <QPainter>
#include <QWidget>
#include <cmath>
#include <vector>

#include "UIImage.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/PictureReader.h"

QRectF HMUIFunction::changeRectForAutoResize(const QRectF& rect) { return rect.translated(0, 20); }

QRectF HMUIFunction::changeRectForAutoResizeForTable(const QRectF& rect) { return rect; }

QRectF HMUIFunction::changeRectForAutoResizeForRemote(const QRectF& rect) {
  return rect.translated(0, 64);
}

QRectF HMUIFunction::changeRectForAutoResizeForBottom(const QRectF& rect) {
  // Only the position moves and the size is kept: a top of 600 becomes 551.
  return rect.translated(0, -49);
}

QImage HMUIFunction::makeImageWithColor_Size(const QColor& color, const QSizeF& size) {
  QImage out = UIImage::bitmapAtDeviceScale(size);
  QPainter p(&out);
  p.fillRect(QRectF(QPointF(0, 0), size), color);
  return out;
}

QImage HMUIFunction::makeImageWithGaussianBlur(const QImage& image) {
  // Separable Gaussian (sigma 10) over premultiplied pixels on a canvas grown by the
  // blur's reach, so the soft edge is kept whole.
  constexpr double kSigma = 10.0;
  // The reach of 30 is three sigma, where the weight has dropped to about 1% of the centre's.
  constexpr int r = kBlurSpread;
  // With premultiplied values a transparent pixel carries no colour, so none bleeds into the soft
  // edge.
  const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = src.width() + 2 * r, h = src.height() + 2 * r;
  // Has to come before the buffers: a null image would still give a 60 by 60 canvas.
  if (src.isNull()) return QImage();
  std::vector<double> kernel(2 * r + 1);
  double total = 0;
  for (int k = -r; k <= r; ++k) total += kernel[k + r] = std::exp(-(k * k) / (2 * kSigma * kSigma));
  // Scaling the 61 weights to a sum of 1 keeps evenly coloured areas at their original value.
  for (double& v : kernel) v /= total;

  std::vector<double> a(std::size_t(w) * h * 4, 0.0), b(a.size(), 0.0);
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      // The source is centred on the larger canvas, so its pixel (0, 0) lands at (30, 30).
      double* px = &a[(std::size_t(y + r) * w + x + r) * 4];
      px[0] = qRed(line[x]);
      px[1] = qGreen(line[x]);
      px[2] = qBlue(line[x]);
      px[3] = qAlpha(line[x]);
    }
  }
  // `in` and `out` must be different buffers, since neighbours are read after earlier pixels have
  // been written.
  auto blurAlong = [&](const std::vector<double>& in, std::vector<double>& out, int dx, int dy) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        double acc[4] = {0, 0, 0, 0};
        for (int k = -r; k <= r; ++k) {
          const int xx = x + k * dx, yy = y + k * dy;
          if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
          const double* px = &in[(std::size_t(yy) * w + xx) * 4];
          for (int c = 0; c < 4; ++c) acc[c] += px[c] * kernel[k + r];
        }
        double* o = &out[(std::size_t(y) * w + x) * 4];
        for (int c = 0; c < 4; ++c) o[c] = acc[c];
      }
    }
  };
  // A horizontal pass and then a vertical one equal the full two-dimensional blur with 2 × 61
  // samples per pixel instead of 61 × 61. The final result ends up back in `a`.
  blurAlong(a, b, 1, 0);
  blurAlong(b, a, 0, 1);
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double* px = &a[(std::size_t(y) * w + x) * 4];
      const auto ch = [](double v) { return qBound(0, int(std::lround(v)), 255); };
      const int alpha = ch(px[3]);
      // The premultiplied format requires each colour to be no greater than alpha.
      line[x] =
          qRgba(qMin(ch(px[0]), alpha), qMin(ch(px[1]), alpha), qMin(ch(px[2]), alpha), alpha);
    }
  }
  return out;
}

QImage HMUIFunction::scalingImage_size(const QImage& image, const QSizeF& size) {
  return UIImage::scaleFromImage_toSize(image, size);
}

QImage HMUIFunction::scalingImageReal_size(const QImage& image, const QSizeF& size) {
  const QSizeF own = UIImage::pointSize(image);
  const double W = size.width(), H = size.height(), w = own.width(), h = own.height();
  // Into 100 by 100, a 200 by 100 image is drawn 100 by 50, and a 100 by 200 image 50 by 100.
  // Square images take the second branch.
  const QRectF at = w > h ? QRectF(0, 0, W, W * h / w) : QRectF(0, 0, H * w / h, H);
  QImage out = UIImage::bitmapAtScale1(size);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(at, image);
  return out;
}

QImage HMUIFunction::scallingImageAndCropping_size(const QImage& image, const QSizeF& size) {
  const QSizeF own = UIImage::pointSize(image);
  const double W = size.width(), H = size.height(), w = own.width(), h = own.height();
  QRectF at(QPointF(0, 0), size);
  if (own != size) {
    const double rw = W / w, rh = H / h;
    // The larger ratio covers both sides. For 200 by 100 into 100 by 100 the ratios are 0.5 and 1,
    // so the image stays 200 wide and starts at x = -50.
    const double s = std::max(rw, rh);
    at.setSize(QSizeF(w * s, h * s));
    if (rw < rh) {
      at.moveTopLeft(QPointF((W - w * s) / 2, 0));
    } else if (rw > rh) {
      at.moveTopLeft(QPointF(0, (H - h * s) / 2));
    }
  }
  QImage out = UIImage::bitmapAtScale1(size);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(at, image);
  return out;
}

QImage HMUIFunction::getImageFromView(QWidget* view) {
  if (!view) return QImage();
  QImage out = UIImage::bitmapAtScale1(view->size());
  // DrawChildren alone includes child widgets but leaves out the window background.
  view->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
  return out;
}

std::optional<QImage> HMUIFunction::dataURL2Image(const QString& base64) {
  QImage image =
      platform::ui::readPictureBase64(base64.toUtf8(), platform::ui::PictureLimits::fromSettings());
  if (image.isNull()) return std::nullopt;
  return image;
}

bool HMUIFunction::isHeadsetBelow() {
  const int height = platform::core::DeviceInfo::shared().profile().height;
  // These are exact matches, so any other height, even one in between, answers false.
  return height == 736 || height == 667 || height == 568;
}
