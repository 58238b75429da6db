/*
 * Takes camera frames to a preview and to a barcode reader. CaptureSession owns one device and one
 * MetadataOutput; each frame goes from the device's handler to onFrame(), then to the preview and
 * to offer(). offer() reads codes on a serial queue and hands them over on the main queue, one
 * frame at a time. Since objects may go away and sessions may stop in between, the queued work
 * carries a weak token and a check that the result is still wanted.
 */
#include "platform/media/Capture.h"

// Text comes back as UTF-8 std::string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QPolygonF>
#include <mutex>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/media/MultimediaBackend.h"

namespace platform::media {

namespace {

struct InstalledCaptureFactory {
  CaptureDevice::Factory factory;
};

// The machine's camera.
class MachineCameraDevice final : public CaptureDevice {
 public:
  explicit MachineCameraDevice(MultimediaBackend& backend)
      : camera_(backend.openDefaultCamera([this](const QImage& frame) {
          if (capturing_) deliverFrame(frame);
        })) {}
  // camera_ is null when opening failed, and such an object is still destroyed normally.
  ~MachineCameraDevice() override {
    if (camera_) camera_->stop();
  }
  // Must be asked before anything else: name(), hasFlash() and the rest use camera_ without a null
  // check. defaultVideoDevice() drops a device that is not open.
  bool isOpen() const { return camera_ != nullptr; }

  QString name() const override { return camera_->description(); }
  bool hasFlash() const override { return camera_->hasFlash(); }
  bool hasTorch() const override { return camera_->hasTorch(); }
  void startCapture() override {
    capturing_ = true;
    camera_->start();
  }
  // The flag goes down before the camera stops, so a frame arriving during the stop is dropped by
  // the callback.
  void stopCapture() override {
    capturing_ = false;
    camera_->stop();
  }
  bool isCapturing() const override { return capturing_; }

 protected:
  void applyFlashMode(FlashMode mode) override { camera_->setFlashMode(modeOf(mode)); }
  void applyTorchMode(TorchMode mode) override { camera_->setTorchMode(modeOf(mode)); }

 private:
  // Serves both the flash and the torch enum, which share the names Auto and On; any other value
  // turns the light off.
  template <typename M>
  static CameraStream::Mode modeOf(M mode) {
    return mode == M::Auto ? CameraStream::Mode::Auto
           : mode == M::On ? CameraStream::Mode::On
                           : CameraStream::Mode::Off;
  }

  // Declared ahead of camera_ so that it is initialised before the camera gets the frame callback,
  // which reads it.
  bool capturing_ = false;
  std::unique_ptr<CameraStream> camera_;
};

struct CodeType {
  // Points at the static constant instead of copying it.
  const QString* name;
  ZXing::BarcodeFormat format;
};

const QList<CodeType>& codeTypes() {
  static const QList<CodeType> types = {
      {&MetadataOutput::kTypeQRCode, ZXing::BarcodeFormat::QRCode},
      {&MetadataOutput::kTypeEAN13, ZXing::BarcodeFormat::EAN13},
      {&MetadataOutput::kTypeEAN8, ZXing::BarcodeFormat::EAN8},
      {&MetadataOutput::kTypeCode128, ZXing::BarcodeFormat::Code128},
      {&MetadataOutput::kTypeCode39, ZXing::BarcodeFormat::Code39},
      {&MetadataOutput::kTypeUPCE, ZXing::BarcodeFormat::UPCE},
      {&MetadataOutput::kTypePDF417, ZXing::BarcodeFormat::PDF417},
      {&MetadataOutput::kTypeAztec, ZXing::BarcodeFormat::Aztec},
  };
  return types;
}

// Larger frames are scaled down before reading, so one frame costs a bounded amount.
constexpr int kMaxReadSide = 4096;

}  // namespace

// ---- CaptureDevice

std::unique_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
  // An installed factory decides alone: if it returns null, the machine's camera is not tried.
  const auto& f = core::AppContext::current().service<InstalledCaptureFactory>().factory;
  if (f) return f();
  MultimediaBackend* backend = MultimediaBackend::shared();
  if (!backend) return nullptr;
  auto device = std::make_unique<MachineCameraDevice>(*backend);
  if (!device->isOpen()) return nullptr;
  return device;
}

