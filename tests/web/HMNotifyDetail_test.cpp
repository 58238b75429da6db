// The notice page: a served notice under the app's bar, its title, the activity
// indicator, the error toast, the address escaping and the back button's delegate.

#include "HMNotifyDetail.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include "../platform/ui/UiTestSupport.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

const QString kLoading = QString::fromUtf8("加载中");

// A notice page opened as the root of a navigation stack in a shown window, as the
// launch ad opens it.
struct NoticeScreen {
  explicit NoticeScreen(const QString& address, const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    Window::setStatusBarStyle(StatusBarStyle::LightContent);  // as the start-up sets it
    page = new HMNotifyDetail;
    page->setArticle_url(address);
    nav = new NavigationController(page);
    window->setRootViewController(nav);
    drv::processEvents();
  }
  QString barTitle() const { return page->hmNavigation()->titleView()->text(); }

  std::unique_ptr<Window> window;
  HMNotifyDetail* page;
  NavigationController* nav;
};

class BackDelegate : public QObject, public HMNotifyDetailDelegate {
 public:
  int calls = 0;
  void showMainVCNotifyDetail() override { ++calls; }
};

}  // namespace

TEST(HMNotifyDetail, ShowsTheNoticeUnderTheBarWithTheDocumentTitle) {
  WebServicesFake server;
  const QString path = QString::fromUtf8("/notice/社区 公告.html");
  server.on(path,
            FakeAnswer::text(hc::test::webFixture("notice.html"), 200, "text/html; charset=utf-8"));

  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    NoticeScreen s(server.baseUrl() + path + "?id=7&from=push", profile);
    EXPECT_EQ(s.barTitle(), kLoading);
    ASSERT_TRUE(hc::test::waitUntil([&] { return Toast::activityFor(s.page->view()); }));

    ASSERT_TRUE(
        hc::test::waitUntil([&] { return s.barTitle() == QString::fromUtf8("社区公告 Notice"); }));
    EXPECT_EQ(Toast::activityFor(s.page->view()), nullptr);
    // Escaped once: the server sees the path and the query as written.
    ASSERT_TRUE(server.last(path).has_value());
    EXPECT_EQ(server.last(path)->query("from"), "push");

    Button* back = s.page->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), QSize(10, 19));
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(ImageTestApi::isPlaceholder(back->image(StateNormal)));
    EXPECT_FALSE(ImageTestApi::isPlaceholder(back->image(StateHighlighted)));
    EXPECT_EQ(s.page->navigationItem()->leftBarButtonItem()->customView(), back);

    // The page's blue header shows right below the red bar, across the page.
    const int w = s.window->width();
    auto shot = [&] { return s.window->grab().toImage(); };
    // The engine paints in tiles: wait until the header is painted across the page.
    EXPECT_TRUE(hc::test::waitUntil([&] {
      const QImage img = shot();
      return img.pixelColor(w / 2, NavigationBar::kHeight + 10) == QColor(0x1e, 0x88, 0xe5) &&
             img.pixelColor(w - 5, NavigationBar::kHeight + 70) == QColor(0x1e, 0x88, 0xe5);
    }));
    const QImage img = shot();
    EXPECT_EQ(img.pixelColor(5, 40), QColor(182, 18, 26));
    EXPECT_EQ(img.pixelColor(w - 5, NavigationBar::kHeight + 70), QColor(0x1e, 0x88, 0xe5));
    EXPECT_EQ(img.pixelColor(w / 2, s.window->height() - 5), QColor(Qt::white));
    drv::screenshot("notice_detail_" + profile, s.window.get());
  }
}

TEST(HMNotifyDetail, AnUntitledDocumentLeavesAnEmptyTitle) {
  WebServicesFake server;
  server.on("/untitled.html", FakeAnswer::text(hc::test::webFixture("untitled.html"), 200,
                                               "text/html; charset=utf-8"));
  NoticeScreen s(server.baseUrl() + "/untitled.html");
  EXPECT_EQ(s.barTitle(), kLoading);
  EXPECT_TRUE(hc::test::waitUntil([&] { return s.barTitle().isEmpty(); }));
  EXPECT_EQ(Toast::activityFor(s.page->view()), nullptr);
}

TEST(HMNotifyDetail, AFailedLoadShowsTheErrorAndStopsTheIndicator) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost);
  const quint16 port = closed.serverPort();
  closed.close();

  NoticeScreen s(QStringLiteral("http://127.0.0.1:%1/notice.html").arg(port));
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return ToastTestApi::visibleTexts().contains("Could not connect to the server."); }));
  EXPECT_EQ(Toast::activityFor(s.page->view()), nullptr);
  EXPECT_EQ(s.barTitle(), kLoading);
  EXPECT_TRUE(s.nav->viewControllers().contains(s.page));  // the page stays open
}

TEST(HMNotifyDetail, AddressesAreEscapedOnceAndOnlyWebAddressesLoad) {
  const struct {
    const char* address;
    const char* url;  // "" when nothing may load
  } cases[] = {
      {"http://h5.example.com/a b.html", "http://h5.example.com/a%20b.html"},
      {"https://h5.example.com/通知?t=标题&id=1#top",
       "https://h5.example.com/%E9%80%9A%E7%9F%A5?t=%E6%A0%87%E9%A2%98&id=1#top"},
      {"http://h5.example.com/a%20b?q=%E4%B8%AD", "http://h5.example.com/a%20b?q=%E4%B8%AD"},
      {"http://h5.example.com/100%/x", "http://h5.example.com/100%25/x"},
      {"http://h5.example.com/<b>\"q\"", "http://h5.example.com/%3Cb%3E%22q%22"},
      {"", ""},
      {"not an address", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HMNotifyDetail::articleURL(QString::fromUtf8(c.address)).toString(QUrl::FullyEncoded),
              QString::fromUtf8(c.url))
        << c.address;
  }

  // An address that makes no URL loads nothing: no indicator, the title stays.
  NoticeScreen s("file:///etc/passwd");
  drv::processEvents();
  EXPECT_TRUE(s.page->webView()->url().isEmpty());
  EXPECT_EQ(Toast::activityFor(s.page->view()), nullptr);
  EXPECT_EQ(s.barTitle(), kLoading);
}

TEST(HMNotifyDetail, TheBackButtonTellsTheDelegateWhileItLives) {
  auto window = hc::test::shownWindow();
  auto* root = new ViewController;
  auto* nav = new NavigationController(root);
  window->setRootViewController(nav);
  auto* page = new HMNotifyDetail;
  nav->pushViewController(page, false);
  drv::processEvents();

  drv::tap(page->backButton());  // no delegate: nothing happens
  EXPECT_EQ(nav->topViewController(), page);

  auto delegate = std::make_unique<BackDelegate>();
  page->setDelegate(delegate.get());
  drv::tap(page->backButton());
  EXPECT_EQ(delegate->calls, 1);

  auto shared = std::make_shared<BackDelegate>();
  page->setDelegate(shared);
  drv::tap(page->backButton());
  EXPECT_EQ(shared->calls, 1);
  shared.reset();
  drv::tap(page->backButton());  // gone: nothing is called
  EXPECT_EQ(delegate->calls, 1);
}
