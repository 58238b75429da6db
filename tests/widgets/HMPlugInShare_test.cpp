// Sharing from a screen: the panel's tiles and animations, the content each platform gets,
// the share kit's states (from any thread) handled on the main thread, the toasts,
// analytics and the points report of a successful share.

#include "HMPlugInShare.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMMoreChildBase.h"
#include "HMShareView.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
using platform::kits::RecordingShareKit;
using platform::kits::ShareKit;
namespace drv = platform::ui::testing;

namespace {

RecordingShareKit& kit() { return static_cast<RecordingShareKit&>(ShareKit::shared()); }

struct PlugInShareHost {
  explicit PlugInShareHost(const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    // The screen is a pushed page, as share screens are: Escape could take it back.
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    screen = new HMMoreThirdBase;
    nav->pushViewController(screen, false);
    screen->view();
  }
  void settle() { drv::advance(HMShareView::kAnimationMs + 100); }
  std::unique_ptr<Window> window;
  NavigationController* nav;
  HMMoreThirdBase* screen;
};

QList<unsigned> tileIds(const HMShareView& view) {
  QList<unsigned> ids;
  for (HMHudView* t : view.tiles()) ids << t->shareType();
  return ids;
}

}  // namespace

TEST(HMShareView, TilesPerGroupAndType) {
  const QRect frame(0, 0, 375, 667);
  HMShareView full(frame);
  EXPECT_EQ(tileIds(full), (QList<unsigned>{22, 23, 37, 1, 24, 6, 19, 0}));
  std::unique_ptr<HMShareView> lite(HMShareView::initWithFrame_shareGroup(frame, 1));
  EXPECT_EQ(tileIds(*lite), (QList<unsigned>{22, 37, 1, 24, 6, 19, 0}));
  std::unique_ptr<HMShareView> none(HMShareView::initWithFrame_shareGroup(frame, 2));
  EXPECT_TRUE(none->tiles().isEmpty());
  EXPECT_FALSE(none->baseView());
  EXPECT_FALSE(none->backgroundView());
  // Type 1: the copy-link tile in place of SMS, with the same id.
  std::unique_ptr<HMShareView> link(HMShareView::initWithFrame_shareType(frame, 1));
  const auto& lang = ACLanguageUtil::sharedInstance();
  const auto captions = [](const QWidget& w) {
    QStringList texts;
    for (const Label* l : w.findChildren<Label*>()) texts << l->text();
    return texts;
  };
  EXPECT_TRUE(captions(*link).contains(lang.localizedStringForKey("SHARE_FUZHILIANJIE")));
  EXPECT_FALSE(captions(*link).contains(lang.localizedStringForKey("SHARE_XINXI")));
  EXPECT_TRUE(captions(full).contains(lang.localizedStringForKey("SHARE_XINXI")));
  // Every row spreads inside the panel; rows sit one above the other.
  for (HMHudView* t : full.tiles()) {
    const QRect r(t->mapTo(full.baseView(), QPoint(0, 0)), t->size());
    EXPECT_EQ(t->size(), QSize(80, 100));
    EXPECT_TRUE(QRect(0, 0, 375, HMShareView::kPanelHeight).contains(r)) << t->shareType();
  }
  EXPECT_EQ(full.baseView()->geometry(), QRect(0, 667, 375, HMShareView::kPanelHeight));
}

TEST(HMPlugInShare, ContentPerPlatform) {
  PlugInShareHost h;
  HMPlugInShare share(h.screen);
  share.setShareDesc("desc ");
  share.setShareUrl("http://127.0.0.1/p");
  share.setShareTitle("T");
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::green);
  share.setShareImage(picture);
  const struct {
    unsigned platform;
    const char* imageUrl;
    bool sendsImage;
    bool sendsAddress;
    const char* text;
  } cases[] = {
      {22, "", true, false, "desc "},
      {22, "undefined", true, false, "desc "},
      {22, "http://127.0.0.1/i.png", false, true, "desc "},
      {6, "http://127.0.0.1/i.png", false, true, "desc "},
      {1, "http://127.0.0.1/i.png", true, false, "desc http://127.0.0.1/p"},  // Weibo: the picture
      {19, "http://127.0.0.1/i.png", false, false, "desc http://127.0.0.1/p"},  // SMS: none
      {19, "", false, false, "desc http://127.0.0.1/p"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.platform) + " " + c.imageUrl);
    share.setImageUrl(c.imageUrl);
    const platform::kits::ShareContent content = share.createSharedContent(c.platform);
    EXPECT_EQ(!content.image.isNull(), c.sendsImage);
    EXPECT_EQ(content.imageUrl, c.sendsAddress ? QString(c.imageUrl) : QString());
    EXPECT_EQ(content.text, c.text);
    EXPECT_EQ(content.title, "T");
    EXPECT_EQ(content.url, QUrl("http://127.0.0.1/p"));
  }
}

