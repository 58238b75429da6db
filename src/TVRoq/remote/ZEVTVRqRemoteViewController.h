/*
 * Joins the callbacks of the TV link, the function bar and the input pages in one controller, so
 * that what one source reports can change what the others show. The state they share sits in
 * private members: the last app info, the source type, the media id, the volume and the flags
 * beside them. Child views are held through guarded pointers, because pages come and go while the
 * screen stays up. Outside code reads this state through the inline accessors, while changes go
 * through the callbacks and the action methods. Two separate timers serve the delayed work.
 */
#pragma once
// The TV remote screen: drives the connected TV through one input page at a time in
// its middle area (touch pad, direction page, mouse pad, motion page, photo pad, standby
// cover, or a placeholder for TVs without a remote page), a play strip and the function
// bar. It is the link's play-data delegate: the TV's answers about what it plays choose
// the page, the bar's buttons and the strip. Pushed by the TV button of the catalogue
// pages while a TV is connected; it leaves when the link is lost in the foreground,
// after power off, or by its back button. Main thread.

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "ZEVCustomNavBarViewController.h"
#include "ZEVDGTVSleepView.h"
#include "ZEVDgImageRemote.h"
#include "ZEVGravityRemoteView.h"
#include "ZEVRemoteButtomBar.h"
#include "ZEVRemoteDirectionView.h"
#include "ZEVRemoteGesView.h"
#include "ZEVRemoteMenuBar.h"
#include "ZEVRemoteMouseView.h"
#include "ZEVRemoteSeekView.h"
#include "ZEVUdpSocketDelegates.h"
#include "platform/core/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform::ui {
class NavigationController;
}

class ZEVGravityRemoteView;
// Only pointers to these two classes are held here, so a declaration is enough; a source file that
// calls into them has to include their headers itself.
class ZEVHud;
class ZEVHudActivity;
class ZEVRemoteMenuBar;

