/*
 * Builds a complete scanner in its constructor and starts it. initView fixes the centred window
 * first, because the output's region, the dark bands and the sweep line derive from it, then wires
 * a capture session with two callbacks: one paints camera frames, the other passes decoded text to
 * the delegate. Those callbacks and the line's animation hold the view through a QPointer, so a
 * late one does nothing.
 */
#include "SHBQRView.h"

#include <QPainter>

#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::media;
using namespace platform::ui;

namespace {

// The camera picture, filling the view with its aspect kept (the overflow cropped).
class CapturePreview : public QWidget {
 public:
  explicit CapturePreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void show(const QImage& frame) {
    frame_ = frame;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull()) return;
    // A 1920 × 1080 frame in a 320 × 480 view becomes about 853 × 480; the target then starts near
    // x = -267, cutting both sides equally.
    const QSizeF filled = QSizeF(frame_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - filled.width()) / 2, (height() - filled.height()) / 2,
                        filled.width(), filled.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame_);
  }

 private:
  QImage frame_;
};

}  // namespace

SHBQRView::SHBQRView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  initView();
}

// The line's animation ends with its view; its completion then finds no view.
SHBQRView::~SHBQRView() = default;

QRectF SHBQRView::rectOfInterestByScanViewRect(const QRectF& r, QSizeF view) {
  const double W = view.width(), H = view.height();
  // A 200 × 200 window in a 320 × 480 view gives x 0.292, y 0.188, width 0.417 and height 0.625.
  // The position of r is not read, just its size.
  return QRectF((H - r.height()) / 2 / H, (W - r.width()) / 2 / W, r.height() / H,
                r.width() / W);
}

void SHBQRView::initView() {
  const int W = width(), H = height();
  scanViewFrame_ = QRect(W / 2 - kScanSide / 2, H / 2 - kScanSide / 2, kScanSide, kScanSide);

  scanView_ = new ImageView(Image::named(QStringLiteral("scanscanBg")), this);
  setBackgroundColor(scanView_, Qt::transparent);
  scanView_->setGeometry(scanViewFrame_);

  // The camera, with flash and torch on automatic when it has both.
  std::unique_ptr<CaptureDevice> device = CaptureDevice::defaultVideoDevice();
  // Without a device the view is still built, and its session gets no input.
  if (device && device->hasFlash() && device->hasTorch()) {
    device->lockForConfiguration();
    device->setFlashMode(FlashMode::Auto);
    device->setTorchMode(TorchMode::Auto);
    device->unlockForConfiguration();
  }

  auto output = std::make_unique<MetadataOutput>();
  QPointer<SHBQRView> self(this);
  output->setMetadataObjectsHandler([self](const QList<MetadataObject>& codes) {
    if (self) self->captureOutput_didOutputMetadataObjects_fromConnection(codes);
  });
  output->setRectOfInterest(rectOfInterestByScanViewRect(scanView_->geometry(), size()));

  session_ = std::make_unique<CaptureSession>();
  session_->setSessionPreset(CaptureSession::Preset::High);
  if (device) session_->addInput(std::move(device));
  // Ownership passes to the session with addOutput, so a plain pointer is kept for choosing the
  // code types once the output has joined.
  MetadataOutput* out = output.get();
  session_->addOutput(std::move(output));

  QStringList types;
  const QStringList available = out->availableMetadataObjectTypes();
  for (const QString& t : {MetadataOutput::kTypeQRCode, MetadataOutput::kTypeEAN13,
                           MetadataOutput::kTypeEAN8, MetadataOutput::kTypeCode128}) {
    if (available.contains(t)) types << t;
  }
  out->setMetadataObjectTypes(types);

  auto* preview = new CapturePreview(this);
  preview->setGeometry(rect());
  preview->lower();
  preview_ = preview;
  session_->setPreviewHandler([self, preview](const QImage& frame) {
    if (self) preview->show(frame);
  });

  // Stacking follows the order here: preview at the bottom, frame picture above it, then the bands
  // and the line, which are created later.
  scanView_->raise();
  setOverView();
  session_->startRunning();
  loopDrawLine();
}

void SHBQRView::setOverView() {
  const int W = width(), H = height();
  const QRect s = scanViewFrame_;
  // The bands meet without overlapping, so the half-transparent grey is nowhere doubled: at 320 ×
  // 480 they are 320 × 140 above and below the window and 60 × 200 beside it.
  creatView(QRect(0, 0, W, s.y()));
  creatView(QRect(0, s.y(), s.x(), s.height()));
  creatView(QRect(0, s.y() + s.height(), W, H - s.y() - s.height()));
  creatView(QRect(s.x() + s.width(), s.y(), W - s.x() - s.width(), s.height()));
}

QWidget* SHBQRView::creatView(const QRect& rect) {
  auto* band = new View(this);
  band->setObjectName(QStringLiteral("scanBand"));
  band->setGeometry(rect);
  setBackgroundColor(band, QColor(128, 128, 128));
  setAlpha(band, 0.5);
  band->show();
  return band;
}

void SHBQRView::loopDrawLine() {
  const QRect s = scanViewFrame_;
  const QRect start(s.x(), s.y(), s.width(), 2);
  if (lineView_) {
    lineView_->setGeometry(start);
  } else {
    lineView_ = new ImageView(Image::named(QStringLiteral("scanLine")), this);
    lineView_->setGeometry(start);
    lineView_->show();
  }
  QPointer<SHBQRView> self(this);
  ViewTarget to;
  to.frame = QRect(s.x(), s.y() + s.height() - 2, s.width(), 2);
  AnimationOptions options;
  options.durationMs = kLineSweepMs;
  // The flag is ignored: however a sweep ended, its completion starts the next one from the top.
  Animator::animate(lineView_, to, options, [self](bool) {
    if (self) self->loopDrawLine();
  });
}

void SHBQRView::startScan() { session_->startRunning(); }

// This stops the session alone; the line goes on sweeping.
void SHBQRView::stopScan() { session_->stopRunning(); }

void SHBQRView::captureOutput_didOutputMetadataObjects_fromConnection(
    const QList<MetadataObject>& codes) {
  // An empty list must leave here, as first() needs an element.
  if (codes.isEmpty()) return;
  const QString text = codes.first().stringValue;
  delegate_.with([&](SHBQRViewDelegate& d) { d.qrView_ScanResult(this, text); });
}
