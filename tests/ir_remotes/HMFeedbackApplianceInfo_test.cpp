// The appliance feedback form: its checks, what reaches the feedback script (form body
// or multipart with the shrunk photo), one report at a time, the answer, the camera, and
// how it leaves for each opener.

#include "HMFeedbackApplianceInfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "ContentServicesFake.h"
#include "HMGainIrData.h"
#include "HMRemoteAirVC.h"
#include "HMUIFunction.h"
#include "HMUserData.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "UIImage.h"
#include "WebServicesFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"
#include "platform/media/Capture.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/Window.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

const QString kScript = "/redozoviru/index.php";
const QString kPoints = "/v1/point/actionrpt";

QString text(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

// A noisy photo whose quality-1.0 JPEG is far over the limit.
QImage bigPhoto() {
  QImage image(1600, 1200, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int base = 40 + (x * 160) / image.width() + ((x / 80 + y / 80) % 2 ? 30 : 0);
      line[x] = qRgb(base + int(random.bounded(24)), (y * 200) / image.height() + int(random.bounded(24)),
                     230 - base + int(random.bounded(24)));
    }
  }
  return image;
}

// Mean difference per channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * x.width() * x.height());
}

// The window's root is the slide-out container over the remote tab's stack, so that the
// form can switch its swipe (the app's main window, where the shell finds the container,
// or a window of a profile of its own).
struct Shell {
  explicit Shell(const QString& profile, bool mainWindow = false) {
    if (mainWindow) {
      platform::core::DeviceInfo::shared().setProfile(
          *platform::core::DeviceInfo::profileNamed(profile));
      window = &Window::shared();
      window->show();
    } else {
      owned = hc::test::shownWindow(profile);
      window = owned.get();
    }
    home = new ViewController;
    nav = new NavigationController(home);
    slide = new SlideMenuController(nav, new ViewController);
    window->setRootViewController(slide);
    drv::processEvents();
  }
  void push(ViewController* vc) {
    nav->pushViewController(vc, false);
    drv::advance(NavigationController::kPushDurationMs);
  }
  std::unique_ptr<Window> owned;
  Window* window = nullptr;
  ViewController* home;
  NavigationController* nav;
  SlideMenuController* slide;
};

class Form : public ::testing::Test {
 protected:
  void SetUp() override {
    irtest::installShippedDatabase();
    fake.useForAllServers();
    hc::fakes::serveContentScript(fake);
    airType = HMGainIrData::sharedInstance().getTypeObjWithTypeId(3);
  }

  // The form as a remote screen's trial bar opens it (or the help page, a plain page).
  HMFeedbackApplianceInfo* open(const QString& profile = "375x667", bool fromHelp = false,
                                bool mainWindow = false) {
    shell = std::make_unique<Shell>(profile, mainWindow);
    if (fromHelp) {
      opener = new ViewController;
    } else {
      auto device = std::make_shared<CLDevice>();
      device->setRemoteID("r-1");
      device->setDevType(airType);
      device->setModel(std::make_shared<CLAir>());
      opener = new HMRemoteAirVC(device);
    }
    shell->push(opener);
    auto* form = fromHelp ? new HMFeedbackApplianceInfo : new HMFeedbackApplianceInfo(airType);
    form->setSourceVC(opener);
    shell->push(form);
    return form;
  }
  static void fill(HMFeedbackApplianceInfo* f, const QString& brand, const QString& contact,
                   const QString& description, const QString& model = {}) {
    f->brandField()->setText(brand);
    f->phoneText()->setText(contact);
    f->modelField()->setText(model);
    f->contentText()->setText(description);
  }
  int scriptPosts() const {
    int n = 0;
    for (const auto& r : fake.requests()) n += r.path == kScript ? 1 : 0;
    return n;
  }
  // A camera that shows `frame`.
  void installCamera(const QImage& frame) {
    platform::media::CaptureDevice::setFactory([this, frame] {
      auto camera = std::make_unique<platform::media::ImageFeedDevice>();
      cameraFeed = camera.get();
      pendingFrame = frame;
      return camera;
    });
  }
  void takePhoto(HMFeedbackApplianceInfo* f, const QString& shot = {}) {
    ScrollView* scroll = f->scrollView();
    scroll->setContentOffset(
        QPointF(0, std::max(0.0, scroll->contentSize().height() - scroll->height())));
    drv::processEvents();
    ASSERT_TRUE(drv::tap(f->addImage()));
    drv::advance(ViewController::kPresentDurationMs);
    ASSERT_TRUE(f->picker());
    cameraFeed->feed(pendingFrame);
    drv::processEvents();
    if (!shot.isEmpty()) drv::screenshot(shot, shell->window);
    ASSERT_TRUE(drv::tap(f->picker()->shutterButton()));
    drv::advance(ViewController::kPresentDurationMs);
  }

