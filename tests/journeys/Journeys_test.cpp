// The app as a user meets it: each journey starts the built app in the suite's X server
// beside the local stand-ins and walks a common path with real input. After every step
// the expected page is in front and the window is not one colour (Journey.h).

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtEndian>

#include "FileModes.h"
#include "Journey.h"

using journeys::Journey;
using enum journeys::Tab;
using journeys::rectOf;

namespace {

QString imageOf(Journey& j, const QString& key) { return j.find(key).value("image").toString(); }

// The emitter's output holds a burst of the 19 kHz carrier: loud samples whose two
// channels are in anti-phase.
bool holdsCarrier(const QByteArray& samples) {
  int loud = 0;
  for (qsizetype i = 0; i + 3 < samples.size(); i += 4) {
    const qint16 l = qFromLittleEndian<qint16>(samples.constData() + i);
    const qint16 r = qFromLittleEndian<qint16>(samples.constData() + i + 2);
    if (std::abs(l) > 8000 && std::abs(l + r) < 64) ++loud;
  }
  return loud > 100;
}

// The guide a new user sees over the remote after a few sends goes with a tap.
void dismissGuide(Journey& j) {
  if (!j.find("remoteGuide").value("found").toBool()) return;
  j.shot("first-use guide");
  j.tap("remoteGuide");
  j.waitGone("remoteGuide");
}

// Presses a key of an infrared remote: the send light blinks and the emitter writes the
// key's samples.
void pressIrKey(Journey& j, const QString& key, const QString& label) {
  const qsizetype before = j.audioSamples().size();
  const QRect light = j.waitFor("HMIndicatorView");
  const QImage resting = j.grab(light);
  j.tap(key);
  if (!j.waitUntil([&] { return j.grab(light) != resting; }, 5000)) {
    throw std::runtime_error(("the send light did not blink for " + key).toStdString());
  }
  if (!j.waitUntil([&] { return j.audioSamples().size() > before; })) {
    throw std::runtime_error(("no samples for " + key).toStdString());
  }
  EXPECT_TRUE(holdsCarrier(j.audioSamples().mid(before))) << key.toStdString();
  j.shot(label);
  dismissGuide(j);
}

// The mapped libraries of the engines that load on first use: the browser engine's
// plugin and what it brings (Qt WebEngine, Qt Quick, QML), the media codecs' plugin
// with FFmpeg, and Qt PDF (which only the PDF reading program maps, never the app).
QStringList engineLibraries(Journey& j) {
  static const QRegularExpression engine(
      QStringLiteral("^(hc_webengine|hc_ffmpeg|hc_pdf|libQt6WebEngine|libQt6Quick|libQt6Qml|"
                     "libQt6Pdf|libavformat|libavcodec|libswscale)"));
  return j.mappedLibraries().filter(engine);
}

}  // namespace

// A new install: the guide, the login with the sample account (Tab goes through the
// fields in order, a click puts the keys into the field clicked; Escape closes the other
// ways' sheet and leaves the login page), each tab and the menu.
// The phone stands in Shenzhen: the service tab, in front on a new install, finds the
// city and says so once, and a tap beside the alert closes it.
TEST(Journeys, FirstStartLoginEachTabAndTheMenu) {
  Journey::Options o;
  o.signedIn = false;
  o.settings = QJsonObject{{"location", QJsonObject{{"latitude", 22.54}, {"longitude", 114.06}}}};
  Journey j("first_start", o);
  j.launch();
  j.expectPage("HMLoginGuideVC", "login guide");
  j.tap("guideLogin");
  j.expectPage("HMLoginVC", "login");
  const auto focusIs = [&](const QString& field) {
    return j.waitUntil([&] { return j.state().value("focus").toString() == field; }, 5000);
  };
  // The keys are in the first field, or the first Tab puts them there; the next Tab
  // moves them to the second.
  const QString start = j.state().value("focus").toString();
  ASSERT_TRUE(start.isEmpty() || start == "loginUsername")
      << "the keys start in " << start.toStdString();
  if (start.isEmpty()) j.key("Tab");
  ASSERT_TRUE(focusIs("loginUsername")) << "the first Tab lands elsewhere";
  j.key("Tab");
  ASSERT_TRUE(focusIs("loginPassword")) << "the second Tab lands elsewhere";
  // The password field shows (and the query socket tells) one mark per character.
  const struct {
    const char* field;
    const char* typed;
    QString shown;
  } fields[] = {{"loginPassword", "123456", QStringLiteral("●●●●●●")},
                {"loginUsername", "13800000000", QStringLiteral("13800000000")}};
  for (const auto& [field, typed, shown] : fields) {
    j.tap(field);
    ASSERT_TRUE(focusIs(field)) << "a click does not give " << field << " the keys";
    j.key("ctrl+a");
    j.type(typed);
    ASSERT_TRUE(j.waitForText(field, shown))
        << field << " shows " << j.find(field).value("text").toString().toStdString();
  }
  EXPECT_FALSE(j.find("123456").value("found").toBool()) << "the password found by its text";
  // "⋯" opens the other ways to log in; Escape (the keys in the name field) closes only
  // that sheet: the login page stays, filled in.
  j.tap("thirdLoginShow");
  j.waitFor("thirdLoginView");
  j.shot("the other ways to log in");
  j.key("Escape");
  j.waitGone("thirdLoginView");
  j.expectPage("HMLoginVC", "the other ways closed by Escape");
  ASSERT_EQ(j.find("loginUsername").value("text").toString(), "13800000000");
  j.shot("login filled in");
  j.tap("loginButton");
  ASSERT_TRUE(j.waitUntil([&] { return j.state().value("pages").toArray().contains("HMMainVC"); }));
  j.shot("main screen");
  // A new install opens on the service tab.
  j.expectPage("HMServiceVC", "service tab");
  const auto alerts = [&] { return j.state().value("alerts").toArray(); };
  ASSERT_TRUE(j.waitUntil([&] { return !alerts().isEmpty(); })) << "no first-use alert";
  EXPECT_TRUE(alerts().first().toString().endsWith("深圳市"))
      << alerts().first().toString().toStdString();
  j.shot("the city found");
  const QRect w = j.window();
  j.tapAt(QPoint(w.left() + 20, w.top() + w.height() / 5));
  ASSERT_TRUE(j.waitUntil([&] { return alerts().isEmpty(); })) << "a tap beside the alert left it";
  EXPECT_EQ(j.find("locationButton").value("text").toString(), "深圳");
  j.expectPage("HMServiceVC", "the alert closed");
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "remote tab");
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab again");
  EXPECT_TRUE(alerts().isEmpty()) << "the first-use alert came twice";
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "remote tab again");
  j.tap("remoteMenuButton");
  j.expectPage("HMLeftMenuVC", "left menu");
}

