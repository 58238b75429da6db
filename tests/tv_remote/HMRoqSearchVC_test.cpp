// The TV search and connect screen, driven as a user meets it: presented in its own stack
// over a page, against TV fakes of both dialects on loopback addresses, on the virtual
// clock.

#include "../tv_link/ZEVUdpSocketTestApi.h"
#include "HMRoqConnGuideVC.h"
#include "HMRoqSearchDB.h"
#include "TvRemoteTestSupport.h"
#include "ZEVUdpSocket.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"

using namespace tvremote;
using namespace tvconnect;
using hc::test::waitUntil;

namespace {

// A new-dialect TV at 127.0.0.2 and an older one at 127.0.0.3.
struct TwoTvs {
  TwoTvs() {
    playNetwork(Network::Home);
    living.setDeviceInfo(deviceObject("Living room", "AndroidTV"));
    bedroom.setOldName("Bedroom|zevcast|0.0.0.0");
  }
  bool start() { return TvFake::startGroup({&living, &bedroom}); }
  TvFake living{TvFake::Dialect::New, "127.0.0.2"};
  TvFake bedroom{TvFake::Dialect::Old, "127.0.0.3"};
};

bool bothListed(const HMRoqSearchVC& vc) {
  return SearchApi::connectList(vc).size() + SearchApi::searchList(vc).size() == 2;
}

// Starts both TVs and connects to the one named `name` as a user does: a search screen
// opened, its row tapped, the screen gone once connected.
void connectThroughTheScreen(TwoTvs& tvs, Opener& opener, const QString& name) {
  ASSERT_TRUE(tvs.start());
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  ASSERT_TRUE(drv::tap(rowNamed(*search, name)));
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  drv::advance(platform::ui::ViewController::kPresentDurationMs);
}

// Runs the search's remaining passes to their end (10 s after it started).
void finishSearch() {
  for (int i = 0; i < 5; ++i) {
    settle();
    drv::advance(2000);
  }
  settle();
}

}  // namespace