  WebServicesFake fake;
  std::optional<HMIDeviceType> airType;
  std::unique_ptr<Shell> shell;
  ViewController* opener = nullptr;
  platform::media::ImageFeedDevice* cameraFeed = nullptr;
  QImage pendingFrame;
};

}  // namespace

TEST_F(Form, ChecksRunInOrderAndSpacesCount) {
  HMFeedbackApplianceInfo* f = open();
  EXPECT_EQ(f->typeField()->text(), airType->name_en());
  const struct {
    const char *type, *brand, *contact, *description, *toast;
  } cases[] = {
      {"", "", "", "", "TOAST_APPLIANCE_NO_TYPE"},
      {"AC", "", "", "", "TOAST_APPLIANCE_NO_BRAND"},  // before the missing contact
      {"AC", "Alpha", "", "x", "TOAST_FEEDBACK_NO_CONTACT"},
      {"AC", "Alpha", "1", "", "TOAST_APPLIANCE_NO_DESCRIPTION"},
  };
  for (const auto& c : cases) {
    f->typeField()->setText(c.type);
    fill(f, c.brand, c.contact, c.description);
    f->onCommitBtnClicked();
    EXPECT_TRUE(ToastTestApi::visibleTexts().contains(text(c.toast))) << c.toast;
    ToastTestApi::runOut();  // the next check's toast would wait its turn
  }
  EXPECT_EQ(scriptPosts(), 0);
  drv::screenshot("feedback_form_375x667", shell->window);

  // Spaces are text: a description of spaces goes out.
  f->typeField()->setText("AC");
  fill(f, " ", " ", "   ");
  f->onCommitBtnClicked();
  ASSERT_TRUE(fake.waitForCount(kScript, 1));
  EXPECT_EQ(fake.last(kScript)->form("contentInfo"), "   ");
}

TEST_F(Form, WithoutAPhotoTheReportIsAFormBodyAndEarnsPointsWhenAccepted) {
  platform::kits::Analytics::shared().clear();
  HMFeedbackApplianceInfo* f = open();
  fill(f, "A&B=C", "me@example.test", "no key works");
  QPointer<HMFeedbackApplianceInfo> form(f);
  ASSERT_TRUE(drv::tap(f->commitBtn()));
  EXPECT_TRUE(Toast::activityFor(f->view()));
  // While it is out, a second submit sends nothing.
  f->onCommitBtnClicked();
  ASSERT_TRUE(fake.waitForCount(kScript, 1));
  ASSERT_TRUE(hc::test::waitUntil([&] { return form && !form->isSending(); }));
  EXPECT_EQ(scriptPosts(), 1);
  const auto r = *fake.last(kScript);
  EXPECT_TRUE(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
  EXPECT_EQ(r.form("data"), "#");
  EXPECT_EQ(r.form("applianceBrand"), "A&B=C");  // one field
  EXPECT_EQ(r.form("applianceModel"), "");
  EXPECT_EQ(r.form("applianceType"), airType->name_en());
  EXPECT_EQ(r.form("dazavidori_userfeedback"), "true");
  EXPECT_TRUE(r.form("mobileModel").startsWith("设备类型:"));

  // Accepted: points for behaviour 14, a toast, the event, and back to the root 1 s later.
  ASSERT_TRUE(fake.waitForCount(kPoints, 1));
  const QJsonArray actions = fake.last(kPoints)->json().value("action").toArray();
  EXPECT_EQ(actions, (QJsonArray{QJsonObject{{"action_id", 14}}}));
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(text("TOAST_FEEDBACK_UPLOAD_SUCCESS")));
  EXPECT_FALSE(Toast::activityFor(f->view()));
  const auto events = platform::kits::Analytics::shared().events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().id, "id_feedback_nouse_submit");
  EXPECT_EQ(events.back().attributes.value("type"), "成功");
  // In the second before the form closes, a submit sends nothing and earns nothing more.
  drv::tap(f->commitBtn());
  f->onCommitBtnClicked();
  drv::advance(HMFeedbackApplianceInfo::kBackAfterMs / 2);
  hc::test::settleRequests();
  EXPECT_EQ(scriptPosts(), 1);
  EXPECT_EQ(fake.count(kPoints), 1);
  QList<QVariant> tabBar;
  auto seen = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_HIDE_MAIN_TAB_BAR",
      [&](const platform::core::Notification& n) { tabBar << n.object; });
  drv::advance(HMFeedbackApplianceInfo::kBackAfterMs + NavigationController::kPushDurationMs);
  EXPECT_EQ(shell->nav->viewControllers().size(), 1);
  EXPECT_EQ(tabBar, (QList<QVariant>{false}));
}

