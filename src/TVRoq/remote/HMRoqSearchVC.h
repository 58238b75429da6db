#pragma once
// The modal TV search and connect screen: finds the TVs and dongles on the home network,
// shows which one is connected (section 0, with the device being connected or the one
// the history remembers), lists the others (section 1, newest first) and the help row
// (section 2); a tap connects, the red bar at the bottom disconnects. It connects to the
// remembered device (the one at its address under its name) on its own, and on a
// dongle's hotspot to the first device found.
// After a successful connection it dismisses its navigation controller and then runs
// the opener's callback. Openers present it as the root of a new navigation controller.
//
// It owns its search and connect objects; closing it ends both, a connect under way
// included. While a connect the user tapped runs, no device is connected on its own; a
// failed connect returns every connecting row to idle, and the disconnect bar also ends a
// connect under way. Replies redraw the table at most once a frame (kRedrawFrameMs on the
// platform clock), however many come. The connected row's mark and the disconnect bar
// follow the connection while the screen is open (a TV whose link timed out loses both;
// one connected elsewhere while nothing was found is searched for and listed).
// Main thread.

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "HMModalBaseVC.h"
#include "ZEVDevConnect.h"
#include "ZEVDevModel.h"
#include "ZEVDevSearch.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

class HMRoqSearchFailedView;
class HMRoqSearchGifHeader;

class HMRoqSearchVC : public HMModalBaseVC,
                      public ZEVDevSearchDelegate,
                      public ZEVDevConnectDelegate,
                      public platform::ui::TableViewDataSource,
                      public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  using DeviceList = QList<std::shared_ptr<ZEVDevModel>>;
  static constexpr int kRowHeight = 49;
  static constexpr int kDisconnectHeight = 49;
  // The shortest time between two redraws that replies ask for: one frame.
  static constexpr qint64 kRedrawFrameMs = 16;

  // init: runs initDatas.
  explicit HMRoqSearchVC(QObject* parent = nullptr);
  ~HMRoqSearchVC() override;

  // Makes the search and connect objects, with this screen as their delegate.
  void initDatas();
  // Run after the screen has dismissed itself following a successful connection.
  void setConnectResultBlock(std::function<void()> block) { connectResultBlock = std::move(block); }

  // ---- search and connect reports ----
  void zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& device) override;
  // No usable Wi-Fi (1) and nothing found (0) look alike.
  void zevDevSearchFailed(int reason) override;
  void zevDevSearchFinished() override;
  void zevDevConnectFinished() override;
  void zevDevConnectFailed() override;
  void zevDevConnectMax() override;

  // ---- screen operations ----
  void startSearchDevice();
  void cancelSearchDevice();
  void startConnectWithDevice(const std::shared_ptr<ZEVDevModel>& device);
  void disconnectAction();
  // Hides the nothing-found view and starts the header's refreshing (which searches),
  // unless it is refreshing already.
  void toRefreshStatus();
  // Pushes the connection help page.
  void onToGuideClicked();
  // "搜索到%d个设备".
  void changeTitleWithDeviceNumber(qint64 count);
  void showDisconnectBtn(bool show);
  void showDefaultView(bool show);
  void checkDisconnectBtnStatus();
  // The close button: dismisses, then ends the search and a connect under way.
  void onNavBackClicked() override;

  // ---- table ----
  platform::ui::TableViewCell* goGuideCellWithTableView(platform::ui::TableView& tableView);
  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  friend struct HMRoqSearchVCTestApi;
  void layoutSubviews();
  // Redraws the table now (a pending redraw is then not needed).
  void reloadTable();
  // Redraws the table for a reply: now when the last such redraw is a frame old,
  // otherwise once at the end of its frame.
  void reloadTableForReply();
  // Rows shown connecting (a tapped or automatic connect) go back to idle.
  void resetConnectingRows();
  void endHeaderRefreshing();
  // Ends a connect of this screen that is still under way.
  void cancelConnectInFlight();
  // On "NOTIFICATION_CONNECTSTATECHANGE": the bar and the connected row as the state says.
  void connectStateChanged();

  std::unique_ptr<ZEVDevSearch> devSearch;
  std::unique_ptr<ZEVDevConnect> devConnect;
  DeviceList devConnectDatas;
  DeviceList devSearchDatas;
  std::shared_ptr<ZEVDevModel> activeModel;
  std::shared_ptr<ZEVDevModel> historyModel;
  bool isConnecting = false;
  platform::core::Timer redrawTimer_;
  // When replies last redrew the table (the platform clock's elapsed time); none yet.
  std::optional<qint64> lastReplyRedrawMs_;
  qint64 redraws_ = 0;  // table redraws so far
  QPointer<platform::ui::TableView> tableView_;
  QPointer<HMRoqSearchGifHeader> header_;
  QPointer<platform::ui::Button> disConnectBtn;
  QPointer<HMRoqSearchFailedView> defaultView;
  std::function<void()> connectResultBlock;
  platform::core::Observation connectObservation_;
};
