// The booking pages, the installation order pages and their script bridge, on fixture
// pages the web-services fake serves.

#include <QApplication>
#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMApplianceCleanVC.h"
#include "HMIRSharedFunction.h"
#include "HMInstallMaintenVC.h"
#include "HMInstallServiceVC.h"
#include "HMMaintenceServiceVC.h"
#include "HMOrderDetailVC.h"
#include "HMPayOrder.h"
#include "HMProgressQueryVC.h"
#include "HMServiceWebView.h"
#include "HMUserData.h"
#include "HMWXPaymentManager.h"
#include "PayServicesFake.h"
#include "ServiceTestSupport.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/kits/WeChatApi.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/web/PageCommands.h"
#include "platform/ui/Window.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using platform::ui::NavigationController;
using platform::ui::ViewController;
namespace drv = platform::ui::testing;

namespace {

const QStringList kPagePaths = {"/v1/repair/visit",
                                "/v1/install/visit",
                                "/v1/ixi/visit",
                                "/azwx_v5/order/showOrderPage.do",
                                "/azwx_v5/order/queryOrderPage.do",
                                "/azwx_v5/order/showOrderSuccessPage.do",
                                "/page2",
                                "/order/detail/5",
                                "/order/detail/11",
                                "/order/detail/12",
                                "/order/detail/13"};

struct BookingPagesStage {
  explicit BookingPagesStage(const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    fake.useForAllServers();
    hc::test::allowBridgeOrigins({fake.baseUrl()});
    for (const QString& path : kPagePaths) {
      fake.on(path,
              FakeAnswer::text(
                  hc::test::webFixture("booking.html", {{"title", "Page " + path.section('/', -1)},
                                                        {"next", fake.baseUrl() + "/page2"}}),
                  200, "text/html; charset=utf-8"));
    }
    fake.on("/v1/point/actionrpt", FakeAnswer::json(QJsonObject{{"code", 0}}));
    HMUserData& user = HMUserData::sharedInstance();
    user.setSh_UserID("u1");
    user.setSh_AccessToken("token-u1");
    user.setShUserState(HMUserData::kStateLoggedIn);
    auto* home = new ViewController;
    nav = new NavigationController(home);
    window->setRootViewController(nav);
    drv::processEvents();
  }
  template <typename Page>
  Page* push(Page* page) {
    nav->pushViewController(page, false);
    drv::advance(NavigationController::kPushDurationMs + 50);
    return page;
  }
  // The user's press on the page (a blank part of it): what the page opens waits for one.
  bool press(platform::web::WebView* web) {
    drv::processEvents();
    return hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() - 40));
  }
  // Waits until the page's web view finished loading `path` and its bridge is there.
  bool loaded(platform::web::WebView* web, const QString& path) {
    return hc::test::waitUntil([&] {
      if (!web || web->url().path() != path || web->isLoading()) return false;
      const auto ready = hc::test::evaluate(*web, "typeof window.calls");
      return ready && ready->toString() == "object";
    });
  }
  QVariant eval(platform::web::WebView* web, const QString& script) {
    return hc::test::evaluate(*web, script).value_or(QVariant());
  }
  QString calls(platform::web::WebView* web) {
    return eval(web, "JSON.stringify(window.calls)").toString();
  }
  // Once the page shows its heading (and `element`'s text when given).
  void shoot(const QString& name, platform::web::WebView* web = nullptr,
             const QString& element = QString()) {
    hc::test::waitUntilPainted(window.get(), QRect(10, 70, 200, 60));
    if (web && !element.isEmpty()) {
      const QStringList box =
          eval(web, QString("(function () { var r = document.getElementById('%1')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width, "
                            "r.height].join(','); })()")
                        .arg(element))
              .toString()
              .split(',');
      if (box.size() == 4) {
        const QPoint at = web->mapTo(window.get(), QPoint(0, int(web->contentInset().top)));
        hc::test::waitUntilPainted(
            window.get(),
            QRect(at.x() + int(box[0].toDouble()) + 4, at.y() + int(box[1].toDouble()) + 4,
                  int(box[2].toDouble()) - 8, int(box[3].toDouble()) - 8));
      }
    }
    drv::screenshot(name, window.get());
  }

  std::unique_ptr<platform::ui::Window> window;
  WebServicesFake fake;
  QPointer<NavigationController> nav;
};

// The behaviour id of the last points report.
int lastPointsAction(WebServicesFake& fake) {
  const auto r = fake.last("/v1/point/actionrpt");
  if (!r) return -1;
  return r->json().value("action").toArray().at(0).toObject().value("action_id").toInt();
}

using servicetest::alertTexts;
using servicetest::closeAlerts;

TEST(BookingPages, AddressesAreSignedWithAndWithoutTheProduct) {
  BookingPagesStage s;
  const QString suffix = platform::core::Settings::shared().string("keys.serviceWebSuffix");
  auto* repair = s.push(
      HMMaintenceServiceVC::initWithProductID_eNo_pDate_mNo("12", "E&1", "2024-01-02", "M 1"));
  ASSERT_TRUE(s.fake.waitForCount("/v1/repair/visit", 1));
  auto r = *s.fake.last("/v1/repair/visit");
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix));
  EXPECT_EQ(r.query("source"), "vez");
  EXPECT_EQ(r.query("proId"), "12");
  EXPECT_EQ(r.query("eNo"), "E&1");
  EXPECT_EQ(r.query("mNo"), "M 1");
  EXPECT_EQ(r.query("uid"), "u1");
  EXPECT_EQ(r.query("appkey"), platform::core::Settings::shared().string("keys.appKey"));
  ASSERT_TRUE(s.loaded(repair->webView(), "/v1/repair/visit"));
  EXPECT_TRUE(hc::test::waitUntil([&] { return repair->navTitle() == "Page visit"; }));

  s.push(new HMInstallServiceVC);
  ASSERT_TRUE(s.fake.waitForCount("/v1/install/visit", 1));
  r = *s.fake.last("/v1/install/visit");
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix));
  EXPECT_FALSE(r.hasQuery("proId"));
  EXPECT_FALSE(r.hasQuery("source"));
}

TEST(BookingPages, ShowThePageUnderTheBar) {
  for (const QString profile : {"375x667", "320x568"}) {
    BookingPagesStage s(profile);
    const struct {
      QString name;
      std::function<HMServiceBookingPage*()> make;
      QString path;
    } pages[] = {
        {"repair", [] { return new HMMaintenceServiceVC; }, "/v1/repair/visit"},
        {"installation", [] { return new HMInstallServiceVC; }, "/v1/install/visit"},
        {"cleaning", [] { return new HMApplianceCleanVC; }, "/v1/ixi/visit"},
    };
    for (const auto& p : pages) {
      SCOPED_TRACE((p.name + " " + profile).toStdString());
      auto* page = s.push(p.make());
      ASSERT_TRUE(s.loaded(page->webView(), p.path));
      // The load bar lies on the bar's bottom edge, as wide as the load done.
      QPointer<QWidget> bar = page->progressView();
      ASSERT_TRUE(bar && bar->isVisible());
      EXPECT_EQ(bar->geometry().bottom(), bar->parentWidget()->height() - 1);
      EXPECT_EQ(bar->width(), bar->parentWidget()->width());
      EXPECT_TRUE(hc::test::waitUntil([&] { return page->progressView()->progress() == 1.0; }));
      // The page reaches the window's foot.
      EXPECT_EQ(page->webView()->mapTo(s.window.get(), QPoint(0, page->webView()->height())).y(),
                s.window->height());
      s.shoot("booking_" + p.name + "_" + profile);
      page->onBackToRootClicked();
      drv::advance(1000);
      ASSERT_EQ(s.nav->viewControllers().size(), 1);
      EXPECT_TRUE(!bar || !bar->isVisible());
    }
  }
}