TEST_F(Form, ARefusalKeepsTheFields) {
  platform::kits::Analytics::shared().clear();
  fake.on(kScript, FakeAnswer::text("OK"));
  HMFeedbackApplianceInfo* f = open("320x568");
  fill(f, "Alpha", "me", "nothing works", "X-1");
  f->onCommitBtnClicked();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !f->isSending(); }));
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(text("TOAST_FEEDBACK_UPLOAD_FAILED")));
  EXPECT_EQ(platform::kits::Analytics::shared().events().back().attributes.value("type"), "失败");
  EXPECT_EQ(f->brandField()->text(), "Alpha");
  EXPECT_EQ(f->modelField()->text(), "X-1");
  EXPECT_EQ(f->contentText()->toPlainText(), "nothing works");
  EXPECT_EQ(shell->nav->viewControllers().size(), 3);
  drv::screenshot("feedback_form_refused_320x568", shell->window);

}

// A report answered after the form was left: nothing runs on the gone form, and an
// accepted one still earns its points while the session that sent it lasts.
TEST_F(Form, AReportAcceptedAfterBackStillEarnsItsPoints) {
  const struct {
    const char* what;
    const char* answer;
    bool sessionEnds;
    int points;
  } cases[] = {{"accepted", "ok", false, 1},
               {"accepted after the session ended", "ok", true, 0},
               {"refused", "OK", false, 0}};
  auto pointsReports = [&] {
    int n = 0;
    for (const auto& r : fake.requests()) n += r.path == kPoints ? 1 : 0;
    return n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kScript, FakeAnswer::text(c.answer).after(500));
    QPointer<HMFeedbackApplianceInfo> form = open();
    fill(form, "Alpha", "me", "nothing works");
    const int sent = scriptPosts(), before = pointsReports();
    form->onCommitBtnClicked();
    ASSERT_TRUE(fake.waitForCount(kScript, sent + 1));
    shell->nav->popViewControllerAnimated(false);
    drv::advance(NavigationController::kPushDurationMs);
    ASSERT_TRUE(hc::test::waitUntil([&] { return !form; }));
    if (c.sessionEnds) HMUserData::sharedInstance().endSession();
    drv::advance(500);
    if (c.points > 0) {
      ASSERT_TRUE(fake.waitForCount(kPoints, before + c.points));
    } else {
      for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(hc::test::waitUntil(
            [] { return platform::net::HttpClient::shared().inFlight() == 0; }));
        drv::processEvents();
      }
    }
    EXPECT_EQ(pointsReports() - before, c.points);
  }
}

