// The about screen's document pages on the user agreement's web page: the disclaimer
// statement and the service agreement, their addresses and titles, and a failed load
// that takes the spinner down.

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMUserStatementVC.h"
#include "NuvaroProtocolVC.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
// Looks the key up when called, in whatever language is set at that moment, so an expected text
// has to be computed after the case's setLanguage.
QString L(const char* key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
}  // namespace

TEST(DocumentPages, LoadTheirDocumentsUnderTheirTitles) {
  WebServicesFake server;
  server.useFor("activityWeb");
  server.useFor("productWeb");
  // The header has no margin and 16px of padding, so a plain band of its colour starts at the
  // document's top edge, above the text; the pixel check below relies on that.
  const QByteArray html =
      "<html><body style=\"margin:0\"><h1 style=\"margin:0;padding:16px;background:#1e88e5;"
      "color:white;font-size:20px\">Document</h1><p style=\"padding:0 16px\">Text of the "
      "document.</p></body></html>";
  server.on("/zoduzavoradmin/activityschedule/disclaimer.php",
            FakeAnswer::text(html, 200, "text/html; charset=utf-8"));
  server.on("/service_agreement.html", FakeAnswer::text(html, 200, "text/html; charset=utf-8"));
  struct Case {
    const char* language;
    const char* profile;
    bool statement;
  };
  for (const Case& c : {Case{"en", "375x667", true}, Case{"zh-Hans", "320x568", true},
                        Case{"en", "375x667", false}, Case{"en", "320x568", false},
                        Case{"zh-Hant", "320x568", false}}) {
    SCOPED_TRACE(QString("%1 %2").arg(c.language).arg(c.statement).toStdString());
    // Set before the page is built, so the page and the expected texts from L() use the same
    // language.
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    auto window = hc::test::shownWindow(c.profile);
    // The cast gives both branches of the conditional one type; pointers to two sibling classes
    // would not convert to each other.
    HMUserAgreementVC* page =
        c.statement ? static_cast<HMUserAgreementVC*>(new HMUserStatementVC) : new NuvaroProtocolVC;
    const QString path =
        c.statement ? "/zoduzavoradmin/activityschedule/disclaimer.php" : "/service_agreement.html";
    // The server outlives the cases and its counts add up, so a later case for the same path must
    // see the count rise above this value, not merely above zero.
    const int before = server.count(path);
    window->setRootViewController(new NavigationController(page));
    drv::processEvents();
    EXPECT_EQ(page->labNavTitle()->text(),
              L(c.statement ? "MORE_STATEMENT" : "MORE_TESSALY_PROTOCOL"));
    // An English title is written as the others are: it begins with a capital.
    if (QString(c.language) == "en") {
      EXPECT_TRUE(page->labNavTitle()->text().front().isUpper());
    }
    // Fatal on failure, because last(path) is dereferenced below and needs a recorded request.
    ASSERT_TRUE(hc::test::waitUntil([&] { return server.count(path) > before; }));
    if (c.statement) {
      // The query comes from the language's own string table and is compared as sent, without
      // decoding.
      EXPECT_EQ(QString::fromLatin1(server.last(path)->rawQuery), L("MORE_URL_PARAM"));
      EXPECT_TRUE(HMUserStatementVC::statementURL().toString().endsWith(
          "/zoduzavoradmin/activityschedule/disclaimer.php?" + L("MORE_URL_PARAM")));
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return !Toast::activityFor(page->view()); }));
    // The engine paints in tiles: wait until the document's header shows under the bar.
    EXPECT_TRUE(hc::test::waitUntil([&] {
      // Samples mid-width, 10 pixels below the bar: inside the header's 16px padding, so no letter
      // is hit, and #1e88e5 is the colour expected.
      const QImage img = window->grab().toImage();
      return img.pixelColor(img.width() / 2, NavigationBar::kHeight + 10) ==
             QColor(0x1e, 0x88, 0xe5);
    }));
    // Taken after the colour check so the document is in the picture; the first case is named
    // "statement_en_375x667".
    drv::screenshot(
        QString("%1_%2_%3").arg(c.statement ? "statement" : "service_agreement", c.language,
                                c.profile),
        window.get());
  }
}

TEST(DocumentPages, AFailedServiceAgreementLoadHidesItsSpinner) {
  auto window = hc::test::shownWindow("375x667");
  auto* page = new NuvaroProtocolVC;  // the test host refuses connections
  window->setRootViewController(new NavigationController(page));
  // The failure shows itself as a toast text, so its appearance marks the load as over.
  ASSERT_TRUE(hc::test::waitUntil([&] { return !ToastTestApi::visibleTexts().isEmpty(); }));
  // Checked once, without waiting: the spinner must already be gone when the message is visible.
  EXPECT_EQ(Toast::activityFor(page->view()), nullptr);
}
