#include "HMRoqSearchVC.h"

#include "HMRoqConnGuideVC.h"
#include "HMRoqSearchDB.h"
#include "HMRoqSearchFailedView.h"
#include "HMRoqSearchGifHeader.h"
#include "ZEVCurState.h"
#include "ZEVDeviceCell.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

const QString kDeviceCell = QStringLiteral("cellIdentify");
const QString kHelpCell = QStringLiteral("cellIdentifyHelp");

ZEVCurState& roqSearchState() { return ZEVCurState::sharedManager(); }

int roqSearchScreenWidth() { return platform::core::DeviceInfo::shared().profile().width; }

}  // namespace

HMRoqSearchVC::HMRoqSearchVC(QObject* parent) : HMModalBaseVC(parent) { initDatas(); }

HMRoqSearchVC::~HMRoqSearchVC() {
  // However the screen goes, it leaves no search or connect of its own running.
  cancelConnectInFlight();
  if (devSearch && devSearch->isSearchTimerActive()) devSearch->zevCancelSearchDev();
}

void HMRoqSearchVC::initDatas() {
  devSearch = std::make_unique<ZEVDevSearch>();
  devSearch->setSearchDelegate(this);
  devConnect = std::make_unique<ZEVDevConnect>();
  devConnect->setConnDelegate(this);
  QPointer<HMRoqSearchVC> self(this);
  connectObservation_ = platform::core::NotificationCenter::defaultCenter().observe(
      QStringLiteral("NOTIFICATION_CONNECTSTATECHANGE"), [self](const auto&) {
        if (self) self->connectStateChanged();
      });
}

void HMRoqSearchVC::connectStateChanged() {
  // A link that ended elsewhere (the TV fell silent) takes the mark and the bar along; a
  // connection made elsewhere (the automatic reconnect) brings them. While a connect the
  // user tapped runs, the bar stays: it ends that connect.
  if (!isConnecting) checkDisconnectBtnStatus();
  reloadTable();
  // Connected elsewhere while nothing was found: a new search lists the TV with its mark,
  // rather than "nothing found" over a connected TV.
  if (roqSearchState().m_isConnected() && !isConnecting && defaultView &&
      defaultView->isVisible()) {
    toRefreshStatus();
  }
}

// ---- building -------------------------------------------------------------------------------

void HMRoqSearchVC::viewDidLoad() {
  HMModalBaseVC::viewDidLoad();
  hmNavigation()->setNavBarTitle(QStringLiteral("搜索设备"));
  QWidget* v = view();

  auto* table = new TableView(TableViewStyle::Plain, v);
  table->setObjectName(QStringLiteral("roqSearchTable"));
  table->setBackgroundColor(Qt::white);
  table->setSeparatorStyle(SeparatorStyle::None);
  table->rowHeight = kRowHeight;
  table->registerCellClass(kDeviceCell, [](const QString& id) { return new ZEVDeviceCell(id); });
  table->setDataSource(this);
  table->setDelegate(this);
  tableView_ = table;
  QPointer<HMRoqSearchVC> self(this);
  auto* header = new HMRoqSearchGifHeader([self] {
    if (self) self->startSearchDevice();
  });
  header->attachTo(table);
  header_ = header;

  auto* disconnect = new Button(v);
  disconnect->setObjectName(QStringLiteral("roqDisconnectButton"));
  setBackgroundColor(disconnect, rgb(182, 18, 26));
  disconnect->setTitle(QStringLiteral("断开连接"), StateNormal);
  disconnect->setTitleColor(Qt::white, StateNormal);
  disconnect->setTitleFont(font(QStringLiteral("Helvetica"), 15));
  connect(disconnect, &Control::touchUpInside, this, [this] { disconnectAction(); });
  disConnectBtn = disconnect;
  checkDisconnectBtnStatus();

  auto* failed = new HMRoqSearchFailedView(v);
  failed->toGuideAction = [self] {
    if (self) self->onToGuideClicked();
  };
  failed->toRefreshAction = [self] {
    if (self) self->toRefreshStatus();
  };
  failed->hide();
  defaultView = failed;

  if (auto* plain = qobject_cast<View*>(v)) {
    plain->onLayout = [self] {
      if (self) self->layoutSubviews();
    };
  }
  layoutSubviews();
}

void HMRoqSearchVC::layoutSubviews() {
  QWidget* v = view();
  const QRect all(0, 0, v->width(), v->height());
  if (tableView_) tableView_->setGeometry(all);
  if (disConnectBtn) {
    disConnectBtn->setGeometry(0, all.height() - kDisconnectHeight, all.width(), kDisconnectHeight);
    disConnectBtn->raise();
  }
  if (defaultView) {
    defaultView->setGeometry(all);
    defaultView->raise();
  }
}

