// The profile: the once-per-user bind prompt, the avatar upload, the nickname page and the
// logout.

#include "HMUserInfoVC.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "HMBindMobileVC.h"
#include "HMChangeNicknameVC.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "MineTestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/ShareKit.h"
#include "platform/media/Capture.h"
#include "platform/net/HttpClient.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImagePicker.h"

using namespace platform::ui;
using namespace minetest;

namespace {

// The same constants serve to script the fake's answer and to count what reached it, so a path
// that differs from the one the page posts to shows up as a wait for a request that does not come.
const QString kAvatarPath = "/v1/user/avatar-base64/upload";
const QString kNicknamePath = "/v1/user/profile/update";
const QString kBindMobilePath = "/v1/account/bind/mobile";

// Puts a new profile page on top of a home stack. The shell and the fake services are members
// built before the constructor body runs, so both are in place when the page is created and
// pushed. The user must be logged in before a Profile is built, because the bind prompt is already
// counted right after construction.
struct Profile {
  explicit Profile(const QString& profile = "375x667") : s(profile) {
    s.stackOverHome();
    page = new HMUserInfoVC;
    s.push(page);
  }
  // The picker is shared by the whole process. Without this reset the presenter a test installed
  // through handIn would answer the picker in the next test as well.
  ~Profile() { ImagePicker::shared().setPresenter({}); }
  Shell s;
  Services services;
  // Turns null when the page is destroyed. Several tests pop the profile and wait for exactly that
  // before they let a late answer arrive.
  QPointer<HMUserInfoVC> page;
};

// A picker that answers `media` at once (nullopt: cancelled).
void handIn(const std::optional<PickedMedia>& media) {
  // The media is captured by value, so the presenter stays valid after the caller's argument is
  // gone. It calls `done` synchronously: when actionSheet_clickedButtonAtIndex returns, the page
  // has already dealt with the choice, and a test can check the spinner on the next line. A second
  // call replaces the presenter of the first.
  ImagePicker::shared().setPresenter([media](ViewController*, ImagePicker::SourceType,
                                             const QString&,
                                             ImagePicker::Done done) { done(media); });
}

// Deliberately not square, so that a crop can be told from the whole picture: 300x200 must arrive
// as 200x200. The single colour lets a test recognise the picture by one pixel.
QImage picture() {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image;
}

}  // namespace

// The order of the cases carries the test. A user id that was prompted comes back in the next case
// with the same data and must not be prompted again, so the record has to outlive both the page
// and the new login. A missing mobile (u1) and an empty one (u2) both count as unbound; u3 has a
// number and gets no prompt on its first visit.
TEST(HMUserInfoVC, BindPromptOncePerUserIdAndOnlyWithoutAMobile) {
  struct Case {
    const char* userId;
    std::optional<QString> mobile;
    bool prompt;
  };
  for (const Case& c : {Case{"u1", std::nullopt, true}, Case{"u1", std::nullopt, false},
                        Case{"u2", QString(""), true}, Case{"u2", QString(""), false},
                        Case{"u3", QString("13800000000"), false}}) {
    SCOPED_TRACE(std::string(c.userId) + (c.prompt ? " prompt" : " none"));
    logIn(c.userId, c.mobile);
    Profile p;
    EXPECT_EQ(alerts().size(), c.prompt ? 1 : 0);
    // The rest of the loop reads the first alert, which does not exist in the cases without a
    // prompt.
    if (!c.prompt) continue;
    EXPECT_EQ(alerts().first()->message(), "是否绑定手机号？绑定手机号后可使用手机号登陆");
    if (QString(c.userId) == "u1") {
      drv::screenshot("profile_bind_prompt_375x667", p.s.window.get());
      // Button 1 leads to the bind page, and the push has to run its full duration before the top
      // of the stack is checked. Button 0, tried with u2, leaves the profile on top.
      ASSERT_TRUE(drv::tap(alerts().first()->buttonAtIndex(1)));  // "绑定"
      drv::advance(NavigationController::kPushDurationMs);
      EXPECT_TRUE(qobject_cast<HMBindMobileVC*>(p.s.top()));
    } else {
      ASSERT_TRUE(drv::tap(alerts().first()->buttonAtIndex(0)));  // "取消"
      EXPECT_EQ(p.s.top(), p.page.data());
    }
  }
}

