#pragma once
// Camera capture: a video device (the machine's camera through Qt Multimedia, or frames
// handed in by code), a session that runs it and shows its frames, and a metadata output
// that reads machine-readable codes (QR, EAN-13, EAN-8, Code 128 …) in the frames within
// a rectangle of interest and reports them on the main queue.
//
// Frames reach the session on the main thread; the output reads one frame at a time on a
// serial queue of its own (frames that come while it reads are not read) and hands the
// codes it found in a frame, in the reader's order, to its handler on the main queue,
// only while the session is still running. Nothing is reported for a frame without a
// code. Set-up, start and stop on the main thread.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/core/Dispatch.h"

namespace platform::media {

enum class FlashMode { Off, On, Auto };
enum class TorchMode { Off, On, Auto };

class CaptureDevice {
 public:
  // The machine's default camera (or what an installed factory makes); none when the
  // machine has no camera.
  static std::unique_ptr<CaptureDevice> defaultVideoDevice();
  using Factory = std::function<std::unique_ptr<CaptureDevice>()>;
  // Tests install a device of their own; an empty factory restores the camera.
  static void setFactory(Factory factory);

  virtual ~CaptureDevice();
  virtual QString name() const = 0;
  virtual bool hasFlash() const { return false; }
  virtual bool hasTorch() const { return false; }
  // Flash and torch modes change only while the device is locked for configuration;
  // a mode the device lacks is refused (answers false).
  virtual bool lockForConfiguration();
  void unlockForConfiguration() { locked_ = false; }
  bool isLockedForConfiguration() const { return locked_; }
  FlashMode flashMode() const { return flash_; }
  bool setFlashMode(FlashMode mode);
  TorchMode torchMode() const { return torch_; }
  bool setTorchMode(TorchMode mode);

  // The session's side: frames go to the handler on the main thread while capturing.
  using FrameHandler = std::function<void(const QImage& frame)>;
  void setFrameHandler(FrameHandler handler) { frameHandler_ = std::move(handler); }
  virtual void startCapture() = 0;
  virtual void stopCapture() = 0;
  virtual bool isCapturing() const = 0;

 protected:
  void deliverFrame(const QImage& frame) const;
  virtual void applyFlashMode(FlashMode) {}
  virtual void applyTorchMode(TorchMode) {}

 private:
  bool locked_ = false;
  FlashMode flash_ = FlashMode::Off;
  TorchMode torch_ = TorchMode::Off;
  FrameHandler frameHandler_;
};

// Frames handed in by code (tests; a tool standing in for a camera).
class ImageFeedDevice : public CaptureDevice {
 public:
  explicit ImageFeedDevice(bool hasFlash = false, bool hasTorch = false)
      : flash_(hasFlash), torch_(hasTorch) {}
  QString name() const override { return QStringLiteral("image feed"); }
  bool hasFlash() const override { return flash_; }
  bool hasTorch() const override { return torch_; }
  void startCapture() override { capturing_ = true; }
  void stopCapture() override { capturing_ = false; }
  bool isCapturing() const override { return capturing_; }
  // Delivers `frame` to the session; dropped while not capturing. Main thread.
  void feed(const QImage& frame) const;

 private:
  bool flash_, torch_;
  bool capturing_ = false;
};

// A code found in a frame.
struct MetadataObject {
  QString type;         // one of the MetadataOutput type names
  QString stringValue;  // the decoded text
  QRectF bounds;        // where it lies, in frame pixels
};

class CaptureSession;

class MetadataOutput {
 public:
  // Type names, as the phone platform spells them.
  static const QString kTypeQRCode;
  static const QString kTypeEAN13;
  static const QString kTypeEAN8;
  static const QString kTypeCode128;
  static const QString kTypeCode39;
  static const QString kTypeUPCE;
  static const QString kTypePDF417;
  static const QString kTypeAztec;

  MetadataOutput();
  ~MetadataOutput();

  // The types the output can read.
  QStringList availableMetadataObjectTypes() const;
  QStringList metadataObjectTypes() const { return types_; }
  // Keeps the available ones among `types`, in their order.
  void setMetadataObjectTypes(const QStringList& types);

  // The part of the frame to read, normalised to 0–1 in the device's coordinates, which
  // run across the picture turned by a quarter turn: x and width along the picture's
  // vertical axis, y and height along its horizontal axis. (0, 0, 1, 1) reads the whole
  // frame.
  QRectF rectOfInterest() const { return rectOfInterest_; }
  void setRectOfInterest(const QRectF& rect) { rectOfInterest_ = rect; }
  // The frame rectangle (pixels) that `rectOfInterest` stands for in a w × h frame.
  static QRect frameRectForRectOfInterest(const QRectF& rectOfInterest, QSize frameSize);

  // Where the codes go: called on the main queue with the codes of one frame.
  using Handler = std::function<void(const QList<MetadataObject>& codes)>;
  void setMetadataObjectsHandler(Handler handler) { handler_ = std::move(handler); }

  // Reads the codes of `types` inside `rectOfInterest` of `frame`. From the frame alone
  // (no device, no session): any thread.
  static QList<MetadataObject> readCodes(const QImage& frame, const QRectF& rectOfInterest,
                                         const QStringList& types);

 private:
  friend class CaptureSession;
  friend struct CaptureSessionTestApi;
  // Reads `frame` on the output's queue unless it is busy; `stillWanted` is asked on the
  // main thread before the codes are handed over.
  void offer(const QImage& frame, std::function<bool()> stillWanted);

  QStringList types_;
  QRectF rectOfInterest_{0, 0, 1, 1};
  Handler handler_;
  core::QueuePtr queue_;
  bool busy_ = false;
  int framesRead_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class CaptureSession {
 public:
  enum class Preset { High, Medium, Low };

  CaptureSession();
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  Preset sessionPreset() const { return preset_; }
  void setSessionPreset(Preset preset) { preset_ = preset; }
  // The session takes the device (one input) and the output (one output).
  bool canAddInput() const { return input_ == nullptr; }
  void addInput(std::unique_ptr<CaptureDevice> device);
  CaptureDevice* input() const { return input_.get(); }
  void addOutput(std::unique_ptr<MetadataOutput> output);
  MetadataOutput* output() const { return output_.get(); }

  // Running without an input is allowed: nothing arrives.
  void startRunning();
  void stopRunning();
  bool isRunning() const { return running_; }

  // Every frame, for a preview, on the main thread while running.
  using PreviewHandler = std::function<void(const QImage& frame)>;
  void setPreviewHandler(PreviewHandler handler) { preview_ = std::move(handler); }

 private:
  void onFrame(const QImage& frame);

  Preset preset_ = Preset::High;
  std::unique_ptr<CaptureDevice> input_;
  std::unique_ptr<MetadataOutput> output_;
  PreviewHandler preview_;
  bool running_ = false;
  // Changes at every start and stop: codes read before a stop are never handed over.
  quint64 generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::media
