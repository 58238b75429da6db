// The mine tab's points bar: shown by login state, the total and the sign-in button or
// day count, its sizes by screen width, and the button's tap.

#include "HMIntegralInfoView.h"

#include <gtest/gtest.h>

#include "HMIntegralHandler.h"
#include "PointsTestSupport.h"
#include "platform/kits/Analytics.h"

using namespace pointstest;

namespace {

struct Bar {
  explicit Bar(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {
    const int w = window->width();
    bar = new HMIntegralInfoView(QRect(0, 100, w, w * 40 / 320), window.get());
    bar->setupSubViews();
    bar->updateStatus();
    drv::processEvents();
  }
  std::unique_ptr<platform::ui::Window> window;
  QPointer<HMIntegralInfoView> bar;
};

class Listener : public QObject, public HMIntegralInfoViewDelegate {
 public:
  void signUpButtonDidclicked() override { ++taps; }
  int taps = 0;
};

HMSignUpModel& signUp() {
  return HMIntegralHandler::sharedInstance().integralModel().signUpModel();
}

}  // namespace

TEST(HMIntegralInfoView, ShownByLoginStateWithTheTotalAndTheSignInState) {
  struct Case {
    int state;
    bool shown;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.state);
    logIn(c.state);  // a logout empties the points model: the stored total comes after
    HMIntegralHandler::sharedInstance().integralModel().setCurrentIntegral(321);
    Bar b;
    EXPECT_EQ(b.bar->isVisible(), c.shown);
    if (!c.shown) continue;
    // A failed automatic login still shows the stored total.
    EXPECT_EQ(b.bar->lbMyIntegral()->text(), "321 " + L("MORE_INTEGRAL"));
    EXPECT_TRUE(b.bar->btnSignUp()->isVisible());
    EXPECT_FALSE(b.bar->lbSignCount()->isVisible());
  }
  // The day count, by language: only Simplified Chinese has its own words.
  logIn();
  signUp().setTotalDays(7);
  signUp().setDidSignedUp(true);
  auto& lang = ACLanguageUtil::sharedInstance();
  for (const auto& [language, text] : QList<QPair<QString, QString>>{
           {"zh-Hans", "累计签到7次"}, {"en", "Sign In 7 days"}, {"zh-Hant", "Sign In 7 days"}}) {
    SCOPED_TRACE(language.toStdString());
    lang.setLanguage(language);
    Bar b;
    EXPECT_FALSE(b.bar->btnSignUp()->isVisible());
    EXPECT_EQ(b.bar->lbSignCount()->text(), text);
  }
  lang.setLanguage("zh-Hans");
}

TEST(HMIntegralInfoView, SizesFollowTheScreenWidth) {
  logIn();
  for (const auto& [profile, width] :
       QList<QPair<QString, int>>{{"375x667", 375}, {"320x568", 320}}) {
    SCOPED_TRACE(profile.toStdString());
    Bar b(profile);
    const QRect button = b.bar->btnSignUp()->geometry();
    EXPECT_EQ(button.width(), width * 70 / 320);
    EXPECT_EQ(button.height(), width * 25 / 320);
    EXPECT_EQ(button.right() + 1, width - 25);
    EXPECT_EQ(b.bar->lbMyIntegral()->geometry(), QRect(30, 0, 150, b.bar->height()));
    EXPECT_EQ(b.bar->lbSignCount()->geometry().right() + 1, width - 30);
    EXPECT_EQ(b.bar->btnSignUp()->titleColor(platform::ui::StateNormal), QColor(0xc8, 0x26, 0x24));
  }
}

TEST(HMIntegralInfoView, SignInTapAndAnAnswerThatFlipsIt) {
  logIn();
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  hc::fakes::WebServicesFake fake;
  hc::fakes::PointsServicesFake points(fake, "u1");
  fake.useForAllServers();
  Bar b;
  Listener listener;
  b.bar->setDelegate(&listener);
  ASSERT_TRUE(drv::tap(b.bar->btnSignUp()));
  EXPECT_EQ(listener.taps, 1);
  const auto events = platform::kits::Analytics::shared().events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().id, "id_signup_clicked");
  EXPECT_EQ(events.back().attributes.value("channnel").toString(), "更多页面");

  // The host signs in; the answer turns the button into the day count at the next redraw.
  bool done = false;
  HMIntegralHandler::sharedInstance().requestSignUpWithBlock([&](bool ok) {
    EXPECT_TRUE(ok);
    b.bar->updateStatus();
    done = true;
  });
  ASSERT_TRUE(hc::test::waitUntil([&] { return done; }));
  EXPECT_FALSE(b.bar->btnSignUp()->isVisible());
  EXPECT_EQ(b.bar->lbSignCount()->text(), "累计签到13次");
  EXPECT_EQ(b.bar->lbMyIntegral()->text(), QString("%1 ").arg(points.total()) + L("MORE_INTEGRAL"));
  // A tap without a delegate still logs.
  b.bar->setDelegate(static_cast<HMIntegralInfoViewDelegate*>(nullptr));
  b.bar->btnPressed();
  EXPECT_EQ(platform::kits::Analytics::shared().count("id_signup_clicked"), 2);
}
