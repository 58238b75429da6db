// Links of schemes the browser engine does not know (a share, a made-up scheme) open
// nothing outside the app, in every kind of web page: a plain web view, the notice page
// and a document page. Web links keep loading as before.

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "HMNotifyDetail.h"
#include "HMUserStatementVC.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/ui/Navigation.h"
#include "ui/DesktopOpenings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
namespace drv = platform::ui::testing;

namespace {

// Taps the share and the made-up link, then the web link, on the schemes page `view`
// shows; answers once the web link's page has loaded.
void tapOutsideLinksThenTheWebLink(platform::web::WebView& view) {
  ASSERT_TRUE(hc::test::waitUntil([&] { return view.title() == "Schemes"; }));
  for (const char* id : {"smb", "madeup", "next"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(hc::test::tapPageElement(view, id));
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return view.title() == "Plain"; }));
}

}  // namespace

TEST(OutsideSchemes, NoKindOfWebPageHandsThemToTheDesktop) {
  WebServicesFake server;
  server.useFor("activityWeb");
  const FakeAnswer schemes =
      FakeAnswer::text(hc::test::webFixture("schemes.html"), 200, "text/html; charset=utf-8");
  server.on("/schemes.html", schemes);
  server.on("/zoduzavoradmin/activityschedule/disclaimer.php", schemes);
  server.on("/next.html",
            FakeAnswer::text(hc::test::webFixture("plain.html"), 200, "text/html; charset=utf-8"));

  struct Kind {
    const char* what;
    // Shows the schemes page in `window` and answers its web view.
    std::function<platform::web::WebView*(platform::ui::Window&)> show;
  };
  hc::test::RecordingWebDelegate allowsAll;
  const Kind kinds[] = {
      {"a plain web view",
       [&](platform::ui::Window& w) {
         auto* view = new platform::web::WebView;
         w.setRootWidget(view);
         view->setDelegate(&allowsAll);
         view->loadRequest(QUrl(server.baseUrl() + "/schemes.html"));
         return view;
       }},
      {"the notice page",
       [&](platform::ui::Window& w) {
         auto* page = new HMNotifyDetail;
         page->setArticle_url(server.baseUrl() + "/schemes.html");
         w.setRootViewController(new platform::ui::NavigationController(page));
         drv::processEvents();
         return page->webView();
       }},
      {"a document page",
       [&](platform::ui::Window& w) {
         auto* page = new HMUserStatementVC;
         w.setRootViewController(new platform::ui::NavigationController(page));
         drv::processEvents();
         return page->webView();
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    drv::DesktopOpenings desktop({"smb", "hcmadeup", "http", "https"});
    auto window = hc::test::shownWindow();
    platform::web::WebView* view = kind.show(*window);
    ASSERT_TRUE(view);
    const int before = server.count("/next.html");
    tapOutsideLinksThenTheWebLink(*view);
    EXPECT_EQ(server.count("/next.html"), before + 1);
    EXPECT_TRUE(desktop.urls.isEmpty()) << desktop.urls.value(0).toString().toStdString();
  }
}