// A TV remote by type and brand, its code sets tried with keys pressed, then saved.
TEST(Journeys, AddATvRemoteTryCodeSetsAndSave) {
  Journey j("tv_remote");
  j.launch();
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "no remote yet");
  j.tap("remoteAddButton");
  j.expectPage("HMAddTypeVC", "types");
  j.tap("typeButton_1");
  j.expectPage("HMAddBrandVC", "TV brands");
  j.tap("Hisense");
  j.expectPage("HMRemoteVC", "Hisense TV remote");
  j.tap("remoteExchangeButton");
  j.expectPage("HMRemoteTVVC", "code set 1");
  // With the emitter in the jack the remote stands upside down: its power key, at the
  // top upright, shows at the bottom, and the presses below land on the turned screen.
  const QRect window = j.window();
  ASSERT_GT(j.waitFor("power").center().y(), window.center().y()) << "the remote is not turned";
  const QString first = j.find("learnTitle").value("text").toString();
  pressIrKey(j, "power", "code set 1: power");
  j.tap("btnNext");
  ASSERT_TRUE(j.waitUntil([&] { return j.find("learnTitle").value("text").toString() != first; }))
      << "the next code set did not come";
  pressIrKey(j, "power", "code set 2: power");
  j.tap("btnSave");
  j.expectPage("HMRemoteVC", "saved");
  pressIrKey(j, "home", "saved remote: home");
  j.tap("remoteMenuButton");
  j.expectPage("HMLeftMenuVC", "the remote in the menu");

  // A long name typed into the rename alert (a long press on the remote's row) keeps its
  // first 18 letters, after a restart too.
  QRect row;
  for (const QJsonValue& v : j.names()) {
    const QJsonObject o = v.toObject();
    const QString text = o.value("text").toString();
    if (text.contains("Hisense", Qt::CaseInsensitive) || text.contains(QString::fromUtf8("海信")))
      row = rectOf(o.value("rect"));
  }
  ASSERT_FALSE(row.isEmpty()) << "the remote's row is not in the menu";
  j.drag(row.center(), row.center(), 50);  // held for a second
  j.tap("alertTextField");
  j.key("ctrl+a");
  j.type("Living room air conditioner by the big window");
  const auto fieldText = [&] {
    for (const QJsonValue& v : j.names()) {
      if (v.toObject().value("name") == "alertTextField")
        return v.toObject().value("text").toString();
    }
    return QString();
  };
  ASSERT_TRUE(j.waitUntil([&] { return fieldText() == "Living room air co"; }))
      << "the field holds \"" << fieldText().toStdString() << '"';
  j.waitGone("toast");
  j.shot("a long name typed");
  tapShown(j, {QString::fromUtf8("确定"), "OK"});
  j.waitGone("alertView");
  j.waitFor("Living room air co");
  j.shot("the remote renamed");
  j.relaunch();
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "the remote after a restart");
  j.tap("remoteMenuButton");
  j.expectPage("HMLeftMenuVC", "the menu after a restart");
  j.waitFor("Living room air co");
}

// An air conditioner: power, a drag on the ring, the mode; then the voice screen sets 26;
// then the language changes and the remote's titles follow.
TEST(Journeys, AirConditionerAndItsVoiceCommand) {
  Journey j("air_conditioner");
  j.launch();
  addGreeAirConditioner(j);
  const QString closed = imageOf(j, "huanCircel");
  pressIrKey(j, "power", "power on");
  ASSERT_NE(imageOf(j, "huanCircel"), closed) << "the ring did not open";

  // The ring's point, dragged a quarter turn to the left.
  const auto temperature = [&] { return imageOf(j, "number1") + imageOf(j, "number2"); };
  const QString before = temperature();
  const QRect point = j.waitFor("pointHuan");
  const QRect ring = j.waitFor("huanCircel");
  j.drag(point.center(), QPoint(ring.left() + ring.width() / 6, ring.center().y()), 16);
  ASSERT_TRUE(j.waitUntil([&] { return temperature() != before; })) << "the ring did not turn";
  j.shot("ring dragged");
  dismissGuide(j);
  const QRect modeKey = j.waitFor("mode");
  const QImage modeBefore = j.grab(modeKey);
  pressIrKey(j, "mode", "mode");
  EXPECT_TRUE(j.waitUntil([&] { return j.grab(modeKey) != modeBefore; }))
      << "the mode did not change";

  j.tap("remoteMenuButton");
  j.expectPage("HMLeftMenuVC", "menu");
  j.tap("leftVoice");
  j.expectPage("HMVoiceVC", "voice screen");
  const auto answers = [&] { return j.find("voiceBubbleHim").value("matches").toInt(); };
  const int greeting = answers();
  j.tap("voiceRecordButton");
  j.waitFor("alertTextField");
  j.type("air conditioner 26 degrees");
  j.shot("words typed");
  tapShown(j, {"OK", "确定"});
  ASSERT_TRUE(j.waitUntil([&] { return answers() > greeting; })) << "no answer";
  j.waitGone("voiceRecognizing");
  j.shot("voice answered");
  dismissGuide(j);  // the voice's send may be the one that brings it
  j.tap("nav_left_return");
  j.expectPage("HMRemoteVC", "26 degrees");
  EXPECT_EQ(temperature(), "air_2air_6");

  // Another language, chosen on the mine tab: the remote, kept, speaks it too.
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  chooseLanguage(j, "简体中文");
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "the remote in Chinese");
  for (const char* title : {"风速", "模式", "扫风"}) {
    EXPECT_TRUE(j.find(title).value("found").toBool()) << title << " not shown";
  }
}