// The nickname comes from logIn, which builds it from the user id: "shot" gives "nick-shot". The
// second half logs the same user in again without a number.
TEST(HMUserInfoVC, ScreenshotsAndRowValues) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    logIn("shot", QString("13800000000"));
    Profile p(profile);
    EXPECT_EQ(p.page->nickLabel()->text(), "nick-shot");
    EXPECT_EQ(p.page->mobileLabel()->text(), "13800000000");
    drv::screenshot(QString("profile_%1").arg(profile), p.s.window.get());
  }
  // An empty stored number counts as unbound: the row says so and opens the bind page.
  logIn("shot", QString(""));
  Profile p;
  // This user has not been seen without a number before, so the bind prompt is up here. It is
  // cancelled without animation so that the bind page found later can only come from the row.
  for (AlertView* a : alerts()) a->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(p.page->mobileLabel()->text(), L("MORE_UNBOUND"));
  // Section 0, row 2 is the mobile row. The selection handler is called directly, which makes the
  // test independent of where the row is on screen.
  p.page->didSelectRowAtIndexPath(*p.page->tableView(), IndexPath{0, 2});
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(qobject_cast<HMBindMobileVC*>(p.s.top()));
}

// Three ways an upload can end. Code 0 stores the returned address and reports points; another
// code keeps the old address and shows the failure toast; a dropped connection also keeps the old
// address, but without that particular toast.
TEST(HMUserInfoVC, AvatarUploadByResultFlag) {
  struct Case {
    const char* name;
    hc::fakes::FakeAnswer answer;
    bool stored;
    bool failedToast;
  };
  const QList<Case> cases = {
      {"accepted",
       hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}, {"url", "http://127.0.0.1:1/a.jpg"}}),
       true, false},
      {"refused", hc::fakes::FakeAnswer::json(QJsonObject{{"code", 100001}}), false, true},
      {"transport", hc::fakes::FakeAnswer::dropped(), false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logIn("up", QString("13800000000"));
    // A known old address lets the check tell "left alone" from "cleared" when the upload fails.
    HMUserData::sharedInstance().setSh_avatarUrl("http://127.0.0.1:1/old.jpg");
    Profile p;
    p.services.fake.on(kAvatarPath, c.answer);
    handIn(PickedMedia{PickedMedia::kImageType, picture()});
    // Button 1 of the sheet is the album, button 0 the camera. The presenter installed by handIn
    // answers without showing a page, so the upload starts inside this call and the spinner is
    // expected at once.
    p.page->actionSheet_clickedButtonAtIndex(1);
    EXPECT_TRUE(spinnerOn(p.page));
    ASSERT_TRUE(p.services.fake.waitForCount(kAvatarPath, 1));
    // The picture travels as base64 text in the JSON field "avatar". Decoded, it has to start with
    // the bytes FF D8, the start marker of a JPEG file.
    const QByteArray jpeg = QByteArray::fromBase64(
        p.services.fake.last(kAvatarPath)->json().value("avatar").toString().toLatin1());
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    // The spinner goes away once the answer was handled. Checking the stored address any earlier
    // could read the old value in the accepted case too.
    ASSERT_TRUE(waitFor([&] { return !spinnerOn(p.page); }));
    EXPECT_EQ(HMUserData::sharedInstance().sh_avatarUrl(),
              c.stored ? "http://127.0.0.1:1/a.jpg" : "http://127.0.0.1:1/old.jpg");
    EXPECT_EQ(toasts().contains(L("TOAST_UPDATE_AVATAR_FAILED")), c.failedToast);
    if (c.stored) {
      // The points go out in a request of their own after the upload's answer, so the test waits
      // for behaviour 31 instead of expecting it immediately.
      ASSERT_TRUE(waitFor([&] { return reportedBehaviours(p.services.fake).contains(31); }));
    }
    // Toasts outlast the loop pass. One left over from the refused case would make the transport
    // case find a failure toast it did not cause.
    clearToasts();
  }
}