TEST(HMRoqSearchVC, FindConnectReopenDisconnectAndConnectAgain) {
  TwoTvs tvs;
  tvs.living.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(tvs.start());
  Opener opener;
  int callbacks = 0;
  bool goneAtCallback = false;
  auto onConnected = [&] {
    ++callbacks;
    goneAtCallback = !opener.isPresenting();
  };

  // On opening, both TVs are found; nothing is remembered, so both are in section 1.
  HMRoqSearchVC* search = opener.openSearch(onConnected);
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  EXPECT_TRUE(SearchApi::connectList(*search).isEmpty());
  EXPECT_EQ(title(*search), "搜索到2个设备");
  EXPECT_FALSE(SearchApi::disconnectButton(*search)->isVisible());
  ZEVDeviceCell* living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_EQ(living->m_deviceIPLabel()->text(), "127.0.0.2");
  EXPECT_TRUE(living->m_deviceIPLabel()->isVisible());  // a TV shows its address
  ZEVDeviceCell* bedroom = rowNamed(*search, "Bedroom");
  ASSERT_TRUE(bedroom);
  EXPECT_TRUE(bedroom->m_wifiImgView()->isVisible());  // a cast dongle its lock and Wi-Fi

  // A tap connects: the row spins until the TV accepts.
  ASSERT_TRUE(drv::tap(living));
  ASSERT_TRUE(waitUntil([&] { return tvs.living.withCmd("CONNECTSP").size() == 1; }));
  living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_TRUE(living->m_activityView()->isAnimating());
  EXPECT_TRUE(SearchApi::isConnecting(*search));
  tvs.living.sendRaw("ServerService", newAccept());
  ASSERT_TRUE(waitUntil([&] { return ZEVCurState::sharedManager().m_isConnected(); }));
  // It dismisses, then calls back.
  EXPECT_EQ(callbacks, 0);
  drv::advance(platform::ui::ViewController::kPresentDurationMs);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(goneAtCallback);
  EXPECT_FALSE(opener.isPresenting());
  EXPECT_EQ(ZEVCurState::sharedManager().m_connectIp(), "127.0.0.2");

  // Reopened: the connected TV alone in section 0, with its mark and the disconnect bar.
  search = opener.openSearch();
  EXPECT_TRUE(SearchApi::disconnectButton(*search)->isVisible());
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  EXPECT_EQ(names(SearchApi::connectList(*search)), QStringList{"Living room"});
  EXPECT_EQ(names(SearchApi::searchList(*search)), QStringList{"Bedroom"});
  living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_TRUE(living->m_statusImgView()->isVisible());
  EXPECT_FALSE(living->m_deviceLogo()->isVisible());
  EXPECT_EQ(SearchApi::table(*search)->indexPathForCell(living),
            platform::ui::IndexPath::forRow(0, 0));
  // The connected row takes no tap.
  ASSERT_TRUE(drv::tap(living));
  settle();
  EXPECT_EQ(tvs.living.withCmd("CONNECTSP").size(), 1u);

  // Disconnect keeps the screen.
  ASSERT_TRUE(drv::tap(SearchApi::disconnectButton(*search)));
  settle();
  EXPECT_TRUE(opener.isPresenting());
  EXPECT_FALSE(ZEVCurState::sharedManager().m_isConnected());
  EXPECT_TRUE(ZEVCurState::sharedManager().m_isNotAutoConnect());
  EXPECT_FALSE(SearchApi::disconnectButton(*search)->isVisible());
  EXPECT_EQ(tvs.living.withCmd("DISCONNECTSP").size(), 1u);

  // The next search lists the remembered TV first, not connected and not connecting.
  finishSearch();
  search->toRefreshStatus();
  drv::advance(300);
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  EXPECT_EQ(names(SearchApi::connectList(*search)), QStringList{"Living room"});
  settle();
  EXPECT_EQ(tvs.living.withCmd("CONNECTSP").size(), 1u);
  living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_TRUE(living->m_deviceLogo()->isVisible());
  EXPECT_FALSE(living->m_activityView()->isAnimating());

  // A tap connects.
  tvs.living.setConnectAnswer(TvFake::ConnectAnswer::Accept);
  ASSERT_TRUE(drv::tap(living));
  ASSERT_TRUE(waitUntil([&] { return ZEVCurState::sharedManager().m_isConnected(); }));
  drv::advance(platform::ui::ViewController::kPresentDurationMs);
  EXPECT_FALSE(opener.isPresenting());
  EXPECT_FALSE(ZEVCurState::sharedManager().m_isNotAutoConnect());
}