void HMRoqSearchVC::viewWillAppear(bool animated) {
  HMModalBaseVC::viewWillAppear(animated);
  // The list starts below a translucent bar that lies over it, as the platform insets
  // scrolling content under bars; the last row stays clear of the disconnect bar.
  if (tableView_ && !(header_ && header_->isRefreshing())) {
    NavigationController* nav = navigationController();
    const bool underBar =
        nav && !nav->isNavigationBarHidden() && nav->navigationBar()->isTranslucent();
    tableView_->setContentInset(
        EdgeInsets{underBar ? qreal(NavigationBar::kHeight) : 0, 0, qreal(kDisconnectHeight), 0});
  }
  toRefreshStatus();
}

// ---- searching ------------------------------------------------------------------------------

void HMRoqSearchVC::toRefreshStatus() {
  showDefaultView(false);
  if (header_ && !header_->isRefreshing()) header_->beginRefreshing();
}

void HMRoqSearchVC::startSearchDevice() {
  devSearchDatas.clear();
  devConnectDatas.clear();
  changeTitleWithDeviceNumber(0);
  reloadTable();
  // A search again while connected (after one that failed and hid it) has the bar again.
  checkDisconnectBtnStatus();
  historyModel = HMRoqSearchDB::sharedInstance().db_getDeviceInfo();
  devSearch->setRememberedDevice(historyModel);
  devSearch->zevStartSearchDev();
}

void HMRoqSearchVC::cancelSearchDevice() {
  endHeaderRefreshing();
  devSearch->zevCancelSearchDev();
}

void HMRoqSearchVC::zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& device) {
  if (!device) return;
  showDefaultView(false);
  ZEVCurState& s = roqSearchState();

  // A connect the user tapped is under way: nothing found meanwhile takes it over.
  if (ZEVUnityClass::checkConnectType() && !s.m_isConnected() && !isConnecting) {
    // A dongle's own hotspot holds only that dongle.
    devConnectDatas = {device};
    reloadTableForReply();
    s.setM_isNewDEService(historyModel ? historyModel->m_isNewDEService() : false);
    activeModel = device;
    startConnectWithDevice(device);
    changeTitleWithDeviceNumber(devConnectDatas.size());
    return;
  }

  // The remembered device is known by its address as well as its name, whatever its code:
  // any host can answer under its name, and is listed beside it, never in its place.
  const bool nameMatch = historyModel && device->m_spName() == historyModel->m_spName();
  const bool ipMatch = historyModel && device->m_spIp() == historyModel->m_spIp();
  if (s.m_isConnected()) {
    if (ipMatch) {
      devConnectDatas = {device};
      device->setM_status(1);
      s.setM_deviceName(device->m_spName());
      // The connected TV is listed again (a failed search had hidden the bar).
      showDisconnectBtn(true);
    } else {
      devSearchDatas.prepend(device);
    }
  } else if (nameMatch && ipMatch && !isConnecting) {
    // The remembered device: connected again on its own.
    devConnectDatas = {device};
    s.setM_isNewDEService(historyModel->m_isNewDEService());
    activeModel = device;
    startConnectWithDevice(device);
    s.setM_deviceName(device->m_spName());
  } else if (!nameMatch && ipMatch && !isConnecting) {
    // At the remembered address under another name: shown first, not connected.
    devConnectDatas = {device};
    s.setM_deviceName(device->m_spName());
  } else {
    devSearchDatas.prepend(device);
  }
  changeTitleWithDeviceNumber(devConnectDatas.size() + devSearchDatas.size());
  reloadTableForReply();
}

void HMRoqSearchVC::zevDevSearchFailed(int) {
  devSearchDatas.clear();
  reloadTable();
  showDisconnectBtn(false);
  showDefaultView(true);
  endHeaderRefreshing();
  changeTitleWithDeviceNumber(0);
}

void HMRoqSearchVC::zevDevSearchFinished() { endHeaderRefreshing(); }

// ---- connecting -----------------------------------------------------------------------------

void HMRoqSearchVC::startConnectWithDevice(const std::shared_ptr<ZEVDevModel>& device) {
  if (roqSearchState().m_isNotAutoConnect()) return;
  devConnect->setConnDelegate(this);
  devConnect->zevConnectDev(device);
}