// An avatar the service accepts after the profile was left is still the user's: stored
// and its points reported, unless the session that sent it has ended.
TEST(HMUserInfoVC, AnAvatarAcceptedAfterTheProfileWentIsStoredWhileItsSessionLasts) {
  for (bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds);
    logIn("up", QString("13800000000"));
    HMUserData::sharedInstance().setSh_avatarUrl("http://127.0.0.1:1/old.jpg");
    Profile p;
    // The answer is held back for 1000 ms, which leaves room to pop the page and, in the second
    // pass, to end the session while the upload is still under way.
    p.services.fake.on(kAvatarPath, hc::fakes::FakeAnswer::json(QJsonObject{
                                        {"code", 0}, {"url", "http://127.0.0.1:1/a.jpg"}})
                                        .after(1000));
    handIn(PickedMedia{PickedMedia::kImageType, picture()});
    p.page->actionSheet_clickedButtonAtIndex(1);
    ASSERT_TRUE(p.services.fake.waitForCount(kAvatarPath, 1));
    p.s.nav->popViewControllerAnimated(true);
    drv::advance(NavigationController::kPushDurationMs);
    // The page must really be destroyed, not just off the stack, before the answer comes;
    // otherwise the test would not cover an answer without a page.
    ASSERT_TRUE(waitFor([&] { return !p.page; }));
    if (sessionEnds) HMUserData::sharedInstance().endSession();
    hc::test::advance(1000);
    // Waiting until no request is open matters most for the ended session: a check that nothing
    // was stored would also pass if the answer had simply not arrived yet.
    ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    drv::processEvents();
    if (sessionEnds) {
      // Compares with the new address only, so the test makes no demand on what ending a session
      // does to the old one.
      EXPECT_NE(HMUserData::sharedInstance().sh_avatarUrl(), "http://127.0.0.1:1/a.jpg");
      EXPECT_FALSE(reportedBehaviours(p.services.fake).contains(31));
    } else {
      EXPECT_EQ(HMUserData::sharedInstance().sh_avatarUrl(), "http://127.0.0.1:1/a.jpg");
      ASSERT_TRUE(waitFor([&] { return reportedBehaviours(p.services.fake).contains(31); }));
    }
  }
}

TEST(HMUserInfoVC, TheAvatarIsTheSquareOfACameraShotAsOfAnAlbumPicture) {
  logIn("shot", QString("13800000000"));
  Profile p;
  platform::media::ImageFeedDevice* device = nullptr;
  // The factory passes ownership of the device to its caller and keeps a raw pointer in `device`,
  // through which the test feeds frames later. The pointer stays null until the camera page asks
  // for a device, which is what the assertion after the wait relies on.
  platform::media::CaptureDevice::setFactory([&device] {
    auto d = std::make_unique<platform::media::ImageFeedDevice>();
    device = d.get();
    return d;
  });
  // A refusal is enough here, since the test is about the picture sent and not about what gets
  // stored.
  p.services.fake.on(kAvatarPath, hc::fakes::FakeAnswer::json(QJsonObject{{"code", 100001}}));
  p.page->actionSheet_clickedButtonAtIndex(0);  // the camera's own page
  drv::advance(1000);
  ASSERT_TRUE(device);
  QImage frame(640, 480, QImage::Format_RGB32);
  frame.fill(Qt::darkCyan);
  device->feed(frame);
  drv::processEvents();
  ASSERT_TRUE(drv::tap("imagePickerShutter"));
  drv::advance(1000);
  ASSERT_TRUE(p.services.fake.waitForCount(kAvatarPath, 1));
  const QImage sent = QImage::fromData(QByteArray::fromBase64(
      p.services.fake.last(kAvatarPath)->json().value("avatar").toString().toLatin1()));
  // The frame is 640x480, so the largest square it holds has the shorter side, 480. The full frame
  // would arrive as 640x480.
  EXPECT_EQ(sent.size(), QSize(480, 480));
  ASSERT_TRUE(waitFor([&] { return !spinnerOn(p.page); }));
  clearToasts();
  // The factory is process-wide and writes to a local variable of this test, so it is removed
  // before that variable goes out of scope.
  platform::media::CaptureDevice::setFactory({});
}