TEST(HMRoqSearchVC, ReportedDevicesFollowTheHistoryAndConnectionRules) {
  struct Case {
    const char* what;
    bool history;  // "Living room" at 127.0.0.2, an AndroidTV
    bool connected;
    Network network;
    bool notAuto;
    const char* name;
    const char* ip;
    int type;
    int section;  // where the device is listed
    bool connects;
    int shownStatus;  // the status its row shows
  };
  // Cases without a history come first: the store keeps what was written.
  const Case cases[] = {
      {"no history", false, false, Network::Home, false, "Living room", "127.0.0.2", 3, 1, false,
       2},
      // Section 0 shows the live connection: a device being connected there shows its icon.
      {"hotspot connects the first", false, false, Network::Hotspot, false, "Dongle", "127.0.0.9",
       1, 0, true, 2},
      {"connected, same address", true, true, Network::Home, false, "Living room", "127.0.0.2", 3,
       0, false, 1},
      // The remembered device is known by its address as well as its name, whatever its
      // code: a device of its name elsewhere is listed beside it.
      {"connected, same name of a dongle elsewhere", true, true, Network::Home, false,
       "Living room", "127.0.0.9", 1, 1, false, 2},
      {"connected, same name of a TV", true, true, Network::Home, false, "Living room", "127.0.0.9",
       3, 1, false, 2},
      {"connected, another device", true, true, Network::Home, false, "Kitchen", "127.0.0.9", 0, 1,
       false, 2},
      {"connected on a hotspot", true, true, Network::Hotspot, false, "Kitchen", "127.0.0.9", 3, 1,
       false, 2},
      {"name only, a dongle", true, false, Network::Home, false, "Living room", "127.0.0.9", 2, 1,
       false, 2},
      {"name only, a TV", true, false, Network::Home, false, "Living room", "127.0.0.9", 3, 1,
       false, 2},
      {"remembered by name and address", true, false, Network::Home, false, "Living room",
       "127.0.0.2", 3, 0, true, 2},
      {"address only", true, false, Network::Home, false, "Kitchen", "127.0.0.2", 3, 0, false, 2},
      {"after a disconnect", true, false, Network::Home, true, "Living room", "127.0.0.2", 2, 0,
       false, 2},
  };
  bool written = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.history && !written) {
      HMRoqSearchDB::sharedInstance().db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.2", 3,
                                                                      true);
      written = true;
    }
    playNetwork(c.network);
    ZEVCurState& s = state();
    s.setM_isConnected(c.connected);
    s.setM_connectIp(c.connected ? "127.0.0.2" : "");
    s.setM_deviceName(c.connected ? "Living room" : "");
    s.setM_isNotAutoConnect(c.notAuto);
    auto vc = std::make_unique<HMRoqSearchVC>();
    vc->view()->resize(375, 667);
    vc->startSearchDevice();
    auto d = device(c.name, c.ip, c.type);
    vc->zevSearchDevModel(d);

    const auto& section0 = SearchApi::connectList(*vc);
    const auto& section1 = SearchApi::searchList(*vc);
    EXPECT_EQ(section0.contains(d), c.section == 0);
    EXPECT_EQ(section1.contains(d), c.section == 1);
    ZEVDevConnect& connect = SearchApi::devConnect(*vc);
    EXPECT_EQ(connect.m_connDevModel() == d && connect.isConnTimerActive(), c.connects);
    EXPECT_EQ(title(*vc), "搜索到1个设备");
    auto* table = SearchApi::table(*vc);
    auto* row = qobject_cast<ZEVDeviceCell*>(
        table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, c.section)));
    ASSERT_TRUE(row);
    EXPECT_EQ(d->m_status(), c.shownStatus);
    EXPECT_EQ(row->m_statusImgView()->isVisibleTo(row), c.shownStatus == 1);
    EXPECT_EQ(row->m_activityView()->isAnimating(), c.shownStatus == 0);
    if (c.section == 0 && !c.connects && std::string(c.what) != "after a disconnect") {
      EXPECT_EQ(s.m_deviceName(), c.name);
    }
    vc.reset();
    state().setM_isConnected(false);
  }
}

TEST(HMRoqSearchVC, RefusalLeavesTheRowTappableAndTapsWaitForTheConnectUnderWay) {
  TwoTvs tvs;
  tvs.living.setConnectAnswer(TvFake::ConnectAnswer::Refuse);
  tvs.bedroom.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(tvs.start());
  Opener opener;
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));

  // A refusal shows nothing and leaves the row as it was.
  ASSERT_TRUE(drv::tap(rowNamed(*search, "Living room")));
  ASSERT_TRUE(waitUntil([&] { return tvs.living.withCmd("CONNECTSP").size() == 1; }));
  settle();
  EXPECT_FALSE(SearchApi::isConnecting(*search));
  ZEVDeviceCell* living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_TRUE(living->m_deviceLogo()->isVisible());
  EXPECT_FALSE(living->m_activityView()->isAnimating());
  EXPECT_TRUE(opener.isPresenting());
  ASSERT_TRUE(drv::tap(living));
  ASSERT_TRUE(waitUntil([&] { return tvs.living.withCmd("CONNECTSP").size() == 2; }));
  settle();

  // While a tapped connect is under way, other taps and taps on the spinning row do nothing.
  ASSERT_TRUE(drv::tap(rowNamed(*search, "Bedroom")));
  ASSERT_TRUE(waitUntil([&] { return tvs.bedroom.receivedOn("control").size() >= 2; }));
  settle();
  const auto asked = [&] {
    int n = 0;
    for (const auto& d : tvs.bedroom.receivedOn("control")) n += d.record.contains("service");
    return n;
  };
  ASSERT_EQ(asked(), 1);
  EXPECT_TRUE(SearchApi::isConnecting(*search));
  ASSERT_TRUE(drv::tap(rowNamed(*search, "Bedroom")));
  ASSERT_TRUE(drv::tap(rowNamed(*search, "Living room")));
  settle();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(tvs.living.withCmd("CONNECTSP").size(), 2u);
}