// Without the emitter in the jack, at both phone sizes: a key pressed brings the emitter
// banner under the bar; it lies over neither the air conditioner's power key nor its
// ring, nor, after a voice command, the voice screen's conversation.
TEST(Journeys, TheEmitterBannerCoversNothing) {
  for (const char* profile : {"320x568", "375x667"}) {
    SCOPED_TRACE(profile);
    Journey::Options o;
    o.profile = profile;
    o.settings = QJsonObject{{"audio", QJsonObject{{"headsetPresent", false}}}};
    Journey j(QStringLiteral("emitter_banner_%1").arg(profile), o);
    j.launch();
    addGreeAirConditioner(j);
    const auto rectOfKey = [&](const QString& key) { return rectOf(j.find(key).value("rect")); };
    j.tap("power");
    j.waitFor("promptBar");
    j.shot("power pressed: the banner");
    const QRect banner = rectOfKey("promptBar");
    EXPECT_FALSE(banner.intersects(rectOfKey("power"))) << "the banner lies over the power key";
    EXPECT_FALSE(rectOfKey("power").intersects(rectOfKey("airCircle"))) << "the key lies over the ring";
    EXPECT_TRUE(j.find("power").value("hit").toBool());

    j.tap("remoteMenuButton");
    j.expectPage("HMLeftMenuVC", "menu");
    j.tap("leftVoice");
    j.expectPage("HMVoiceVC", "voice screen");
    j.tap("voiceRecordButton");
    j.waitFor("alertTextField");
    j.type("air conditioner 26 degrees");
    tapShown(j, {"OK", "确定"});
    j.waitFor("promptBar");
    j.waitGone("voiceRecognizing");
    j.shot("voice answered: the banner");
    EXPECT_FALSE(rectOfKey("promptBar").intersects(rectOfKey("voiceChatTable")))
        << "the banner lies over the conversation";
  }
}

// The TV side from the service tab: the TV assistant finds the simulated TV and
// connects; keys and volume reach it; a picture of the album is pushed to it.
TEST(Journeys, TvAssistantConnectsRemotesAndPushes) {
  Journey j("tv_side");
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  j.tap("电视助手");
  j.expectPage("HMRoqHomeVC", "TV assistant");
  const QString unconnected = j.find("roqRButton").value("text").toString();
  j.tap("roqRButton");
  j.expectPage("HMRoqSearchVC", "searching");
  j.waitFor("Living room");
  j.shot("the simulated TV found");
  j.tap("Living room");
  ASSERT_TRUE(j.waitForTvLine("got CONNECTSP")) << "no connect request reached the TV";
  j.expectPage("HMRoqHomeVC", "connected");
  ASSERT_TRUE(
      j.waitUntil([&] { return j.find("roqRButton").value("text").toString() != unconnected; }));

  j.tap("roqRButton");
  j.expectPage("ZEVTVRqRemoteViewController", "TV remote");
  j.tap("remoteMenuHome");
  ASSERT_TRUE(j.waitForTvLine("ZEV_KEY_HOME"));
  j.tap("remoteMenuBack");
  ASSERT_TRUE(j.waitForTvLine("ZEV_KEY_BACK"));
  j.tap("remoteBarBtn10000");
  const QRect slider = j.waitFor("remoteVolumeSlider");
  j.drag(QPoint(slider.left() + slider.width() / 4, slider.center().y()),
         QPoint(slider.left() + slider.width() * 3 / 4, slider.center().y()));
  ASSERT_TRUE(j.waitForTvLine("volume ")) << "the volume did not reach the TV";
  j.expectPage("ZEVTVRqRemoteViewController", "volume set");

  j.tap("topic_icon_back");
  j.expectPage("HMRoqHomeVC", "back at the assistant");
  j.key("Escape");
  j.expectPage("HMServiceVC", "service tab again");
  pushAPictureFromTheAlbum(j);
  EXPECT_TRUE(j.waitForTvLine(" 200 "));
  j.shot("picture pushed");
  j.tap("nav_left_return");
  j.expectPage("HMLocalMediaMainVC", "phone media again");
  j.tap("roqRButton");
  j.expectPage("ZEVTVRqRemoteViewController", "TV remote from the album");
}

// The catalogue: a category with the stand-in's posters, a title's page, played on the
// TV under its own id (the search connects on the way).
TEST(Journeys, CatalogueTitlePlaysOnTheTv) {
  Journey j("catalogue");
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  j.tap("电影");
  j.expectPage("HMRoqMediaVC", "film category");
  ASSERT_TRUE(j.waitUntil([&] { return j.webRequests().filter("/poster/").size() >= 2; }))
      << "no posters asked";
  j.waitFor("second");
  j.shot("posters");
  j.tap("second");
  j.expectPage("HMRoqMediaDetailVC", "title page");
  j.waitFor("pushBtn");
  j.waitGone("toastActivity");
  j.shot("title page loaded");
  j.tap("pushBtn");
  j.expectPage("HMRoqSearchVC", "search to play");
  j.tap("Living room");
  ASSERT_TRUE(j.waitForTvLine("ZEV_COMMAND_PLAYER_PLAY")) << "the title did not reach the TV";
  // The title's own id (its episode page "/play/1002.html"), not one every page was given.
  EXPECT_TRUE(j.waitForTvLine("\"mediaID\":\"1002\"")) << "the TV got another title's id";
  j.expectPage("HMRoqMediaDetailVC", "playing on the TV");
}

