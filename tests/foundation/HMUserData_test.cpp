/*
 * Checks the user record: which fields outlive the object, where they are stored, how profile and
 * social-login answers fill it and how the avatar is fetched. Setters write persistent fields to
 * the preferences, password and token to the keychain, and a later record reads them back. A new
 * avatar address starts a download only while no picture is held; the picture then comes in
 * through the setter, which emits the change signal. Downloads and profiles handed over on a
 * worker thread reach the record through the main queue, so a test must process events or wait
 * before it looks.
 */
#include "HMUserData.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "HMIRSharedFunction.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Keychain.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "ui/PictureFixtures.h"

using hc::fakes::FakeAnswer;
using platform::core::Keychain;
using platform::core::Preferences;
using platform::net::HttpClient;

namespace {

// Every text the preferences store holds, flattened.
QString everythingStored() {
  // Keys are included with the values, so a search of the result would find a secret in either.
  QString all;
  const QVariantMap m = Preferences::standard().storedValues();
  for (auto it = m.begin(); it != m.end(); ++it)
    all += it.key() + "=" + it.value().toString() + "\n";
  return all;
}

class UserDataTest : public ::testing::Test {
 protected:
  // The loader belongs to the class, not to one record. A lambda left in place would outlive the
  // test whose locals it captures, so it is removed after each test, also after a failed one.
  void TearDown() override { HMUserData::setAvatarLoader(nullptr); }
};

}  // namespace

TEST_F(UserDataTest, EmptyStoreGivesFirstInstallValues) {
  HMUserData u;
  EXPECT_EQ(u.sh_UserID(), "");
  // The comparison above would accept a null string too. User ID and token read as empty text when
  // nothing is stored, while name, nickname and the other text fields below read as null.
  EXPECT_FALSE(u.sh_UserID().isNull());
  EXPECT_EQ(u.sh_AccessToken(), "");
  EXPECT_FALSE(u.bNeedAutoLogin());
  EXPECT_EQ(u.loginType(), 0);
  EXPECT_EQ(u.shUserState(), 0);
  EXPECT_TRUE(u.sh_UserNameLocal().isNull());
  EXPECT_TRUE(u.sh_PassWordLocal().isNull());
  EXPECT_TRUE(u.sh_Nickname().isNull());
  EXPECT_TRUE(u.sh_avatarUrl().isNull());
  EXPECT_TRUE(u.sh_Mobile().isNull());
  EXPECT_TRUE(u.sh_Avatar().isNull());
  EXPECT_TRUE(u.openID().isNull());
}

TEST_F(UserDataTest, PersistedFieldsSurviveANewRecordAndNoValueRemovesTheKey) {
  {
    // The end of this scope destroys the record, so what the next one returns can only come from
    // the store.
    HMUserData u;
    u.setSh_UserID("10086");
    u.setBNeedAutoLogin(true);
    u.setLoginType(HMUserData::kLoginSMSCode);
    u.setSh_Mobile("13800138000");
  }
  HMUserData again;
  EXPECT_EQ(again.sh_UserID(), "10086");
  EXPECT_TRUE(again.bNeedAutoLogin());
  // Compared with the number and not with the constant, which pins the value that kLoginSMSCode
  // has in the store.
  EXPECT_EQ(again.loginType(), 5);
  EXPECT_EQ(again.sh_Mobile(), "13800138000");

  again.setSh_UserID(QString());
  // A null string deletes the entry instead of storing an empty text; the getter then falls back
  // to its empty default.
  EXPECT_FALSE(Preferences::standard().hasStoredValue("USERDEFAULT_LOGIN_INFO_USER_ID"));
  EXPECT_EQ(again.sh_UserID(), "");
}

