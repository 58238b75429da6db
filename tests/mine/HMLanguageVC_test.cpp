// The language page and the contact page.

#include "HMLanguageVC.h"

#include <gtest/gtest.h>

#include "HMAppShell.h"
#include "HMContactUsVC.h"
#include "MineTestSupport.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;
using namespace minetest;

namespace {

// Puts a language page over a home page and stands in for the app's language handler. Each id the
// page hands over on saving is logged in redraws, made the current language, and followed by a
// rebuild of the shell, so a test can tell a real switch from a save that changed nothing.
struct LanguagePage {
  explicit LanguagePage(const QString& profile = "375x667") : s(profile) {
    HMAppShell::setLanguageHandler([this](const QString& id) {
      redraws << id;
      ACLanguageUtil::sharedInstance().setLanguage(id);
      s.rebuild();
    });
    s.stackOverHome();
    page = new HMLanguageVC;
    s.push(page);
  }
  // The handler captures this and is held outside the fixture, so it is cleared here; otherwise a
  // later switch would call into a destroyed object.
  ~LanguagePage() { HMAppShell::setLanguageHandler({}); }
  // Row 0 reads the Chinese mark, any other row the English one; a mark that doesn't exist counts
  // as not shown.
  bool markShown(int row) {
    ImageView* mark = row == 0 ? page->chooseV_zh() : page->chooseV_en();
    return mark && mark->isVisible();
  }
  void choose(int row) { page->didSelectRowAtIndexPath(*page->tableView(), IndexPath{0, row}); }
  Shell s;
  Services services;
  // A QPointer turns null if the page is deleted, for instance once it has been popped.
  QPointer<HMLanguageVC> page;
  QStringList redraws;
};

}  // namespace

TEST(HMLanguageVC, SavingTheLanguageInForcePopsSilently) {
  auto& lang = ACLanguageUtil::sharedInstance();
  lang.setLanguage("zh-Hans");
  logIn();
  LanguagePage p;
  EXPECT_TRUE(p.markShown(0));
  EXPECT_FALSE(p.markShown(1));
  drv::screenshot("language_375x667", p.s.window.get());
  p.choose(1);
  EXPECT_TRUE(p.markShown(1));
  // Back to the language already in force: the mark moved to row 1 and returned, so saving finds
  // no change and the handler stays uncalled.
  p.choose(0);
  p.page->onSaveBtnClicked();
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(p.redraws.isEmpty());
  EXPECT_EQ(p.s.top()->objectName(), "home");
  // Pending events run first, so that a report still queued would be seen by the check below.
  hc::test::processEvents();
  EXPECT_FALSE(reportedBehaviours(p.services.fake).contains(6));
}

TEST(HMLanguageVC, SwitchingTurnsLookedUpTextsAndReports6OnlyWhenLoggedIn) {
  auto& lang = ACLanguageUtil::sharedInstance();
  for (int state : {int(HMUserData::kStateLoggedIn), int(HMUserData::kStateLoggedOut)}) {
    SCOPED_TRACE(state);
    // The round before left English in force, so each round starts again from Chinese.
    lang.setLanguage("zh-Hans");
    logIn("u1", QString("13800000000"), state);
    // Looked up before the save, because L answers in the language current at the time of the
    // call.
    const QString chinese = L("MORE_LANGUAGE_CHOOSE");
    LanguagePage p("320x568");
    EXPECT_EQ(p.page->arrayCellName(), (QStringList{"简体中文", "English"}));
    p.choose(1);
    p.page->onSaveBtnClicked();
    EXPECT_EQ(p.redraws, QStringList{"en"});
    EXPECT_EQ(lang.currentLanguage(), "en");
    EXPECT_NE(L("MORE_LANGUAGE_CHOOSE"), chinese);
    // A new page reads English texts, the fixed row names stay.
    auto* again = new HMLanguageVC;
    p.s.stackOverHome();
    p.s.push(again);
    EXPECT_TRUE(drv::find(L("MORE_LANGUAGE_CHOOSE"), p.s.window.get()));
    EXPECT_EQ(again->arrayCellName(), (QStringList{"简体中文", "English"}));
    EXPECT_TRUE(again->chooseV_en()->isVisible());
    drv::screenshot(QString("language_en_320x568_%1").arg(state), p.s.window.get());
    hc::test::processEvents();
    if (state == HMUserData::kStateLoggedIn) {
      ASSERT_TRUE(waitFor([&] { return reportedBehaviours(p.services.fake).contains(6); }));
    } else {
      EXPECT_FALSE(reportedBehaviours(p.services.fake).contains(6));
    }
  }
  // The language is shared by the whole process; later tests would otherwise start in English.
  lang.setLanguage("zh-Hans");
}

TEST(HMLanguageVC, TraditionalChineseMarksEnglishAndChineseSavesSimplified) {
  auto& lang = ACLanguageUtil::sharedInstance();
  // Neither row stands for zh-Hant: the page marks English, and choosing row 0 is a real change,
  // from zh-Hant to zh-Hans.
  lang.setLanguage("zh-Hant");
  logIn();
  LanguagePage p;
  EXPECT_TRUE(p.markShown(1));
  EXPECT_FALSE(p.markShown(0));
  p.choose(0);
  p.page->onSaveBtnClicked();
  EXPECT_EQ(p.redraws, QStringList{"zh-Hans"});
  lang.setLanguage("zh-Hans");
}

TEST(HMContactUsVC, CardsFromTheTeamFileAndThePictureOnTallScreens) {
  struct Case {
    const char* profile;
    bool picture;
  };
  for (const Case& c : {Case{"320x480", false}, Case{"320x568", true}, Case{"375x667", true}}) {
    SCOPED_TRACE(c.profile);
    Shell s(c.profile);
    s.stackOverHome();
    auto* page = new HMContactUsVC;
    s.push(page);
    ASSERT_EQ(page->teamInfoArray().size(), 3);
    EXPECT_EQ(page->numberOfImagesOfWheelView(page->wheelView()), 3u);
    EXPECT_EQ(page->userInfo().value("position_en").toString(),
              "Customer care");  // the card built last
    EXPECT_EQ(bool(page->contactPicture()), c.picture);
    if (c.picture) {
      EXPECT_FALSE(ImageTestApi::isPlaceholder(page->contactPicture()->image()));
      // QRect::bottom() is the last row inside the rectangle, hence the + 1: a wheel at y 100 and
      // 200 high has bottom 299, so the picture starts at 320, a gap of 20.
      EXPECT_EQ(page->contactPicture()->y(), page->wheelView()->geometry().bottom() + 1 + 20);
    }
    EXPECT_TRUE(drv::find(L("MORE_COPYRIGHT"), page->view()));
    EXPECT_TRUE(drv::find(HMContactUsVC::kLegalLine, page->view()));
    bool animated = true;
    EXPECT_FALSE(
        page->wheelView_shouldEnterIdleStateAtIndex_animated(page->wheelView(), 0, &animated));
    drv::advance(20000);
    drv::screenshot(QString("contact_%1").arg(c.profile), s.window.get());
  }
}