TEST(BookingPages, TheRepairBridgeAnswersAndCallsBack) {
  BookingPagesStage s;
  auto* page = s.push(new HMMaintenceServiceVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/repair/visit"));
  EXPECT_EQ(s.eval(web, "NativeEnvironment.getOS()").toString(), "iOS");
  EXPECT_EQ(s.eval(web, "NativeMedia.getVersion()").toString(),
            HMIRSharedFunction::getCurrentVersion());

  // The recorder's limit.
  for (const auto& [asked, kept] : {std::pair{200, 60}, {90, 90}, {0, 60}}) {
    ASSERT_TRUE(s.press(web));
    s.eval(web, QString("NativeMedia.startAudioRecordView(5, %1)").arg(asked));
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->audioController() != nullptr; }));
    EXPECT_EQ(page->audioController()->audioLength(), unsigned(kept));
    EXPECT_EQ(page->audioController()->type(), 0);
    drv::advance(1000);
    page->audioController()->cancel();
    drv::advance(1000);
    EXPECT_EQ(page->audioController(), nullptr);
  }

  // Payments: what the page hears and which alert shows.
  int asked = 0;
  int code = 0;
  QString notify;
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString& url, std::function<void(int)> done) {
        ++asked;
        notify = url;
        done(code);
      });
  const QString order = R"({"orderId":"9","orderNo":"N9","totalPayment":"1.5"})";
  const struct {
    int type;
    QString text;
    int code;
    QString heard;
    QString alert;
    int asked;
  } cases[] = {
      {0, "", 0, R"([["pay",0]])", "", 0},
      {1, order, 0, "[]", "", 0},
      {0, "not json", 0, R"([["pay",0]])", "", 0},
      {0, R"({"orderNo":"N9"})", 0, R"([["pay",0]])", "", 0},
      {0, order, 0, R"([["pay",1]])", "支付成功!", 1},
      {0, order, -1, R"([["pay",0]])", "支付失败!", 1},
      {0, order, -2, R"([["pay",0]])", "支付失败!", 1},
      {0, order, -3, R"([["pay",0]])", "支付失败!", 1},  // any other code is not paid
      {0, order, 7, R"([["pay",0]])", "支付失败!", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.code));
    s.eval(web, "window.calls = []");
    asked = 0;
    code = c.code;
    ASSERT_TRUE(s.press(web));
    s.eval(
        web,
        QString("NativeEnvironment.payOrder(%1, %2)")
            .arg(c.type)
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{c.text}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1)));
    drv::advance(100);
    hc::test::waitUntil([&] { return s.calls(web) != "[]"; }, 500);
    EXPECT_EQ(s.calls(web), c.heard);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(alertTexts(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
    closeAlerts();
  }
  EXPECT_EQ(notify, s.fake.baseUrl() + "/payback/order");

  // Uncaught page errors reach native code.
  QStringList errors;
  QObject::connect(page->jsContext(), &platform::web::ScriptBridge::pageError,
                   [&](const QString& m) { errors << m; });
  ::testing::internal::CaptureStderr();
  s.eval(web,
         "var s = document.createElement('script');"
         "s.textContent = \"throw new Error('boom')\";"
         "document.body.appendChild(s); 1");
  const bool heard = hc::test::waitUntil([&] { return !errors.isEmpty(); });
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(heard);
  EXPECT_TRUE(errors.value(0).contains("boom")) << errors.join('|').toStdString();
  EXPECT_NE(logged.find("异常信息："), std::string::npos) << logged;
}

TEST(BookingPages, APaymentGoesThroughWeChatPayToTheAlert) {
  BookingPagesStage s;
  const QString key = "sandboxmerchantkey0123456789abcd";
  hc::fakes::WeChatPayFake pay(s.fake, key);
  ASSERT_TRUE(HMWXPaymentManager::storeSecrets(
      QJsonDocument(QJsonObject{{"merchantKey", key}}).toJson()));
  // WeChat comes back through the app's URL entry point.
  platform::kits::WeChatApi::setAppUrlOpener([](const QUrl& url) {
    return platform::kits::WeChatApi::shared().handleOpenURL_delegate(
        url, &HMWXPaymentManager::sharedManager());
  });
  auto& kit = static_cast<platform::kits::RecordingWeChatApi&>(platform::kits::WeChatApi::shared());
  auto* page = s.push(new HMMaintenceServiceVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/repair/visit"));
  const struct {
    int answer;
    QString heard;
    QString alert;
    bool alreadyPaid;  // the pay service refuses an order it was paid for
  } cases[] = {{0, R"([["pay",1]])", "支付成功!", false},
               {-2, R"([["pay",0]])", "支付失败!", false},
               {0, R"([["pay",0]])", "支付失败!", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "answer " << c.answer << ", paid before " << c.alreadyPaid);
    pay.isPaid = [&](const QString& number) { return c.alreadyPaid && number == "N9"; };
    s.eval(web, "window.calls = []");
    kit.payAnswer = c.answer;
    ASSERT_TRUE(s.press(web));
    s.eval(web, R"(NativeEnvironment.payOrder(0, '{"orderId":"9","orderNo":"N9","totalPayment":"30"}'))");
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.calls(web) != "[]"; }));
    EXPECT_EQ(s.calls(web), c.heard);
    EXPECT_EQ(alertTexts(), QStringList{c.alert});
    closeAlerts();
  }
  ASSERT_EQ(pay.orders.size(), 3);
  EXPECT_EQ(pay.orders[0].value("total_fee"), "3000");
  EXPECT_EQ(pay.orders[0].value("out_trade_no"), "N9");
  EXPECT_EQ(pay.orders[0].value("notify_url"), s.fake.baseUrl() + "/payback/order");
  EXPECT_EQ(kit.payRequests.size(), 2);  // the refused order never reaches the pay app
}