TEST(HMRoqSearchVC, BackFromTheHelpPageSearchesAgainOnlyWhenNoSearchRuns) {
  TwoTvs tvs;
  ASSERT_TRUE(tvs.start());
  Opener opener;
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  auto* stack = search->navigationController();

  auto openHelpAndComeBack = [&] {
    ASSERT_TRUE(drv::tap("搜不到设备?"));
    drv::advance(platform::ui::NavigationController::kPushDurationMs);
    ASSERT_TRUE(qobject_cast<HMRoqConnGuideVC*>(stack->topViewController()));
    ASSERT_TRUE(drv::tap("nav_left_return"));
    drv::advance(platform::ui::NavigationController::kPushDurationMs);
    ASSERT_EQ(stack->topViewController(), search);
    drv::advance(300);
  };

  // The search is still running: coming back starts none and keeps the lists.
  const qint64 passes = SearchApi::devSearch(*search).m_searchCount();
  openHelpAndComeBack();
  EXPECT_EQ(SearchApi::devSearch(*search).m_searchCount(), passes);
  EXPECT_TRUE(bothListed(*search));

  // Once it has ended, coming back empties the lists and searches afresh.
  finishSearch();
  ASSERT_FALSE(SearchApi::header(*search)->isRefreshing());
  const size_t asked = tvs.living.withCmd("FINDSP").size();
  openHelpAndComeBack();
  EXPECT_EQ(SearchApi::devSearch(*search).m_searchCount(), 1);
  ASSERT_TRUE(waitUntil([&] { return tvs.living.withCmd("FINDSP").size() > asked; }));
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
}

TEST(HMRoqSearchVC, ClosingMidConnectLeavesTheChannelIdle) {
  TwoTvs tvs;
  tvs.living.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(tvs.start());
  Opener opener;
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  ASSERT_TRUE(drv::tap(rowNamed(*search, "Living room")));
  ASSERT_TRUE(waitUntil([&] { return tvs.living.withCmd("CONNECTSP").size() == 1; }));

  ASSERT_TRUE(drv::tap("nav_left_close"));
  drv::advance(platform::ui::ViewController::kPresentDurationMs);
  EXPECT_FALSE(opener.isPresenting());
  EXPECT_FALSE(state().m_isOperSearch());
  EXPECT_FALSE(state().m_isOperConnect());

  // The TV accepts late: nothing of the link wakes up for it.
  tvs.living.sendRaw("ServerService", newAccept());
  settle();
  drv::advance(6000);
  settle();
  ZEVUdpSocketTestApi channel{ZEVUdpSocket::sharedManager()};
  EXPECT_TRUE(channel.m_socketList().empty());
  EXPECT_FALSE(channel.aliveTimerActive());
  EXPECT_FALSE(channel.timeoutCheckRunning());
  EXPECT_FALSE(state().m_isConnected());
  EXPECT_TRUE(tvs.living.withCmd("aliveCheck").empty());
  EXPECT_EQ(tvs.living.withCmd("CONNECTSP").size(), 1u);  // no second attempt either
}

TEST(HMRoqSearchVC, NothingFoundShowsItsViewWhoseTouchSearchesAgain) {
  playNetwork(Network::NoWifi);
  Opener opener;
  HMRoqSearchVC* search = opener.openSearch();
  auto* failed = SearchApi::defaultView(*search);
  ASSERT_TRUE(failed->isVisible());
  EXPECT_FALSE(SearchApi::header(*search)->isRefreshing());
  EXPECT_EQ(title(*search), "搜索到0个设备");
  EXPECT_EQ(failed->pictureView()->size(), QSize(121, 93));
  EXPECT_NEAR(failed->pictureView()->y() + 93 / 2.0, failed->height() / 2.0 - 49, 1);
  EXPECT_EQ(failed->guideButton()->y(), failed->pictureView()->y() + 93 + 49);
  EXPECT_FALSE(ImageTestApi::isPlaceholder(failed->pictureView()->image()));

  // A touch beside the button searches again (and fails again without Wi-Fi).
  playNetwork(Network::Home);
  ASSERT_TRUE(drv::tap(failed, QPoint(20, 100)));
  EXPECT_FALSE(failed->isVisible());
  EXPECT_TRUE(SearchApi::header(*search)->isRefreshing());
  drv::advance(300);
  EXPECT_TRUE(state().m_isOperSearch());

  // The button opens the help page.
  search->zevDevSearchFailed(0);
  ASSERT_TRUE(drv::tap(failed->guideButton()));
  drv::advance(platform::ui::NavigationController::kPushDurationMs);
  EXPECT_TRUE(qobject_cast<HMRoqConnGuideVC*>(search->navigationController()->topViewController()));
}