// The after-sales pages from the service tab: the repair booking page with the stand-in's
// form, closed with its bar key; after a restart the installation order page of the
// stand-in's layout, its progress query, and back twice; then the warranty card list of
// the layout's last row and a card's detail.
TEST(Journeys, ServiceBookingAndInstallationPages) {
  Journey j("service_pages");
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  j.tap("维修服务");
  j.expectPage("HMMaintenceServiceVC", "repair booking");
  ASSERT_TRUE(j.waitUntil([&] { return !j.webRequests().filter("/v1/repair/visit").isEmpty(); }));
  // The bar shows the page's own title once it loaded.
  j.waitFor("家电维修预约");
  j.shot("repair booking loaded");
  j.tap("btnClose");
  j.expectPage("HMServiceVC", "service tab again");

  // The layout the stand-in sent (with the installation order row) shows from the next
  // start on; the row lies under the tab bar until the list scrolls.
  j.relaunch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab after a restart");
  const QRect table = j.waitFor("serviceTable");
  for (int turn = 0; turn < 3 && !j.find("安装维修").value("hit").toBool(); ++turn) {
    j.drag(QPoint(table.center().x(), table.bottom() - 120), QPoint(table.center().x(), 200));
  }
  j.shot("service tab scrolled");
  j.tap("安装维修");
  j.expectPage("HMInstallMaintenVC", "installation order page");
  ASSERT_TRUE(j.waitUntil(
      [&] { return !j.webRequests().filter("/azwx_v5/order/showOrderPage.do").isEmpty(); }));
  j.waitGone("toastActivity");
  j.shot("installation order page loaded");
  j.tap("btnQuery");
  j.expectPage("HMProgressQueryVC", "progress query");
  ASSERT_TRUE(j.waitUntil(
      [&] { return !j.webRequests().filter("/azwx_v5/order/queryOrderPage.do").isEmpty(); }));
  j.waitGone("toastActivity");
  j.shot("progress query loaded");
  j.tap("nav_left_return");
  j.expectPage("HMInstallMaintenVC", "back at the order page");
  j.tap("nav_left_return");
  j.expectPage("HMServiceVC", "service tab at last");

  // The warranty cards from the layout's last row: the list from the stand-in, a card's
  // detail from its row, and back to the list.
  // The drags start on the single-entry rows (a press on a tile opens its page).
  const QRect list = j.waitFor("serviceTable");
  for (int turn = 0; turn < 4 && !j.find("我的保修卡").value("hit").toBool(); ++turn) {
    const QRect row = j.waitFor(turn == 0 ? "用户协议" : "安装维修");
    j.drag(QPoint(list.center().x(), row.center().y()), QPoint(list.center().x(), 150));
  }
  j.tap("我的保修卡");
  j.expectPage("PropertyViewController", "card list");
  ASSERT_TRUE(
      j.waitUntil([&] { return !j.webRequests().filter("/method/V1/queryVez.ashx").isEmpty(); }));
  j.waitFor("KFR-35GW");
  j.shot("card list");
  j.tap("KFR-35GW");
  j.expectPage("VSLookVEZMesViewController", "card detail from the list");
  j.tap("vsBackButton");
  j.expectPage("PropertyViewController", "card list again");
}

// The community from the service tab: the appliance circle's home from the stand-in (its
// command addresses never loaded), and back.
TEST(Journeys, CommunityCircle) {
  Journey j("community");
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  // The stand-in's layout, whose "社区" entry opens its circle, shows from the next start.
  ASSERT_TRUE(j.waitUntil([&] { return !j.webRequests().filter("/servicepage/get").isEmpty(); }));
  j.relaunch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab after a restart");
  j.tap("社区");
  j.expectPage("HMCircleVC", "appliance circle");
  ASSERT_TRUE(j.waitUntil(
      [&] { return !j.webRequests().filter("/activity/vizovurevev/article.html").isEmpty(); }));
  j.waitGone("webProgressLine");
  j.shot("appliance circle loaded");
  EXPECT_TRUE(j.webRequests().filter("4AA").isEmpty()) << "a command address was loaded";
  j.tap("nav_left_return");
  j.expectPage("HMServiceVC", "service tab at last");
}

// The orders from the mine tab: the stand-in's sample orders, an order-centre order's
// page, then the ratings: the bound mobile's orders, a level chosen and sent.
TEST(Journeys, OrdersDetailAndRatings) {
  Journey j("orders");
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineRow0_1");
  j.expectPage("HMOrderManagerVC", "orders");
  const QRect table = j.waitFor("orderTable");
  j.waitFor("积分商城");
  j.shot("orders listed");
  // The mall order lies further down the list.
  for (int i = 0; i < 8 && !j.find("德澜移动商城").value("hit").toBool(); ++i) {
    j.wheel(table.center(), 2);
  }
  j.waitFor("德澜移动商城");
  j.tap("德澜移动商城");
  j.expectPage("HMOrderDetailVC", "an order-centre order");
  ASSERT_TRUE(
      j.waitUntil([&] { return !j.webRequests().filter("/v1/orderinfo/detail-view").isEmpty(); }));
  j.waitGone("toastActivity");
  j.shot("order detail loaded");
  j.tap("nav_left_return");
  j.expectPage("HMOrderManagerVC", "back at the orders");
  j.tap("btnComment");
  j.expectPage("HMOrderCommentsVC", "ratings");
  j.tap("btnSearch");
  j.waitFor("btn_comment");
  j.shot("orders to rate");
  j.tap("评价");
  j.expectPage("HMCommentsDetailVC", "rating an order");
  j.tap("commentLevel100");
  j.tap("btnSubmitComment");
  j.expectPage("HMOrderCommentsVC", "rated");
  ASSERT_TRUE(j.waitUntil(
      [&] { return !j.webRequests().filter("/cgi-bin/ahorderinfo/evaluation.cgi").isEmpty(); }));
  j.shot("order rated");
  j.tap("nav_left_return");
  j.expectPage("HMOrderManagerVC", "orders again");
  j.tap("nav_left_return");
  j.expectPage("HMMoreVC", "mine tab at last");
}