// Only an answer WeChat Pay signed with the merchant key, and a WeChat app that comes
// back saying it paid, make the page hear "paid". The answers that the reader must not
// take are signed over what a lenient reader would see, so that only the reader's rule
// refuses them.
TEST(BookingPages, OnlyASignedAnswerAndAPaidReturnMakeAPayment) {
  BookingPagesStage s;
  const QString key = "sandboxmerchantkey0123456789abcd";
  ASSERT_TRUE(
      HMWXPaymentManager::storeSecrets(QJsonDocument(QJsonObject{{"merchantKey", key}}).toJson()));
  platform::kits::WeChatApi::setAppUrlOpener([](const QUrl& url) {
    return platform::kits::WeChatApi::shared().handleOpenURL_delegate(
        url, &HMWXPaymentManager::sharedManager());
  });
  auto& kit = static_cast<platform::kits::RecordingWeChatApi&>(platform::kits::WeChatApi::shared());
  kit.payAnswer.reset();  // the test opens the WeChat app's return address itself
  auto* page = s.push(new HMMaintenceServiceVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/repair/visit"));

  using Pay = hc::fakes::WeChatPayFake;
  const QList<QPair<QString, QString>> entries = {{"return_code", "SUCCESS"},
                                                  {"return_msg", "OK"},
                                                  {"result_code", "SUCCESS"},
                                                  {"nonce_str", "5K8264ILTKCH16CQ"},
                                                  {"prepay_id", "wx201410272009395522657a690389"}};
  QList<QPair<QString, QString>> earlierId = {{"prepay_id", "wx-another"}};
  earlierId += Pay::signedAnswer(entries, key);
  const struct {
    const char* what;
    QByteArray answer;
    bool handedToWeChat;
  } answers[] = {
      {"signed", Pay::answerXml(Pay::signedAnswer(entries, key)), true},
      {"unsigned",
       "<xml><return_code>SUCCESS</return_code><result_code>SUCCESS</result_code>"
       "<prepay_id>x</prepay_id></xml>",
       false},
      {"signed with another key", Pay::answerXml(Pay::signedAnswer(entries, "another key")), false},
      {"an entry given twice", Pay::answerXml(earlierId), false},
      {"a prefixed entry",
       Pay::answerXml(Pay::signedAnswer(entries, key))
           .replace("<xml>", "<xml xmlns:w=\"urn:w\">")
           .replace("prepay_id>", "w:prepay_id>"),
       false},
  };
  const struct {
    const char* what;
    QString query;
  } returns[] = {{"paid", "returnKey=&ret=0"}, {"without ret", "returnKey="}};
  for (const auto& a : answers) {
    for (const auto& r : returns) {
      SCOPED_TRACE(std::string(a.what) + ", return " + r.what);
      s.fake.on("/pay/unifiedorder", FakeAnswer::text(a.answer, 200, "text/plain"));
      kit.payRequests.clear();
      s.eval(web, "window.calls = []");
      ASSERT_TRUE(s.press(web));
      s.eval(
          web,
          R"(NativeEnvironment.payOrder(0, '{"orderId":"9","orderNo":"N9","totalPayment":"30"}'))");
      ASSERT_TRUE(s.fake.waitForCount("/pay/unifiedorder", 1));
      if (a.handedToWeChat) {
        ASSERT_TRUE(hc::test::waitUntil([&] { return kit.payRequests.size() == 1; }));
        EXPECT_TRUE(platform::kits::WeChatApi::openAppUrl(
            QUrl(platform::core::Settings::shared().string("pay.appId") + "://pay/?" + r.query)));
      }
      ASSERT_TRUE(hc::test::waitUntil([&] { return s.calls(web) != "[]"; }));
      const bool paid = a.handedToWeChat && QString(r.what) == "paid";
      EXPECT_EQ(s.calls(web), paid ? R"([["pay",1]])" : R"([["pay",0]])");
      EXPECT_EQ(alertTexts(), QStringList{paid ? "支付成功!" : "支付失败!"});
      EXPECT_EQ(kit.payRequests.size(), a.handedToWeChat ? 1 : 0);
      closeAlerts();
      s.fake.clearRequests();
    }
  }
}

TEST(BookingPages, NoCameraOrAlbumSaysSoInTheAppsLanguage) {
  ACLanguageUtil::sharedInstance().setLanguage("en");
  platform::core::Settings::shared().override("imagePicker.albumFolder",
                                              hc::test::home() + "/no-album");
  const struct {
    const char* call;
    const char* alert;
    const char* shot;
  } missing[] = {{"NativeMedia.startCameraPickerView()", "This device has no camera", "camera"},
                 {"NativeMedia.startAlbumPickerView()", "No photo album is available", "album"}};
  for (const char* profile : {"375x667", "320x568"}) {
    BookingPagesStage s(profile);
    auto* page = s.push(new HMMaintenceServiceVC);
    auto* web = page->webView();
    ASSERT_TRUE(s.loaded(web, "/v1/repair/visit"));
    for (const auto& m : missing) {
      SCOPED_TRACE(m.call);
      s.eval(web, "window.calls = []");
      ASSERT_TRUE(s.press(web));
      s.eval(web, m.call);
      EXPECT_TRUE(hc::test::waitUntil([] { return !alertTexts().isEmpty(); }));
      EXPECT_EQ(alertTexts(), QStringList{m.alert});
      drv::screenshot(QStringLiteral("booking_no_%1_alert_%2").arg(m.shot, profile),
                      s.window.get());
      closeAlerts();
      EXPECT_EQ(s.calls(web), "[]");
    }
  }
}

TEST(BookingPages, PicturesAndRecordingsUpload) {
  BookingPagesStage s;
  auto* page = s.push(new HMMaintenceServiceVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/repair/visit"));

  QString mediaType;
  platform::ui::ImagePicker::shared().setPresenter(
      [&](ViewController*, platform::ui::ImagePicker::SourceType, const QString&,
          platform::ui::ImagePicker::Done done) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        done(platform::ui::PickedMedia{mediaType, image, image});
      });
  const struct {
    QString type;
    FakeAnswer answer;
    QString heard;
  } cases[] = {
      {platform::ui::PickedMedia::kImageType,
       FakeAnswer::json(QJsonObject{{"code", 0}, {"url", "http://127.0.0.1:9/p.jpg"}}),
       R"([["image",1,"http://127.0.0.1:9/p.jpg"]])"},
      {platform::ui::PickedMedia::kImageType, FakeAnswer::json(QJsonObject{{"code", 5}}),
       R"([["image",0,null]])"},
      {platform::ui::PickedMedia::kMovieType, FakeAnswer::json(QJsonObject{{"code", 0}}), "[]"},
  };
  for (const auto& c : cases) {
    s.eval(web, "window.calls = []");
    mediaType = c.type;
    s.fake.on("/v1/fileupload/file", c.answer);
    const int before = s.fake.count("/v1/fileupload/file");
    ASSERT_TRUE(s.press(web));
    s.eval(web, "NativeMedia.startAlbumPickerView()");
    hc::test::waitUntil([&] { return s.calls(web) != "[]"; }, c.heard == "[]" ? 500 : 10000);
    EXPECT_EQ(s.calls(web), c.heard);
    EXPECT_EQ(s.fake.count("/v1/fileupload/file") - before, c.heard == "[]" ? 0 : 1);
  }
  platform::ui::ImagePicker::shared().setPresenter({});

  // A recording: the audio page closes, the file goes up, the page hears the address.
  s.eval(web, "window.calls = []");
  s.fake.on("/v1/fileupload/file",
            FakeAnswer::json(QJsonObject{{"code", 0}, {"url", "http://127.0.0.1:9/a.aac"}}));
  ASSERT_TRUE(s.press(web));
  s.eval(web, "NativeMedia.startAudioRecordView(0, 30)");
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->audioController() != nullptr; }));
  drv::advance(1000);
  page->audioController()->startRecording();
  drv::advance(2000);
  page->audioController()->stopRecording();
  page->audioController()->uploadRecording();
  EXPECT_TRUE(hc::test::waitUntil([&] {
    drv::advance(100);
    return s.calls(web) != "[]";
  }));
  EXPECT_EQ(s.calls(web), R"([["audio",1,"http://127.0.0.1:9/a.aac"]])");
  EXPECT_EQ(page->audioController(), nullptr);
  // The audio page was presented over the whole stack: it is gone and the booking page shows.
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_EQ(s.nav->presentedViewController(), nullptr);
  EXPECT_TRUE(page->view()->isVisible());

  // Cancelled: the audio page goes too.
  ASSERT_TRUE(s.press(web));
  s.eval(web, "NativeMedia.startAudioRecordView(0, 30)");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.nav->presentedViewController() != nullptr; }));
  drv::advance(ViewController::kPresentDurationMs);
  page->audioController()->cancel();
  drv::advance(ViewController::kPresentDurationMs);
  EXPECT_EQ(s.nav->presentedViewController(), nullptr);
  EXPECT_TRUE(page->view()->isVisible());
}