// Any host that hears the search can answer it again and again: the screen lists a
// bounded number of TVs, redraws its table at most once a frame whatever comes, and once
// the search has ended takes no reply at all. (The one host stands for many here: its
// address's own bound is lifted.)
TEST(HMRoqSearchVC, RepliesOfAnyHostAreBoundedRedrawnOnceAFrameAndEndWithTheSearch) {
  playNetwork(Network::Home);
  platform::core::Settings::shared().override("tv.search.maxDevicesPerAddress", 1000);
  TvFake host(TvFake::Dialect::New, "127.0.0.2");
  host.setDeviceInfo(deviceObject("Living room", "AndroidTV"));
  ASSERT_TRUE(TvFake::startGroup({&host}));
  Opener opener;
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return SearchApi::searchList(*search).size() == 1; }));
  const qint64 before = SearchApi::redraws(*search);

  // 300 devices in one frame: 64 listed; the table drawn for the first at once and for
  // all the others together at the frame's end.
  floodSearchReplies(host, 300, "Flood");
  EXPECT_EQ(SearchApi::searchList(*search).size(), ZEVDevSearch::maxDevices());
  EXPECT_LE(SearchApi::redraws(*search), before + 1);
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  EXPECT_LE(SearchApi::redraws(*search), before + 2);
  EXPECT_EQ(SearchApi::table(*search)->numberOfRowsInSection(1), ZEVDevSearch::maxDevices());
  EXPECT_EQ(title(*search), QString("搜索到%1个设备").arg(ZEVDevSearch::maxDevices()));
  drv::screenshot("tv_search_flooded_375x667", opener.window.get());

  // After the search's end the same host's replies change nothing.
  finishSearch();
  ASSERT_FALSE(SearchApi::header(*search)->isRefreshing());
  const qint64 ended = SearchApi::redraws(*search);
  floodSearchReplies(host, 40, "Late");
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  EXPECT_EQ(SearchApi::searchList(*search).size(), ZEVDevSearch::maxDevices());
  EXPECT_EQ(SearchApi::redraws(*search), ended);
}

