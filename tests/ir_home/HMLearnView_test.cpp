// The code-set trial panel and the send light.

#include "HMLearnView.h"

#include <gtest/gtest.h>

#include <QTest>

#include "HMIndicatorView.h"
#include "HomeTestSupport.h"
#include "TestSupport.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// A remote screen's stand-in: patterned background, the send light and the panel along
// the bottom, as the appliance screens lay them out.
struct Host {
  // The window is made in the initializer list, before the body reads the device profile, so the
  // panel is laid out with the size of the phone just shown.
  explicit Host(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {
    const auto p = platform::core::DeviceInfo::shared().profile();
    root = new QWidget;
    setBackgroundPattern(root, Image::named("remote_back_ground"));
    window->setRootWidget(root);
    light = new HMIndicatorView(root);
    // The panel's top is the screen height less its own height, which puts it flush with the
    // bottom edge at any profile.
    panel = new HMLearnView(
        QRect(0, p.height - HMLearnView::kHeight, p.width, HMLearnView::kHeight), root);
    panel->setDelegate(&recorder);
    light->show();
    panel->show();
    drv::processEvents();
  }
  std::unique_ptr<Window> window;
  QWidget* root;
  HMIndicatorView* light;
  HMLearnView* panel;
  hometest::PanelRecorder recorder;
};

}  // namespace

TEST(HMLearnView, ANewPanelShowsPreviousSaveAndNextInThirds) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    Host h(profile);
    const int w = platform::core::DeviceInfo::shared().profile().width;
    HMLearnView& p = *h.panel;
    EXPECT_TRUE(p.btnPre()->isVisible() && p.btnSave()->isVisible() && p.btnNext()->isVisible());
    EXPECT_FALSE(p.btnFeedback()->isVisible());
    EXPECT_EQ(p.btnBackground()->geometry(), QRect(0, 0, w, 61));
    // The background spans the whole panel, so it has to let mouse events through or it could take
    // presses meant for the buttons.
    EXPECT_TRUE(p.btnBackground()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(p.btnPre()->geometry(), QRect(0, 0, w / 3, 61));
    EXPECT_EQ(p.btnSave()->geometry(), QRect(w / 3, 0, w / 3, 61));
    // Next is placed from the right edge, not at twice the button width. With w = 320 a third is
    // 106, so Save ends at 212 and Next starts at 214 and reaches 320; the two spare points fall
    // between them instead of at the edge.
    EXPECT_EQ(p.btnNext()->geometry(), QRect(w - w / 3, 0, w / 3, 61));
    EXPECT_EQ(p.btnFeedback()->geometry(), p.btnNext()->geometry());
    for (HMLearnInnerView* b : {p.btnPre(), p.btnSave(), p.btnNext(), p.btnFeedback()}) {
      // Icon and title are centred with the exact third, not the whole-number width: for 320 the
      // icon starts at (106.67 - 40) / 2 = 33.33, for 375 at 42.5. The icon covers y 7 to 42 and
      // the title starts at 35, so their boxes overlap by 7 points.
      EXPECT_EQ(b->btnImage()->geometry(), QRectF((w / 3.0 - 40) / 2, 7, 40, 35).toRect());
      EXPECT_EQ(b->btnTitle()->geometry(), QRectF((w / 3.0 - 100) / 2, 35, 100, 25).toRect());
      EXPECT_EQ(b->btnImage()->currentImage(), b->image_n());
      EXPECT_EQ(b->btnTitle()->currentTitleColor(), QColor(Qt::white));
    }
    EXPECT_EQ(p.btnSave()->btnTitle()->currentTitle(), "Save");
    EXPECT_EQ(p.btnFeedback()->image_h().name(), "home_learn_backmessage_h");
    drv::screenshot("trial_panel_" + profile, h.window.get());
  }
}

TEST(HMLearnView, ButtonsReportTheirIndexesAndFeedbackTakesNextsPlace) {
  Host h;
  HMLearnView& p = *h.panel;
  drv::tap(p.btnSave());
  drv::tap(p.btnPre());
  drv::tap(p.btnNext());
  // The handler finds the index from its sender, so a sender that is none of the four buttons must
  // report nothing. The list below would have a fourth entry if it did.
  p.onBtnClickedUp(&p);  // not one of the four
  // The indexes run from left to right, Previous 0, Save 1 and Next 2, and are listed here in the
  // order of the taps.
  EXPECT_EQ(h.recorder.indexes, QList<qint64>({1, 0, 2}));

  p.setFeedBackShow(true);
  EXPECT_FALSE(p.btnNext()->isVisible());
  EXPECT_TRUE(p.btnFeedback()->isVisible());
  drv::tap(p.btnFeedback());
  // Feedback has index 3 of its own although it stands in Next's place, so the delegate can tell
  // the two apart.
  EXPECT_EQ(h.recorder.indexes.last(), 3);
  drv::screenshot("trial_panel_feedback", h.window.get());
  p.setFeedBackShow(false);
  EXPECT_TRUE(p.btnNext()->isVisible());
  EXPECT_FALSE(p.btnFeedback()->isVisible());
}

