// The remote screen base: the trial bar's states, stepping through a brand's code sets
// with downloads of missing ones, leaving the trial, and the send road.

#include "HMRemoteDevice.h"

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMDBDao.h"
#include "HMFeedbackApplianceInfo.h"
#include "HMGainIrData.h"
#include "HMRemoteModelVC.h"
#include "HMRemoteScreenRegistry.h"
#include "HMRemoteTVVC.h"
#include "HomeTestSupport.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioRoute.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

QByteArray codeSetFile(const QString& id) {
  const QJsonObject keys{
      {"1", QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}}}}};
  return irtest::serverSeal(QJsonObject{{"id", id}, {"protocal", 0}, {"data", keys}},
                            HMDBDao::downloadKey());
}

int codeSetRequests(const WebServicesFake& fake) {
  int n = 0;
  for (const auto& r : fake.requests()) n += r.path.startsWith("/duro/code_set/") ? 1 : 0;
  return n;
}

// A trial on a TV remote of a brand whose code sets are, in order, A 1001, B 1004 and
// C 1012 ("Sony"), or of a brand with one set ("LG", 1002).
class Trial : public ::testing::Test {
 protected:
  void SetUp() override {
    dbPath = irtest::installShippedDatabase();
    fake.useForAllServers();
    auto& nc = platform::core::NotificationCenter::defaultCenter();
    saved = nc.observe("NOTIFICATION_EXCHANGE_SAVE_ONCLICKED",
                       [this](const platform::core::Notification& n) {
                         reported << n.object.value<CLDevicePtr>();
                       });
    feedback = nc.observe("NOTIFICATION_LEARN_FEEDBACK_CLICKED",
                          [this](const platform::core::Notification& n) {
                            feedbacks << n.object.value<CLDevicePtr>();
                          });
  }

  void removeCodeSet(const QString& id) {
    irtest::sqliteShell(dbPath, QStringLiteral("delete from KeyValue where id = '%1'").arg(id));
    ASSERT_FALSE(HMGainIrData::sharedInstance().isCodeExistWithCodeId(id));
  }

  // Shows the remote at set `index` of `brandId` and enters the trial mode as the remote
  // tab's exchange button does.
  HMRemoteDevice* enter(const QString& brandId, qint64 index, const QString& profile = "375x667") {
    stack = std::make_unique<hometest::Stack>(profile);
    auto& ir = HMGainIrData::sharedInstance();
    auto brand = ir.getBrandObjWithBrandId(brandId);
    auto type = ir.getTypeObjWithTypeId(brand->type_id());
    device =
        CLDevice::initWithType_Brand_Count_remoteId_showName(type, *brand, index, "r-1", "My TV");
    HMRemoteDevice* screen = HMRemoteScreenRegistry::sharedInstance().screenForDevice(device);
    screen->view();
    screen->startLearn();
    stack->push(screen);
    return screen;
  }

  static bool previousEnabled(HMRemoteDevice* s) { return s->learnView()->btnPre()->isEnabled(); }
  static bool feedbackShown(HMRemoteDevice* s) {
    return !s->learnView()->btnFeedback()->isHidden() && s->learnView()->btnNext()->isHidden();
  }

  QString dbPath;
  WebServicesFake fake;
  std::unique_ptr<hometest::Stack> stack;
  CLDevicePtr device;
  QList<CLDevicePtr> reported, feedbacks;
  platform::core::Observation saved, feedback;
};

}  // namespace

TEST_F(Trial, TheBarFollowsThePositionInTheBrandsCodeSets) {
  const struct {
    const char* brand;
    qint64 index;
    bool previous;
    bool feedback;
    const char* title;
  } cases[] = {
      {"1_1", 0, false, false, "SonyTV(1/3)"},  // first
      {"1_1", 1, true, false, "SonyTV(2/3)"},   // middle
      {"1_1", 2, true, true, "SonyTV(3/3)"},    // last: feedback in next's place
      {"1_3", 0, false, true, "LGTV(1/1)"},     // a single set
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    HMRemoteDevice* s = enter(k.brand, k.index);
    EXPECT_FALSE(s->learnView()->isHidden());
    EXPECT_EQ(previousEnabled(s), k.previous);
    EXPECT_EQ(feedbackShown(s), k.feedback);
    EXPECT_EQ(s->titleLabel()->text(), k.title);
    EXPECT_EQ(s->navigationItem()->titleView(), s->titleLabel());
    EXPECT_EQ(codeSetRequests(fake), 0);  // every set is on the phone
  }
  drv::screenshot("remote_trial_last_375x667", stack->window.get());

  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  HMRemoteDevice* s = enter("1_1", 1, "320x568");
  EXPECT_EQ(s->titleLabel()->text(), "索尼电视(2/3)");
  drv::screenshot("remote_trial_zh_320x568", stack->window.get());
}

