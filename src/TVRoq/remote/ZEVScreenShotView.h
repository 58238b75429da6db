#pragma once
// The TV screenshot sheet: dims the screen, drops a white box from the top, asks the TV
// for a screenshot and waits at most 15 s. A picture that arrives (through the download
// client ZEVTCPSocket, whose delegate the sheet is) shows in the box, followed by a
// share row and a save button that stores it in the photo library. Device types other
// than 4 and 6 fail at once. The TV's screenshot answer names no address or port the
// sheet could fetch from, so a TV that answers still ends in the failure picture after
// 15 s unless a download client was given the address and port by other means. The
// picture's bytes are decoded off the main thread (PictureDecoder) and shown only while
// the sheet is still there. Escape closes it as its close key does, once that shows.

#include <QImage>
#include <QWidget>
#include <memory>

#include "ZEVTCPSocket.h"
#include "ZEVUdpSocketDelegates.h"
#include "platform/core/Clock.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class ZEVScreenShotView : public QWidget,
                          public ZEVTCPSocketDelegate,
                          public ZEVUdpSocketScreenShotDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kGiveUpMs = 15000;
  static constexpr int kBoxTag = 330, kShareTag = 331, kSaveTag = 332, kFirstIconTag = 333;

  // Over the whole screen, inside `parent`.
  explicit ZEVScreenShotView(QWidget* parent);
  ~ZEVScreenShotView() override;

  void startScreenShot();
  void deConnectTimeOut();
  void setScreenShotFail();
  void zevTCPSocket_screenShot(ZEVTCPSocket* client, const QByteArray& bytes) override;
  void setScreenShotImage(const QImage& image);
  void showUpAnimationForView_withDuration_andY(QWidget* view, double seconds, qreal startY);
  void startOrgnaizeShareView();
  void iconPressed(int tag);
  void btnPressedDownEffect();
  void saveScreenShotToLocal();
  void removeSelfFromSuper();

  // The download client (the sheet becomes its delegate); dropped when a picture came or
  // the sheet gave up.
  ZEVTCPSocket* tcpSocket() const { return tcpSocket_.get(); }
  void setTcpSocket(std::unique_ptr<ZEVTCPSocket> socket);

  const QImage& screenImage() const { return screenImage_; }
  QWidget* upContentView() const { return upContentView_; }
  platform::ui::ImageView* screenshotView() const { return screenshotView_; }
  platform::ui::Button* closeBtn() const { return closeBtn_; }
  platform::ui::ScrollView* shareView() const { return shareView_; }
  platform::ui::Button* saveBtnView() const { return saveBtnView_; }
  platform::ui::ActivityIndicatorView* loadingView() const { return loadingView_; }
  bool upcontentViewShow() const { return upcontentViewShow_; }
  bool setImageDone() const { return setImageDone_; }
  bool shareViewShow() const { return shareViewShow_; }
  bool isFailed() const { return failed_; }
  const platform::core::Timer& deConnectTimer() const { return deConnectTimer_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void animationDidStop(QWidget* view);
  void slideInShareAndSave();

  QWidget* dimView_;
  QWidget* upContentView_;
  platform::ui::ImageView* screenshotView_;
  platform::ui::Button* closeBtn_;
  platform::ui::ActivityIndicatorView* loadingView_;
  platform::ui::ScrollView* shareView_;
  platform::ui::Button* saveBtnView_;
  QImage screenImage_;
  platform::core::Timer deConnectTimer_;
  std::unique_ptr<ZEVTCPSocket> tcpSocket_;
  bool upcontentViewShow_ = false;
  bool setImageDone_ = false;
  bool shareViewShow_ = false;
  bool shareBuilt_ = false;
  bool failed_ = false;
  QRect boxFrame_, shareFrame_, saveFrame_;
};