// The mine tab on the small screen: it scrolls to its last rows, every row opens a page
// and comes back (the bar's key, Escape, the edge swipe; the invite page shows the
// stand-in's friends and its share sheet closes by Escape), the language goes to English,
// Chinese and English again, and the about page's web pages open and close.
TEST(Journeys, MineTabEveryRowLanguageAndAbout) {
  Journey::Options o;
  o.profile = "320x568";
  Journey j("mine_tab", o);
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  // The first screens use neither engine: neither is mapped.
  ASSERT_FALSE(j.mappedLibraries().isEmpty());
  EXPECT_EQ(engineLibraries(j), QStringList());
  // The last row lies under the tab bar until the list scrolls.
  const QRect table = j.waitFor("mineTable");
  ASSERT_FALSE(j.find("mineRow1_2").value("hit").toBool());
  j.wheel(table.center(), 6);
  j.waitFor("mineRow1_2");
  j.shot("scrolled by the wheel");
  j.wheel(table.center(), -6);
  j.waitFor("mineAvatar");
  j.drag(QPoint(table.center().x(), table.bottom() - 100), QPoint(table.center().x(), 200));
  j.waitFor("mineRow1_2");
  j.shot("scrolled by a drag");
  j.wheel(table.center(), -6);

  struct Row {
    const char* row;
    const char* page;
    const char* way;  // back key, Escape or the edge swipe
  } rows[] = {
      {"mineAvatar", "HMUserInfoVC", "key"},          {"mineRow0_0", "HMWalletVC", "key"},
      {"mineRow0_1", "HMOrderManagerVC", "escape"},   {"mineRow0_2", "HMAddressManagerVC", "swipe"},
      {"mineRow0_3", "HMRecommandVC", "key"},         {"mineRow1_0", "HMSettingsVC", "escape"},
      {"mineRow1_1", "HMHelpAndFeedbackVC", "swipe"}, {"mineRow1_2", "HMAboutVC", "key"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    reachMineRow(j, r.row);
    j.tap(r.row);
    j.expectPage(r.page, r.page);
    if (QString(r.page) == "HMAddressManagerVC") {
      // The stand-in's address book: an address opens in the editor.
      j.waitGone("toastActivity");
      j.tap("张三");
      j.expectPage("HMAddressEditVC", "address editor");
      j.waitFor("addressRowDelete");
      j.tap("nav_left_return");
      j.expectPage("HMAddressManagerVC", "back from the address editor");
    }
    if (QString(r.page) == "HMRecommandVC") {
      // The stand-in's invited friends, with the sample user's code above them.
      j.waitFor("好友1");
      j.waitFor("friendsTable");
      j.shot("invited friends");
      // The share sheet closes by Escape, as a tap beside it does; the page stays.
      j.tap("shareBtn");
      j.waitFor("sharePanel");
      j.shot("share sheet");
      j.key("Escape");
      j.waitGone("sharePanel");
      j.expectPage("HMRecommandVC", "share sheet closed by Escape");
    }
    const QString way = r.way;
    if (way == "key") {
      j.tap("nav_left_return");
    } else if (way == "escape") {
      j.key("Escape");
    } else {
      const QRect w = j.window();
      j.drag(QPoint(w.left() + 4, w.center().y()),
             QPoint(w.left() + w.width() * 2 / 3, w.center().y()));
    }
    j.expectPage("HMMoreVC", QStringLiteral("back from %1 (%2)").arg(r.page, way));
  }

  // Language: English, Chinese, English (each rebuild shows the main screen again).
  for (const char* language : {"简体中文", "English"}) chooseLanguage(j, language);

  // About: the agreement and the disclaimer are web pages.
  reachMineRow(j, "mineRow1_2");
  j.tap("mineRow1_2");
  j.expectPage("HMAboutVC", "about");
  for (const auto& [texts, page] :
       {std::pair{QStringList{"User agreement", "用户协议"}, "HMUserAgreementVC"},
        std::pair{QStringList{"Disclaimer", "免责声明"}, "HMUserStatementVC"}}) {
    tapShown(j, texts);
    j.expectPage(page, page);
    j.waitGone("toastActivity");
    j.shot(QStringLiteral("%1 loaded").arg(page));
    // The first web page loaded the browser engine's plugin; FFmpeg is still not mapped.
    const QStringList engines = engineLibraries(j);
    EXPECT_TRUE(engines.contains("hc_webengine.so")) << engines.join(' ').toStdString();
    EXPECT_FALSE(engines.filter(QRegularExpression("^libQt6WebEngineCore")).isEmpty());
    EXPECT_TRUE(engines.filter(QRegularExpression("^(hc_ffmpeg|libav)")).isEmpty());
    j.tap("nav_left_return");
    j.expectPage("HMAboutVC", QStringLiteral("back from %1").arg(page));
  }
}

// The wallet from the mine tab's wallet row: the balance, the detail, then a withdrawal of
// the whole balance with the SMS code the stand-in sends: back on the wallet at 0; then
// the low-balance offer's red packet paid into the wallet, which the wallet shows.
TEST(Journeys, WalletWithdrawal) {
  Journey::Options o;
  o.offers = true;
  Journey j("wallet", o);
  j.launch();
  // The offers arrive with the ad list; from the next start the lottery overlay stands
  // over the service tab until closed.
  ASSERT_TRUE(j.waitUntil([&] { return !j.appLogLines("ads: ad list stored").isEmpty(); }));
  j.relaunch();
  j.waitFor("lotteryWebView");
  j.tap("lotteryClose");
  j.waitGone("lotteryWebView");
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineRow0_0");
  j.expectPage("HMWalletVC", "wallet");
  const auto charge = [&] { return j.find("myCharge").value("text").toString(); };
  ASSERT_TRUE(j.waitUntil([&] { return charge().contains("¥"); })) << charge().toStdString();
  EXPECT_FALSE(charge().contains("¥0.00"));
  j.shot("balance");
  j.tap("walletDetail");
  j.expectPage("HMIncomeDetailVC", "detail");
  j.waitFor("incomeDetailHeader");
  j.shot("detail");
  j.tap("nav_left_return");
  j.expectPage("HMWalletVC", "back from the detail");
  j.tap("walletCash");
  j.expectPage("HMWithdrawVC", "withdrawal form");
  j.tap("tf_name");
  j.key("ctrl+a");
  j.type("Zhang San");
  j.tap("tf_account");
  j.key("ctrl+a");
  j.type("zs@example.com");
  j.tap("withdrawConfirm");
  ASSERT_TRUE(j.waitUntil([&] { return !j.state().value("alerts").toArray().isEmpty(); }));
  j.shot("confirmation");
  j.tap("提现");
  j.expectPage("HMWalletCaptchaVC", "SMS code page");
  j.tap("walletSendCaptcha");
  ASSERT_TRUE(j.waitUntil(
      [&] { return j.find("walletSendCaptcha").value("text").toString().endsWith("重新获取"); }));
  j.tap("captchaField");
  j.type("246810");
  j.shot("code typed");
  j.tap("captchaConfirm");
  j.expectPage("HMWalletVC", "wallet after the withdrawal");
  ASSERT_TRUE(j.waitUntil([&] { return charge().contains("¥0.00"); })) << charge().toStdString();
  j.shot("paid out");
  // Below 10 yuan the withdraw key offers the red packets; one paid into the wallet shows
  // on the wallet once back (it stayed at ¥0.00 and offered the red packets again).
  j.tap("walletCash");
  ASSERT_TRUE(j.waitUntil([&] { return !j.state().value("alerts").toArray().isEmpty(); }));
  j.shot("low balance");
  j.tap("抽奖");
  j.expectPage("HMRedPacketVC", "red packet from the wallet");
  openTheStandInsRedPacket(j);
  j.tap("nav_left_return");
  j.expectPage("HMWalletVC", "wallet after the red packet");
  EXPECT_TRUE(j.waitUntil([&] { return charge().contains("¥1.88"); })) << charge().toStdString();
  j.shot("the red packet in the wallet");
  j.tap("nav_left_return");
  j.expectPage("HMMoreVC", "mine tab at last");
}

// The points page from the profile; log out, then log in again with the sample account:
// the main screen.
TEST(Journeys, LogOutAndLogInAgain) {
  Journey j("logout_login");
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  // The profile's points row opens the points page with the user's total.
  tapShown(j, {"Points", "积分"});
  j.expectPage("HMMyIntegralVC", "points");
  j.waitFor("integralLabel");
  j.tap("nav_left_return");
  j.expectPage("HMUserInfoVC", "back from points");
  j.tap("btnQuitLogin");
  j.expectPage("HMLoginVC", "logged out");
  logInAsTheSampleUser(j);
  j.waitFor("mineAvatar");
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "remote tab");
}

