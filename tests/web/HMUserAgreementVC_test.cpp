// The user agreement page: the document of the chosen language from the activity host,
// the spinner over the load and the failure's description.

#include "HMUserAgreementVC.h"

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
// The fake server is given its answer, counted and asked for its last request under this one path,
// so all three uses must match.
const QString kPath = "/zoduzavoradmin/activityschedule/useragreement.php";
}

TEST(HMUserAgreementVC, LoadsTheAgreementInTheChosenLanguage) {
  WebServicesFake server;
  server.useFor("activityWeb");
  server.on(kPath, FakeAnswer::text("<html><body><h1>Agreement</h1><p>Terms of use.</p></body></html>",
                                    200, "text/html; charset=utf-8"));
  struct Case {
    const char* language;
    const char* profile;
    const char* lang;
  };
  // The one server serves both cases and its request count keeps growing. The first case waits for
  // 1 request and the second for 2, so the "en" request cannot satisfy the "zh-Hans" wait and
  // leave its query to be checked.
  int loads = 0;
  for (const Case& c : {Case{"en", "375x667", "en"}, Case{"zh-Hans", "320x568", "zh-Hans"}}) {
    SCOPED_TRACE(c.language);
    ++loads;
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    auto window = hc::test::shownWindow(c.profile);
    auto* page = new HMUserAgreementVC;
    auto* nav = new NavigationController(page);
    window->setRootViewController(nav);
    drv::processEvents();
    EXPECT_EQ(page->labNavTitle()->text(),
              ACLanguageUtil::sharedInstance().localizedStringForKey("MORE_USER_PROTOCOL"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return server.count(kPath) >= loads; }));
    EXPECT_EQ(server.last(kPath)->query("lang"), c.lang);
    // A request that has arrived is not yet a finished load, so the spinner's end is awaited
    // separately.
    ASSERT_TRUE(hc::test::waitUntil([&] { return !Toast::activityFor(page->view()); }));
    // The strip starts below the navigation bar, so the bar's own painting cannot pass for the
    // document's.
    EXPECT_TRUE(hc::test::waitUntilPainted(window.get(),
                                           QRect(0, NavigationBar::kHeight, window->width(), 120)));
    drv::screenshot(QString("user_agreement_%1").arg(c.profile), window.get());
  }
}

TEST(HMUserAgreementVC, AFailedLoadShowsItsDescription) {
  auto window = hc::test::shownWindow("375x667");
  auto* page = new HMUserAgreementVC;  // the test host refuses connections
  window->setRootViewController(new NavigationController(page));
  // Waiting for the toast first matters: before the load starts there may be no spinner either,
  // and the check below would then prove nothing.
  ASSERT_TRUE(hc::test::waitUntil([&] { return !ToastTestApi::visibleTexts().isEmpty(); }));
  EXPECT_EQ(Toast::activityFor(page->view()), nullptr);
}