void HMRoqSearchVC::zevDevConnectFinished() {
  endHeaderRefreshing();
  isConnecting = false;
  showDisconnectBtn(true);
  if (activeModel) {
    devConnectDatas.clear();
    devSearchDatas.removeAll(activeModel);
    devConnectDatas.append(activeModel);
    if (historyModel && historyModel->m_spIp() != activeModel->m_spIp()) {
      devSearchDatas.append(historyModel);
    }
  }
  historyModel = activeModel;
  for (const auto& d : devSearchDatas) d->setM_status(2);
  reloadTable();
  // The opener's callback runs once the screen has gone.
  std::function<void()> done = connectResultBlock;
  auto completion = [done] {
    if (done) done();
  };
  if (NavigationController* nav = navigationController()) {
    nav->dismissViewControllerAnimated(true, completion);
  } else {
    dismissViewControllerAnimated(true, completion);
  }
}

void HMRoqSearchVC::zevDevConnectFailed() {
  showDisconnectBtn(false);
  isConnecting = false;
  if (activeModel) activeModel->setM_status(2);
  resetConnectingRows();
  reloadTable();
}

void HMRoqSearchVC::resetConnectingRows() {
  for (const DeviceList* list : {&devConnectDatas, &devSearchDatas}) {
    for (const auto& d : *list) {
      if (d->m_status() == 0) d->setM_status(2);
    }
  }
}

void HMRoqSearchVC::zevDevConnectMax() { zevDevConnectFailed(); }

void HMRoqSearchVC::disconnectAction() {
  // A connect under way (to another TV, tapped while connected) ends with the link: the
  // user asked for no TV.
  cancelConnectInFlight();
  resetConnectingRows();
  isConnecting = false;
  showDisconnectBtn(false);
  if (historyModel) historyModel->setM_status(2);
  ZEVCurState& s = roqSearchState();
  s.setM_isConnected(false);
  s.setM_isNotAutoConnect(true);
  ZEVUdpSocket::sharedManager().ZEVDisconnectSP();
  reloadTable();
}

void HMRoqSearchVC::cancelConnectInFlight() {
  if (devConnect && devConnect->isConnTimerActive()) devConnect->zevCancelConnect();
}

void HMRoqSearchVC::onNavBackClicked() {
  HMModalBaseVC::onNavBackClicked();
  cancelSearchDevice();
  // A connect still under way goes with the screen, the channel's handshake included.
  cancelConnectInFlight();
  isConnecting = false;
}

// ---- small parts ----------------------------------------------------------------------------

void HMRoqSearchVC::onToGuideClicked() {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMRoqConnGuideVC, true);
  }
}

void HMRoqSearchVC::changeTitleWithDeviceNumber(qint64 count) {
  hmNavigation()->setNavBarTitle(QStringLiteral("搜索到%1个设备").arg(count));
}

void HMRoqSearchVC::showDisconnectBtn(bool show) {
  if (disConnectBtn) disConnectBtn->setVisible(show);
}

void HMRoqSearchVC::showDefaultView(bool show) {
  if (!defaultView) return;
  defaultView->setVisible(show);
  if (show) defaultView->raise();
}

void HMRoqSearchVC::checkDisconnectBtnStatus() {
  showDisconnectBtn(roqSearchState().m_isConnected());
}

void HMRoqSearchVC::endHeaderRefreshing() {
  if (header_ && header_->isRefreshing()) header_->endRefreshing();
}

void HMRoqSearchVC::reloadTable() {
  redrawTimer_.stop();
  if (!tableView_) return;
  tableView_->reloadData();
  ++redraws_;
}

void HMRoqSearchVC::reloadTableForReply() {
  // Any host that hears the search may answer, as often as it likes: replies redraw the
  // table at most once a frame, so a flood of them costs the main thread one redraw a
  // frame, not one a reply.
  if (redrawTimer_.isActive()) return;
  const qint64 now = platform::core::clock().elapsedMs();
  const qint64 since = lastReplyRedrawMs_ ? now - *lastReplyRedrawMs_ : kRedrawFrameMs;
  if (since >= kRedrawFrameMs) {
    lastReplyRedrawMs_ = now;
    reloadTable();
    return;
  }
  QPointer<HMRoqSearchVC> self(this);
  redrawTimer_.startOnce(kRedrawFrameMs - since, [self] {
    if (!self) return;
    self->lastReplyRedrawMs_ = platform::core::clock().elapsedMs();
    self->reloadTable();
  });
}

// ---- table ----------------------------------------------------------------------------------

int HMRoqSearchVC::numberOfSectionsInTableView(TableView&) { return 3; }