// The view controller base has to stay first in this list: moc expects the QObject-derived class
// there, and QObject cannot be inherited twice, so a delegate interface added here must not derive
// from QObject.
class ZEVTVRqRemoteViewController : public ZEVCustomNavBarViewController,
                                    public ZEVUdpSocketPlayDataDelegate,
                                    public ZEVRemoteButtomBarDelegate,
                                    public ZEVRemoteSeekViewDelegate,
                                    public ZEVRemoteMouseViewDelegate,
                                    public ZEVRemoteGesViewDelegate,
                                    public ZEVRemoteDirectionViewDelegate,
                                    public ZEVDgImageRemoteDelegate,
                                    public ZEVDGTVSleepViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kAppInfoRetryMs = 5000;
  static constexpr qint64 kPowerOffLeaveMs = 600;
  static constexpr qint64 kWakeEnableMs = 4000;
  static constexpr qint64 kMoveMs = 200;
  static constexpr int kStripHeight = 60;
  static constexpr int kFunctionBarHeight = 60;
  // Taken from the base class and not written as a number, so that layout code using it follows a
  // change of the base's bar height.
  static constexpr int kTitleBarHeight = ZEVCustomNavBarViewController::kBarHeight;
  static constexpr int kAdTag = 87878;
  // 360000000 ms is 100 hours (100 x 3600 x 1000). As a double it compares directly with JSON
  // numbers, which Qt also hands out as doubles, with no narrowing first.
  static constexpr double kMaxTimeMs = 360000000;

  // initWithNibName_bundle.
  explicit ZEVTVRqRemoteViewController(QObject* parent = nullptr);
  ~ZEVTVRqRemoteViewController() override;

  void initNavBar();
  void initDefaultView();
  void initSeekView();
  void initDirectionView();
  void showTVRemoteGuide();
  void showMovieRemoteGuide() {}
  void showTVAdvertisement() {}
  void removeTVAdvertisement();
  // The sender may be null, as the default shows, so an implementation has to cope with a direct
  // call that has no button behind it.
  void tvAdButtonClick(QObject* sender = nullptr);
  void navRightButtonClicked(QObject* sender) override;
  void loadAppInfoData();
  void connectStateChange();
  // Tags as given: the first always, later ones only within 10000..10049.
  void resetButtomViews(const QList<int>& tags);
  void resetButtomViewsFromArray(const QList<int>& tags);
  void setModelTipImage(int index);
  void stopBtnClick();
  void voiceBtnClick();
  void disconnectAfterPowerOff();
  void enableAfterTurnOff();
  void dramaBtnClick() {}
  void requestDramaList(const QString&) {}

  // Function bar.
  void upperBtnClickCallBack(int tag) override;
  void lowerBtnClickCallBack(int tag) override;
  void volumeSlider_slider(int phase, platform::ui::Slider* slider) override;
  void remoteButtomBar_clickDramaWithModel(ZEVRemoteButtomBar*,
                                           const ZEVMediaEpisodeMode*) override {}
  // Pads.
  void seekView_touchBegin(ZEVRemoteSeekView* pad,
                           platform::ui::GestureRecognizer* recogniser) override;
  void seekViewRespondScreenshot(ZEVRemoteSeekView* pad) override;
  void remoteMoushView_touchBegin(ZEVRemoteMouseView* pad) override;
  void zevRemoteDirectionView_touchDirection(ZEVRemoteDirectionView* pad, int direction) override;
  void gesViewClick() override;
  void gesViewRespondScreenshot(ZEVRemoteGesView* pad) override;
  void screenshot();
  void autoPushStoped() override;
  void noDeviceConnect() override;
  // The position is in seconds, as in sendSeek and timeToString, while kMaxTimeMs is in
  // milliseconds: its limit of 360000000 corresponds to 360000 here. A float holds whole numbers
  // exactly up to 16777216, so no whole second is lost in that range.
  void seekTime_time(bool ended, float seconds) override;
  void seekVolume_volume(bool ended, float volume) override;
  void seekViewTap() override;
  void zevDGTVSleepViewStopAnimation(ZEVDGTVSleepView* overlay) override;
  // Play data.
  void ZEVAppInfo(const QJsonObject& info) override;
  void ZEVDgResourceInfo(const QJsonObject& info) override;
  // Alone among the play-data callbacks, this one can come without an object. An empty optional is
  // not the same as an empty QJsonObject, so has_value() must be tested before the fields are
  // read.
  void ZEVSeekInfo(const std::optional<QJsonObject>& info) override;
  void ZEVPlayerState(const QString& state) override;
  void ZEVVolumeChange(const QJsonObject& info) override;
  // Play strip.
  void initPlayControlView();
  void setPlayControlHide(bool hide);
  void playPauseBtnClick();
  void updateSlider();
  void updateSliderEnd();
  void updateSliderCancel();
  QString timeToString(float seconds) const;

  // Whether an address is an online title (not the phone's, the dongle's hotspot, the
  // provider's, or a live page).
  static bool isOnlineTitle(const QString& url);
  // The definition names of a resource-info "sourceList" (codes each followed by ":").
  static QStringList definitionNames(const QString& sourceList);

  // These accessors expose the private state for reading, but the widget ones hand out non-const
  // pointers, through which a caller can still change the views. Those backed by a QPointer return
  // null before the view is made and after it is destroyed, so test the result at each use.
  bool m_timeCanUpdate() const { return timeCanUpdate_; }
  bool m_hasGetAppInfo() const { return hasGetAppInfo_; }
  float m_curVolum() const { return curVolum_; }
  QString m_sourceType() const { return sourceType_; }
  QWidget* m_middleContrlView() const { return middle_; }
  ZEVRemoteButtomBar* m_remoteButtomBar() const { return bar_; }
  ZEVHud* m_hud() const { return hud_; }
  ZEVHudActivity* m_activity() const { return activity_; }
  platform::ui::ImageView* m_timeImage() const { return timeImage_; }
  platform::ui::ImageView* m_modelTipImage() const { return modelTipImage_; }
  int m_dramaRequestStatus() const { return dramaRequestStatus_; }
  // Tells whether the timer is running now, which is a different question from whether app info
  // has come; m_hasGetAppInfo() reports that flag separately.
  bool isAppInfoTimerArmed() const { return appInfoTimer_.isActive(); }
  ZEVDgImageRemote* m_imgRemote() const { return imgRemote_; }
  ZEVDGTVSleepView* m_sleepView() const { return sleepView_; }
  ZEVRemoteSeekView* m_seekView() const { return seekView_; }
  // Returns a reference to the member, so it is valid only as long as the controller and shows new
  // content after the next assignment. Copy it to keep a snapshot; QJsonObject shares its data
  // implicitly, so the copy is cheap.
  const QJsonObject& m_appInfo() const { return appInfo_; }
  ZEVRemoteGesView* m_gestureView() const { return gestureView_; }
  ZEVRemoteMenuBar* m_menuBar() const { return menuBar_; }
  bool m_supportTurnOff() const { return supportTurnOff_; }
  platform::ui::ImageView* m_nothingImgv() const { return nothingImgv_; }
  QWidget* m_playControlView() const { return playControlView_; }
  platform::ui::Button* m_playPauseBtn() const { return playPauseBtn_; }
  platform::ui::Slider* m_timeSlider() const { return timeSlider_; }
  platform::ui::Label* m_currentTimeLabel() const { return currentTimeLabel_; }
  platform::ui::Label* m_allTimeLabel() const { return allTimeLabel_; }
  platform::ui::ImageView* m_imgvTVGuide() const { return imgvTVGuide_; }
  float m_preTime() const { return preTime_; }
  QString m_mediaId() const { return mediaId_; }
  ZEVRemoteMouseView* m_mouseView() const { return mouseView_; }
  ZEVGravityRemoteView* m_gravityView() const { return gravityView_; }
  QString title() const;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  QRect middleFrame();
  void reanchorStrip(bool animated = true);
  void closeBarPanel();
  void fadeStripAndKeys(double alpha);
  void showStandby(bool ownCommand);
  void powerOff();
  void leaveScreen();
  void setTitleFromReply(const QString& name);
  void applyFilmSteps(const QJsonObject& info);
  void followEpisodes(const QJsonObject& info, const QString& mediaId);
  void showBigDigits(const QImage& image);
  void hideBigDigits();
  void sendSeek(float seconds);
  // The pointer is tested before isDrag() because the seek pad need not exist; without one the
  // answer is false. Drags on the other pages are not counted.
  bool padDragging() const { return seekView_ && seekView_->isDrag(); }
  int deviceType() const;

  bool timeCanUpdate_ = true;
  bool hasGetAppInfo_ = false;
  // Zero is also a real volume, so this value alone does not tell whether the TV has reported one
  // yet.
  float curVolum_ = 0;
  // Starts as the text "-1" and not as an empty string, so isEmpty() does not show whether a type
  // has been stored; compare with "-1" instead.
  QString sourceType_ = QStringLiteral("-1");
  // A QPointer becomes null when its widget is deleted, whoever deletes it, for example a parent
  // taking its children along. It does not own the widget, so resetting the member alone destroys
  // nothing.
  QPointer<QWidget> middle_;
  QPointer<ZEVRemoteButtomBar> bar_;
  // Plain pointers, unlike the views around them: they are not cleared when the object they point
  // to is deleted. Code that ends the life of either must also set its member to null, or later
  // tests against null pass on a dangling pointer.
  ZEVHud* hud_ = nullptr;
  ZEVHudActivity* activity_ = nullptr;
  QPointer<platform::ui::ImageView> timeImage_;
  QPointer<platform::ui::ImageView> modelTipImage_;
  int dramaRequestStatus_ = 0;
  platform::core::Timer appInfoTimer_;
  QPointer<ZEVDgImageRemote> imgRemote_;
  // The search screen the photo pad asked for, while it is up (or waiting to show).
  QPointer<platform::ui::NavigationController> padSearch_;
  QPointer<ZEVDGTVSleepView> sleepView_;
  QPointer<ZEVRemoteSeekView> seekView_;
  QJsonObject appInfo_;
  // Kept beside appInfo_ because an empty QJsonObject cannot tell "nothing stored yet" from "an
  // empty answer stored". It is also distinct from hasGetAppInfo_, so code that resets one must
  // decide about the other as well.
  bool hasAppInfo_ = false;
  QPointer<ZEVRemoteGesView> gestureView_;
  QPointer<ZEVRemoteMenuBar> menuBar_;
  // False until something establishes support, so code that asks early sees the feature as absent.
  bool supportTurnOff_ = false;
  QPointer<platform::ui::ImageView> nothingImgv_;
  QPointer<QWidget> playControlView_;
  QPointer<platform::ui::Button> playPauseBtn_;
  QPointer<platform::ui::Slider> timeSlider_;
  QPointer<platform::ui::Label> currentTimeLabel_;
  QPointer<platform::ui::Label> allTimeLabel_;
  QPointer<platform::ui::ImageView> imgvTVGuide_;
  float preTime_ = 0;
  QString mediaId_;
  QPointer<ZEVRemoteMouseView> mouseView_;
  QPointer<ZEVGravityRemoteView> gravityView_;
  // A default QRect has width 0 and height 0 and isNull() is true, which distinguishes a frame not
  // yet recorded from a real one.
  QRect middleLoadFrame_;
  bool leaving_ = false;
  bool appearedOnce_ = false;
  // A timer of its own, so that arming or stopping it leaves a pending appInfoTimer_ untouched.
  platform::core::Timer wakeTimer_;
};