TEST_F(Trial, NextDownloadsAMissingSetWithTheBarDisabledThenShowsIt) {
  removeCodeSet("1004");
  fake.on("/duro/code_set/1004", FakeAnswer::file(codeSetFile("1004"), "c").after(500));
  HMRemoteDevice* s = enter("1_1", 0);
  ASSERT_TRUE(drv::tap(s->learnView()->btnNext()));
  EXPECT_TRUE(s->isDownloading());
  EXPECT_FALSE(s->learnView()->isEnabled());
  EXPECT_TRUE(Toast::activityFor(s->view()));
  EXPECT_EQ(s->device()->nowCount(), 0);  // not moved before the set is here
  drv::screenshot("remote_trial_downloading", stack->window.get());

  // Neither the bar nor a swipe starts another download meanwhile.
  drv::tap(s->learnView()->btnNext());
  s->onSwipeAction(*s->swipeGestureLeft());
  s->onSwipeAction(*s->swipeGestureRight());
  // The fake holds its answer 500 ms on the virtual clock from the moment the request
  // reaches it: let it arrive before moving the clock.
  ASSERT_TRUE(fake.waitForCount("/duro/code_set/1004", 1));
  drv::advance(500);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !s->isDownloading(); }));
  EXPECT_EQ(codeSetRequests(fake), 1);
  EXPECT_TRUE(s->learnView()->isEnabled());
  EXPECT_FALSE(Toast::activityFor(s->view()));
  EXPECT_EQ(s->device()->code_id(), "1004");
  EXPECT_EQ(s->device()->nowCount(), 1);
  EXPECT_TRUE(s->device()->model()->devCode().has_value());
  EXPECT_EQ(s->titleLabel()->text(), "SonyTV(2/3)");
  EXPECT_TRUE(previousEnabled(s));
  // The TV screen's keys follow the new set (power only) once the slide picture has gone.
  drv::advance(HMRemoteDevice::kSlideRemoveMs);
  EXPECT_FALSE(s->view()->findChild<QWidget*>("exchangeNext"));
  auto* tv = dynamic_cast<HMRemoteTVVC*>(s);
  ASSERT_TRUE(tv);
  EXPECT_TRUE(tv->power()->isEnabled());
  EXPECT_FALSE(tv->menu()->isEnabled());
  EXPECT_FALSE(tv->home()->isEnabled());
  drv::screenshot("remote_trial_second_set", stack->window.get());
}

TEST_F(Trial, AFailedDownloadKeepsTheSetAndIndexSoASaveReportsAMatchingPair) {
  removeCodeSet("1004");
  fake.on("/duro/code_set/1004", FakeAnswer::text("no such code set", 404));
  HMRemoteDevice* s = enter("1_1", 0);
  s->onSwipeAction(*s->swipeGestureLeft());  // a left swipe is next
  ASSERT_TRUE(hc::test::waitUntil([&] { return !s->isDownloading(); }));
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("下载码值失败"));
  EXPECT_EQ(s->device()->code_id(), "1001");
  EXPECT_EQ(s->device()->nowCount(), 0);
  EXPECT_EQ(s->titleLabel()->text(), "SonyTV(1/3)");
  EXPECT_TRUE(s->learnView()->isEnabled());
  EXPECT_FALSE(previousEnabled(s));
  drv::screenshot("remote_trial_download_failed", stack->window.get());

  ASSERT_TRUE(drv::tap(s->learnView()->btnSave()));
  ASSERT_EQ(reported.size(), 1);
  EXPECT_EQ(reported[0]->code_id(), "1001");
  EXPECT_EQ(reported[0]->nowCount(), 0);
  EXPECT_TRUE(s->learnView()->isHidden());
  EXPECT_FALSE(s->swipeGestureLeft());
}

TEST_F(Trial, BackAfterTwoNextsReportsTheFormerSetAndSaveTheSetShown) {
  removeCodeSet("1004");
  fake.on("/duro/code_set/1004", FakeAnswer::file(codeSetFile("1004"), "c"));
  HMRemoteDevice* s = enter("1_1", 0);
  drv::tap(s->learnView()->btnNext());
  ASSERT_TRUE(hc::test::waitUntil([&] { return s->device()->nowCount() == 1; }));
  drv::tap(s->learnView()->btnNext());  // C is on the phone: no download
  EXPECT_EQ(s->device()->code_id(), "1012");
  EXPECT_TRUE(feedbackShown(s));
  // Next at the last set: a toast and no change.
  s->onBtnClickedUp(HMLearnView::kNext);
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("已经是最后一套遥控器了，您可以尝试码值反馈"));
  EXPECT_EQ(s->device()->nowCount(), 2);

  auto* back = qobject_cast<Button*>(s->navigationItem()->leftBarButtonItem()->customView());
  ASSERT_TRUE(back);
  ASSERT_TRUE(drv::tap(back));
  ASSERT_EQ(reported.size(), 1);
  EXPECT_EQ(reported[0]->code_id(), "1001");
  EXPECT_EQ(reported[0]->nowCount(), 0);
  EXPECT_EQ(reported[0]->remoteID(), "r-1");
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(stack->nav->topViewController(), stack->home);
}

