#pragma once
// The warranty scanning screen: the shell's camera scanner full screen under the title
// "扫描". It hands the first code it reads to its delegate and leaves the stack; the
// codes the scanner keeps reporting after that are ignored. On a machine without a
// camera it says so ("MORE_ALERT_CAMERA_NOT_SUPPORT", as the booking pages do) and its
// OK leaves the screen.

#include "SHBQRView.h"
#include "VSBaseViewController.h"
#include "platform/core/WeakDelegate.h"

class TempViewControllerDelegate {
 public:
  virtual ~TempViewControllerDelegate() = default;
  virtual void ScanQrView_ScanResult(SHBQRView* view, const QString& text) = 0;
};

class TempViewController : public VSBaseViewController, public SHBQRViewDelegate {
  Q_OBJECT
 public:
  explicit TempViewController(QObject* parent = nullptr);
  ~TempViewController() override;

  // Held weakly (a QObject, or a shared_ptr's object).
  void setDelegate(TempViewControllerDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<TempViewControllerDelegate>& d) { delegate_.set(d); }
  TempViewControllerDelegate* delegate() const { return delegate_.get(); }

  SHBQRView* qrView() const { return qrView_; }
  void qrView_ScanResult(SHBQRView* view, const QString& result) override;

 protected:
  void viewDidLoad() override;

 private:
  void tellNoCamera();
  platform::core::WeakDelegate<TempViewControllerDelegate> delegate_;
  QPointer<SHBQRView> qrView_;
  bool handled_ = false;
};