int HMRoqSearchVC::numberOfRowsInSection(TableView&, int section) {
  switch (section) {
    case 0:
      return int(devConnectDatas.size());
    case 1:
      return int(devSearchDatas.size());
    default:
      return 1;
  }
}

qreal HMRoqSearchVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

qreal HMRoqSearchVC::heightForHeaderInSection(TableView&, int section) {
  return section == 1 && !devConnectDatas.isEmpty() ? 10 : 0;
}

TableViewCell* HMRoqSearchVC::goGuideCellWithTableView(TableView& tableView) {
  if (TableViewCell* reused = tableView.dequeueReusableCellWithIdentifier(kHelpCell)) {
    return reused;
  }
  const int w = roqSearchScreenWidth();
  auto* cell = new TableViewCell(TableViewCellStyle::Default, kHelpCell);
  cell->resize(w, kRowHeight);
  cell->selectionStyle = CellSelectionStyle::None;
  auto* label = new Label(cell->contentView());
  label->setObjectName(QStringLiteral("roqSearchHelpLabel"));
  label->setGeometry(0, (kRowHeight - 16) / 2, w, 16);
  label->setText(QStringLiteral("搜不到设备?"));
  label->setFont(font(QStringLiteral("Helvetica"), 15));
  label->setTextColor(rgb(77, 77, 77));
  label->setTextAlignment(Qt::AlignCenter);
  setBackgroundColor(label, Qt::transparent);
  auto* line = new QWidget(cell);
  line->setGeometry(0, kRowHeight - 1, w, 1);
  setBackgroundColor(line, rgb(234, 234, 234));
  return cell;
}

TableViewCell* HMRoqSearchVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  if (p.section == 2) return goGuideCellWithTableView(t);
  const DeviceList& list = p.section == 0 ? devConnectDatas : devSearchDatas;
  const std::shared_ptr<ZEVDevModel> d = list.value(p.row);
  auto* cell = static_cast<ZEVDeviceCell*>(t.dequeueReusableCellWithIdentifier(kDeviceCell));
  if (!d) return cell;
  ZEVCurState& s = roqSearchState();
  if (p.section == 0) {
    // Section 0 shows the live connection every time it is drawn.
    const bool connected =
        s.m_isConnected() && d->m_spIp() == s.m_connectIp() && d->m_spName() == s.m_deviceName();
    d->setM_status(connected ? 1 : 2);
  }
  cell->m_deviceNameLabel()->setText(d->m_spName());
  cell->m_deviceIPLabel()->setText(d->m_spIp());
  cell->setDeviceLogo(d->m_spType());
  cell->m_installTipLabel()->hide();
  cell->m_lineView()->show();
  QRect name = cell->m_deviceNameLabel()->geometry();
  name.moveLeft(cell->m_installTipLabel()->x());
  cell->m_deviceNameLabel()->setGeometry(name);
  cell->setSelectedStatusWith(d->m_status());
  const std::shared_ptr<ZEVDevModel>& installing = s.m_activeModel();
  if (d->m_status() != 1 && installing && installing->m_spIp() == d->m_spIp()) {
    d->setM_status(0);
    cell->setSelectedStatusWith(0);
    cell->m_installTipLabel()->show();
    name.moveLeft(cell->m_installTipLabel()->x() + cell->m_installTipLabel()->width());
    cell->m_deviceNameLabel()->setGeometry(name);
  }
  cell->selectionStyle = CellSelectionStyle::None;
  return cell;
}

void HMRoqSearchVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, false);
  if (p.section == 2) {
    onToGuideClicked();
    return;
  }
  const DeviceList& list = p.section == 0 ? devConnectDatas : devSearchDatas;
  const std::shared_ptr<ZEVDevModel> d = list.value(p.row);
  ZEVCurState& s = roqSearchState();
  if (!d || isConnecting || d->m_status() == 0 || d->m_status() == 1 || s.m_activeModel()) return;
  s.setM_isNotAutoConnect(false);
  activeModel = d;
  d->setM_status(0);
  isConnecting = true;
  if (d->m_spType() == ZEVDevicePortScan) {
    // A device of the port scan would get the TV-side app installed; nothing connects.
    if (auto* cell = qobject_cast<ZEVDeviceCell*>(t.cellForRowAtIndexPath(p))) {
      cell->m_deviceNameLabel()->setText(QStringLiteral("安装中... %1").arg(d->m_spName()));
    }
  } else {
    showDefaultView(false);
    s.setM_isNewDEService(d->m_isNewDEService());
    startConnectWithDevice(d);
  }
  reloadTable();
}