TEST(HMLearnView, DisabledButtonsKeepTheHighlightedLookAndCallNothing) {
  Host h;
  HMLearnView& p = *h.panel;
  HMLearnInnerView* pre = p.btnPre();
  pre->setEnabled(false);
  EXPECT_EQ(pre->btnImage()->currentImage().name(), "home_learn_pre_h");
  // The expected alpha is 60 percent rounded to a whole number: 0.6 * 255 + 0.5 = 153.5, cut to
  // 153.
  EXPECT_EQ(pre->btnTitle()->currentTitleColor(), QColor(239, 239, 239, int(0.6 * 255 + 0.5)));
  drv::tap(pre);
  EXPECT_TRUE(h.recorder.indexes.isEmpty());
  drv::screenshot("trial_panel_first_position", h.window.get());

  // Pressing shows the highlighted look on both parts; releasing restores it.
  QTest::mousePress(p.btnSave(), Qt::LeftButton, {}, p.btnSave()->rect().center());
  EXPECT_EQ(p.btnSave()->btnImage()->currentImage().name(), "home_learn_save_h");
  EXPECT_TRUE(p.btnSave()->btnTitle()->isHighlighted());
  QTest::mouseRelease(p.btnSave(), Qt::LeftButton, {}, p.btnSave()->rect().center());
  EXPECT_EQ(p.btnSave()->btnImage()->currentImage().name(), "home_learn_save_n");
  EXPECT_EQ(h.recorder.indexes, QList<qint64>({1}));
  h.recorder.indexes.clear();

  // The whole panel disabled while a code set downloads: every press goes nowhere.
  p.setEnabled(false);
  drv::tap(p.btnSave());
  drv::tap(p.btnNext());
  EXPECT_TRUE(h.recorder.indexes.isEmpty());
  // Next was not disabled itself. Qt passes the panel's disabled state down to its children, and
  // the button's look has to follow that change too.
  EXPECT_EQ(p.btnNext()->btnImage()->currentImage().name(), "home_learn_next_h");
  // Qt does not enable a child that was disabled on its own when its parent is enabled again. Next
  // therefore comes back while Previous, turned off earlier in this test, stays dimmed.
  p.setEnabled(true);
  EXPECT_EQ(p.btnNext()->btnImage()->currentImage().name(), "home_learn_next_n");
  EXPECT_EQ(pre->btnImage()->currentImage().name(), "home_learn_pre_h");  // still disabled
  drv::tap(p.btnNext());
  EXPECT_EQ(h.recorder.indexes, QList<qint64>({2}));

  pre->setEnabled(true);
  EXPECT_EQ(pre->btnImage()->currentImage().name(), "home_learn_pre_n");
  EXPECT_EQ(pre->btnTitle()->currentTitleColor(), QColor(Qt::white));
}

TEST(HMLearnView, ReversePositionMovesEveryIconAndTitleUp) {
  Host h;
  HMLearnView& p = *h.panel;
  const QList<HMLearnInnerView*> all = {p.btnPre(), p.btnSave(), p.btnNext(), p.btnFeedback()};
  QList<QRect> icons, titles;
  for (HMLearnInnerView* b : all) {
    // The places are recorded before the switch, so the checks below measure the shift itself,
    // whatever the layout's own numbers are.
    icons << b->btnImage()->geometry();
    titles << b->btnTitle()->geometry();
  }
  p.setReversePosition(true);
  for (int i = 0; i < all.size(); ++i) {
    // Both parts move by the same 7 points, which takes the icon from y 7 to 0 and the title from
    // 35 to 28.
    EXPECT_EQ(all[i]->btnImage()->geometry(), icons[i].translated(0, -7));
    EXPECT_EQ(all[i]->btnTitle()->geometry(), titles[i].translated(0, -7));
  }
  // Switching back must land on the first places exactly; a shift that added up from call to call
  // would show here.
  p.setReversePosition(false);
  for (int i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->btnImage()->geometry(), icons[i]);
    EXPECT_EQ(all[i]->btnTitle()->geometry(), titles[i]);
  }
}

TEST(HMIndicatorView, OneSendBlinksFiveTimesInHalfASecondThenRestsUnlit) {
  for (const QString profile : {"375x667", "320x568"}) {
    Host h(profile);
    const int w = platform::core::DeviceInfo::shared().profile().width;
    HMIndicatorView& light = *h.light;
    // On a 375-point screen the light starts at x = 355 and is 10 wide, which leaves 10 points to
    // the right edge.
    EXPECT_EQ(light.geometry(), QRect(w - 20, 74, 10, 10));
    EXPECT_EQ(light.displayedImage().name(), "remote_indicator_light_n");

    light.startAnimatingToLight();
    // Sample the light every 10 ms of clock time; count the times it comes on.
    int blinks = 0;
    // Starting from unlit means that a light already on in the first sample, at t = 0, counts as a
    // blink.
    bool lit = false;
    qint64 lastLit = -1;
    // The loop runs 200 ms past the expected end, so a sixth blink or a light left on would be
    // seen. Five blinks in 500 ms take about 100 ms each, far longer than the 10 ms step.
    for (qint64 t = 0; t <= 700; t += 10) {
      const bool now = light.displayedImage().name() == "remote_indicator_light_h";
      // Counts the change from unlit to lit, not the lit samples, so one blink seen in several
      // samples in a row still counts once.
      if (now && !lit) ++blinks;
      if (now) lastLit = t;
      if (t == 20 && profile == "375x667") drv::screenshot("send_light_lit", h.window.get());
      lit = now;
      drv::advance(10);
    }
    EXPECT_EQ(blinks, 5);
    EXPECT_LT(lastLit, 500);
    EXPECT_FALSE(light.isAnimating());
    EXPECT_EQ(light.displayedImage().name(), "remote_indicator_light_n");
  }
}