// One host answers the first pass with many names, the remembered TV's among them; the
// real TVs answer from the next pass on: both are listed, the remembered one (at its own
// address) is connected, and the host is neither connected to nor listed beyond its
// address's share.
TEST(HMRoqSearchVC, AHostNamingManyDevicesHidesNeitherTheRealNorTheRememberedTv) {
  for (int names : {64, 3000}) {
    SCOPED_TRACE(names);
    playNetwork(Network::Home);
    state().setM_isConnected(false);
    state().setM_isNotAutoConnect(false);
    HMRoqSearchDB::sharedInstance().db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.4",
                                                                    ZEVDeviceZevdgtv, true);
    TvFake decoy(TvFake::Dialect::New, "127.0.0.2");
    TvFake bedroom(TvFake::Dialect::New, "127.0.0.3");
    TvFake living(TvFake::Dialect::New, "127.0.0.4");
    decoy.setDeviceInfo(deviceObject("Living room", "zevdgtv"));
    bedroom.setDeviceInfo(deviceObject("Bedroom", "AndroidTV"));
    living.setDeviceInfo(deviceObject("Living room", "zevdgtv"));
    living.answerDeviceQueries("zevdgtv");
    // Connects wait for the test's accept (the host would take one and end the screen).
    decoy.setConnectAnswer(TvFake::ConnectAnswer::Silent);
    living.setConnectAnswer(TvFake::ConnectAnswer::Silent);
    bedroom.setAnswerSearch(false);
    living.setAnswerSearch(false);
    ASSERT_TRUE(TvFake::startGroup({&decoy, &bedroom, &living}));
    Opener opener;
    HMRoqSearchVC* search = opener.openSearch();
    ASSERT_TRUE(waitUntil([&] { return SearchApi::searchList(*search).size() == 1; }));
    floodSearchReplies(decoy, names, "Flood");

    bedroom.setAnswerSearch(true);
    living.setAnswerSearch(true);
    drv::advance(2000);
    auto addresses = [&](const HMRoqSearchVC::DeviceList& list) {
      QStringList out;
      for (const auto& d : list) out << d->m_spIp();
      return out;
    };
    ASSERT_TRUE(waitUntil([&] {
      return addresses(SearchApi::searchList(*search)).contains("127.0.0.3") &&
             living.withCmd("CONNECTSP").size() == 1;
    }));
    settle();
    EXPECT_EQ(addresses(SearchApi::connectList(*search)), QStringList{"127.0.0.4"});
    const QStringList listed = addresses(SearchApi::searchList(*search));
    EXPECT_EQ(listed.count("127.0.0.2"), ZEVDevSearch::maxDevicesPerAddress());
    EXPECT_EQ(listed.size(), ZEVDevSearch::maxDevicesPerAddress() + 1);
    EXPECT_EQ(title(*search), QString("搜索到%1个设备").arg(listed.size() + 1));
    EXPECT_TRUE(decoy.withCmd("CONNECTSP").empty());

    living.sendRaw("ServerService", newAccept());
    ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
    EXPECT_EQ(state().m_connectIp(), "127.0.0.4");
    EXPECT_TRUE(decoy.withCmd("CONNECTSP").empty());
    drv::advance(platform::ui::ViewController::kPresentDurationMs);
    EXPECT_FALSE(opener.isPresenting());
  }
}

// While a connect the user tapped runs, the remembered TV answering the search is listed
// but not connected on its own; when the tapped connect fails no row keeps spinning.
TEST(HMRoqSearchVC, ATappedConnectIsNotTakenOverAndItsFailureLeavesNoRowSpinning) {
  HMRoqSearchDB::sharedInstance().db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.2", 3,
                                                                  true);
  TwoTvs tvs;
  tvs.living.setAnswerSearch(false);
  tvs.bedroom.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(tvs.start());
  Opener opener;
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return SearchApi::searchList(*search).size() == 1; }));
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  ASSERT_TRUE(drv::tap(rowNamed(*search, "Bedroom")));
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& d : tvs.bedroom.receivedOn("control"))
      if (d.record.contains("service")) return true;
    return false;
  }));

  // The remembered TV answers the next pass.
  tvs.living.setAnswerSearch(true);
  drv::advance(2000);
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  settle();
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  ASSERT_TRUE(tvs.living.withCmd("CONNECTSP").empty());
  EXPECT_EQ(SearchApi::devConnect(*search).m_connDevModel()->m_spName(), "Bedroom");
  EXPECT_TRUE(SearchApi::isConnecting(*search));

  // Bedroom never answers: after its second attempt the connect fails.
  drv::advance(5000);
  settle();
  drv::advance(5000);
  settle();
  EXPECT_FALSE(SearchApi::isConnecting(*search));
  EXPECT_TRUE(tvs.living.withCmd("CONNECTSP").empty());
  for (const auto* list : {&SearchApi::connectList(*search), &SearchApi::searchList(*search)}) {
    for (const auto& d : *list) EXPECT_EQ(d->m_status(), 2) << d->m_spName().toStdString();
  }
  for (const char* name : {"Bedroom", "Living room"}) {
    ZEVDeviceCell* row = rowNamed(*search, name);
    ASSERT_TRUE(row) << name;
    EXPECT_FALSE(row->m_activityView()->isAnimating()) << name;
  }
  EXPECT_TRUE(opener.isPresenting());
}