// The repair page's pickers, its no-camera alert, its audio pages and its payments open
// only on the user's own press in the page: the page's script alone opens nothing (and a
// call with a result function hears it failed), a press opens one however often the page
// asks, and a page under another screen opens nothing.
TEST(BookingPages, WhatTheRepairPageOpensWaitsForTheUsersPress) {
  BookingPagesStage s;
  auto* page = s.push(new HMMaintenceServiceVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/repair/visit"));
  int pickers = 0;
  const auto albumOnly = [&](ViewController*, platform::ui::ImagePicker::SourceType source,
                             const QString&, platform::ui::ImagePicker::Done done) {
    if (source == platform::ui::ImagePicker::SourceType::PhotoLibrary) ++pickers;
    done(std::nullopt);
  };
  const struct {
    const char* call;
    bool album;          // a picker, else an alert (no camera here) or the audio page
    const char* refused;  // what the page hears of one call refused
  } cases[] = {
      {"NativeMedia.startAlbumPickerView()", true, R"([["image",0,null]])"},
      {"NativeMedia.startCameraPickerView()", false, R"([["image",0,null]])"},
      {"NativeMedia.startAudioRecordView(0, 30)", false, R"([["audio",0,null]])"},
      {"NativeMedia.playAudioWithUrl('http://127.0.0.1:9/a.aac')", false, "[]"},
      // A payment, which ends in its alert.
      {R"(NativeEnvironment.payOrder(0, '{"orderId":"9","orderNo":"N9","totalPayment":"30"}'))",
       false, R"([["pay",0]])"}};
  HMWXPaymentManager::sharedManager().setPayer(
      [](const QJsonObject&, const QString&, std::function<void(int)> done) { done(0); });
  const auto opened = [&] {
    return pickers + int(alertTexts().size()) + (s.nav->presentedViewController() ? 1 : 0);
  };
  const auto ask = [&](const char* call, int times) {
    for (int i = 0; i < times; ++i) s.eval(web, call);
    drv::advance(ViewController::kPresentDurationMs + 100);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    platform::ui::ImagePicker::shared().setPresenter(
        c.album ? platform::ui::ImagePicker::Presenter(albumOnly) : nullptr);
    pickers = 0;
    s.eval(web, "window.calls = []");
    ask(c.call, 1);
    EXPECT_EQ(s.calls(web), c.refused);
    ask(c.call, 2);
    EXPECT_EQ(opened(), 0) << "opened on the page's call alone";
    ASSERT_TRUE(s.press(web));
    ask(c.call, 3);
    EXPECT_EQ(opened(), 1);
    closeAlerts();
    if (s.nav->presentedViewController()) s.nav->dismissViewControllerAnimated(false);
    drv::advance(ViewController::kPresentDurationMs + 100);
    pickers = 0;
    ASSERT_TRUE(s.press(web));
    s.nav->pushViewController(new ViewController, false);
    ask(c.call, 1);
    EXPECT_EQ(opened(), 0) << "opened from a page under another";
    s.nav->popViewControllerAnimated(false);
    // The press that opened nothing goes stale before the next case.
    drv::advance(platform::web::WebView::kUserPressMs + 1);
  }
  platform::ui::ImagePicker::shared().setPresenter({});
  HMWXPaymentManager::sharedManager().setPayer({});
}

TEST(BookingPages, BackGoesBackInThePageFirstAndOffListPagesGetNoBridge) {
  BookingPagesStage s;
  auto* page = s.push(new HMInstallServiceVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/install/visit"));
  // A tap, as a user's: the engine skips history entries that scripts added alone.
  ASSERT_TRUE(hc::test::tapPageElement(*web, "next"));
  ASSERT_TRUE(s.loaded(web, "/page2"));
  ASSERT_TRUE(web->canGoBack());
  page->onBackBtnClicked();
  ASSERT_TRUE(s.loaded(web, "/v1/install/visit")) << web->url().toString().toStdString();
  EXPECT_EQ(s.nav->topViewController(), page);
  page->onBackBtnClicked();
  drv::advance(1000);
  EXPECT_EQ(s.nav->viewControllers().size(), 1);

  hc::test::allowBridgeOrigins({"http://127.0.0.1:1"});
  auto* other = s.push(new HMMaintenceServiceVC);
  ASSERT_TRUE(s.loaded(other->webView(), "/v1/repair/visit"));
  EXPECT_EQ(s.eval(other->webView(), "typeof NativeEnvironment").toString(), "undefined");
}

TEST(BookingPages, TheCleaningPagePaysInterceptedAddresses) {
  EXPECT_EQ(HMApplianceCleanVC::paymentInfoFromQuery("orderId=7&bare&a=1=2&a=3&n%3D=%2541"),
            (QJsonObject{{"orderId", "7"}, {"a", "3"}, {"n=", "%41"}}));

  BookingPagesStage s;
  auto* page = s.push(new HMApplianceCleanVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/ixi/visit"));
  EXPECT_EQ(page->navTitle(), "Cleaning");  // the cleaning page keeps its own title

  QStringList notified;
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString& url, std::function<void(int)> done) {
        notified << url;
        done(-2);
      });
  const struct {
    QString notify;
    QStringList heard;
  } cases[] = {
      {s.fake.baseUrl() + "/notify?a=1", {s.fake.baseUrl() + "/notify?a=1"}},
      {"ftp://127.0.0.1/notify", {}},
      {"http://evil.example.test/notify", {}},
  };
  // The first payment is asked by the page itself: the engine drops the refused address and
  // shows the order instead. The address checks of the others go to the page's rule directly.
  // Each follows the user's press in the page.
  int order = 10;  // each payment its own order: a page shown before may come from the cache
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notify.toStdString());
    notified.clear();
    const QString id = QString::number(++order);
    const QString pay = s.fake.baseUrl() + "/order/apppay?orderId=" + id +
                        "&orderNo=N&totalPayment=2&notify_url=" + QUrl::toPercentEncoding(c.notify);
    ASSERT_TRUE(s.press(web));
    if (order == 11) {
      s.eval(web, "location.href = '" + pay + "'");
    } else {
      const platform::web::NavigationRequest request{QUrl(pay), true, true};
      EXPECT_FALSE(page->webView_shouldStartLoadWithRequest_navigationType(
          *web, request, platform::web::NavigationType::LinkClicked));
    }
    ASSERT_TRUE(s.fake.waitForCount("/order/detail/" + id, 1));
    ASSERT_TRUE(s.loaded(web, "/order/detail/" + id));
    EXPECT_EQ(notified, c.heard);
    EXPECT_EQ(s.fake.count("/order/apppay"), 0);
    EXPECT_EQ(alertTexts(), QStringList{"支付失败!"});
    closeAlerts();
  }
}