TEST_F(Trial, ASingleSetBrandOffersOnlySaveAndFeedback) {
  HMRemoteDevice* s = enter("1_3", 0);
  s->onSwipeAction(*s->swipeGestureRight());
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("已经是第一套遥控器了，您可以尝试下一个"));
  ToastTestApi::runOut();  // the next message would wait its turn
  s->onSwipeAction(*s->swipeGestureLeft());
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("已经是最后一套遥控器了，您可以尝试码值反馈"));
  EXPECT_FALSE(previousEnabled(s));
  EXPECT_EQ(s->device()->nowCount(), 0);

  // Feedback reports the former set and opens the form above the trial screen.
  ASSERT_TRUE(drv::tap(s->learnView()->btnFeedback()));
  ASSERT_EQ(feedbacks.size(), 1);
  EXPECT_EQ(feedbacks[0]->code_id(), "1002");
  drv::advance(NavigationController::kPushDurationMs);
  auto* form = qobject_cast<HMFeedbackApplianceInfo*>(stack->nav->topViewController());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sourceVC(), s);
  EXPECT_EQ(form->applianceType()->type_id(), 1);
  EXPECT_TRUE(s->isLearning());
}

TEST_F(Trial, TheEmitterInABottomJackTurnsTheScreenAfterHalfASecond) {
  platform::media::AudioRoute::shared().changeRoute("Headphones",
                                                    platform::media::AudioRoute::Unknown);
  QList<bool> turns;
  auto obs = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_NAVIGATION_REVERSE_TITILE",
      [&](const platform::core::Notification& n) { turns << n.object.toBool(); });
  stack = std::make_unique<hometest::Stack>("375x667");
  auto brand = HMGainIrData::sharedInstance().getBrandObjWithBrandId("1_1");
  device = CLDevice::initWithType_Brand_Count_remoteId_showName(
      HMGainIrData::sharedInstance().getTypeObjWithTypeId(1), *brand, 0, "r-1", "My TV");
  HMRemoteDevice* s = HMRemoteScreenRegistry::sharedInstance().screenForDevice(device);
  s->setParent(stack->home);
  s->view()->setParent(stack->home->view());
  s->view()->setGeometry(stack->home->view()->rect());
  s->view()->show();
  drv::advance(HMRemoteDevice::kOrientationDelayMs);
  EXPECT_TRUE(turns.isEmpty());
  drv::advance(HMRemoteDevice::kOrientationMs + 20);
  EXPECT_EQ(turns, QList<bool>({true}));
  EXPECT_TRUE(s->isReversed());
  EXPECT_EQ(s->view()->y(), HMRemoteDevice::kReverseShift);
  // The trial panel waits at the top edge of the turned screen, where it shows at the
  // bottom.
  EXPECT_EQ(s->learnView()->y(), 0);

  platform::media::AudioRoute::shared().changeRoute("Speaker",
                                                    platform::media::AudioRoute::Unknown);
  s->updateRemoteOrentation();
  drv::advance(HMRemoteDevice::kOrientationDelayMs + HMRemoteDevice::kOrientationMs + 20);
  EXPECT_EQ(turns, QList<bool>({true, false}));
  EXPECT_FALSE(s->isReversed());
  EXPECT_EQ(s->view()->y(), 0);
}

// A trial with the emitter in a bottom jack: the turned screen shows the panel at the
// bottom of the window, clear of the navigation bar, and its keys take taps.
TEST_F(Trial, OnATurnedScreenThePanelShowsAtTheBottomAndTakesTaps) {
  platform::media::AudioRoute::shared().changeRoute("Headphones",
                                                    platform::media::AudioRoute::Unknown);
  HMRemoteDevice* s = enter("1_1", 0);
  drv::advance(HMRemoteDevice::kOrientationDelayMs + HMRemoteDevice::kOrientationMs + 20);
  ASSERT_TRUE(s->isReversed());
  QWidget* top = s->view()->window();
  QWidget* bar = s->learnView();
  const QRectF panel = QRectF(mapToDrawn(bar, QPointF(0, 0), top),
                              mapToDrawn(bar, QPointF(bar->width(), bar->height()), top))
                           .normalized();
  EXPECT_GE(panel.top(), top->height() / 2);
  EXPECT_LT(panel.center().y(), top->height());
  drv::screenshot("remote_trial_turned_375x667", top);
  ASSERT_TRUE(drv::tap(s->learnView()->btnNext()));
  EXPECT_EQ(s->titleLabel()->text(), "SonyTV(2/3)");
}