// Connected to one TV, the user taps another and then the still-shown disconnect bar:
// the connect under way ends too, and a late accept connects nothing.
TEST(HMRoqSearchVC, DisconnectEndsAConnectUnderWay) {
  TwoTvs tvs;
  Opener opener;
  ASSERT_NO_FATAL_FAILURE(connectThroughTheScreen(tvs, opener, "Bedroom"));

  tvs.living.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  ASSERT_TRUE(SearchApi::disconnectButton(*search)->isVisible());
  ASSERT_TRUE(drv::tap(rowNamed(*search, "Living room")));
  ASSERT_TRUE(waitUntil([&] { return tvs.living.withCmd("CONNECTSP").size() == 1; }));
  ASSERT_TRUE(SearchApi::disconnectButton(*search)->isVisible());
  ASSERT_TRUE(drv::tap(SearchApi::disconnectButton(*search)));
  settle();
  EXPECT_FALSE(SearchApi::devConnect(*search).isConnTimerActive());
  EXPECT_FALSE(state().m_isOperConnect());
  EXPECT_FALSE(SearchApi::isConnecting(*search));
  ZEVDeviceCell* living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_FALSE(living->m_activityView()->isAnimating());

  // Living room accepts late: nothing connects, the screen stays.
  tvs.living.sendRaw("ServerService", newAccept());
  settle();
  drv::advance(6000);
  settle();
  EXPECT_FALSE(state().m_isConnected());
  EXPECT_EQ(tvs.living.withCmd("CONNECTSP").size(), 1u);
  EXPECT_TRUE(opener.isPresenting());
}

// Connected, a search that fails hides the disconnect bar; the retry that lists the
// connected TV again brings it back.
TEST(HMRoqSearchVC, TheDisconnectBarComesBackWhenARetryListsTheConnectedTv) {
  TwoTvs tvs;
  Opener opener;
  ASSERT_NO_FATAL_FAILURE(connectThroughTheScreen(tvs, opener, "Living room"));

  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(SearchApi::disconnectButton(*search)->isVisible());
  playNetwork(Network::NoWifi);
  search->cancelSearchDevice();
  search->toRefreshStatus();
  drv::advance(300);
  auto* failed = SearchApi::defaultView(*search);
  ASSERT_TRUE(failed->isVisible());
  EXPECT_FALSE(SearchApi::disconnectButton(*search)->isVisible());

  playNetwork(Network::Home);
  ASSERT_TRUE(drv::tap(failed, QPoint(20, 100)));
  drv::advance(300);
  ASSERT_TRUE(waitUntil([&] { return SearchApi::connectList(*search).size() == 1; }));
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  EXPECT_EQ(names(SearchApi::connectList(*search)), QStringList{"Living room"});
  EXPECT_TRUE(SearchApi::disconnectButton(*search)->isVisible());
}

// Open while connected, the screen follows a link that times out: the connected TV loses
// its mark and the disconnect bar goes, and a tap on it connects again.
TEST(HMRoqSearchVC, ATvWhoseLinkTimesOutLosesItsMarkAndTakesATap) {
  TwoTvs tvs;
  Opener opener;
  ASSERT_NO_FATAL_FAILURE(connectThroughTheScreen(tvs, opener, "Living room"));
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  ZEVDeviceCell* living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  ASSERT_TRUE(living->m_statusImgView()->isVisible());
  ASSERT_TRUE(SearchApi::disconnectButton(*search)->isVisible());

  tvs.living.setAnswerAlive(false);
  for (int i = 0; i < 15 && state().m_isConnected(); ++i) {
    drv::advance(1000);
    settle();
  }
  ASSERT_FALSE(state().m_isConnected());
  EXPECT_FALSE(SearchApi::disconnectButton(*search)->isVisible());
  living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_FALSE(living->m_statusImgView()->isVisible());
  EXPECT_TRUE(living->m_deviceLogo()->isVisible());

  tvs.living.setAnswerAlive(true);
  const size_t connects = tvs.living.withCmd("CONNECTSP").size();
  ASSERT_TRUE(drv::tap(living));
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  EXPECT_EQ(tvs.living.withCmd("CONNECTSP").size(), connects + 1);
}

