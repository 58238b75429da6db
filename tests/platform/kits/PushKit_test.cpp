/*
 * Exercises the shared PushKit from registration to delivery. Registering yields a device token
 * through a handler on the main thread, and payloads come in by direct call, as raw JSON bytes or
 * as files in a watched inbox, all ending at the one payload handler with an app state. Each test
 * uses the same singleton, so a handler set in one replaces the one before it.
 */
#include "platform/kits/PushKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "platform/core/Dispatch.h"

using platform::kits::PushAction;
using platform::kits::PushCategory;
using platform::kits::PushKit;

TEST(PushKit, RegistrationKeepsCategoriesAndHandsAStableTokenOnMain) {
  PushKit& kit = PushKit::shared();
  kit.startWithAppKey_launchPayload("0123456789abcdef01234567", QJsonObject{{"update", "u"}});
  EXPECT_TRUE(kit.isStarted());
  EXPECT_EQ(kit.appKey(), "0123456789abcdef01234567");
  EXPECT_EQ(kit.launchPayload(), (QJsonObject{{"update", "u"}}));

  std::vector<QByteArray> tokens;
  // Starts true and is and-ed on every call, so a single call off the main thread leaves it false.
  bool onMain = true;
  kit.setDeviceTokenHandler([&](const QByteArray& token) {
    onMain = onMain && platform::core::isMainThread();
    tokens.push_back(token);
  });
  const PushCategory category{
      "category1",
      {PushAction{"action1_identifier", "Accept", PushAction::Activation::Foreground, false, false},
       PushAction{"action2_identifier", "Reject", PushAction::Activation::Background, true, true}},
      PushCategory::Context::Default};
  kit.registerForRemoteNotificationTypes_categories(
      platform::kits::PushTypeBadge | platform::kits::PushTypeSound | platform::kits::PushTypeAlert,
      {category});
  EXPECT_TRUE(tokens.empty());  // the token comes later, as the platform's does
  hc::test::processEvents();
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_TRUE(onMain);
  // The three types are bit flags, and together they make 7.
  EXPECT_EQ(kit.registeredTypes(), 7);
  EXPECT_EQ(kit.categories(), QList<PushCategory>{category});
  EXPECT_EQ(tokens[0].size(), 32);
  EXPECT_EQ(kit.deviceToken(), tokens[0]);  // the same token on every asking

  kit.registerDeviceToken(tokens[0]);
  EXPECT_EQ(kit.registeredDeviceToken(), tokens[0]);
  // Nine bytes, so that the grouping shows: hex in blocks of four bytes, with the odd last byte in
  // a block of its own.
  const QString text = PushKit::tokenDescription(QByteArray::fromHex("0a0b0c0d0e0f1011ff"));
  EXPECT_EQ(text, "<0a0b0c0d 0e0f1011 ff>");
}

TEST(PushKit, PayloadsReachTheAppOnMainAndWaitForItsHandler) {
  PushKit& kit = PushKit::shared();
  std::vector<std::pair<QJsonObject, int>> got;
  kit.deliver(QJsonObject{{"article_url", "a"}}, PushKit::Inactive);
  hc::test::processEvents();
  EXPECT_TRUE(got.empty());
  // The payload delivered before any handler existed was held; setting the handler hands it over
  // within this call, as no events are processed before the check.
  kit.setPayloadHandler([&](const QJsonObject& p, int state) { got.push_back({p, state}); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].second, PushKit::Inactive);

  EXPECT_TRUE(kit.deliverData(R"({"custom":{"action":5}})", PushKit::Active));
  // Valid JSON, but an array: a payload has to be an object.
  EXPECT_FALSE(kit.deliverData("[1]", PushKit::Active));
  EXPECT_FALSE(kit.deliverData("{oops", PushKit::Active));
  // Well-formed JSON, so only its size can refuse it: the filler alone fills the limit and the
  // wrapper adds 8 bytes.
  EXPECT_FALSE(kit.deliverData("{\"a\":\"" + QByteArray(PushKit::kMaxPayloadBytes, 'x') + "\"}",
                               PushKit::Active));
  hc::test::processEvents();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].first.value("custom").toObject().value("action").toInt(), 5);
}

TEST(PushKit, InboxFilesAreDeliveredInNameOrderAndRemoved) {
  PushKit& kit = PushKit::shared();
  std::vector<std::pair<QString, int>> got;
  kit.setPayloadHandler([&](const QJsonObject& p, int state) {
    got.push_back({p.value("update").toString(), state});
  });
  const QString inbox = PushKit::defaultInbox();
  auto drop = [&](const QString& name, const QByteArray& bytes) {
    QDir().mkpath(inbox);
    QFile f(inbox + '/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  // Both files are in place before the watch starts, so files already waiting are picked up too.
  // The part before .json gives the state: none means Active, "background" Background, "inactive"
  // Inactive.
  drop("1.json", R"({"update":"first"})");
  drop("2.background.json", R"({"update":"second"})");
  drop("note.txt", "left alone");
  ASSERT_TRUE(kit.watchInbox(inbox));
  ASSERT_TRUE(hc::test::waitUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[0], (std::pair<QString, int>{"first", PushKit::Active}));
  EXPECT_EQ(got[1], (std::pair<QString, int>{"second", PushKit::Background}));

  drop("3.inactive.json", R"({"update":"third"})");
  drop("4.json", "not a payload");
  // An unreadable payload adds nothing to the count, so the wait also looks for its file to go: it
  // is removed without being delivered.
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return got.size() == 3 && !QFile::exists(inbox + "/4.json"); }));
  EXPECT_EQ(got[2], (std::pair<QString, int>{"third", PushKit::Inactive}));
  EXPECT_EQ(QDir(inbox).entryList(QDir::Files), QStringList{"note.txt"});
}
