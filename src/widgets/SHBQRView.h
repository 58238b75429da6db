#pragma once
// A camera view that reads QR codes and product barcodes: the camera picture over the
// whole view, everything outside a 200 × 200 scan window in the centre darkened, a frame
// picture on the window and a scan line sweeping down it every 2 s. The text of the first
// code read in a camera frame goes to the delegate; scanning runs from creation until
// stopScan and reports the same code again with every frame that holds it.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/core/WeakDelegate.h"
#include "platform/media/Capture.h"

namespace platform::ui {
class ImageView;
}

class SHBQRView;

class SHBQRViewDelegate {
 public:
  virtual ~SHBQRViewDelegate() = default;
  // A delegate that does not override it hears nothing.
  virtual void qrView_ScanResult(SHBQRView* view, const QString& result) {
    Q_UNUSED(view);
    Q_UNUSED(result);
  }
};

class SHBQRView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kScanSide = 200;
  static constexpr qint64 kLineSweepMs = 2000;

  // initWithFrame: builds everything and starts scanning at once.
  explicit SHBQRView(const QRect& frame, QWidget* parent = nullptr);
  ~SHBQRView() override;

  void startScan();
  void stopScan();

  // Held weakly (a QObject, or a shared_ptr's object).
  void setDelegate(SHBQRViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<SHBQRViewDelegate>& d) { delegate_.set(d); }
  SHBQRViewDelegate* delegate() const { return delegate_.get(); }
  QRect scanViewFrame() const { return scanViewFrame_; }

  // The scan window in the camera's normalised coordinates, which run across the
  // picture turned by a quarter turn: (y, x, h, w) of the window over (H, W) of a
  // view of W × H, assuming the window is centred.
  static QRectF rectOfInterestByScanViewRect(const QRectF& scanRect, QSizeF viewSize);

  // The capture callback: the codes of one frame, on the main thread.
  void captureOutput_didOutputMetadataObjects_fromConnection(
      const QList<platform::media::MetadataObject>& codes);

  platform::media::CaptureSession* session() const { return session_.get(); }
  platform::ui::ImageView* scanView() const { return scanView_; }
  platform::ui::ImageView* lineView() const { return lineView_; }

 private:
  void initView();
  void setOverView();
  QWidget* creatView(const QRect& rect);
  void loopDrawLine();

  std::unique_ptr<platform::media::CaptureSession> session_;
  QPointer<platform::ui::ImageView> scanView_;
  QPointer<platform::ui::ImageView> lineView_;
  QPointer<QWidget> preview_;
  platform::core::WeakDelegate<SHBQRViewDelegate> delegate_;
  QRect scanViewFrame_;
};