// Nothing found, then the TV connected elsewhere (the automatic reconnect): the screen
// searches again and lists it with its mark and the disconnect bar.
TEST(HMRoqSearchVC, AConnectionMadeElsewhereReplacesNothingFound) {
  TwoTvs tvs;
  ASSERT_TRUE(tvs.start());
  Opener opener;
  playNetwork(Network::NoWifi);
  HMRoqSearchVC* search = opener.openSearch();
  drv::advance(300);
  auto* failed = SearchApi::defaultView(*search);
  ASSERT_TRUE(failed->isVisible());

  playNetwork(Network::Home);
  ZEVDevConnect elsewhere;
  elsewhere.zevConnectDev(device("Living room", "127.0.0.2", 3));
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  EXPECT_FALSE(failed->isVisible());
  EXPECT_TRUE(SearchApi::disconnectButton(*search)->isVisible());
  drv::advance(300);
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  drv::advance(HMRoqSearchVC::kRedrawFrameMs);
  ZEVDeviceCell* living = rowNamed(*search, "Living room");
  ASSERT_TRUE(living);
  EXPECT_TRUE(living->m_statusImgView()->isVisible());
  EXPECT_TRUE(opener.isPresenting());
}

TEST(HMRoqSearchGifHeader, LoopsTwelveOwnFramesWithoutTexts) {
  auto window = hc::test::shownWindow("375x667");
  auto* list = new platform::ui::ScrollView;
  window->setRootWidget(list);
  auto* header = new HMRoqSearchGifHeader;
  header->attachTo(list);
  for (auto s : {platform::ui::RefreshState::Idle, platform::ui::RefreshState::Pulling,
                 platform::ui::RefreshState::Refreshing}) {
    const auto frames = header->images(s);
    ASSERT_EQ(frames.size(), 12);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(frames[i].name(), QString::asprintf("roq_loading_%02d", i + 1));
      EXPECT_FALSE(ImageTestApi::isPlaceholder(frames[i]));
    }
  }
  EXPECT_FALSE(header->stateLabel()->isVisible());
  EXPECT_FALSE(header->lastUpdatedTimeLabel()->isVisible());
}

// ---- screenshots ----------------------------------------------------------------------------

namespace {

void shootSearchScreens(const QString& profile) {
  TwoTvs tvs;
  tvs.living.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(tvs.start());
  Opener opener(profile);
  HMRoqSearchVC* search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  finishSearch();
  drv::advance(500);
  drv::screenshot("tv_search_found_" + profile, opener.window.get());

  ASSERT_TRUE(drv::tap(rowNamed(*search, "Living room")));
  ASSERT_TRUE(waitUntil([&] { return tvs.living.withCmd("CONNECTSP").size() == 1; }));
  drv::advance(100);
  drv::screenshot("tv_search_connecting_" + profile, opener.window.get());
  tvs.living.sendRaw("ServerService", newAccept());
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  drv::advance(platform::ui::ViewController::kPresentDurationMs);

  search = opener.openSearch();
  ASSERT_TRUE(waitUntil([&] { return bothListed(*search); }));
  finishSearch();
  drv::advance(500);
  drv::screenshot("tv_search_connected_" + profile, opener.window.get());
  EXPECT_TRUE(rowNamed(*search, "Living room")->m_statusImgView()->isVisible());

  ASSERT_TRUE(drv::tap("搜不到设备?"));
  drv::advance(platform::ui::NavigationController::kPushDurationMs);
  drv::screenshot("tv_conn_faq_" + profile, opener.window.get());
  ASSERT_TRUE(drv::tap("nav_left_return"));
  drv::advance(platform::ui::NavigationController::kPushDurationMs);

  playNetwork(Network::NoWifi);
  search->cancelSearchDevice();
  search->toRefreshStatus();
  drv::advance(500);
  ASSERT_TRUE(SearchApi::defaultView(*search)->isVisible());
  drv::screenshot("tv_search_nothing_found_" + profile, opener.window.get());
}

}  // namespace

TEST(HMRoqSearchVC, ScreenshotsAt375x667) { shootSearchScreens("375x667"); }

TEST(HMRoqSearchVC, ScreenshotsAt320x568) { shootSearchScreens("320x568"); }