// Log out, then log in by SMS code with the code the stand-in sends: the main screen
// comes back with its tab bar, and the remote tab is a tap away.
TEST(Journeys, LogOutAndLogInBySmsCode) {
  Journey j("logout_sms_login");
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  j.tap("btnQuitLogin");
  j.expectPage("HMLoginVC", "logged out");
  j.tap("captchaLoginLink");
  j.expectPage("HMCaptchaLoginVC", "login by SMS code");
  j.tap("phoneNum");
  j.key("ctrl+a");
  j.type("13800000000");
  j.tap("captchaKey");
  QString code;
  ASSERT_TRUE(j.waitUntil([&] {
    const QStringList lines =
        j.webRequests().filter(QStringLiteral("SMS code for 13800000000 (purpose 2)"));
    if (!lines.isEmpty()) code = lines.last().section(QStringLiteral(": "), -1).trimmed();
    return !code.isEmpty();
  })) << "the stand-in sent no code";
  j.tap("captcha");
  j.type(code);
  j.shot("code typed");
  j.tap("captchaLoginButton");
  j.expectPage("HMMoreVC", "logged in by SMS code");
  j.waitFor("tabBar");
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "remote tab after the SMS login");
}

// The stores page from the service tab's tile: its location bar opens the place picker;
// a tap on the map and OK bring the chosen place's address back to the bar; its rows
// open the nearby stores and the nearby messages, whose pictures open the picture viewer
// (closed by its key and by Escape).
TEST(Journeys, StoresPlacePicker) {
  // The phone stands in Shenzhen, near the sample store: the picker's first fix and the
  // tapped place both have addresses. The first-use city alert comes first.
  Journey::Options o;
  o.settings = QJsonObject{{"location", QJsonObject{{"latitude", 22.54}, {"longitude", 114.06}}}};
  Journey j("stores", o);
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  const auto alerts = [&] { return j.state().value("alerts").toArray(); };
  if (j.waitUntil([&] { return !alerts().isEmpty(); }, 5000)) {
    const QRect w = j.window();
    j.tapAt(QPoint(w.left() + 20, w.top() + w.height() / 5));
    ASSERT_TRUE(j.waitUntil([&] { return alerts().isEmpty(); }));
  }
  for (int turn = 0; turn < 4 && !j.find("门店消息").value("hit").toBool(); ++turn) {
    j.wheel(j.window().center(), 4);
  }
  j.tap("门店消息");
  j.expectPage("HMStoreVC", "stores");
  j.tap("localView");
  j.expectPage("HMStoreLocalVC", "place picker");
  j.waitFor("storeLocalMap");
  const QString placeholder = QStringLiteral("请选择您的地址");
  const auto shown = [&] { return j.find("localAddress").value("text").toString(); };
  ASSERT_TRUE(j.waitUntil([&] { return shown() != placeholder; })) << "no address for the fix";
  const QString first = shown();
  j.shot("the phone's place");
  // A tap counts once the double-tap window has passed; a place nearby may well have the
  // same district's address, so the wait ends either way.
  j.tapIn("storeLocalMap", 0.7, 0.3);
  j.waitUntil([&] { return shown() != first; }, 1500);
  const QString chosen = shown();
  j.shot("a place tapped");
  j.tap("btnDetermine");
  j.expectPage("HMStoreVC", "place chosen");
  EXPECT_TRUE(j.waitUntil([&] { return shown() == chosen; })) << shown().toStdString();
  j.shot("the chosen place's address");

  // The nearby stores and the nearby messages at that place, from the stand-in.
  // Row 0 of the stores table (its text is also the page's title): 34 points down its
  // 549-point height.
  j.tapIn("storeTable", 0.5, 34.0 / 549.0);
  j.expectPage("HMStoreNearVC", "nearby stores");
  j.waitFor("storeTitle");
  j.shot("nearby stores");
  j.tap("nav_left_return");
  j.expectPage("HMStoreVC", "back from nearby stores");
  tapShown(j, {"Nearby messages", "附近门店消息"});
  j.expectPage("HMStoreMsgNearVC", "nearby messages");
  j.waitFor("storeName");
  j.shot("nearby messages");
  // A message's picture opens the picture viewer: its close key, and Escape, close it and
  // leave the messages in front.
  for (const char* way : {"key", "Escape"}) {
    j.tap("photoSlot0");
    j.waitFor("photoBrowserClose");
    j.shot(QStringLiteral("a message picture, then %1").arg(way));
    if (QLatin1String(way) == "key") {
      j.tap("photoBrowserClose");
    } else {
      j.key("Escape");
    }
    j.waitGone("photoBrowserClose");
    j.expectPage("HMStoreMsgNearVC", QStringLiteral("the picture closed by %1").arg(way));
  }
  j.tap("nav_left_return");
  j.expectPage("HMStoreVC", "back from nearby messages");
}