// A payment address the page navigates to (by script, or after a server's redirect) pays
// only after the user's press in the page since its last payment began, never while one
// of its payments runs, with one result alert at a time; the cleaning is reported paid
// (points 27) once per payment that succeeded, however often its paid page loads.
TEST(BookingPages, TheCleaningPagePaysOncePerPressAndReportsOncePerPayment) {
  BookingPagesStage s;
  auto* page = s.push(new HMApplianceCleanVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/ixi/visit"));
  int asked = 0;
  std::function<void(int)> pending;
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString&, std::function<void(int)> done) {
        ++asked;
        pending = std::move(done);
      });
  const auto navigate = [&](const QString& path, int times) {
    for (int i = 0; i < times; ++i) {
      const platform::web::NavigationRequest request{QUrl(s.fake.baseUrl() + path), true, true};
      page->webView_shouldStartLoadWithRequest_navigationType(
          *web, request, platform::web::NavigationType::Other);
      drv::advance(200);
    }
  };
  const QString pay = "/order/apppay?orderId=7&orderNo=N7&totalPayment=2&notify_url=" +
                      QUrl::toPercentEncoding(s.fake.baseUrl() + "/notify");
  const QString paidPage = "/order/detail/5?from=pay";

  navigate(pay, 20);
  EXPECT_EQ(asked, 0) << "paid without a press";
  EXPECT_EQ(alertTexts(), QStringList());
  // Paid pages before any payment report nothing.
  navigate(paidPage, 2);
  // A press, then the address after a server's answer: a document later, 3 s on.
  ASSERT_TRUE(s.press(web));
  s.eval(web, "location.href = '" + s.fake.baseUrl() + "/page2'");
  ASSERT_TRUE(s.loaded(web, "/page2"));
  drv::advance(3000);
  navigate(pay, 1);
  EXPECT_EQ(asked, 1);
  navigate(pay, 20);
  EXPECT_EQ(asked, 1) << "paid again while the payment ran";
  ASSERT_TRUE(pending);
  std::exchange(pending, nullptr)(0);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !alertTexts().isEmpty(); }));
  closeAlerts();
  navigate(paidPage, 5);
  ASSERT_TRUE(s.fake.waitForCount("/v1/point/actionrpt", 1));
  EXPECT_EQ(lastPointsAction(s.fake), 27);
  navigate(pay, 3);
  EXPECT_EQ(asked, 1) << "paid again without a new press";

  // The next press pays again; a failed payment reports nothing.
  ASSERT_TRUE(s.press(web));
  navigate(pay, 1);
  ASSERT_EQ(asked, 2);
  std::exchange(pending, nullptr)(-2);
  ASSERT_TRUE(hc::test::waitUntil([&] { return alertTexts().contains("支付失败!"); }));
  closeAlerts();
  navigate(paidPage, 2);
  // Every report asked for so far has been sent and answered.
  platform::core::waitForBackgroundWork();
  ASSERT_TRUE(hc::test::waitUntil(
      [] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  EXPECT_EQ(s.fake.count("/v1/point/actionrpt"), 1) << "reported without a paid payment";
  HMWXPaymentManager::sharedManager().setPayer({});

  // One result alert at a time, each in turn: what one payment said is not replaced by
  // what a later one says, which shows once the first has gone.
  HMPayOrder::showResultAlert(0);
  HMPayOrder::showResultAlert(-1);
  EXPECT_EQ(alertTexts(), QStringList{"支付成功!"});
  closeAlerts();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !alertTexts().isEmpty(); }));
  EXPECT_EQ(alertTexts(), QStringList{"支付失败!"});
  closeAlerts();
  drv::processEvents();
  EXPECT_EQ(alertTexts(), QStringList());
}

// A payment address counts only when the page itself goes there: a navigation its own
// document started (not a frame of another origin in it, whichever way that frame sends the
// window, nor a site a link led to), while it shows a page of the page's own servers, after
// the user's press in it that no payment took yet, within the press's time and while the
// page showed only documents of its own origins. The server's redirects after the press
// (through another origin too) still pay, once. The same on the order detail and on the
// cleaning page.
TEST(BookingPages, APaymentAddressPaysOnlyFromThePageItselfAfterAPress) {
  BookingPagesStage s;
  WebServicesFake other;  // another origin: a frame inside the page, a site a link leads to
  other.on("/site.html", FakeAnswer::text("<title>Elsewhere</title><p>elsewhere</p>", 200,
                                          "text/html; charset=utf-8"));
  const QString pay = s.fake.baseUrl() +
                      "/order/apppay?orderId=666&orderNo=EVIL666&totalPayment=9999&notify_url=" +
                      QUrl::toPercentEncoding(s.fake.baseUrl() + "/notify");
  const auto redirect = [](const QString& to) {
    return FakeAnswer::text("", 302).withHeader("Location", to.toUtf8());
  };
  s.fake.on("/app/order/detail/1234",
            FakeAnswer::text(hc::test::webFixture("booking.html", {{"title", "Order"},
                                                                   {"next", s.fake.baseUrl()}}),
                             200, "text/html; charset=utf-8"));
  s.fake.on("/go", redirect(pay));
  s.fake.on("/go-around", redirect(other.baseUrl() + "/around"));
  other.on("/around", redirect(pay));
  other.on("/to-pay", redirect(pay));
  other.on("/topframe.html", FakeAnswer::text(hc::test::webFixture("topframe.html"), 200,
                                              "text/html; charset=utf-8"));
  int asked = 0;
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString&, std::function<void(int)> done) {
        ++asked;
        done(-2);
      });

  struct Page {
    const char* name;
    std::function<ViewController*()> make;
    QString path;
  };
  HMCleanOrderModel order;
  order.orderNO = 1234;
  const Page pages[] = {
      {"order detail",
       [&]() -> ViewController* { return HMOrderDetailVC::initWithModel(order); },
       "/app/order/detail/1234"},
      {"cleaning", []() -> ViewController* { return new HMApplianceCleanVC; }, "/v1/ixi/visit"},
  };
  enum Step {
    Press, FramePays, PagePays, Wait10Min, Wait50S, ElsewhereByLink, Home, Redirect, Around,
    // A frame of another origin in the page sends the whole window to the address.
    FrameLocation, FrameForm, FrameOpen, FrameSrcdoc, FrameSandbox,
    // The page goes to another site, whose server redirects to the address.
    ElsewhereRedirects
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    int paid;
  } rows[] = {
      {"no press, a frame of another origin", {FramePays}, 0},
      {"a press, then a frame of another origin", {Press, FramePays}, 0},
      {"a press ten minutes before", {Press, Wait10Min, PagePays}, 0},
      {"a press on a link to another site, which goes there", {Press, ElsewhereByLink, PagePays}, 0},
      {"a press, another site, back home", {Press, ElsewhereByLink, Home, PagePays}, 0},
      {"a press 50 s before", {Press, Wait50S, PagePays}, 1},
      {"a press, the server redirects", {Press, Redirect}, 1},
      {"a press, redirects through another origin", {Press, Around}, 1},
      {"a press, then a frame's top.location", {Press, FrameLocation}, 0},
      {"a press, then a frame's form aimed at the window", {Press, FrameForm}, 0},
      {"a press, then a frame's window.open into the window", {Press, FrameOpen}, 0},
      {"a press, then a srcdoc frame a frame made", {Press, FrameSrcdoc}, 0},
      {"a press, then a sandboxed frame a frame made", {Press, FrameSandbox}, 0},
      {"a press, a site of another origin redirects there", {Press, ElsewhereRedirects}, 0},
  };
  int frames = 0;
  for (const Page& page : pages) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(page.name) + ": " + row.name);
      auto* vc = s.push(page.make());
      auto* web = vc->view()->findChild<platform::web::WebView*>();
      auto* delegate = web ? web->delegate() : nullptr;
      ASSERT_TRUE(delegate);
      ASSERT_TRUE(s.loaded(web, page.path));
      asked = 0;
      // The view's decisions on its main frame's navigations.
      QObject rowScope;
      QStringList decided;
      QObject::connect(web, &platform::web::WebView::mainFrameNavigationDecided, &rowScope,
                       [&](const QUrl& url, bool) { decided << url.path(); });
      const auto payDecided = [&] {
        return hc::test::waitUntil([&] { return decided.contains("/order/apppay"); });
      };
      const auto frameSends = [&](const char* how) {
        const QString frame = other.baseUrl() + "/topframe.html?n=" + QString::number(++frames);
        s.eval(web, "window.adReady = false; window.addEventListener('message', function (e) {"
                    " if (e.data === 'ready') window.adReady = true; });"
                    "var f = document.createElement('iframe'); f.id = 'ad';"
                    "f.style.cssText = 'position:absolute;left:0;top:0;width:80px;height:40px';"
                    "f.src = '" + frame + "'; document.body.appendChild(f);");
        ASSERT_TRUE(hc::test::waitUntil([&] { return s.eval(web, "window.adReady").toBool(); }));
        s.eval(web, QString("document.getElementById('ad').contentWindow.postMessage("
                            "{how: '%1', to: '%2'}, '*')")
                        .arg(QLatin1String(how), pay));
        ASSERT_TRUE(payDecided());
      };
      const auto navigate = [&](const QString& to) {
        s.eval(web, "location.href = '" + to + "'");
        ASSERT_TRUE(hc::test::waitUntil([&] { return web->url() == QUrl(to) && !web->isLoading(); }));
      };
      for (const Step step : row.steps) {
        switch (step) {
          case Press:
            ASSERT_TRUE(s.press(web));
            break;
          case FramePays:
          case PagePays:
            delegate->webView_shouldStartLoadWithRequest_navigationType(
                *web, platform::web::NavigationRequest{QUrl(pay), step == PagePays, true},
                platform::web::NavigationType::Other);
            break;
          case Wait10Min:
            drv::advance(10 * 60 * 1000);
            break;
          case Wait50S:
            drv::advance(50 * 1000);
            break;
          case ElsewhereByLink:
            navigate(other.baseUrl() + "/site.html");
            break;
          case Home:
            navigate(s.fake.baseUrl() + page.path);
            break;
          case Redirect:
          case Around:
            s.eval(web, "location.href = '" + s.fake.baseUrl() +
                            (step == Redirect ? "/go" : "/go-around") + "'");
            ASSERT_TRUE(hc::test::waitUntil([&] { return asked > 0; }));
            break;
          case FrameLocation:
            frameSends("location");
            break;
          case FrameForm:
            frameSends("form");
            break;
          case FrameOpen:
            frameSends("open");
            break;
          case FrameSrcdoc:
            frameSends("srcdoc");
            break;
          case FrameSandbox:
            frameSends("sandbox");
            break;
          case ElsewhereRedirects:
            s.eval(web, "location.href = '" + other.baseUrl() + "/to-pay'");
            ASSERT_TRUE(payDecided());
            break;
        }
      }
      drv::advance(200);
      EXPECT_EQ(asked, row.paid);
      EXPECT_EQ(s.fake.count("/order/apppay"), 0);
      closeAlerts();
      s.nav->popToRootViewControllerAnimated(false);
      drv::advance(500);
    }
  }
  HMWXPaymentManager::sharedManager().setPayer({});
}