// The video entry carries a valid picture too, so it is the media type that must stop the upload
// and not a missing image. The empty optional stands for a cancelled picker.
TEST(HMUserInfoVC, APickedVideoOrCancelSendsNothing) {
  logIn("cam", QString("13800000000"));
  Profile p;
  for (const auto& media :
       {std::optional<PickedMedia>(PickedMedia{PickedMedia::kMovieType, picture()}),
        std::optional<PickedMedia>()}) {
    handIn(media);
    p.page->actionSheet_clickedButtonAtIndex(1);
    EXPECT_FALSE(spinnerOn(p.page));
  }
  // Lets queued work run first, so that a request sent with a delay would still be counted.
  drv::processEvents();
  EXPECT_EQ(p.services.fake.count(kAvatarPath), 0);
}

// "Take a photo" on a machine without a camera: with no album either, an alert says there
// is no camera; with the album folder, the photo comes from it and is uploaded.
TEST(HMUserInfoVC, WithoutACameraThePhotoComesFromTheAlbumOrAnAlertShows) {
  logIn("cam", QString("13800000000"));
  Profile p;
  // A precondition, not the behaviour under test: with a camera present, button 0 would open the
  // camera page and neither branch below would be reached.
  ASSERT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::Camera));
  QTemporaryDir album;
  ASSERT_TRUE(picture().save(album.filePath("me.png")));

  // "none" is a path inside the temporary folder that is not created, so the album source has no
  // folder to read.
  platform::core::Settings::shared().override("imagePicker.albumFolder", album.filePath("none"));
  p.page->actionSheet_clickedButtonAtIndex(0);
  ASSERT_EQ(alerts().size(), 1);
  EXPECT_EQ(alerts()[0]->title(), L("MORE_ALERT_ERROR_MESSAGE"));
  EXPECT_EQ(alerts()[0]->message(), L("MORE_ALERT_CAMERA_NOT_SUPPORT"));
  // The alert must be gone before the second half, which expects no alert at all. The 500 ms give
  // the dismissal time to finish.
  alerts()[0]->dismissWithClickedButtonIndex(0, false);
  drv::advance(500);

  platform::core::Settings::shared().override("imagePicker.albumFolder", album.path());
  p.services.fake.on(kAvatarPath, hc::fakes::FakeAnswer::json(QJsonObject{{"code", 100001}}));
  p.page->actionSheet_clickedButtonAtIndex(0);
  drv::advance(1000);
  EXPECT_TRUE(alerts().isEmpty());
  ASSERT_TRUE(drv::tap("me.png"));  // the album page lists the folder's picture
  drv::advance(1000);
  ASSERT_TRUE(p.services.fake.waitForCount(kAvatarPath, 1));
  const QImage sent = QImage::fromData(QByteArray::fromBase64(
      p.services.fake.last(kAvatarPath)->json().value("avatar").toString().toLatin1()));
  EXPECT_EQ(sent.size(), QSize(200, 200));  // the picture's square
  ASSERT_TRUE(waitFor([&] { return !spinnerOn(p.page); }));
  clearToasts();
}