TEST_F(UserDataTest, SecretsStayOutOfThePreferencesStore) {
  HMUserData u;
  u.setSh_UserNameLocal("张三@example");
  u.setSh_PassWordLocal("s3cret-密码");
  u.setSh_AccessToken("tok-abc-123");

  // The name is kept as standard Base64 of its UTF-8 bytes.
  EXPECT_EQ(Preferences::standard().stringForKey("USERDEFAULT_LOGIN_USERNAME"),
            QString::fromLatin1(QString("张三@example").toUtf8().toBase64()));
  // The getter undoes the Base64 and reads the bytes as UTF-8, so characters outside ASCII must
  // survive the round trip.
  EXPECT_EQ(u.sh_UserNameLocal(), "张三@example");

  // Password and token live in the keychain only, in no form in the preferences.
  const QString stored = everythingStored();
  EXPECT_FALSE(stored.contains("s3cret"));
  // The user name is stored in this form, so the password is searched for in it as well as in
  // plain text.
  EXPECT_FALSE(stored.contains(QString::fromLatin1(QString("s3cret-密码").toUtf8().toBase64())));
  EXPECT_FALSE(stored.contains("tok-abc-123"));
  EXPECT_FALSE(Preferences::standard().hasStoredValue("USERDEFAULT_LOGIN_PASSWORD"));
  EXPECT_FALSE(Preferences::standard().hasStoredValue("USERDEFAULT_LOGIN_INFO_ACCESS_TOKEN"));
  EXPECT_EQ(u.sh_AccessToken(), "tok-abc-123");
  EXPECT_EQ(u.sh_PassWordLocal(), "s3cret-密码");

  // Logout stores no value: the keychain items go too.
  u.setSh_AccessToken(QString());
  u.setSh_PassWordLocal(QString());
  const QString service = HMIRSharedFunction::keychainService();
  // Asks the keychain itself, under the service and key the record uses. The token is read through
  // its getter, which turns a missing item into an empty text.
  EXPECT_TRUE(Keychain::shared().secret(service, "USERDEFAULT_LOGIN_PASSWORD").isNull());
  EXPECT_EQ(u.sh_AccessToken(), "");
}

TEST_F(UserDataTest, StoredNameThatIsNotBase64ReadsAsNoValue) {
  // Written past the setter, which would have encoded it. Neither * nor ! belongs to the Base64
  // alphabet, so decoding has to fail and not return part of a name.
  Preferences::standard().setString("USERDEFAULT_LOGIN_USERNAME", "not*base64!");
  EXPECT_TRUE(HMUserData().sh_UserNameLocal().isNull());
}

TEST_F(UserDataTest, ProfileAnswerCopiesPresentKeysOnly) {
  // A loader that never calls back keeps this test away from the network whatever the profile
  // contains.
  HMUserData::setAvatarLoader([](const QString&, std::function<void(QImage)>) {});
  HMUserData u;
  u.setSh_Mobile("13900000000");
  u.setSh_Nickname("old");
  // One call shows three outcomes: nick_name replaces the old value, mobile is absent and keeps
  // its own, and birthday, never set, stays null.
  u.setSHPropertyWithDictionary(QJsonObject{{"nick_name", "小明"},
                                            {"gender", 1},
                                            {"slogan", "hi"},
                                            {"idcard", QJsonValue::Null},
                                            {"invite_code", "INV42"}});
  EXPECT_EQ(u.sh_Mobile(), "13900000000");  // no "mobile": kept
  EXPECT_EQ(u.sh_Nickname(), "小明");
  EXPECT_EQ(u.sh_Gender().toInt(), 1);
  EXPECT_EQ(u.sh_slogan(), "hi");
  EXPECT_TRUE(u.sh_IDCard().isNull());
  EXPECT_EQ(u.sh_InviteCode(), "INV42");
  EXPECT_TRUE(u.sh_birthday().isNull());
}