void CaptureDevice::setFactory(Factory factory) {
  core::AppContext::current().service<InstalledCaptureFactory>().factory = std::move(factory);
}

CaptureDevice::~CaptureDevice() = default;

bool CaptureDevice::lockForConfiguration() {
  locked_ = true;
  return true;
}

bool CaptureDevice::setFlashMode(FlashMode mode) {
  // Off is accepted even without a flash, so callers can switch off without asking first. A
  // refused call leaves the stored mode as it was.
  if (!locked_ || (mode != FlashMode::Off && !hasFlash())) return false;
  flash_ = mode;
  applyFlashMode(mode);
  return true;
}

bool CaptureDevice::setTorchMode(TorchMode mode) {
  if (!locked_ || (mode != TorchMode::Off && !hasTorch())) return false;
  torch_ = mode;
  applyTorchMode(mode);
  return true;
}

void CaptureDevice::deliverFrame(const QImage& frame) const {
  if (frameHandler_ && !frame.isNull()) frameHandler_(frame);
}

void ImageFeedDevice::feed(const QImage& frame) const {
  if (capturing_) deliverFrame(frame);
}

// ---- MetadataOutput

const QString MetadataOutput::kTypeQRCode = QStringLiteral("org.iso.QRCode");
const QString MetadataOutput::kTypeEAN13 = QStringLiteral("org.gs1.EAN-13");
const QString MetadataOutput::kTypeEAN8 = QStringLiteral("org.gs1.EAN-8");
const QString MetadataOutput::kTypeCode128 = QStringLiteral("org.iso.Code128");
const QString MetadataOutput::kTypeCode39 = QStringLiteral("org.iso.Code39");
const QString MetadataOutput::kTypeUPCE = QStringLiteral("org.gs1.UPC-E");
const QString MetadataOutput::kTypePDF417 = QStringLiteral("org.iso.PDF417");
const QString MetadataOutput::kTypeAztec = QStringLiteral("org.iso.Aztec");

MetadataOutput::MetadataOutput() : queue_(core::makeSerialQueue(QStringLiteral("metadata"))) {}

MetadataOutput::~MetadataOutput() = default;

QStringList MetadataOutput::availableMetadataObjectTypes() const {
  QStringList names;
  for (const CodeType& t : codeTypes()) names << *t.name;
  return names;
}

// Keeps the caller's order but silently drops unknown names and repeats. An empty result makes
// offer() ignore frames.
void MetadataOutput::setMetadataObjectTypes(const QStringList& types) {
  const QStringList available = availableMetadataObjectTypes();
  types_.clear();
  for (const QString& t : types) {
    if (available.contains(t) && !types_.contains(t)) types_ << t;
  }
}

// The region is in fractions of the picture. For a 400 x 300 frame, x 0.25, y 0.5, width 0.5,
// height 0.25 gives a rectangle at 200, 75 of 100 x 150 pixels. Rounding goes outward and could
// pass the edge, hence the intersection.
QRect MetadataOutput::frameRectForRectOfInterest(const QRectF& roi, QSize size) {
  // The device's x runs down the picture, its y across it.
  const QRectF r(roi.y() * size.width(), roi.x() * size.height(), roi.height() * size.width(),
                 roi.width() * size.height());
  return r.toAlignedRect().intersected(QRect(QPoint(0, 0), size));
}