// One page goes through three saves in a row: unchanged, refused, accepted. The request counts
// build on each other (0, 1, 2), so a step inserted between them shifts the numbers that follow.
TEST(HMChangeNicknameVC, UnchangedSendsNothingAcceptedStoresTheTextSent) {
  logIn("nick", QString("13800000000"));
  Profile p;
  p.page->didSelectRowAtIndexPath(*p.page->tableView(), IndexPath{0, 1});
  drv::advance(NavigationController::kPushDurationMs);
  auto* page = qobject_cast<HMChangeNicknameVC*>(p.s.top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->textField()->text(), "nick-nick");
  drv::screenshot("nickname_375x667", p.s.window.get());
  // The field still holds the stored nickname, so saving sends nothing and the page stays open.
  page->onSaveBtnClicked();
  drv::processEvents();
  EXPECT_EQ(p.services.fake.count(kNicknamePath), 0);
  EXPECT_EQ(p.s.top(), page);

  // Refused: the table's text, the page stays.
  p.services.fake.queue(kNicknamePath, hc::fakes::FakeAnswer::json(QJsonObject{{"code", 100001}}));
  // An empty text differs from the stored nickname and is therefore sent; the refusal comes from
  // the service and not from a check in the page.
  page->textField()->setText("");
  page->onSaveBtnClicked();
  ASSERT_TRUE(p.services.fake.waitForCount(kNicknamePath, 1));
  EXPECT_EQ(p.services.fake.last(kNicknamePath)->json().value("nick_name").toString(), "");
  ASSERT_TRUE(waitFor([&] { return !toasts().isEmpty(); }));
  EXPECT_EQ(p.s.top(), page);
  EXPECT_EQ(HMUserData::sharedInstance().sh_Nickname(), "nick-nick");
  clearToasts();

  // Accepted: the text sent is stored even when the field changed meanwhile.
  int changed = 0;
  QString announced;
  // The handler writes to `changed` and `announced` by reference. Both are declared before
  // `watch`, so they are still alive when it is destroyed.
  auto watch = platform::core::NotificationCenter::defaultCenter().observe(
      NOTIFICATION_USER_INFO_CHANGED, [&](const auto& n) {
        ++changed;
        announced = n.userInfo.value("nick_name").toString();
      });
  p.services.fake.queue(kNicknamePath,
                        hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}}).after(500));
  page->textField()->setText("sent");
  page->onSaveBtnClicked();
  ASSERT_TRUE(p.services.fake.waitForCount(kNicknamePath, 2));
  // Typed while the answer is still 500 ms away. If the page read its field again on success, it
  // would store "typed later" instead of "sent".
  page->textField()->setText("typed later");
  drv::advance(500);
  ASSERT_TRUE(waitFor([&] { return p.s.top() == p.page.data(); }));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(HMUserData::sharedInstance().sh_Nickname(), "sent");
  EXPECT_EQ(p.page->nickLabel()->text(), "sent");
  // Exactly one announcement: the earlier refusal came before the observer, and the accepted save
  // must not announce twice.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(announced, "sent");
  ASSERT_TRUE(waitFor([&] { return reportedBehaviours(p.services.fake).contains(30); }));
}

// The server accepts a nickname while the page is on top, while it slides away, or after
// it has gone: each time the nickname is stored and the profile shows it, and only a page
// still on top pops (the profile stays). An answer for a user no longer logged in stores
// nothing.
TEST(HMChangeNicknameVC, AnAcceptedNicknameIsStoredWhateverBecameOfThePage) {
  // What happens between the save and its answer. Each value selects a branch in the loop below
  // that runs before the answer is due.
  enum class Then { StaysOnTop, SlidesAway, IsGone, AnotherUserLogsIn };
  const struct {
    const char* what;
    Then then;
  } cases[] = {{"on top", Then::StaysOnTop},
               {"answered during its back animation", Then::SlidesAway},
               {"answered after it went", Then::IsGone},
               {"answered for a user who left", Then::AnotherUserLogsIn}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logIn("nick", QString("13800000000"));
    Profile p;
    p.page->didSelectRowAtIndexPath(*p.page->tableView(), IndexPath{0, 1});
    drv::advance(NavigationController::kPushDurationMs);
    // A guarded pointer, because in the IsGone case the page is destroyed while the test still
    // holds it.
    QPointer<HMChangeNicknameVC> page = qobject_cast<HMChangeNicknameVC*>(p.s.top());
    ASSERT_TRUE(page);
    constexpr qint64 kAnswerMs = 1000;
    p.services.fake.queue(kNicknamePath,
                          hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}}).after(kAnswerMs));
    page->textField()->setText("renamed");
    page->onSaveBtnClicked();
    ASSERT_TRUE(p.services.fake.waitForCount(kNicknamePath, 1));
    // The part of the answer's delay already used up. The final advance covers the remainder, so
    // the steps add up to kAnswerMs in each case, whatever the branch did before.
    qint64 elapsed = 0;
    if (c.then == Then::IsGone) {
      p.s.nav->popViewControllerAnimated(true);
      drv::advance(NavigationController::kPushDurationMs);
      elapsed = NavigationController::kPushDurationMs;
      EXPECT_FALSE(page);
    }
    if (c.then == Then::SlidesAway) {
      // Popped so that the answer comes in the middle of the back animation.
      elapsed = kAnswerMs - NavigationController::kPushDurationMs / 2;
      // Had a push taken 400 ms, this would advance 800 ms and start the pop, and the remaining
      // 200 ms would bring the answer halfway through the animation.
      drv::advance(elapsed);
      p.s.nav->popViewControllerAnimated(true);
    }
    // Logging in replaces the stored user, so the answer on its way belongs to somebody else. The
    // nickname must stay the "nick-other" this login sets.
    if (c.then == Then::AnotherUserLogsIn) logIn("other", QString("13800000001"));
    drv::advance(kAnswerMs - elapsed);
    ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    // Settling takes three steps in this order: no request open, background work done, then the
    // events both have queued. Checking sooner could read the nickname before it is stored.
    platform::core::waitForBackgroundWork();
    drv::processEvents();
    // Two full animations, so that a second, unwanted pop would have removed the profile by the
    // time it is checked.
    drv::advance(NavigationController::kPushDurationMs * 2);
    if (c.then == Then::AnotherUserLogsIn) {
      EXPECT_EQ(HMUserData::sharedInstance().sh_Nickname(), "nick-other");
      EXPECT_EQ(p.s.top(), page.data());
      continue;
    }
    EXPECT_EQ(HMUserData::sharedInstance().sh_Nickname(), "renamed");
    EXPECT_TRUE(p.page) << "the profile was popped";
    // The expectation above does not stop the pass, and the next lines dereference the page.
    if (!p.page) continue;
    EXPECT_EQ(p.s.top(), p.page.data());
    EXPECT_EQ(p.page->nickLabel()->text(), "renamed");
  }
}