TEST(HMPlugInShare, StatesFromAWorkerArriveOnMainAndTheBackdropOrEscapeOnlyLogs) {
  PlugInShareHost h;
  HMPlugInShare share(h.screen);
  QStringList heard;
  QList<bool> onMain;
  share.showSharedMenuWithBlock([&](unsigned state) {
    heard << QString::number(state);
    onMain << (QThread::currentThread() == QCoreApplication::instance()->thread());
  });
  h.settle();
  ASSERT_TRUE(share.isShowing());
  // A second show while shown changes nothing.
  share.showSharedMenu();
  EXPECT_EQ(share.shareView()->baseView()->y(), 667 - HMShareView::kPanelHeight);

  // The backdrop: the panel goes, the block hears nothing, the analytics event says why.
  auto& analytics = platform::kits::Analytics::shared();
  analytics.clear();
  ASSERT_TRUE(drv::tap(share.shareView()->backgroundView(), QPoint(100, 100)));
  h.settle();
  EXPECT_FALSE(share.isShowing());
  EXPECT_FALSE(share.shareView()->isVisible());
  EXPECT_TRUE(heard.isEmpty());
  ASSERT_EQ(analytics.count("id_share_hud_click"), 1);
  EXPECT_EQ(analytics.events().back().attributes.value("type"), "取消");

  // Escape closes it the same way; the page under it stays.
  share.showSharedMenu();
  h.settle();
  ASSERT_TRUE(share.isShowing());
  QTest::keyClick(h.window.get(), Qt::Key_Escape);
  h.settle();
  EXPECT_FALSE(share.isShowing());
  EXPECT_FALSE(share.shareView()->isVisible());
  EXPECT_TRUE(heard.isEmpty());
  EXPECT_EQ(analytics.count("id_share_hud_click"), 2);
  EXPECT_EQ(h.nav->topViewController(), h.screen);

  // Shown again; the kit reports begun and cancelled from a worker.
  kit().reportFromWorker = true;
  kit().scriptedShares[22] = {{{ShareKit::ShareBegin, {}}, {ShareKit::ShareCancel, {}}}};
  share.showSharedMenu();
  h.settle();
  ASSERT_TRUE(share.isShowing());
  ASSERT_TRUE(drv::tap(share.shareView()->tiles().first()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard, (QStringList{"0", "3"}));
  EXPECT_EQ(onMain, (QList<bool>{true, true}));
  h.settle();
  EXPECT_FALSE(share.isShowing());
  EXPECT_EQ(analytics.events().back().attributes.value("type"), "微信好友");
  ASSERT_EQ(kit().shares.size(), 1);
  EXPECT_EQ(kit().shares[0].platform, 22);
}

TEST(HMPlugInShare, SuccessAndFailure) {
  hc::fakes::WebServicesFake fake;
  fake.useForAllServers();
  PlugInShareHost h;
  HMPlugInShare share(h.screen);
  QList<unsigned> heard;
  share.setShareResultBlock([&](unsigned s) { heard << s; });
  auto& analytics = platform::kits::Analytics::shared();
  const QString success = ACLanguageUtil::sharedInstance().localizedStringForKey("SHARE_SUCCESS");
  // Logged out: the toast and the event, no points.
  share.handleShared(23);
  ASSERT_TRUE(hc::test::waitUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard, (QList<unsigned>{0, 1}));
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(success));
  EXPECT_EQ(analytics.count("id_article_share_success"), 1);
  // Logged in: the points behaviour 13 is reported.
  HMUserData::sharedInstance().setSh_UserID("5");
  HMUserData::sharedInstance().setSh_AccessToken("t");
  HMUserData::sharedInstance().setShUserState(2);
  share.handleShared(23);
  ASSERT_TRUE(hc::test::waitUntil([&] { return fake.count("/v1/point/actionrpt") == 1; }));
  EXPECT_EQ(fake.requests().size(), 1);
  // Failures: the kit's message, else "分享失败", each read whole in turn.
  ToastTestApi::runOut();
  heard.clear();
  kit().scriptedShares[24] = {{{ShareKit::ShareFail, "token expired"}},
                              {{ShareKit::ShareFail, {}}}};
  share.handleShared(24);
  ASSERT_TRUE(hc::test::waitUntil([&] { return heard.size() == 1; }));
  EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList({"token expired"}));
  share.handleShared(24);  // its message waits for the one before
  ASSERT_TRUE(hc::test::waitUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard, (QList<unsigned>{2, 2}));
  EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList({"token expired"}));
  ASSERT_TRUE(hc::test::waitUntil([&] {
    drv::advance(100);
    return ToastTestApi::visibleTexts() == QStringList({"分享失败"});
  }));
  QStringList reasons;
  for (const auto& e : analytics.events()) {
    if (e.id == "id_article_share_failed") reasons << e.attributes.value("error_reason").toString();
  }
  EXPECT_EQ(reasons, (QStringList{"token expired", "不明错误"}));
}

