// Drives a camera scanner view end to end without a camera: it draws codes into synthetic frames,
// feeds them to a fake capture device, and checks what reaches the view's delegate. A Scanner
// fixture wires device, window, view and recorder together; its feedAndRead pushes one frame and
// returns only after the frame counter has risen, so assertions about results come after decoding.
// View geometry is in points while frames carry two pixels per point. The device factory is global
// state, so it is set before a view is built and cleared at the end.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <gtest/gtest.h>

#include <QPainter>

#include "../platform/ui/UiTestSupport.h"
#include "SHBQRView.h"
#include "platform/ui/ImageView.h"
#include "TestSupport.h"
#include "platform/media/Capture.h"
#include "ui/TestDriver.h"

namespace platform::media {
// How many frames the output has read to the end (with or without a code).
struct CaptureSessionTestApi {
  static int framesRead(const MetadataOutput& o) { return o.framesRead_; }
};
}  // namespace platform::media

using platform::media::CaptureDevice;
using platform::media::CaptureSessionTestApi;
using platform::media::ImageFeedDevice;
namespace drv = platform::ui::testing;

namespace {

// Collects the reported texts in arrival order, so a test can check how many there were as well as
// what they said.
struct Recorder : QObject, SHBQRViewDelegate {
  QStringList results;
  void qrView_ScanResult(SHBQRView*, const QString& text) override { results << text; }
};
// Answers nothing: the view must cope.
struct Deaf : QObject, SHBQRViewDelegate {};

// Renders the text as a grey image, one pixel per matrix cell, where a set cell becomes black. The
// image takes its size from the matrix rather than from w and h, so callers should measure the
// result when they position it.
QImage codeImage(ZXing::BarcodeFormat format, const std::string& text, int w, int h) {
  ZXing::MultiFormatWriter writer(format);
  writer.setMargin(8);
  const ZXing::BitMatrix m = writer.encode(text, w, h);
  QImage img(m.width(), m.height(), QImage::Format_Grayscale8);
  for (int y = 0; y < m.height(); ++y) {
    for (int x = 0; x < m.width(); ++x) img.setPixel(x, y, m.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  return img;
}

// A camera frame twice the view's size in pixels (the view's points scaled by 2), white,
// with `codes` drawn at their top-left points (in view points).
QImage frameWith(QSize viewSize, const QList<QPair<QPoint, QImage>>& codes) {
  // Codes are drawn unscaled while their positions are doubled: for a 320x568 view the frame is
  // 640x1136, and a code of 140 pixels covers only 70 points.
  QImage frame(viewSize * 2, QImage::Format_RGB32);
  frame.fill(Qt::white);
  QPainter p(&frame);
  for (const auto& [at, code] : codes) p.drawImage(at * 2, code);
  return frame;
}

QImage qr(const std::string& text) {
  return codeImage(ZXing::BarcodeFormat::QRCode, text, 140, 140);
}

// A scanner view on a fed camera, shown in a window of its size.
struct Scanner {
  explicit Scanner(QSize size = QSize(320, 568)) {
    // The factory has to be in place before the view is constructed, because the session's input
    // is read back below and cast to ImageFeedDevice. That cast is valid only while this factory
    // supplies the device.
    CaptureDevice::setFactory([] { return std::make_unique<ImageFeedDevice>(true, true); });
    window = hc::test::shownWindow(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    view = new SHBQRView(QRect(QPoint(0, 0), size));
    window->setRootWidget(view);
    view->setDelegate(&recorder);
    device = static_cast<ImageFeedDevice*>(view->session()->input());
  }
  ~Scanner() { CaptureDevice::setFactory({}); }
  // The view's results alone cannot show that a frame without a code was processed; this counter
  // can, since it also rises for such frames.
  int framesRead() const { return CaptureSessionTestApi::framesRead(*view->session()->output()); }
  // Feeds a frame and waits until the output has read it.
  void feedAndRead(const QImage& frame) {
    // The count is taken before feeding, so a frame that is read quickly is not missed. A timeout
    // in the ASSERT leaves only this helper, and the calling test carries on with its next
    // statement.
    const int before = framesRead();
    device->feed(frame);
    ASSERT_TRUE(hc::test::waitUntil([&] { return framesRead() > before; }));
    hc::test::processEvents();
  }
  // Members are destroyed in reverse order, so the window goes before the recorder that its view
  // reports to. The two raw pointers below own nothing.
  Recorder recorder;
  std::unique_ptr<platform::ui::Window> window;
  SHBQRView* view;
  ImageFeedDevice* device;
};

}  // namespace

TEST(SHBQRView, PlacesTheScanWindowBandsAndRectOfInterestFromTheFrame) {
  struct Case {
    QSize size;
    QRect window;
    QList<QRect> bands;  // top, left, bottom, right
    // The axes are swapped against the view: x and width are fractions of its height, y and height
    // fractions of its width. For 320x568, x is 184/568 = 0.32394 and y is 60/320 = 0.1875. For
    // 375x667 the origin is the unrounded 233.5/667 = 0.35007, although the window itself sits at
    // the whole point 233.
    QRectF roi;
  };
  const Case cases[] = {
      {{320, 568},
       {60, 184, 200, 200},
       {{0, 0, 320, 184}, {0, 184, 60, 200}, {0, 384, 320, 184}, {260, 184, 60, 200}},
       {0.32394, 0.1875, 0.35211, 0.625}},
      {{375, 667},
       {87, 233, 200, 200},
       {{0, 0, 375, 233}, {0, 233, 87, 200}, {0, 433, 375, 234}, {287, 233, 88, 200}},
       {0.35007, 0.23333, 0.29985, 0.53333}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    Scanner s(c.size);
    EXPECT_EQ(s.view->scanViewFrame(), c.window);
    EXPECT_EQ(s.view->scanView()->geometry(), c.window);
    QList<QRect> bands;
    // The lists are compared in order, so the bands must appear among the children as top, left,
    // bottom, right. With an odd spare width the right band takes the extra point: 375 - 200 = 175
    // splits into 87 and 88.
    for (QObject* child : s.view->children()) {
      if (child->objectName() == "scanBand") bands << static_cast<QWidget*>(child)->geometry();
    }
    EXPECT_EQ(bands, c.bands);
    const QRectF roi = s.view->session()->output()->rectOfInterest();
    // The expected fractions are written to five decimals, so rounding alone can put them off by
    // up to 5e-6.
    EXPECT_NEAR(roi.x(), c.roi.x(), 5e-6);
    EXPECT_NEAR(roi.y(), c.roi.y(), 5e-6);
    EXPECT_NEAR(roi.width(), c.roi.width(), 5e-6);
    EXPECT_NEAR(roi.height(), c.roi.height(), 5e-6);
    EXPECT_EQ(s.view->session()->output()->metadataObjectTypes(),
              QStringList({platform::media::MetadataOutput::kTypeQRCode,
                           platform::media::MetadataOutput::kTypeEAN13,
                           platform::media::MetadataOutput::kTypeEAN8,
                           platform::media::MetadataOutput::kTypeCode128}));
    EXPECT_TRUE(s.view->session()->isRunning());
    // The camera has flash and torch: both are on automatic.
    EXPECT_EQ(s.device->flashMode(), platform::media::FlashMode::Auto);
    EXPECT_EQ(s.device->torchMode(), platform::media::TorchMode::Auto);
  }
}

TEST(SHBQRView, ReportsEachKindOfCodeInTheWindow) {
  struct Case {
    ZXing::BarcodeFormat format;
    std::string text;
    int w, h;
  };
  const Case cases[] = {
      {ZXing::BarcodeFormat::QRCode, "https://127.0.0.1/card?id=42", 140, 140},
      {ZXing::BarcodeFormat::EAN13, "4006381333931", 300, 80},
      {ZXing::BarcodeFormat::EAN8, "96385074", 200, 80},
      {ZXing::BarcodeFormat::Code128, "HC-128", 300, 80},
  };
  Scanner s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    s.recorder.results.clear();
    const QImage code = codeImage(c.format, c.text, c.w, c.h);
    // Centred in the scan window (60, 184, 200, 200).
    s.feedAndRead(frameWith({320, 568}, {{QPoint(160 - code.width() / 4, 284 - code.height() / 4),
                                          code}}));
    EXPECT_EQ(s.recorder.results, QStringList{QString::fromStdString(c.text)});
  }
}

TEST(SHBQRView, ReportsOnlyTheFirstCodeOfAFrameAndKeepsReportingUntilStopped) {
  Scanner s;
  // Both codes lie wholly inside the window (x 60 to 260, y 184 to 384): the first spans 62 to 132
  // by 190 to 260, the second 150 to 220 by 280 to 350. Either may be found first.
  const QImage two = frameWith({320, 568}, {{QPoint(62, 190), qr("left")}, {QPoint(150, 280), qr("right")}});
  s.feedAndRead(two);
  ASSERT_EQ(s.recorder.results.size(), 1);
  EXPECT_TRUE(s.recorder.results.first() == "left" || s.recorder.results.first() == "right");

  const QImage one = frameWith({320, 568}, {{QPoint(125, 249), qr("again")}});
  s.feedAndRead(one);
  // The same picture again must be reported again; repeated texts are not filtered out.
  s.feedAndRead(one);
  EXPECT_EQ(s.recorder.results.mid(1), QStringList({"again", "again"}));

  // Stopped: frames are not even read, and nothing is reported; the line keeps moving.
  s.view->stopScan();
  const int read = s.framesRead();
  const QRect lineBefore = s.view->lineView()->geometry();
  s.device->feed(one);
  drv::advance(1000);
  hc::test::processEvents();
  EXPECT_EQ(s.framesRead(), read);
  EXPECT_EQ(s.recorder.results.size(), 3);
  EXPECT_NE(s.view->lineView()->geometry(), lineBefore);

  s.view->startScan();
  s.feedAndRead(one);
  EXPECT_EQ(s.recorder.results.size(), 4);
}

TEST(SHBQRView, IgnoresACodeOutsideTheScanWindow) {
  Scanner s;
  // Above the window (which starts at y 184), fully in the top band.
  s.feedAndRead(frameWith({320, 568}, {{QPoint(90, 10), qr("outside")}}));
  // Below it.
  s.feedAndRead(frameWith({320, 568}, {{QPoint(90, 400), qr("below")}}));
  EXPECT_TRUE(s.recorder.results.isEmpty());
}

TEST(SHBQRView, ADelegateThatDoesNotAnswerOrIsGoneHearsNothing) {
  Scanner s;
  const QImage frame = frameWith({320, 568}, {{QPoint(125, 249), qr("x")}});
  Deaf deaf;
  s.view->setDelegate(&deaf);
  s.feedAndRead(frame);
  {
    // The delegate dies at the end of this block while still set on the view, without a
    // setDelegate(nullptr), so the next frame must not reach it.
    auto gone = std::make_unique<Recorder>();
    s.view->setDelegate(gone.get());
  }
  s.feedAndRead(frame);
  EXPECT_TRUE(s.recorder.results.isEmpty());
}

TEST(SHBQRView, WithoutACameraRunsAndReportsNothing) {
  // This factory exists but yields no device, which is the case under test; the empty factory set
  // at the end removes the override.
  CaptureDevice::setFactory([] { return std::unique_ptr<CaptureDevice>(); });
  auto window = hc::test::shownWindow("320x568");
  auto* view = new SHBQRView(QRect(0, 0, 320, 568));
  window->setRootWidget(view);
  EXPECT_EQ(view->session()->input(), nullptr);
  EXPECT_TRUE(view->session()->isRunning());
  CaptureDevice::setFactory({});
}

TEST(SHBQRView, LineSweepsTheWindowEveryTwoSecondsAndLooksRightOnBothScreens) {
  for (const QSize size : {QSize(375, 667), QSize(320, 568)}) {
    Scanner s(size);
    const QRect w = s.view->scanViewFrame();
    ASSERT_TRUE(s.view->lineView());
    EXPECT_EQ(s.view->lineView()->geometry(), QRect(w.x(), w.y(), w.width(), 2));
    drv::advance(SHBQRView::kLineSweepMs / 2);
    const int mid = s.view->lineView()->geometry().y();
    EXPECT_GT(mid, w.y());
    // The line is 2 points high, so its lowest place inside the window is the height less 2. On
    // the smaller screen mid must fall strictly between 184 and 382.
    EXPECT_LT(mid, w.y() + w.height() - 2);
    s.device->feed(frameWith(size, {{QPoint(w.center().x() - 35, w.center().y() - 35), qr("shot")}}));
    hc::test::processEvents();
    drv::screenshot(QStringLiteral("qr_scanner_%1x%2").arg(size.width()).arg(size.height()),
                    s.window.get());
    // A whole sweep later the line is back near the top and going down again.
    drv::advance(SHBQRView::kLineSweepMs);
    EXPECT_LT(s.view->lineView()->geometry().y(), mid + 5);
  }
}