// A nickname or a mobile binding the server accepts after the user left the page it was
// sent from and the profile: stored, and its points reported (30, 22) while the session
// that sent it lasts; no points once that session ended.
TEST(HMUserInfoVC, AnEditAcceptedAfterTheProfileWentEarnsItsPoints) {
  // Both edits run through the same steps, once with the session still alive and once with it
  // ended, so the two kinds of points follow one rule.
  const struct {
    const char* what;
    bool nickname;  // else the mobile binding
    bool sessionEnds;
  } cases[] = {{"nickname", true, false},
               {"nickname, session ended", true, true},
               {"mobile", false, false},
               {"mobile, session ended", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logIn("edit", QString(""));
    Profile p;
    // The empty number brings up the bind prompt on this user's first visit but not on later ones.
    // The loop handles both, as it does nothing without an alert.
    for (AlertView* a : alerts()) a->dismissWithClickedButtonIndex(0, false);
    const qint64 behaviour = c.nickname ? 30 : 22;
    p.services.fake.on(c.nickname ? kNicknamePath : kBindMobilePath,
                       hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}}).after(1000));
    p.page->didSelectRowAtIndexPath(*p.page->tableView(), IndexPath{0, c.nickname ? 1 : 2});
    drv::advance(NavigationController::kPushDurationMs);
    QPointer<ViewController> edit = p.s.top();
    if (c.nickname) {
      auto* page = qobject_cast<HMChangeNicknameVC*>(edit.data());
      ASSERT_TRUE(page);
      page->textField()->setText("renamed");
      page->onSaveBtnClicked();
    } else {
      auto* page = qobject_cast<HMBindMobileVC*>(edit.data());
      ASSERT_TRUE(page);
      page->mobile()->setText("13911112222");
      page->captcha()->setText("1234");
      page->passwordSet()->setText("newpass");
      page->passwordConfirm()->setText("newpass");
      page->bindOnClicked();
    }
    ASSERT_TRUE(p.services.fake.waitForCount(c.nickname ? kNicknamePath : kBindMobilePath, 1));
    // Going straight to the root removes the edit page and the profile together. Both must be
    // destroyed before the answer comes, so that storing and reporting depend on neither page.
    p.s.nav->popToRootViewControllerAnimated(false);
    drv::advance(NavigationController::kPushDurationMs);
    ASSERT_TRUE(waitFor([&] { return !edit && !p.page; }));
    if (c.sessionEnds) HMUserData::sharedInstance().endSession();
    hc::test::advance(1000);
    // An accepted edit sets off a second request for the points. The first round settles the
    // edit's answer, the second the report it started; with one round the expected report could be
    // missed, or an unwanted one overlooked.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
      platform::core::waitForBackgroundWork();
      drv::processEvents();
    }
    EXPECT_EQ(reportedBehaviours(p.services.fake).contains(behaviour), !c.sessionEnds);
    if (c.sessionEnds) continue;
    if (c.nickname) {
      EXPECT_EQ(HMUserData::sharedInstance().sh_Nickname(), "renamed");
    } else {
      EXPECT_EQ(HMUserData::sharedInstance().sh_Mobile(), "13911112222");
    }
  }
}