TEST_F(Form, APhotoGoesAsAShrunkJpegAlsoWhenSubmittedWhileShrinking) {
  const QImage photo = bigPhoto();
  ASSERT_GT(UIImage::jpegData(photo, 1.0).size(), HMFeedbackApplianceInfo::kPhotoBytesBelow);
  installCamera(photo);
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    HMFeedbackApplianceInfo* f = open(profile);
    const int before = scriptPosts();
    takePhoto(f, QStringLiteral("feedback_camera_%1").arg(profile));
    EXPECT_FALSE(f->picker());
    EXPECT_FALSE(f->addImage()->image().isNull());  // the preview, at once
    // Submitted at once (description empty: the photo counts), before the shrinking ends.
    fill(f, "Alpha", "me", "");
    f->onCommitBtnClicked();
    f->onCommitBtnClicked();  // a second submit while waiting sends nothing
    ASSERT_TRUE(fake.waitForCount(kScript, before + 1));
    ASSERT_TRUE(hc::test::waitUntil([&] { return !f->isSending(); }));
    EXPECT_EQ(scriptPosts(), before + 1);
    const auto r = *fake.last(kScript);
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data"));
    QByteArray jpeg;
    for (const auto& p : r.multipart()) {
      if (p.name == "data") jpeg = p.data;
    }
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_LT(jpeg.size(), HMFeedbackApplianceInfo::kPhotoBytesBelow);
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(jpeg, "JPG"));
    EXPECT_LT(sent.width(), photo.width());
    EXPECT_NEAR(double(sent.width()) / sent.height(), 4.0 / 3.0, 0.01);
    // Close to the original at that size: shrunk, not ruined.
    const QImage scaled = photo.scaled(sent.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDifference(sent, scaled), 12.0);
    drv::screenshot(QStringLiteral("feedback_photo_%1").arg(profile), shell->window);
  }
  // The shrinking alone: a small photo is kept as it is.
  QImage small(200, 100, QImage::Format_RGB32);
  small.fill(Qt::darkCyan);
  EXPECT_EQ(HMFeedbackApplianceInfo::compressedPhoto(small), small);
}

// Without a camera the photo comes from the album folder, as the other pickers take
// theirs; with no album either, an alert says there is no camera.
TEST_F(Form, WithoutACameraThePhotoComesFromTheAlbumOrAnAlertShows) {
  platform::media::CaptureDevice::setFactory([] { return nullptr; });
  QTemporaryDir album;
  QImage photo(160, 120, QImage::Format_RGB32);
  photo.fill(Qt::darkYellow);
  ASSERT_TRUE(photo.save(album.filePath("remote.png")));

  platform::core::Settings::shared().override("imagePicker.albumFolder", album.filePath("none"));
  HMFeedbackApplianceInfo* f = open();
  ASSERT_TRUE(f->addImage()->image().isNull());
  ASSERT_TRUE(drv::tap(f->addImage()));
  const auto alerts = AlertViewTestApi::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->title(), text("MORE_ALERT_ERROR_MESSAGE"));
  EXPECT_EQ(alerts[0]->message(), text("MORE_ALERT_CAMERA_NOT_SUPPORT"));
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), text("MORE_ALERT_OK"));
  EXPECT_FALSE(f->picker());
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  drv::advance(500);

  platform::core::Settings::shared().override("imagePicker.albumFolder", album.path());
  ASSERT_TRUE(drv::tap(f->addImage()));
  drv::advance(1000);
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
  drv::screenshot(QStringLiteral("feedback_album_375x667"), shell->window);
  ASSERT_TRUE(drv::tap("remote.png"));  // the album page lists the folder's picture
  drv::advance(1000);
  EXPECT_FALSE(drv::find("remote.png"));
  EXPECT_FALSE(f->addImage()->image().isNull());  // the chosen photo's preview
}

TEST_F(Form, TheTypePickerWritesTheNameOnly) {
  for (const char* profile : {"375x667", "320x568"}) {
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hant");  // English names
    HMFeedbackApplianceInfo* f = open(profile, true);
    const auto& types = f->typeArray();
    ASSERT_GE(types.size(), 2);
    EXPECT_EQ(f->typeField()->text(), types[0].name_en());
    ASSERT_TRUE(drv::tap(f->typeField()));
    drv::advance(HMFeedbackApplianceInfo::kPickerSlideMs + 50);
    ASSERT_TRUE(f->typePicker());
    EXPECT_TRUE(f->isPickerShow());
    EXPECT_EQ(f->typePicker()->y(), f->view()->height() - HMFeedbackApplianceInfo::kPickerHeight);
    drv::screenshot(QStringLiteral("feedback_picker_%1").arg(profile), shell->window);
    f->didSelectRow(*f->typePicker(), 1, 0);
    EXPECT_EQ(f->typeField()->text(), types[1].name_en());
    EXPECT_EQ(f->applianceType()->type_id(), types[0].type_id());
    f->dismissKeyboard();
    drv::advance(HMFeedbackApplianceInfo::kPickerSlideMs + 50);
    EXPECT_FALSE(f->isPickerShow());
    EXPECT_FALSE(f->typePicker());
  }
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  HMFeedbackApplianceInfo* zh = open();
  EXPECT_EQ(zh->typeField()->text(), airType->name_zh());
  drv::screenshot("feedback_form_zh_375x667", shell->window);
}

