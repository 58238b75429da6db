// The web-services stand-in as scripts/run starts it, with its state file: what the user
// changed (the nickname, a new address, today's sign-in) is there again after the
// stand-in was ended and started anew, for the stand-in and for the app after a new login.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "Journey.h"

using journeys::Journey;
using enum journeys::Tab;

namespace {

// Types into the field after a click on it.
void fill(Journey& j, const QString& field, const QString& text) {
  j.tap(field);
  ASSERT_TRUE(j.waitUntil([&] { return j.state().value("focus").toString() == field; }, 5000))
      << "a click does not give " << field.toStdString() << " the keys";
  j.key("ctrl+a");
  j.type(text);
}

// The names of the sample user's addresses the stand-in holds.
QStringList addressNames(Journey& j) {
  QStringList names;
  // The sample user's book, read with its token (a book answers its own user's alone).
  const QJsonObject book =
      j.postToStandIn("/v1/sync", {{"user_id", "1"}, {"access_token", j.sampleToken()}});
  for (const QJsonValue& v : book.value("data").toArray()) {
    names << v.toObject().value("name").toString();
  }
  return names;
}

QString nickname(Journey& j) {
  return j.askStandIn("/v1/user/profile/get?uid=1&ak=" + j.sampleToken()).value("nick_name").toString();
}

}  // namespace

TEST(Journeys, TheUsersChangesOutliveARestartOfTheStandIn) {
  Journey::Options o;
  o.keepState = true;
  Journey j("standin_restart", o);
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");

  // Today's sign-in.
  j.tap("btnSignUp");
  j.waitFor("lbSignCount");
  j.waitGone("btnSignUp");
  j.shot("signed in");

  // A new nickname.
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  j.tapAt(journeys::rectOf(j.find("nickLabel").value("rect")).center());
  j.expectPage("HMChangeNicknameVC", "nickname page");
  ASSERT_NO_FATAL_FAILURE(fill(j, "nicknameField", "Sunny Day"));
  j.tap("nicknameSave");
  j.expectPage("HMUserInfoVC", "profile with the new nickname");
  ASSERT_TRUE(
      j.waitUntil([&] { return j.find("nickLabel").value("text").toString() == "Sunny Day"; }));
  j.tap("nav_left_return");
  j.expectPage("HMMoreVC", "mine tab with the new nickname");

  // A new address, in 海南省's one city.
  j.tap("mineRow0_2");
  j.expectPage("HMAddressManagerVC", "addresses");
  j.waitFor("张三");
  j.tap("btnAddNew");
  j.expectPage("HMAddressEditVC", "new address");
  ASSERT_NO_FATAL_FAILURE(fill(j, "addressNameField", "Zhao Liu"));
  j.tap("addressRowRegion");
  j.waitFor("regionPicker");
  j.waitFor("广东省");
  j.tap("海南省");
  j.waitFor("三沙市");
  j.tap("Done");
  j.waitGone("regionPicker");
  ASSERT_NO_FATAL_FAILURE(fill(j, "addressDetailField", "Yongxing Road 1"));
  j.tap("addressSave");
  j.expectPage("HMAddressManagerVC", "saved");
  j.waitFor("Zhao Liu");
  ASSERT_TRUE(j.waitUntil([&] { return addressNames(j).contains("Zhao Liu"); }))
      << "the address did not reach the stand-in";
  ASSERT_EQ(nickname(j).toStdString(), "Sunny Day");
  j.tap("nav_left_return");
  j.expectPage("HMMoreVC", "mine tab before the restart");

  j.restartStandIn();
  EXPECT_EQ(nickname(j).toStdString(), "Sunny Day") << "the nickname after the restart";
  EXPECT_TRUE(addressNames(j).contains("Zhao Liu")) << addressNames(j).join(", ").toStdString();
  EXPECT_TRUE(
      j.askStandIn("/v1/action/signinstatus?uid=1&ak=" + j.sampleToken()).value("sign_today").toBool())
      << "today's sign-in after the restart";

  // The app asks again after a new login: the nickname and the sign-in come from the
  // stand-in as it was left.
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile after the restart");
  j.tap("btnQuitLogin");
  j.expectPage("HMLoginVC", "logged out");
  journeys::logInAsTheSampleUser(j);
  EXPECT_TRUE(j.waitUntil([&] {
    return j.find("mineNickname").value("text").toString() == "Sunny Day";
  })) << j.find("mineNickname").value("text").toString().toStdString();
  j.waitFor("lbSignCount");
  EXPECT_FALSE(j.find("btnSignUp").value("hit").toBool()) << "today's sign-in offered again";
  j.tap("mineRow0_2");
  j.expectPage("HMAddressManagerVC", "addresses after the restart");
  j.waitFor("Zhao Liu");
}