TEST_F(UserDataTest, SocialLoginFieldsAndTheirClearingLeaveIdentityAlone) {
  HMUserData u;
  u.setSh_UserID("7");
  u.setSh_AccessToken("t");
  // sh_Nickname and strNickname are separate fields: nick stays in the first while tv goes into
  // the second.
  u.setSh_Nickname("nick");
  u.setThirdPropertyWithDictionary(
      QJsonObject{{"nick_name", "tv"}, {"open_id", "oid"}, {"avatar", QJsonValue::Null}});
  EXPECT_EQ(u.strNickname(), "tv");
  EXPECT_EQ(u.openID(), "oid");
  EXPECT_EQ(u.avatarUrl(), "");
  // A JSON null for the avatar gives an empty address, not a null one. After the clearing below
  // the same getter returns null, so the two states can be told apart.
  EXPECT_FALSE(u.avatarUrl().isNull());

  const HMThirdUser wx{"wx-uid", "wx-nick", "http://127.0.0.1/a.png"};
  u.setThirdPropertyWithSSDKUser(&wx);
  EXPECT_EQ(u.openID(), "wx-uid");
  u.setThirdPropertyWithSSDKUser(nullptr);  // nothing happens
  EXPECT_EQ(u.openID(), "wx-uid");

  u.setAllPropertiesNil();
  EXPECT_TRUE(u.openID().isNull());
  EXPECT_TRUE(u.strNickname().isNull());
  EXPECT_TRUE(u.avatarUrl().isNull());
  // The clearing covers the social-login fields only; a user who is logged in keeps ID, token and
  // nickname.
  EXPECT_EQ(u.sh_UserID(), "7");
  EXPECT_EQ(u.sh_AccessToken(), "t");
  EXPECT_EQ(u.sh_Nickname(), "nick");
}

TEST_F(UserDataTest, ObservedPropertiesAnnounceChangesMadeThroughSetters) {
  HMUserData u;
  std::vector<int> states;
  QStringList nicks;
  int avatars = 0;
  QObject::connect(&u, &HMUserData::shUserStateChanged, [&](int s) { states.push_back(s); });
  QObject::connect(&u, &HMUserData::sh_NicknameChanged, [&](const QString& n) { nicks << n; });
  QObject::connect(&u, &HMUserData::sh_AvatarChanged, [&](const QImage&) { ++avatars; });
  u.setShUserState(HMUserData::kStateLoggedIn);
  u.setSHPropertyWithDictionary(QJsonObject{{"nick_name", "新名字"}});
  u.setSh_Avatar(QImage(4, 4, QImage::Format_RGB32));
  // No events have been processed, so the signals must have been emitted inside the setters. On
  // the main thread a profile is thus applied before setSHPropertyWithDictionary returns.
  EXPECT_EQ(states, std::vector<int>{2});
  EXPECT_EQ(nicks, QStringList{"新名字"});
  EXPECT_EQ(avatars, 1);
}

TEST_F(UserDataTest, AProfileHandedOverOnAWorkerThreadIsAppliedOnMain) {
  HMUserData u;
  std::vector<bool> nickOnMain;
  QObject::connect(&u, &HMUserData::sh_NicknameChanged,
                   [&](const QString&) { nickOnMain.push_back(platform::core::isMainThread()); });
  // Atomic because the worker sets it while the main thread polls it.
  std::atomic<bool> handedOver{false};
  platform::core::dispatchGlobal(platform::core::QueuePriority::Default, [&] {
    u.setSHPropertyWithDictionary(
        QJsonObject{{"nick_name", "worker"}, {"slogan", "s"}, {"gender", 1}});
    u.setSHPropertyWithDictionary(QJsonObject{{"nick_name", "later"}});
    handedOver = true;
  });
  // Either half can come true first: the worker may finish before the main thread has applied a
  // profile, or the other way round. The wait also keeps u alive while the worker uses it.
  ASSERT_TRUE(hc::test::waitUntil([&] { return handedOver.load() && nickOnMain.size() == 2; }));
  EXPECT_EQ(nickOnMain, (std::vector<bool>{true, true}));
  EXPECT_EQ(u.sh_Nickname(), "later");  // in the order handed over
  // The second profile has no slogan and must not clear the one the first brought.
  EXPECT_EQ(u.sh_slogan(), "s");
  EXPECT_EQ(u.sh_Gender().toInt(), 1);
}