// Another app hands a warranty card over: the card detail screen takes the window, its
// manual opens on the warranty web page, the repair button opens the booking page, and
// the back key at the detail screen brings the main screen back.
TEST(Journeys, WarrantyCardHandOver) {
  Journey::Options o;
  o.arguments = {QStringLiteral(
      "homecompanion://vez/viewVez.aspx?usrid=1&gcode=A5512345&pinpaiStr=%E8%AF%BA%E7%93%A6&"
      "leixingStr=%E7%94%B5%E8%A7%86&xinghao=NV-55U8&wy=3&fullgcode=11A5512345&"
      "after_salephone=400-888-1234&manual={web}/manual/NV-55U8.html")};
  Journey j("warranty_handover", o);
  j.launch();
  j.expectPage("VSLookVEZMesViewController", "card detail");
  j.waitFor("诺瓦");
  j.tap("explainButton");
  j.expectPage("VSWebViewController", "manual page");
  ASSERT_TRUE(
      j.waitUntil([&] { return !j.webRequests().filter("/manual/NV-55U8.html").isEmpty(); }));
  j.waitFor("vsWebRefresh");
  j.shot("manual loaded");
  j.tap("vsBackButton");
  j.expectPage("VSLookVEZMesViewController", "card detail again");
  j.tap("weixiuButton");
  j.expectPage("HMMaintenceServiceVC", "repair booking");
  ASSERT_TRUE(j.waitUntil([&] { return !j.webRequests().filter("/v1/repair/visit").isEmpty(); }));
  j.tap("btnClose");
  j.expectPage("VSLookVEZMesViewController", "card detail after the booking");
  j.tap("vsBackButton");
  j.waitFor("tabBar");
  j.shot("the main screen is back");
}

// A PDF manual from a card handed over by another app, at both phone sizes: the manual
// downloads, the open-in menu offers "预览", and the preview shows its pages; "完成" brings
// the card back. An ordinary manual shows every page; a manual whose second page holds
// 5,000,000 filled rectangles (a 300 KB file that once held the app for most of a minute
// and took gigabytes) shows "无法预览此页" for that page alone, the pages around it show,
// and the app answers throughout.
TEST(Journeys, WarrantyManualPreview) {
  for (const QString profile : {"375x667", "320x568"}) {
    for (const bool hostile : {false, true}) {
      SCOPED_TRACE((hostile ? "hostile at " : "ordinary at ") + profile.toStdString());
      Journey::Options o;
      o.profile = profile;
      o.tv = false;
      const QString handOver = QStringLiteral(
          "homecompanion://vez/viewVez.aspx?usrid=1&gcode=A5512345&pinpaiStr=%E8%AF%BA%E7%93%A6&"
          "leixingStr=%E7%94%B5%E8%A7%86&xinghao=NV-55U8&wy=3&fullgcode=11A5512345&"
          "after_salephone=400-888-1234&manual={web}/manual/");
      o.arguments = {handOver + (hostile ? "stress/more-shapes.pdf" : "NV-55U8.pdf")};
      Journey j(QStringLiteral("warranty_manual_%1_%2")
                    .arg(hostile ? QStringLiteral("hostile") : QStringLiteral("ordinary"), profile),
                o);
      j.launch();
      j.expectPage("VSLookVEZMesViewController", "card detail");
      j.waitFor("诺瓦");
      j.tap("explainButton");
      j.tap("预览");
      j.expectPage("platform::docs::DocumentPreviewController", "manual preview");
      j.waitFor("documentPage0");
      j.waitGone("documentPageLoading");
      j.shot("first page");
      // Scrolls the pages with the wheel until page `i` covers the middle of the view (a
      // found widget's rect is the part of it that shows).
      const QRect view = j.waitFor("documentPreviewPages");
      const auto scrollTo = [&](int i) {
        const QString key = QStringLiteral("documentPage%1").arg(i);
        const auto inMiddle = [&] {
          const QJsonArray r = j.find(key).value("rect").toArray();
          const QRect shown = r.size() == 4
                                  ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt())
                                  : QRect();
          return shown.contains(view.center());
        };
        for (int turn = 0; turn < 30 && !inMiddle(); ++turn) j.wheel(view.center(), 1);
        j.waitFor(key);
        j.waitGone("documentPageLoading");
      };
      if (hostile) {
        // The second page says it cannot be shown; the third still shows.
        scrollTo(1);
        j.waitFor("无法预览此页");
        j.shot("the second page refused");
        scrollTo(2);
        j.shot("the third page");
      } else {
        scrollTo(1);
        EXPECT_FALSE(j.find("无法预览此页").value("found").toBool());
        j.shot("the second page");
      }
      j.tap("完成");
      j.expectPage("VSLookVEZMesViewController", "card detail after the preview");
    }
  }
}

// The stores page's followed store opens its chat on the local chat server: the user
// writes to the stand-in's store ("store1"); the message shows and leaves; the store's
// message over the limits is skipped and its next message shows; back returns to the
// stores page.
TEST(Journeys, StoreChat) {
  Journey::Options o;
  o.chat = true;
  o.settings = QJsonObject{{"location", QJsonObject{{"latitude", 22.54}, {"longitude", 114.06}}}};
  Journey j("store_chat", o);
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  const auto alerts = [&] { return j.state().value("alerts").toArray(); };
  if (j.waitUntil([&] { return !alerts().isEmpty(); }, 5000)) {
    const QRect w = j.window();
    j.tapAt(QPoint(w.left() + 20, w.top() + w.height() / 5));
    ASSERT_TRUE(j.waitUntil([&] { return alerts().isEmpty(); }));
  }
  for (int turn = 0; turn < 4 && !j.find("门店消息").value("hit").toBool(); ++turn) {
    j.wheel(j.window().center(), 4);
  }
  j.tap("门店消息");
  j.expectPage("HMStoreVC", "stores");
  j.tap("Local store");
  j.expectPage("ChatViewController", "store chat");
  j.tap("inputText");
  j.type("Hello store");
  j.tap("btnSend");
  j.waitFor("Hello store");
  j.shot("a message to the store");
  // The store answers with a message whose child carries 33 attributes, then a plain one:
  // the first is skipped alone, the second shows, and the chat goes on.
  QByteArray wide =
      "<message type='chat' to='user1@hc.local' id='wide'><body>Not for the screen</body><x";
  for (int i = 0; i < 33; ++i) wide += " a" + QByteArray::number(i) + "=''";
  ASSERT_TRUE(j.sendChatAs("store1", wide + "/></message><message type='chat' "
                                            "to='user1@hc.local' id='next'><body>Welcome back"
                                            "</body></message>"));
  j.waitFor("Welcome back");
  EXPECT_FALSE(j.find("Not for the screen").value("found").toBool());
  j.shot("the store's answer after a message over the limits");
  j.tap("inputText");
  j.type("Still here");
  j.tap("btnSend");
  j.waitFor("Still here");
  j.tap("navBack");
  j.expectPage("HMStoreVC", "back from the chat");
  // Started with a usual umask, the app keeps what it writes (the chat history, its
  // journal files, the preferences, caches) from other users.
  const QStringList open = hc::test::notPrivate(j.home() + "/app");
  EXPECT_TRUE(open.isEmpty()) << open.join(", ").toStdString();
}

