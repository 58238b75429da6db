// Journeys of the TV side and the account: a push after the TV went off (the search
// screen reconnects on its own and the window lives on), a TV switched off and on again
// (the home follows the link, the TV found again), the TV remote's voice text, a
// logout and a login that restore the whole session, the nickname changed by a click
// into its field, and the menu and the volume slider after rebuilds of the root.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <stdexcept>

#include "Journey.h"

using journeys::Journey;
using enum journeys::Tab;

namespace {

int tvLinesWith(Journey& j, const QString& text) { return int(j.tvLines().filter(text).size()); }

// The TV assistant from the service tab: the simulated TV found and connected, then its
// remote.
void connectToTheTv(Journey& j) {
  j.openTab(kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  j.tap("电视助手");
  j.expectPage("HMRoqHomeVC", "TV assistant");
  const QString unconnected = j.find("roqRButton").value("text").toString();
  j.tap("roqRButton");
  j.expectPage("HMRoqSearchVC", "searching");
  j.tap("Living room");
  ASSERT_TRUE(j.waitForTvLine("got CONNECTSP")) << "no connect request reached the TV";
  j.expectPage("HMRoqHomeVC", "connected");
  ASSERT_TRUE(
      j.waitUntil([&] { return j.find("roqRButton").value("text").toString() != unconnected; }));
  j.tap("roqRButton");
  j.expectPage("ZEVTVRqRemoteViewController", "TV remote");
}

// The remote's power key, confirmed on its sheet: the TV hears the power key and the
// remote leaves for the page it was opened from.
void powerOff(Journey& j, const QString& backTo, const QString& label) {
  j.tap("remoteBarBtn10019");
  j.waitFor("powerOffSheet");
  j.shot("power off?");
  const int powers = tvLinesWith(j, "ZEV_KEY_POWER");
  j.tap("关机");
  if (!j.waitUntil([&] { return tvLinesWith(j, "ZEV_KEY_POWER") > powers; })) {
    throw std::runtime_error("the TV did not hear the power key");
  }
  j.expectPage(backTo, label);
}

// The volumes the simulated TV was given, in order.
QList<int> tvVolumes(Journey& j) {
  QList<int> out;
  for (const QString& line : j.tvLines().filter(QRegularExpression("^volume \\d+$"))) {
    out << line.section(' ', 1).toInt();
  }
  return out;
}

// A rightward drag from the window's left edge at height `y` (the menu's edge swipe).
void edgeSwipe(Journey& j, int y) {
  const QRect w = j.window();
  j.drag(QPoint(w.left() + 4, y), QPoint(w.left() + w.width() * 2 / 3, y));
}

// Turns the wheel over the page until `key` can be clicked (the small screen shows less).
void scrollTo(Journey& j, const QString& key) {
  for (int turn = 0; turn < 2 && !j.find(key).value("hit").toBool(); ++turn) {
    j.wheel(j.window().center(), turn == 0 ? 6 : -12);
  }
  j.waitFor(key);
}

// The steps of TheMenuAndTheVolumeSliderAfterTheRootWasRebuilt.
void menuAndVolumeSliderAfterRebuilds(Journey& j) {
  j.launch();
  j.openTab(kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  scrollTo(j, "btnQuitLogin");
  j.tap("btnQuitLogin");
  j.expectPage("HMLoginVC", "logged out");
  logInAsTheSampleUser(j);
  for (const char* language : {"简体中文", "English"}) chooseLanguage(j, language);
  const QRect w = j.window();
  // The menu is the remote tab's: the edge swipe on the mine and the service tab opens
  // nothing and presses nothing (the service tile under the finger included), and the
  // tab bar stays.
  edgeSwipe(j, w.center().y());
  j.expectPage("HMMoreVC", "the edge swipe on the mine tab opened nothing");
  j.openTab(kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  const QRect tile = j.waitFor("家电清洗");
  edgeSwipe(j, tile.center().y());
  j.expectPage("HMServiceVC", "the edge swipe on the service tab opened nothing");
  EXPECT_TRUE(j.find("tabBar").value("hit").toBool()) << "the tab bar went";
  // On the remote tab the swipe opens the menu; a tap on the main screen's strip beside
  // it only closes it.
  j.openTab(kRemoteTab);
  j.expectPage("HMRemoteVC", "remote tab");
  edgeSwipe(j, w.center().y());
  j.expectPage("HMLeftMenuVC", "the menu opened by the edge swipe");
  const int strip = w.left() + w.width() - 30;
  j.tapAt(QPoint(strip, w.center().y()));
  j.expectPage("HMRemoteVC", "the menu closed by a tap on the strip");
  // The menu's add key opens the add flow on the remote tab; its back key comes home
  // with the tab bar.
  edgeSwipe(j, w.center().y());
  j.expectPage("HMLeftMenuVC", "the menu again");
  j.tap("leftAddButton");
  j.expectPage("HMAddTypeVC", "the add flow from the menu");
  j.key("Escape");
  j.expectPage("HMRemoteVC", "back from the add flow");
  ASSERT_TRUE(j.waitUntil([&] { return j.find("tabBar").value("hit").toBool(); }))
      << "no tab bar after the add flow";
  j.openTab(kServiceTab);
  j.expectPage("HMServiceVC", "the service tab after the add flow");

  // The volume slider follows a drag along it; the TV is given where the finger lifted.
  connectToTheTv(j);
  j.tap("remoteBarBtn10000");
  const QRect slider = j.waitFor("remoteVolumeSlider");
  const qsizetype volumesBefore = tvVolumes(j).size();
  j.drag(QPoint(slider.left() + slider.width() / 4, slider.center().y()),
         QPoint(slider.left() + slider.width() * 3 / 4, slider.center().y()));
  ASSERT_TRUE(j.waitUntil([&] { return tvVolumes(j).size() > volumesBefore; }))
      << "the volume did not reach the TV";
  const int volume = tvVolumes(j).last();
  EXPECT_TRUE(volume >= 65 && volume <= 85) << "the TV was given " << volume;
  j.expectPage("ZEVTVRqRemoteViewController", "the volume dragged to three quarters");
}

}  // namespace

// The TV turned off from its remote; then, not connected, a picture of the album: the
// search screen opens, connects to the TV it knew by itself and goes, and the album is in
// front and answers (pictures reach the TV, back). The same for a catalogue title's push
// after the TV went off again: the title plays and its page answers.
TEST(Journeys, APushAfterTheTvWentOffReconnectsAndTheWindowLivesOn) {
  Journey j("tv_reconnect_push");
  j.launch();
  connectToTheTv(j);
  powerOff(j, "HMRoqHomeVC", "the TV went off");
  j.key("Escape");
  j.expectPage("HMServiceVC", "service tab again");
  j.tap("手机媒体");
  j.expectPage("HMLocalMediaMainVC", "phone media");
  j.tap("localMediaRow0");
  j.expectPage("ZEVLocalViewController", "album");
  // Not connected: the picture opens the search screen, which connects to the TV it knew
  // by itself and goes; the album is in front again and a picture goes to the TV.
  const int connects = tvLinesWith(j, "got CONNECTSP");
  j.tapIn("photoGrid", 0.15, 0.08);
  ASSERT_TRUE(j.waitUntil([&] { return tvLinesWith(j, "got CONNECTSP") > connects; }))
      << "the search screen did not connect";
  j.expectPage("ZEVLocalViewController", "the album after the reconnect");
  j.waitFor("photoGrid");
  j.tapIn("photoGrid", 0.15, 0.08);
  ASSERT_TRUE(j.waitForTvLine("fetched ")) << "the TV did not fetch the picture";
  j.shot("the picture pushed after the reconnect");
  // The window still answers: another picture goes to the TV, the bar's key goes back.
  const int fetches = tvLinesWith(j, "fetched ");
  j.tapIn("photoGrid", 0.45, 0.08);
  ASSERT_TRUE(j.waitUntil([&] { return tvLinesWith(j, "fetched ") > fetches; }))
      << "the second picture did not reach the TV";
  j.shot("a second picture pushed");
  j.tap("nav_left_return");
  j.expectPage("HMLocalMediaMainVC", "back at phone media");

  // Off again from the remote; then a catalogue title's push: the search screen
  // reconnects by itself and goes, the title plays on the TV, and its page answers.
  j.tap("roqRButton");
  j.expectPage("ZEVTVRqRemoteViewController", "TV remote again");
  powerOff(j, "HMLocalMediaMainVC", "the TV went off again");
  j.key("Escape");
  j.expectPage("HMServiceVC", "service tab for the catalogue");
  j.tap("电影");
  j.expectPage("HMRoqMediaVC", "film category");
  j.tap("second");
  j.expectPage("HMRoqMediaDetailVC", "title page");
  j.waitFor("pushBtn");
  j.waitGone("toastActivity");
  const int reconnects = tvLinesWith(j, "got CONNECTSP");
  j.tap("pushBtn");
  ASSERT_TRUE(j.waitUntil([&] { return tvLinesWith(j, "got CONNECTSP") > reconnects; }))
      << "the search screen did not connect";
  ASSERT_TRUE(j.waitForTvLine("ZEV_COMMAND_PLAYER_PLAY")) << "the title did not reach the TV";
  j.expectPage("HMRoqMediaDetailVC", "playing on the TV after the reconnect");
  j.tap("nav_left_close");
  j.expectPage("HMRoqMediaVC", "back at the film category");
}

// The TV remote's voice key: with nothing typed the overlay ends by itself and takes its
// entry along; the phrase typed the next time reaches the TV and the overlay closes with
// a tap; then the motion remote opens and closes. The fades paint the window
// with one painter at a time.
TEST(Journeys, TheTvRemotesVoiceTextReachesTheTv) {
  Journey j("tv_voice_text");
  j.launch();
  connectToTheTv(j);
  // Nothing typed: the overlay ends listening by itself and takes the entry with it.
  j.tap("remoteBarBtn10001");
  j.waitFor("alertTextField");
  j.shot("the entry over the overlay");
  ASSERT_TRUE(j.waitUntil([&] { return !j.find("remoteVoice").value("found").toBool(); }, 30000))
      << "the overlay stays";
  j.waitGone("alertTextField");
  j.expectPage("ZEVTVRqRemoteViewController", "nothing typed: the overlay and the entry gone");
  EXPECT_TRUE(j.state().value("alerts").toArray().isEmpty());
  EXPECT_TRUE(j.tvLines().filter("ZEV_COMMAND_VOICE_TEXT").isEmpty());
  // Typed: the phrase reaches the TV.
  j.tap("remoteBarBtn10001");
  // The overlay listens under the entry the desktop recogniser shows for the words.
  j.waitFor("alertTextField");
  ASSERT_TRUE(j.find("remoteVoice").value("found").toBool()) << "no voice overlay";
  j.type("next channel");
  j.shot("the phrase typed");
  tapShown(j, {"OK", "确定"});
  ASSERT_TRUE(j.waitForTvLine("next channel")) << "the phrase did not reach the TV";
  EXPECT_EQ(j.tvLines().filter("ZEV_COMMAND_VOICE_TEXT").size(), 1)
      << j.tvLines().join('\n').toStdString();
  j.shot("the phrase sent");
  j.tap("remoteVoice");
  j.waitGone("remoteVoice");
  j.expectPage("ZEVTVRqRemoteViewController", "the overlay closed");
  j.tap("remoteMenuHome");
  ASSERT_TRUE(j.waitForTvLine("ZEV_KEY_HOME")) << "the remote does not answer after the overlay";
  // The motion remote (its wheel turned inside it) opened and closed by its back key.
  j.tap("remoteBarBtn10002");
  j.tap("重力感应");
  j.waitFor("remoteMotionView");
  j.shot("the motion remote");
  j.tap("tvMotionBack");
  j.waitGone("remoteMotionView");
  j.expectPage("ZEVTVRqRemoteViewController", "the motion remote closed");
  const QStringList painters = j.appLogLines("QPainter::begin");
  EXPECT_TRUE(painters.isEmpty()) << painters.join('\n').toStdString();
}

// Each rebuild of the root (a logout and login, two language changes) puts the kept
// main screen into a new menu container: the edge swipe then opens the menu on the remote
// tab, and nothing on the mine and service tabs (the tile under it opens nothing), and
// the app lives on; a tap on the main screen's strip beside the open menu only closes it;
// the menu's add key opens the add flow, which comes back with the tab bar; and the TV
// remote's volume slider, inside its bar's
// scroll view, follows a drag to where the finger lifts, which the TV is given. On both
// screen sizes.
TEST(Journeys, TheMenuAndTheVolumeSliderAfterTheRootWasRebuilt) {
  for (const auto& [name, profile] : {std::pair{"rebuilt_root_gestures", "375x667"},
                                      std::pair{"rebuilt_root_gestures_small", "320x568"}}) {
    SCOPED_TRACE(profile);
    Journey::Options o;
    o.profile = profile;
    Journey j(name, o);
    menuAndVolumeSliderAfterRebuilds(j);
    if (HasFatalFailure()) return;
  }
}

// Logged out and in again on the login page: the mine tab shows the user's points and the
// sign-in works, as after the first login.
TEST(Journeys, ALoginAfterALogoutRestoresPointsAndSignIn) {
  Journey j("relogin_points");
  j.launch();
  j.openTab(kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  // "<total> Points" (or 积分).
  const auto points = [&] {
    return j.find("lbMyIntegral").value("text").toString().section(' ', 0, 0).toInt();
  };
  ASSERT_TRUE(j.waitUntil([&] { return points() > 0; })) << "no points at start";
  const int total = points();
  j.shot("the points at start");
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  j.tap("btnQuitLogin");
  j.expectPage("HMLoginVC", "logged out");
  const int statusAsked = int(j.webRequests().filter("/v1/action/signinstatus").size());
  logInAsTheSampleUser(j);
  ASSERT_TRUE(j.waitUntil([&] { return points() >= total; }))
      << "the mine tab shows " << points() << " points, not " << total;
  EXPECT_TRUE(j.waitUntil([&] {
    return j.webRequests().filter("/v1/action/signinstatus").size() > statusAsked;
  })) << "the sign-in state was not asked again";
  j.shot("the points after the login");
  const int before = points();
  j.tap("btnSignUp");
  ASSERT_TRUE(j.waitUntil([&] { return j.find("lbSignCount").value("hit").toBool(); }))
      << "the sign-in did not take";
  EXPECT_FALSE(j.find("签到失败，请稍后再试").value("found").toBool());
  EXPECT_TRUE(j.waitUntil([&] { return points() > before; })) << "no points for the sign-in";
  j.expectPage("HMMoreVC", "signed in");
}

// The nickname page: a click into its field (after a tap beside it took the keys away)
// lets the user type; the saved nickname shows on the profile and the mine tab.
TEST(Journeys, TheNicknameChangedByAClickIntoItsField) {
  Journey j("nickname");
  j.launch();
  j.openTab(kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  // The nickname row (its value label lets clicks through to the row).
  const QJsonObject row = j.find("nickLabel");
  ASSERT_TRUE(row.value("found").toBool());
  const QJsonArray r = row.value("rect").toArray();
  j.tapAt(QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()).center());
  j.expectPage("HMChangeNicknameVC", "nickname page");
  const auto focus = [&] { return j.state().value("focus").toString(); };
  const QRect w = j.window();
  j.tapAt(QPoint(w.center().x(), w.top() + w.height() * 2 / 3));
  ASSERT_TRUE(j.waitUntil([&] { return focus() != "nicknameField"; }))
      << "a tap beside the field left it the keys";
  j.tap("nicknameField");
  ASSERT_TRUE(j.waitUntil([&] { return focus() == "nicknameField"; }))
      << "a click into the field does not give it the keys";
  j.key("ctrl+a");
  j.type("Sunny Day");
  ASSERT_TRUE(j.waitForText("nicknameField", "Sunny Day"))
      << "the field shows " << j.find("nicknameField").value("text").toString().toStdString();
  j.shot("the new nickname typed");
  j.tap("nicknameSave");
  j.expectPage("HMUserInfoVC", "profile with the new nickname");
  ASSERT_TRUE(
      j.waitUntil([&] { return j.find("nickLabel").value("text").toString() == "Sunny Day"; }));
  j.tap("nav_left_return");
  j.expectPage("HMMoreVC", "mine tab with the new nickname");
  EXPECT_EQ(j.find("mineNickname").value("text").toString(), "Sunny Day");
}

// A picture pushed from the album is what the simulated TV shows: the remote opened then
// shows the photo pad with that album; a swipe up sends the picture in front to the TV,
// and the remote left at once (the picture still flying) leaves the app answering.
TEST(Journeys, ThePhotoPadOfAPicturePushedToTheTv) {
  Journey j("tv_photo_pad");
  j.launch();
  connectToTheTv(j);
  j.key("Escape");
  j.expectPage("HMRoqHomeVC", "TV assistant");
  j.key("Escape");
  j.expectPage("HMServiceVC", "service tab again");
  pushAPictureFromTheAlbum(j);
  j.tap("nav_left_return");
  j.expectPage("HMLocalMediaMainVC", "back at phone media");
  j.tap("roqRButton");
  j.expectPage("ZEVTVRqRemoteViewController", "TV remote");
  const QRect card = j.waitFor("tvPhotoCard");
  j.shot("the photo pad");
  const int fetches = tvLinesWith(j, "fetched ");
  j.drag(card.center(), card.center() - QPoint(0, card.height() / 2 + 60), 6);
  j.key("Escape");
  j.expectPage("HMLocalMediaMainVC", "left while the picture flies");
  ASSERT_TRUE(j.waitUntil([&] { return tvLinesWith(j, "fetched ") > fetches; }))
      << "the swiped picture did not reach the TV";
  // The app answers: the remote opens again on the photo pad.
  j.tap("roqRButton");
  j.expectPage("ZEVTVRqRemoteViewController", "TV remote again");
  j.waitFor("tvPhotoCard");
  j.shot("the photo pad again");
}

// The simulated TV switched off while its remote is open and on again, with the TV
// assistant's home opened once or twice (the first one gone on back): the remote closes
// and the home says 未连接; the TV found again, the home says 操控板 and the remote's keys
// reach it.
TEST(Journeys, ATvSwitchedOffAndOnAgainIsShownSoHoweverOftenTheHomeOpened) {
  for (const auto& [name, homes] :
       {std::pair{"tv_off_and_on_home_once", 1}, std::pair{"tv_off_and_on_home_twice", 2}}) {
    SCOPED_TRACE(name);
    Journey j(name);
    j.launch();
    connectToTheTv(j);
    for (int i = 1; i < homes; ++i) {
      j.key("Escape");
      j.expectPage("HMRoqHomeVC", "back at the TV assistant");
      j.key("Escape");
      j.expectPage("HMServiceVC", "service tab");
      j.tap("电视助手");
      j.expectPage("HMRoqHomeVC", "the TV assistant again");
      ASSERT_EQ(j.find("roqRButton").value("text").toString(), "操控板");
      j.tap("roqRButton");
      j.expectPage("ZEVTVRqRemoteViewController", "TV remote from the second home");
    }
    const int homeKeys = tvLinesWith(j, "ZEV_KEY_HOME");
    j.tap("remoteMenuHome");
    ASSERT_TRUE(j.waitUntil([&] { return tvLinesWith(j, "ZEV_KEY_HOME") > homeKeys; }))
        << "the TV did not hear the home key";

    // Switched off: its keep-alive goes unanswered, the link times out.
    j.stopTv();
    ASSERT_TRUE(
        j.waitUntil([&] { return j.state().value("page").toString() == "HMRoqHomeVC"; }, 40000))
        << "the remote stays open for a TV that went";
    j.expectPage("HMRoqHomeVC", "the remote closed when the TV went");
    ASSERT_TRUE(j.waitUntil(
        [&] { return j.find("roqRButton").value("text").toString() == "未连接"; }, 40000))
        << "the home still shows a TV connected";
    j.shot("未连接");

    // On again: the reconnect finds it.
    const int connects = tvLinesWith(j, "got CONNECTSP");
    j.startTvAgain();
    ASSERT_TRUE(j.waitUntil(
        [&] { return j.find("roqRButton").value("text").toString() == "操控板"; }, 60000))
        << "the TV was not connected again";
    EXPECT_GT(tvLinesWith(j, "got CONNECTSP"), connects);
    j.shot("connected again");
    j.tap("roqRButton");
    j.expectPage("ZEVTVRqRemoteViewController", "TV remote after the TV came back");
    const int laterKeys = tvLinesWith(j, "ZEV_KEY_HOME");
    j.tap("remoteMenuHome");
    ASSERT_TRUE(j.waitUntil([&] { return tvLinesWith(j, "ZEV_KEY_HOME") > laterKeys; }))
        << "the TV that came back does not hear the remote";
  }
}