TEST_F(UserDataTest, ProfileNumbersBecomeTextWithoutUndefinedConversions) {
  HMUserData u;
  // 1e19 is above the largest 64-bit integer, about 9.22e18, and converting such a double to an
  // integer is undefined in C++. Only a whole number within range, like 13800138000, may be
  // written as plain digits; the others are formatted as doubles.
  u.setSHPropertyWithDictionary(QJsonObject{
      {"mobile", 1e19}, {"slogan", 13800138000.0}, {"birthday", -0.5}, {"idcard", 1e300}});
  EXPECT_EQ(u.sh_Mobile(), "1e+19");
  EXPECT_EQ(u.sh_slogan(), "13800138000");
  EXPECT_EQ(u.sh_birthday(), "-0.5");
  // Formatted with 17 significant digits, which bring out that 1e300 has no exact double.
  EXPECT_EQ(u.sh_IDCard(), "1.0000000000000001e+300");
}

TEST_F(UserDataTest, AvatarIsFetchedOnceAndOnlyForANonEmptyAddress) {
  // Atomic, so the count holds on whichever thread the loader runs.
  std::atomic<int> fetches{0};
  HMUserData::setAvatarLoader([&](const QString& url, std::function<void(QImage)> done) {
    ++fetches;
    QImage img(2, 2, QImage::Format_RGB32);
    // The colour tells which address a picture came from: red for red.png, blue for any other.
    img.fill(url.endsWith("red.png") ? Qt::red : Qt::blue);
    // Called straight from the loader, on whatever thread that is. The slot below checks that the
    // picture is announced on the main thread all the same.
    done(img);
  });
  HMUserData u;
  int avatars = 0;
  bool announcedOnMain = false;
  QObject::connect(&u, &HMUserData::sh_AvatarChanged, [&](const QImage& image) {
    ++avatars;
    announcedOnMain = platform::core::isMainThread() && image.pixelColor(0, 0) == Qt::red;
  });
  u.setSh_avatarUrl("");
  EXPECT_EQ(u.sh_avatarUrl(), "");
  hc::test::processEvents();
  // Checked after the events have run, so a fetch that was merely queued would be counted too.
  EXPECT_EQ(fetches, 0);

  u.setSh_avatarUrl("http://127.0.0.1/red.png");
  ASSERT_TRUE(hc::test::waitUntil([&] { return !u.sh_Avatar().isNull(); }));
  EXPECT_EQ(u.sh_Avatar().pixelColor(0, 0), QColor(Qt::red));
  // The download goes through the setter: the header views hear of the new picture.
  EXPECT_EQ(avatars, 1);
  EXPECT_TRUE(announcedOnMain);

  u.setSh_avatarUrl("http://127.0.0.1/blue.png");  // a picture is held: no new fetch
  hc::test::processEvents();
  EXPECT_EQ(fetches, 1);
  // The address is stored even though nothing is fetched for it; the picture held remains the red
  // one.
  EXPECT_EQ(u.sh_avatarUrl(), "http://127.0.0.1/blue.png");
  EXPECT_EQ(u.sh_Avatar().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(UserDataTest, DefaultAvatarLoaderGoesThroughTheHttpClientAndItsClockTimeOut) {
  QByteArray png;
  {
    QImage red(3, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
  }
  hc::fakes::WebServicesFake fake;
  fake.on("/slow.png", FakeAnswer::stalled());
  // Sends the same bytes as /red.png, so the status alone explains why one picture is stored and
  // the other is not.
  fake.on("/broken.png", FakeAnswer::text(png, 500, "image/png"));
  fake.on("/red.png", FakeAnswer::text(png, 200, "image/png"));
  HMUserData u;

  // A stalled server is given up after 15 s of clock time (the request's idle time-out:
  // the rate floor counts from the answer's first byte); no picture is stored.
  u.setSh_avatarUrl(fake.baseUrl() + "/slow.png");
  // The request must have reached the server before the clock moves; otherwise the time could pass
  // before the time-out has begun to run.
  ASSERT_TRUE(fake.waitForCount("/slow.png", 1));
  hc::test::advance(14999);
  hc::test::processEvents();
  // At 14999 ms the request is still open and one more millisecond ends it. The clock is moved by
  // hand, so the test does not wait 15 real seconds.
  EXPECT_EQ(HttpClient::shared().inFlight(), 1);
  hc::test::advance(1);
  ASSERT_TRUE(hc::test::waitUntil([] { return HttpClient::shared().inFlight() == 0; }));
  // Runs whatever the ended request left on the main queue, so that the missing picture is a final
  // result and not just an early look.
  hc::test::processEvents();
  EXPECT_TRUE(u.sh_Avatar().isNull());

  // An error status stores nothing even when its body is a picture.
  u.setSh_avatarUrl(fake.baseUrl() + "/broken.png");
  ASSERT_TRUE(fake.waitForCount("/broken.png", 1));
  ASSERT_TRUE(hc::test::waitUntil([] { return HttpClient::shared().inFlight() == 0; }));
  hc::test::processEvents();
  EXPECT_TRUE(u.sh_Avatar().isNull());

  // After failures the next address is tried again.
  u.setSh_avatarUrl(fake.baseUrl() + "/red.png");
  ASSERT_TRUE(hc::test::waitUntil([&] { return !u.sh_Avatar().isNull(); }));
  EXPECT_EQ(u.sh_Avatar().pixelColor(1, 1), QColor(Qt::red));
}

// Each changes the shared user record after checking that the other's change is gone:
// whichever runs second shows that a test never sees another's logged-in user.
TEST(HMUserDataIsolation, FirstLogsIn) {
  auto& user = HMUserData::sharedInstance();
  EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);
  EXPECT_EQ(user.sh_AccessToken(), "");
  // Left behind without any cleaning up: if the state lasted beyond this test, the checks at the
  // start of the other one would fail.
  user.setSh_AccessToken("token-first");
  user.setShUserState(HMUserData::kStateLoggedIn);
}

TEST(HMUserDataIsolation, SecondLogsIn) {
  auto& user = HMUserData::sharedInstance();
  EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);
  EXPECT_EQ(user.sh_AccessToken(), "");
  user.setSh_AccessToken("token-second");
  user.setShUserState(HMUserData::kStateLoggedIn);
}

TEST_F(UserDataTest, TheAvatarDownloadRefusesAnOversizedPicture) {
  // The limit counts pixels, not bytes: 1200 × 1000 is 1,200,000 and too many, 100 × 100 is 10,000
  // and passes.
  platform::core::Settings::shared().override("images.maxPicturePixels", 1'000'000);
  hc::fakes::WebServicesFake fake;
  fake.on("/big.png", FakeAnswer::text(imgtest::pngData(imgtest::solid(Qt::cyan, 1200, 1000)), 200,
                                       "image/png"));
  fake.on("/fine.png",
          FakeAnswer::text(imgtest::pngData(imgtest::solid(Qt::cyan, 100, 100)), 200, "image/png"));
  for (const char* path : {"/big.png", "/fine.png"}) {
    SCOPED_TRACE(path);
    // A record of its own for each path, since one that already holds a picture would not fetch
    // again.
    HMUserData u;
    // Must exist before the address is set, or the read could be over before it can be held.
    hc::test::HeldPictureReads held;
    u.setSh_avatarUrl(fake.baseUrl() + path);
    ASSERT_TRUE(fake.waitForCount(path, 1));
    // The answer is read by the picture decoder, the server's origin its source; a
    // picture reaches the record through the main queue.
    ASSERT_TRUE(held.waitStarted(1));
    EXPECT_EQ(held.sources(),
              QStringList{platform::ui::PictureDecoder::sourceOf(QUrl(fake.baseUrl()))});
    // Expected for both paths: while the read is held, even the picture within the limit has not
    // reached the record.
    EXPECT_TRUE(u.sh_Avatar().isNull());
    held.release();
    // The order follows the picture's way: the request ends, the background work finishes, then
    // the main queue delivers. Looking earlier would find no picture for /fine.png, and for
    // /big.png it would prove nothing.
    ASSERT_TRUE(hc::test::waitUntil([] { return HttpClient::shared().inFlight() == 0; }));
    platform::core::waitForBackgroundWork();
    hc::test::processEvents();
    // A null QImage has the size 0 × 0, so the refused picture is recognised by its size.
    EXPECT_EQ(u.sh_Avatar().size(), QString(path) == "/big.png" ? QSize(0, 0) : QSize(100, 100));
  }
}