// The share kit answers begun and succeeded at once; the panel then takes 400 ms to go.
// Taps on a tile during that time (or after a cancel) share nothing more: one share, one
// points report, one toast per showing. Shown again, it takes a tap again.
TEST(HMPlugInShare, TheFirstTapOnATileIsTheOnlyOneUntilThePanelHasGone) {
  hc::fakes::WebServicesFake fake;
  fake.useForAllServers();
  PlugInShareHost h;
  HMUserData::sharedInstance().setSh_UserID("5");
  HMUserData::sharedInstance().setSh_AccessToken("t");
  HMUserData::sharedInstance().setShUserState(2);
  HMPlugInShare share(h.screen);
  QList<unsigned> heard;
  const QString success = ACLanguageUtil::sharedInstance().localizedStringForKey("SHARE_SUCCESS");
  int toasts = 0;
  const auto tile = [&](unsigned id) {
    for (HMHudView* t : share.shareView()->tiles())
      if (t->shareType() == id) return static_cast<QWidget*>(t);
    return static_cast<QWidget*>(nullptr);
  };
  const auto tapAt = [&](unsigned id, const QList<qint64>& times) {
    qint64 now = 0;
    for (qint64 at : times) {
      drv::advance(at - now);
      now = at;
      drv::tap(tile(id));
      toasts += ToastTestApi::visibleTexts().count(success);
      ToastTestApi::runOut();
    }
  };
  share.showSharedMenuWithBlock([&](unsigned state) { heard << state; });
  h.settle();
  tapAt(22, {0, 80, 230});
  h.settle();
  EXPECT_FALSE(share.isShowing());
  EXPECT_EQ(kit().shares.size(), 1);
  EXPECT_EQ(heard, (QList<unsigned>{0, 1}));
  EXPECT_EQ(toasts, 1);
  ASSERT_TRUE(hc::test::waitUntil([&] { return fake.count("/v1/point/actionrpt") == 1; }));

  // A cancel, then a tile while the panel goes: nothing shared.
  share.showSharedMenu();
  h.settle();
  ASSERT_TRUE(drv::tap(tile(0)));
  tapAt(23, {100});
  h.settle();
  EXPECT_FALSE(share.isShowing());
  EXPECT_EQ(kit().shares.size(), 1);

  // Shown again: a tap shares again.
  share.showSharedMenu();
  h.settle();
  tapAt(24, {0, 80});
  h.settle();
  EXPECT_EQ(kit().shares.size(), 2);
  EXPECT_EQ(heard, (QList<unsigned>{0, 1, 0, 1}));
  ASSERT_TRUE(hc::test::waitUntil([&] { return fake.count("/v1/point/actionrpt") == 2; }));
  hc::test::processEvents();
  EXPECT_EQ(fake.count("/v1/point/actionrpt"), 2);
}

TEST(HMPlugInShare, GroupsAndScreenshots) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    PlugInShareHost h(profile);
    HMPlugInShare none(h.screen, 2);
    none.showSharedMenu();
    EXPECT_FALSE(none.isShowing());
    for (int group : {0, 1}) {
      HMPlugInShare share(h.screen, group);
      share.showSharedMenu();
      h.settle();
      ASSERT_TRUE(share.shareView()->isVisible());
      const QSize size = platform::core::DeviceInfo::shared().profile().size();
      EXPECT_EQ(share.shareView()->baseView()->geometry(),
                QRect(0, size.height() - HMShareView::kPanelHeight, size.width(),
                      HMShareView::kPanelHeight));
      drv::screenshot(QString("share_panel_%1_%2").arg(group ? "lite" : "full", profile),
                      h.window.get());
      share.hideSharedMenu();
      h.settle();
      EXPECT_FALSE(share.isShowing());
    }
  }
}