namespace {

// The share of green among the picture's pixels (a green avatar shows there; the mine
// tab's cover is red).
double greenShare(const QImage& picture) {
  if (picture.isNull()) return 0;
  int green = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.green() > 150 && c.red() < 90 && c.blue() < 120) ++green;
    }
  }
  return double(green) / double(picture.width() * picture.height());
}

}  // namespace

// The sample user (with a green avatar and a message from the store) is taken over by a
// login on another phone; the app says so, and a second registered user logs in. The
// mine tab shows the second user's name and no longer the first one's avatar, the store
// chat shows none of the first user's conversation, and a message written there reaches
// the store from the second user's chat account.
TEST(Journeys, TheChatFollowsTheUserThroughAnAccountClash) {
  Journey::Options o;
  o.chat = true;
  o.settings = QJsonObject{{"location", QJsonObject{{"latitude", 22.54}, {"longitude", 114.06}}}};
  Journey j("chat_after_a_clash", o);
  j.launch();
  // The sample user's avatar, uploaded from another phone, shows from the next launch.
  QImage green(64, 64, QImage::Format_RGB32);
  green.fill(QColor(30, 200, 70));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  green.save(&buffer, "JPG", 90);
  ASSERT_EQ(j.postToStandIn("/v1/user/avatar-base64/upload?uid=1&ak=" + j.sampleToken(),
                            QJsonObject{{"avatar", QString::fromLatin1(jpeg.toBase64())}})
                .value("code")
                .toInt(-1),
            0);
  // A second user registers on the stand-in (as on another phone): it gets a chat account.
  const QString second = QStringLiteral("13800000002");
  ASSERT_EQ(j.postToStandIn("/v1/captcha/mobile/send", QJsonObject{{"mobile", second}, {"bid", 1}})
                .value("code")
                .toInt(-1),
            0);
  QString code;
  ASSERT_TRUE(j.waitUntil([&] {
    const QStringList lines =
        j.webRequests().filter(QStringLiteral("SMS code for %1 (purpose 1)").arg(second));
    if (!lines.isEmpty()) code = lines.last().section(QStringLiteral(": "), -1).trimmed();
    return !code.isEmpty();
  }));
  const QJsonObject registered =
      j.postToStandIn("/v1/user/register/mobile", QJsonObject{{"mobile", second},
                                                              {"captcha", code},
                                                              {"nick_name", "Second user"},
                                                              {"password", "second-pass"}});
  ASSERT_EQ(registered.value("code").toInt(-1), 0) << QJsonDocument(registered).toJson().data();
  const QString secondChat = registered.value("hx_account").toString();
  ASSERT_FALSE(secondChat.isEmpty()) << "the stand-in gave the second user no chat account";
  // It follows the local store there too, whose chat it opens below (a new user follows
  // no store).
  ASSERT_EQ(j.askStandIn("/v1/shop-follow/follow?shop_code=local&action=follow&uid=" +
                         registered.value("user_id").toString() +
                         "&ak=" + registered.value("access_token").toString())
                .value("code")
                .toInt(-1),
            0);
  j.relaunch();

  // The sample user: name and green avatar on the mine tab, and a message from the store.
  j.openTab(kMineTab);
  j.expectPage("HMMoreVC", "the sample user");
  j.waitFor("Sample user");
  ASSERT_TRUE(j.waitUntil([&] { return greenShare(j.grab(j.waitFor("mineAvatar"))) > 0.3; }))
      << "the sample user's avatar did not show";
  ASSERT_TRUE(j.sendChatAs("store1",
                           "<message type='chat' to='user1@hc.local' id='first-only'>"
                           "<body>Only for the sample user</body></message>"));
  j.shot("the sample user");

  // The sample user logs in on another phone: the next request of this one is refused as
  // taken over, and the app says so.
  ASSERT_EQ(j.postToStandIn("/v1/account/login/mobile",
                            QJsonObject{{"mobile", "13800000000"}, {"password", "123456"}})
                .value("code")
                .toInt(-1),
            0);
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  journeys::tapShown(j, {"Points", "积分"});
  j.waitFor("重新登录");
  j.shot("taken over on another phone");
  j.tap("重新登录");
  j.expectPage("HMLoginVC", "the login after the clash");

  // The second user logs in.
  j.tap("loginUsername");
  j.key("ctrl+a");
  j.type(second);
  j.tap("loginPassword");
  j.key("ctrl+a");
  j.type("second-pass");
  j.tap("loginButton");
  j.expectPage("HMMoreVC", "the second user");
  j.waitFor("Second user");
  EXPECT_FALSE(j.find("Sample user").value("found").toBool());
  EXPECT_LT(greenShare(j.grab(j.waitFor("mineAvatar"))), 0.05) << "the sample user's avatar shows";
  j.shot("the second user's mine tab");

  // The store chat is the second user's.
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  for (int turn = 0; turn < 4 && !j.find("门店消息").value("hit").toBool(); ++turn) {
    j.wheel(j.window().center(), 4);
  }
  j.tap("门店消息");
  j.expectPage("HMStoreVC", "stores");
  j.tap("Local store");
  j.expectPage("ChatViewController", "the second user's store chat");
  EXPECT_FALSE(j.find("Only for the sample user").value("found").toBool());
  j.tap("inputText");
  j.type("Hello from the second user");
  j.tap("btnSend");
  j.waitFor("Hello from the second user");
  j.shot("the second user's message");
  const QStringList atTheStore = j.chatMessagesFor("store1");
  EXPECT_TRUE(
      atTheStore.contains(secondChat + QStringLiteral("@hc.local: Hello from the second user")))
      << atTheStore.join(" | ").toStdString();
  EXPECT_TRUE(atTheStore.filter(QStringLiteral("user1@hc.local: ")).isEmpty())
      << atTheStore.join(" | ").toStdString();
}