// Two avatar uploads out at once: whichever the server accepts and whatever order the
// answers come in, the avatar stored and shown is that of the newest upload accepted (an
// older one accepted is held until the newer one ended without an avatar).
TEST(HMUserInfoVC, OfTwoAvatarUploadsTheNewestAcceptedIsStoredAndShown) {
  const QImage older = picture();
  QImage newer(300, 200, QImage::Format_RGB32);
  newer.fill(Qt::darkMagenta);
  const struct {
    const char* what;
    bool olderAccepted, newerAccepted;
    bool olderAnswersFirst;
    const char* stored;  // the address stored; null: the old one stays
    bool newerShown;
  } cases[] = {
      {"newer refused, older accepted last", true, false, false, "older.jpg", false},
      {"newer refused, older accepted first", true, false, true, "older.jpg", false},
      {"both accepted, older answers last", true, true, false, "newer.jpg", true},
      {"both accepted, older answers first", true, true, true, "newer.jpg", true},
      {"older refused, newer accepted", false, true, false, "newer.jpg", true},
      {"both refused", false, false, false, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logIn("up", QString("13800000000"));
    HMUserData::sharedInstance().setSh_avatarUrl("http://127.0.0.1:1/old.jpg");
    Profile p;
    // Builds one upload's answer: code 0 with an address ending in `name`, or a refusal in which
    // `name` goes unused, due after `ms`.
    auto answer = [](bool accepted, const char* name, qint64 ms) {
      return (accepted ? hc::fakes::FakeAnswer::json(QJsonObject{
                             {"code", 0}, {"url", QString("http://127.0.0.1:1/") + name}})
                       : hc::fakes::FakeAnswer::json(QJsonObject{{"code", 100001}}))
          .after(ms);
    };
    // The older upload answers at 200 ms and the newer at 800 ms, or the other way round. Both lie
    // within the 1000 ms that the loop below plays through.
    const qint64 olderMs = c.olderAnswersFirst ? 200 : 800, newerMs = c.olderAnswersFirst ? 800 : 200;
    // Queued answers are handed out in the order the requests arrive. That is why the test waits
    // for the first upload to reach the fake before it starts the second; otherwise the answers
    // could be swapped.
    p.services.fake.queue(kAvatarPath, answer(c.olderAccepted, "older.jpg", olderMs));
    p.services.fake.queue(kAvatarPath, answer(c.newerAccepted, "newer.jpg", newerMs));
    handIn(PickedMedia{PickedMedia::kImageType, older});
    p.page->actionSheet_clickedButtonAtIndex(1);
    ASSERT_TRUE(p.services.fake.waitForCount(kAvatarPath, 1));
    handIn(PickedMedia{PickedMedia::kImageType, newer});
    p.page->actionSheet_clickedButtonAtIndex(1);
    ASSERT_TRUE(p.services.fake.waitForCount(kAvatarPath, 2));
    // Ten steps of 100 ms, each followed by event processing, let the answer at 200 ms be handled
    // completely before the one at 800 ms falls due. One jump of 1000 ms could deliver both
    // together and lose the order being tested.
    for (qint64 step = 0; step < 1000; step += 100) {
      hc::test::advance(100);
      drv::processEvents();
    }
    ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    drv::processEvents();
    EXPECT_EQ(HMUserData::sharedInstance().sh_avatarUrl(),
              QString("http://127.0.0.1:1/") + (c.stored ? c.stored : "old.jpg"));
    if (!c.stored) continue;
    ASSERT_TRUE(p.page && p.page->userPic());
    const QImage shown = p.page->userPic()->image().pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // Checks the picture separately from the address, since the two could come from different
    // uploads. Each picture is one colour, so the centre pixel tells which is shown: magenta for
    // the newer, cyan for the older.
    EXPECT_EQ(shown.pixelColor(shown.rect().center()).rgb(),
              QColor(c.newerShown ? Qt::darkMagenta : Qt::darkCyan).rgb());
  }
}

// Fills everything the logout has to clear (avatar, bound account, red-flag record) and then looks
// at it from inside the quit notification. Checking after the tap alone would miss data cleared
// too late for the observers.
TEST(HMUserInfoVC, LogoutClearsTheUserInOrderAndRebuildsTheRoot) {
  logIn("out", QString("13800000000"));
  HMUserData& user = HMUserData::sharedInstance();
  user.setLoginType(HMUserData::kLoginWeChat);
  user.setSh_avatarUrl("http://127.0.0.1:1/out.jpg");
  user.setSh_Avatar(picture());
  HMBindModel model;
  HMBindAccountInfo account;
  account.setAccountType("wechat");
  account.setAccountID("wx-1");
  model.setThirdAccounts({account});
  HMBindHandler::sharedInstance().setBindModel(model);
  auto& handler = HMNotificationHandler::sharedInstance();
  handler.saveLatestHandledRedFlags_forKey(HMNotificationModel(1002, "t", false),
                                           HMNotificationFormRedFlagsOfOrders);
  // Relies on the tests running with the recording kit as the shared one; the cast itself does not
  // check this. The list is emptied because the kit is shared and may hold entries from earlier
  // tests.
  auto& kit = static_cast<platform::kits::RecordingShareKit&>(platform::kits::ShareKit::shared());
  kit.cancelledAuthorizations.clear();

  Profile p;
  // What the rest of the app sees when the logout is announced.
  struct Seen {
    // The starting values are the opposite of what is expected: state -1 and the flags true. If
    // the notification did not come, the checks would fail instead of passing on defaults.
    int state = -1;
    QString userId, token, mobile, nickname, avatarUrl;
    bool avatarHeld = true, recordsLeft = true, bindsLeft = true, autoLogin = true;
    QList<int> cancelled;
  } seen;
  int rebuildsAtQuit = -1;
  auto watch = platform::core::NotificationCenter::defaultCenter().observe(
      NOTIFICATION_LOGIN_QUIT, [&](const auto&) {
        // Copies the values at the moment of the announcement, so nothing the logout does
        // afterwards can change what is compared.
        seen = {user.shUserState(),
                user.sh_UserID(),
                user.sh_AccessToken(),
                user.sh_Mobile(),
                user.sh_Nickname(),
                user.sh_avatarUrl(),
                !user.sh_Avatar().isNull(),
                bool(handler.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders)),
                !HMBindHandler::sharedInstance().bindModel().thirdAccounts().isEmpty(),
                user.bNeedAutoLogin(),
                kit.cancelledAuthorizations};
        rebuildsAtQuit = p.s.rebuilds;
      });
  // A baseline, because the counter may already have moved while the stack was set up. The count
  // inside the notification must still equal it, and after the tap it must be one higher.
  const int rebuilds = p.s.rebuilds;
  ASSERT_TRUE(drv::tap("btnQuitLogin", p.page->view()));
  EXPECT_EQ(seen.state, HMUserData::kStateLoggedOut);
  EXPECT_EQ(seen.userId, "");
  EXPECT_EQ(seen.token, "");
  EXPECT_EQ(seen.mobile, "");
  EXPECT_EQ(seen.nickname, "");
  EXPECT_EQ(seen.avatarUrl, "");
  EXPECT_FALSE(seen.avatarHeld);
  EXPECT_FALSE(seen.recordsLeft);
  EXPECT_FALSE(seen.bindsLeft);
  EXPECT_FALSE(seen.autoLogin);
  EXPECT_EQ(seen.cancelled, QList<int>{997});  // WeChat only
  // The root is rebuilt after the announcement.
  EXPECT_EQ(rebuildsAtQuit, rebuilds);
  EXPECT_EQ(p.s.rebuilds, rebuilds + 1);
  EXPECT_EQ(user.loginType(), HMUserData::kLoginWeChat);  // kept
}