QList<MetadataObject> MetadataOutput::readCodes(const QImage& frame, const QRectF& roi,
                                                const QStringList& types) {
  QList<MetadataObject> found;
  if (frame.isNull() || types.isEmpty()) return found;
  ZXing::BarcodeFormats formats;
  for (const CodeType& t : codeTypes()) {
    if (types.contains(*t.name)) formats |= t.format;
  }
  // ZXing takes an empty set to mean every format, so unknown names must end here.
  if (formats.empty()) return found;

  QImage gray = frame;
  double scale = 1.0;
  if (gray.width() > kMaxReadSide || gray.height() > kMaxReadSide) {
    gray = gray.scaled(kMaxReadSide, kMaxReadSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Maps positions back to the original frame: 8000 x 6000 shrinks to 4096 x 3072, a scale of
    // 1.953125. It stays 1 for smaller frames.
    scale = double(frame.width()) / gray.width();
  }
  gray = gray.convertToFormat(QImage::Format_Grayscale8);
  const QRect area = frameRectForRectOfInterest(roi, gray.size());
  if (area.width() < 1 || area.height() < 1) return found;

  // The view borrows the pixels of gray, which must stay alive and unchanged until reading ends.
  // The row stride is passed because QImage pads rows to 4 bytes.
  ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                        int(gray.bytesPerLine()));
  view = view.cropped(area.x(), area.y(), area.width(), area.height());
  ZXing::DecodeHints hints;
  hints.setFormats(formats);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    MetadataObject code;
    for (const CodeType& t : codeTypes()) {
      if (t.format == result.format()) code.type = *t.name;
    }
    code.stringValue = QString::fromStdString(result.text());
    QPolygonF corners;
    for (const auto& p : result.position()) {
      // ZXing's positions are relative to the crop, so the crop's origin is added before scaling:
      // x 100 in an area starting at 48, at scale 1.953125, gives 289.0625.
      corners << QPointF((p.x + area.x()) * scale, (p.y + area.y()) * scale);
    }
    code.bounds = corners.boundingRect();
    found << code;
  }
  return found;
}

// Frames that come while one is being read are dropped, not queued, so a slow read builds no
// backlog. busy_ has no lock: this must run on the main queue's thread, where it is cleared.
void MetadataOutput::offer(const QImage& frame, std::function<bool()> stillWanted) {
  if (busy_ || types_.isEmpty() || !handler_) return;
  busy_ = true;
  std::weak_ptr<int> alive = alive_;
  const QRectF roi = rectOfInterest_;
  const QStringList types = types_;
  // The read works on copies of the region and types, so changing them meanwhile affects the next
  // frame and not this one.
  queue_->async([this, alive, frame, roi, types, stillWanted = std::move(stillWanted)] {
    QList<MetadataObject> codes = readCodes(frame, roi, types);
    core::mainQueue()->async([this, alive, codes = std::move(codes), stillWanted] {
      // Must come before any member is touched, as the output may have been destroyed while the
      // read ran.
      if (alive.expired()) return;
      // Cleared even when no code was found or the result is unwanted; otherwise no later frame
      // would be read.
      busy_ = false;
      ++framesRead_;
      if (!codes.isEmpty() && stillWanted() && handler_) handler_(codes);
    });
  });
}

// ---- CaptureSession

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession() {
  if (input_) input_->stopCapture();
}

void CaptureSession::addInput(std::unique_ptr<CaptureDevice> device) {
  // The first device stays; a later one is destroyed on return.
  if (!device || input_) return;
  input_ = std::move(device);
  std::weak_ptr<int> alive = alive_;
  // The handler is set before capture starts below, so the first frame finds it.
  input_->setFrameHandler([this, alive](const QImage& frame) {
    if (!alive.expired()) onFrame(frame);
  });
  if (running_) input_->startCapture();
}

void CaptureSession::addOutput(std::unique_ptr<MetadataOutput> output) {
  if (!output || output_) return;
  output_ = std::move(output);
}

void CaptureSession::startRunning() {
  if (running_) return;
  running_ = true;
  // Both start and stop move the number on. A frame offered at 1 and finished after a stop (2) and
  // a restart (3) finds the session running, yet its codes are dropped because 3 is not 1.
  ++generation_;
  if (input_) input_->startCapture();
}

void CaptureSession::stopRunning() {
  if (!running_) return;
  running_ = false;
  ++generation_;
  if (input_) input_->stopCapture();
}

void CaptureSession::onFrame(const QImage& frame) {
  if (!running_) return;
  // The preview gets the frame even when the reader is busy and skips it.
  if (preview_) preview_(frame);
  if (!output_) return;
  std::weak_ptr<int> alive = alive_;
  const quint64 generation = generation_;
  output_->offer(frame, [this, alive, generation] {
    // The token is tested first, so a destroyed session's members are not read.
    return !alive.expired() && running_ && generation_ == generation;
  });
}

}  // namespace platform::media