// The scroll content is as wide as the page at every layout pass (a page narrower than
// the screen it was built for scrolls no sideways strip), and as high as the form.
TEST_F(Form, TheContentIsAsWideAsThePageAtEveryLayout) {
  HMFeedbackApplianceInfo* f = open("320x568");
  ScrollView* scroll = f->scrollView();
  const qreal high = scroll->contentSize().height();
  EXPECT_GT(high, f->addImage()->geometry().bottom());
  EXPECT_EQ(f->view()->width(), 320);
  EXPECT_EQ(scroll->contentSize().width(), 320);
  f->view()->resize(300, f->view()->height());
  drv::processEvents();
  EXPECT_EQ(scroll->contentSize().width(), 300);
  EXPECT_EQ(scroll->contentSize().height(), high);
}

TEST_F(Form, SwipeAndBackFollowTheOpener) {
  // From a remote screen: the menu swipe is off while the form shows and on again when
  // it goes; back returns to the root and shows the tab bar.
  HMFeedbackApplianceInfo* f = open("375x667", false, true);
  EXPECT_FALSE(shell->slide->isPanEnabled());
  QList<QVariant> tabBar;
  auto seen = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_HIDE_MAIN_TAB_BAR",
      [&](const platform::core::Notification& n) { tabBar << n.object; });
  f->onBackBtnClicked();
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(shell->nav->viewControllers().size(), 1);
  EXPECT_TRUE(shell->slide->isPanEnabled());
  EXPECT_TRUE(tabBar.contains(QVariant(false)));

  // From the help page: the swipe is left alone and back goes one level.
  shell = nullptr;
  HMFeedbackApplianceInfo* h = open("375x667", true, true);
  EXPECT_TRUE(shell->slide->isPanEnabled());
  h->onBackBtnClicked();
  drv::advance(NavigationController::kPushDurationMs);
  ASSERT_EQ(shell->nav->viewControllers().size(), 2);
  EXPECT_EQ(shell->nav->viewControllers().back(), opener);
}

// A click from one field into another, or Tab, leaves the keys in the field the user
// went to (the field left ends the editing of the form's other fields only): what is
// typed next arrives there.
TEST_F(Form, AClickOrTabIntoAnotherFieldKeepsTheKeysThere) {
  HMFeedbackApplianceInfo* f = open("375x667", true);
  const struct {
    QWidget* from;
    QWidget* to;
    bool tab;  // Tab from `from` in place of a click on `to`
  } moves[] = {
      {f->brandField(), f->modelField(), false}, {f->modelField(), f->phoneText(), false},
      {f->phoneText(), f->brandField(), false},  {f->brandField(), f->contentText(), false},
      {f->contentText(), f->modelField(), false}, {f->brandField(), f->modelField(), true},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(QStringLiteral("%1 to %2%3")
                     .arg(m.from->objectName(), m.to->objectName(), m.tab ? " by Tab" : "")
                     .toStdString());
    ASSERT_TRUE(drv::tap(m.from));
    ASSERT_TRUE(m.from->hasFocus());
    if (m.tab) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      drv::processEvents();
    } else {
      ASSERT_TRUE(drv::tap(m.to));
    }
    ASSERT_TRUE(m.to->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "ok");
    drv::processEvents();
    const QString typed = drv::visibleText(m.to);
    EXPECT_TRUE(typed.endsWith("ok")) << typed.toStdString();
  }
  EXPECT_EQ(f->view()->y(), 0);
}