// A payment the pay app never answers holds the page only for its time, however the
// device's clock is set meanwhile (an hour back here): a press before that pays nothing
// and says so; the busy indicator goes when the time is up; a press then pays, and the
// first then ends, once, not paid. The same on the order detail and on the cleaning page.
TEST(BookingPages, APaymentThePayAppNeverAnswersHoldsThePageForItsTimeOnly) {
  BookingPagesStage s;
  const QString pay = s.fake.baseUrl() +
                      "/order/apppay?orderId=11&orderNo=N11&totalPayment=2&notify_url=" +
                      QUrl::toPercentEncoding(s.fake.baseUrl() + "/notify");
  s.fake.on("/app/order/detail/1234",
            FakeAnswer::text(hc::test::webFixture("booking.html", {{"title", "Order"},
                                                                   {"next", s.fake.baseUrl()}}),
                             200, "text/html; charset=utf-8"));
  std::vector<std::function<void(int)>> pending;
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString&, std::function<void(int)> done) {
        pending.push_back(std::move(done));
      });
  const QString running = "上一笔支付尚未完成，请稍后再试";
  const auto toasts = [] { return platform::ui::ToastTestApi::visibleTexts(); };
  HMCleanOrderModel order;
  order.orderNO = 1234;
  const struct {
    const char* name;
    std::function<ViewController*()> make;
    QString path;
    bool showsBusy;  // the page shows a busy indicator while its payment runs
  } pages[] = {
      {"order detail", [&]() -> ViewController* { return HMOrderDetailVC::initWithModel(order); },
       "/app/order/detail/1234", true},
      {"cleaning", []() -> ViewController* { return new HMApplianceCleanVC; }, "/v1/ixi/visit",
       false},
  };
  const auto busy = [](ViewController* vc) {
    return platform::ui::Toast::activityFor(vc->view()) != nullptr;
  };
  const qint64 bound = platform::web::paymentAnswerMs();
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    pending.clear();
    auto* vc = s.push(page.make());
    auto* web = vc->view()->findChild<platform::web::WebView*>();
    ASSERT_TRUE(web && web->delegate());
    ASSERT_TRUE(s.loaded(web, page.path));
    qint64 askedAt = 0;  // when the page last asked to pay (elapsed time)
    const auto pressAndPay = [&] {
      ASSERT_TRUE(s.press(web));
      askedAt = hc::test::clock().elapsedMs();
      web->delegate()->webView_shouldStartLoadWithRequest_navigationType(
          *web, platform::web::NavigationRequest{QUrl(pay), true, true},
          platform::web::NavigationType::Other);
      drv::advance(200);
    };
    pressAndPay();
    ASSERT_EQ(pending.size(), 1u);
    const qint64 began = askedAt;
    EXPECT_EQ(busy(vc), page.showsBusy);
    // No answer, and the device's clock is set an hour back. Before the payment's time is
    // up, a press pays nothing and says why.
    hc::test::clock().setNowMs(hc::test::clock().nowMs() - 3600 * 1000);
    drv::advance(bound - 1000);
    pressAndPay();
    EXPECT_EQ(pending.size(), 1u);
    EXPECT_TRUE(toasts().contains(running)) << toasts().join('|').toStdString();
    EXPECT_EQ(alertTexts(), QStringList());
    EXPECT_EQ(busy(vc), page.showsBusy);
    // Its time is up: nothing shows the page busy, and a press pays; the first payment
    // then ends once, not paid.
    drv::advance(began + bound - hc::test::clock().elapsedMs());
    EXPECT_FALSE(busy(vc));
    pressAndPay();
    EXPECT_EQ(pending.size(), 2u);
    ASSERT_TRUE(hc::test::waitUntil([&] { return !alertTexts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringList{"支付失败!"});
    closeAlerts();
    // The first's end leaves the second's busy indicator shown.
    EXPECT_EQ(busy(vc), page.showsBusy);
    // The pay app's answer is the new payment's; the first's late answer ends nothing.
    ASSERT_EQ(pending.size(), 2u);
    pending[1](0);
    pending[0](-2);
    ASSERT_TRUE(hc::test::waitUntil([&] { return !alertTexts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringList{"支付成功!"});
    EXPECT_FALSE(busy(vc));
    closeAlerts();
    drv::advance(500);
    EXPECT_EQ(alertTexts(), QStringList());
    EXPECT_FALSE(web->paymentRunning());
    s.nav->popToRootViewControllerAnimated(false);
    drv::advance(500);
  }
  HMWXPaymentManager::sharedManager().setPayer({});
}

// The cleaning page hands its payment over through a page of another of its own hosts, whose
// script goes on to the payment address: the user's press in the cleaning page pays, once.
TEST(BookingPages, TheCleaningPagePaysThroughAnotherOfItsOwnHosts) {
  BookingPagesStage s;
  WebServicesFake maker;
  platform::core::Settings::shared().override("servers.makerWeb", maker.baseUrl());
  const QString pay = maker.baseUrl() + "/order/apppay?orderId=8&orderNo=N8&totalPayment=3" +
                      "&notify_url=" + QUrl::toPercentEncoding(s.fake.baseUrl() + "/notify");
  maker.on("/handover.html", FakeAnswer::text("<p>paying</p><script>location.href = '" +
                                                  pay.toUtf8() + "';</script>",
                                              200, "text/html; charset=utf-8"));
  int asked = 0;
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString&, std::function<void(int)> done) {
        ++asked;
        done(-2);
      });
  auto* page = s.push(new HMApplianceCleanVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/v1/ixi/visit"));
  ASSERT_TRUE(s.press(web));
  s.eval(web, "location.href = '" + maker.baseUrl() + "/handover.html'");
  ASSERT_TRUE(hc::test::waitUntil([&] { return asked > 0; }));
  drv::advance(200);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(maker.count("/order/apppay"), 0);
  closeAlerts();
  HMWXPaymentManager::sharedManager().setPayer({});
}

TEST(BookingPages, APaidCleaningOrderIsKnownWhateverTheCaseOfItsAddress) {
  platform::core::Settings::shared().override("servers.makerWeb", "https://m.example.test");
  const struct {
    const char* url;
    bool paid;
  } cases[] = {
      {"https://m.example.test/order/detail/5?from=pay", true},
      {"https://m.example.test/order/detail/5?FROM=PAY", true},
      {"https://m.example.test/order/detail/5?a=1&From=Pay", true},
      {"HTTPS://M.EXAMPLE.TEST/ORDER/DETAIL/5?from=pAy", true},
      {"https://m.example.test/order/detail/5?from=%50ay", true},
      {"https://m.example.test/order/detail/5?from=payment", false},
      {"https://m.example.test/order/detail/5?x=from=pay", false},
      {"https://m.example.test/order/detail/5", false},
      {"https://m.example.test/order/list?from=pay", false},
      {"https://other.example.test/order/detail/5?from=pay", false},
      {"https://other.example.test/?u=https://m.example.test/order/detail/5&from=pay", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HMApplianceCleanVC::isPaidOrderPage(QUrl(c.url)), c.paid) << c.url;
  }
}

TEST(InstallPages, OrderPageFillsTheMobileReportsBookingsAndPops) {
  for (const QString profile : {"375x667", "320x568"}) {
    BookingPagesStage s(profile);
    HMUserData::sharedInstance().setSh_Mobile(R"(138"); alert(1); (")");
    auto* page = s.push(new HMInstallMaintenVC);
    auto* web = page->webView();
    ASSERT_TRUE(s.loaded(web, "/azwx_v5/order/showOrderPage.do"));
    EXPECT_EQ(s.fake.last("/azwx_v5/order/showOrderPage.do")->query("uid"), "u1");
    EXPECT_TRUE(hc::test::waitUntil([&] {
      return s.eval(web, "document.getElementById('phone').value").toString() ==
             R"(138"); alert(1); (")";
    }));
    EXPECT_EQ(s.eval(web, "document.getElementById('fname').value").toString(), "");
    s.shoot("install_order_" + profile, web, "phone");

    // The success page asked for on the user's press reports 26; an address that only
    // names it, none.
    ASSERT_TRUE(s.press(web));
    s.eval(web, "location.href = '" + s.fake.baseUrl() + "/page2?next=" + s.fake.baseUrl() +
                    "/azwx_v5/order/showOrderSuccessPage.do'");
    ASSERT_TRUE(s.loaded(web, "/page2"));
    ASSERT_TRUE(s.press(web));
    s.eval(web,
           "location.href = '" + s.fake.baseUrl() + "/azwx_v5/order/showOrderSuccessPage.do'");
    ASSERT_TRUE(s.fake.waitForCount("/v1/point/actionrpt", 1));
    ASSERT_TRUE(s.loaded(web, "/azwx_v5/order/showOrderSuccessPage.do"));
    drv::advance(100);
    EXPECT_EQ(s.fake.count("/v1/point/actionrpt"), 1);
    EXPECT_EQ(lastPointsAction(s.fake), 26);
    page->onQueryBtnClicked();
    drv::advance(1000);
    auto* query = qobject_cast<HMProgressQueryVC*>(s.nav->topViewController());
    ASSERT_TRUE(query);
    ASSERT_TRUE(s.loaded(query->webView(), "/azwx_v5/order/queryOrderPage.do"));
    s.shoot("progress_query_" + profile);
    query->onBackBtnClicked();
    drv::advance(1000);
    page->onBackBtnClicked();  // the page has history, and still pops
    drv::advance(1000);
    EXPECT_EQ(s.nav->viewControllers().size(), 1);

    // Without a mobile number no script runs.
    HMUserData::sharedInstance().setSh_Mobile("");
    auto* bare = s.push(new HMInstallMaintenVC);
    ASSERT_TRUE(s.loaded(bare->webView(), "/azwx_v5/order/showOrderPage.do"));
    drv::advance(200);
    EXPECT_EQ(s.eval(bare->webView(), "document.getElementById('fname').value").toString(), "name");
  }
}

// A booking is reported (points 26) once per booking the user sent: the success page the
// page goes to after the user's press in it, directly or through its server's redirect,
// reported when it has loaded. A script going there again and again reports nothing more,
// and a booking whose success page loads after its user left earns the next user nothing.
TEST(InstallPages, ABookingIsReportedOncePerPressWhileItsSessionLasts) {
  BookingPagesStage s;
  auto* page = s.push(new HMInstallMaintenVC);
  auto* web = page->webView();
  ASSERT_TRUE(s.loaded(web, "/azwx_v5/order/showOrderPage.do"));
  const QString success = "/azwx_v5/order/showOrderSuccessPage.do";
  // The success page asked for by the page's script, `times` times, each loaded.
  const auto toSuccess = [&](int times) {
    for (int i = 0; i < times; ++i) {
      const int asked = s.fake.count(success);
      s.eval(web, "location.href = '" + s.fake.baseUrl() + success + "'");
      ASSERT_TRUE(s.fake.waitForCount(success, asked + 1));
      drv::advance(3000);  // the answer, however late it comes
      ASSERT_TRUE(s.loaded(web, success));
    }
  };
  // Every report asked for so far, sent and answered.
  const auto reports = [&] {
    platform::core::waitForBackgroundWork();
    EXPECT_TRUE(hc::test::waitUntil(
        [] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    return s.fake.count("/v1/point/actionrpt");
  };

  toSuccess(5);
  EXPECT_EQ(reports(), 0) << "reported a booking the user did not send";
  ASSERT_TRUE(s.press(web));
  toSuccess(1);
  ASSERT_TRUE(s.fake.waitForCount("/v1/point/actionrpt", 1));
  EXPECT_EQ(lastPointsAction(s.fake), 26);
  toSuccess(5);
  EXPECT_EQ(reports(), 1) << "reported again without a new booking";
  // The form's answer is commonly a redirect to the success page: reported once too.
  s.fake.on("/book", FakeAnswer::text("", 302).withHeader(
                         "Location", (s.fake.baseUrl() + success).toUtf8()));
  ASSERT_TRUE(s.press(web));
  s.eval(web, "location.href = '" + s.fake.baseUrl() + "/book'");
  ASSERT_TRUE(s.fake.waitForCount("/v1/point/actionrpt", 2));
  ASSERT_TRUE(s.loaded(web, success));
  toSuccess(2);
  EXPECT_EQ(reports(), 2) << "reported again without a new booking";

  // Sent, and the session ends before its success page has come: the booking was the
  // user's who sent it, under that user's token.
  s.fake.on(success, FakeAnswer::text(hc::test::webFixture("booking.html",
                                                           {{"title", "Page late"},
                                                            {"next", s.fake.baseUrl() + "/page2"}}),
                                      200, "text/html; charset=utf-8")
                         .after(3000));
  ASSERT_TRUE(s.press(web));
  const int asked = s.fake.count(success);
  s.eval(web, "location.href = '" + s.fake.baseUrl() + success + "'");
  ASSERT_TRUE(s.fake.waitForCount(success, asked + 1));
  ASSERT_TRUE(s.fake.waitForCount("/v1/point/actionrpt", 3));
  HMUserData::sharedInstance().endSession();
  drv::advance(3000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !web->isLoading(); }));
  ASSERT_TRUE(s.loaded(web, success));
  EXPECT_EQ(reports(), 3);
  EXPECT_EQ(s.fake.last("/v1/point/actionrpt")->query("uid"), "u1");
}

// A booking earns its points as the page's navigation to the success page is decided, not
// when that page has loaded: a user who leaves before it comes, or whose connection
// drops, keeps them. Sent by a tap on the form's key or by Enter in its field; once.
TEST(InstallPages, ABookingEarnsItsPointsAsItGoesOut) {
  const QString success = "/azwx_v5/order/showOrderSuccessPage.do";
  enum class Send { Tap, Enter };
  enum class Then { Stay, Leave, Drop };
  const struct {
    const char* name;
    Send send;
    Then then;
  } rows[] = {
      {"a tap, the page comes late", Send::Tap, Then::Stay},
      {"Enter in the field, the page comes late", Send::Enter, Then::Stay},
      {"a tap, the user goes back a second later", Send::Tap, Then::Leave},
      {"a tap, the connection drops", Send::Tap, Then::Drop},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BookingPagesStage s;
    s.fake.on(success, row.then == Then::Drop
                           ? FakeAnswer::dropped()
                           : FakeAnswer::text(hc::test::webFixture("booking.html",
                                                                   {{"title", "Booked"},
                                                                    {"next", s.fake.baseUrl()}}),
                                              200, "text/html; charset=utf-8")
                                 .after(3000));
    auto* page = s.push(new HMInstallMaintenVC);
    QPointer<platform::web::WebView> web = page->webView();
    ASSERT_TRUE(s.loaded(web, "/azwx_v5/order/showOrderPage.do"));
    s.eval(web, "document.body.insertAdjacentHTML('afterbegin', '<form action=\"" +
                    s.fake.baseUrl() + success +
                    "\"><input id=\"q\" name=\"q\" value=\"x\"><button id=\"send\" "
                    "style=\"width:200px;height:60px\">Send</button></form>')");
    // Taps made as tapPage makes them: once the page is drawn, and again when no document
    // heard the tap (the engine drops input that comes before it shows a new document).
    if (row.send == Send::Tap) {
      ASSERT_TRUE(hc::test::tapPageElement(*web, "send"));
    } else {
      ASSERT_TRUE(hc::test::tapPageElement(*web, "q"));
      ASSERT_TRUE(hc::test::waitUntil([&] {
        return s.eval(web, "document.activeElement && document.activeElement.id").toString() ==
               "q";
      }));
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(focus && web->isAncestorOf(focus));
      drv::type(focus, "\r");
    }
    ASSERT_TRUE(s.fake.waitForCount(success, 1));
    ASSERT_TRUE(s.fake.waitForCount("/v1/point/actionrpt", 1));
    EXPECT_EQ(lastPointsAction(s.fake), 26);
    if (row.then == Then::Leave) {
      drv::advance(1000);
      page->onBackBtnClicked();
    }
    drv::advance(3000);
    platform::core::waitForBackgroundWork();
    ASSERT_TRUE(hc::test::waitUntil(
        [] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    EXPECT_EQ(s.fake.count("/v1/point/actionrpt"), 1);
  }
}

TEST(InstallPages, ProgressAddressFollowsTheLoginAndTheMobile) {
  HMUserData& user = HMUserData::sharedInstance();
  const struct {
    int state;
    QString mobile;
    QString query;
  } cases[] = {{HMUserData::kStateLoggedIn, "13800000000", "phone=13800000000"},
               {HMUserData::kStateLoggedIn, "", ""},
               {0, "13800000000", ""}};
  for (const auto& c : cases) {
    user.setShUserState(c.state);
    user.setSh_Mobile(c.mobile);
    EXPECT_EQ(HMProgressQueryVC::queryUrl().query(), c.query);
    EXPECT_EQ(HMProgressQueryVC::queryUrl().path(), "/azwx_v5/order/queryOrderPage.do");
  }
}

TEST(InstallPages, ServiceWebViewSortsAfterSalesAddresses) {
  platform::core::Settings::shared().override("servers.afterSalesWeb", "https://as.example.test");
  const struct {
    QString url;
    QString notification;
    bool load;
  } cases[] = {
      {"https://as.example.test/order/detail/3", HMServiceWebView::kNewPage, false},
      {"https://AS.example.test/INDEX.html", HMServiceWebView::kNewPage, false},
      {"https://as.example.test/user", HMServiceWebView::kNewPage, false},
      {"https://as.example.test/apprise/1", HMServiceWebView::kNewPage, false},
      {"https://as.example.test/order/confirm?x=1", HMServiceWebView::kConfirmOrder, true},
      {"https://other.example.test/order/detail/3", "", true},
      {"https://other.example.test/?u=https://as.example.test/order/detail", "", true},
  };
  QStringList posted;
  QObject observer;
  for (const QString name : {HMServiceWebView::kNewPage, HMServiceWebView::kConfirmOrder}) {
    platform::core::NotificationCenter::defaultCenter().addObserver(
        &observer, name, [&posted, name](const platform::core::Notification& n) {
          posted << name + " " + n.userInfo.value("url").toString();
        });
  }
  HMServiceWebView view;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    const auto d = HMServiceWebView::decide(QUrl(c.url));
    EXPECT_EQ(d.notification, c.notification);
    EXPECT_EQ(d.load, c.load);
  }
  platform::web::NavigationRequest request{QUrl("https://as.example.test/order/detail/3"), true,
                                           true, true};
  EXPECT_FALSE(view.webView_shouldStartLoadWithRequest_navigationType(
      view, request, platform::web::NavigationType::LinkClicked));
  platform::web::NavigationRequest confirm{QUrl("https://as.example.test/order/confirm?x=1"),
                                           true, true, true};
  EXPECT_TRUE(view.webView_shouldStartLoadWithRequest_navigationType(
      view, confirm, platform::web::NavigationType::LinkClicked));
  EXPECT_EQ(posted, (QStringList{QString(HMServiceWebView::kNewPage) +
                                     " https://as.example.test/order/detail/3",
                                 QString(HMServiceWebView::kConfirmOrder) +
                                     " https://as.example.test/order/confirm?x=1"}));
}

}  // namespace
