// The TV module's toast and spinner box: sizes, where they are drawn, how long they stay,
// and who deletes them.

#include "ZEVHud.h"

#include <cfloat>
#include <cmath>

#include "TvRemoteTestSupport.h"
#include "ZEVHudActivity.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using namespace tvremote;

namespace {

qreal measuredWidth(const QString& text) {
  return AttributedString(text)
      .boundingSize(QSizeF(FLT_MAX, 50), font(QStringLiteral("STHeitiSC-Medium"), 16))
      .width();
}

qreal measuredHeight(const QString& text) {
  return AttributedString(text)
      .boundingSize(QSizeF(300, FLT_MAX), font(QStringLiteral("STHeitiSC-Medium"), 18))
      .height();
}

const QString kLong = QStringLiteral(
    "静音已打开，电视的声音会在下一次按下静音键之前一直保持关闭，请注意查看电视屏幕上的提示");

}  // namespace

TEST(ZEVHud, ShortAndLongTextsSizeTheToastAroundTheMiddleOfTheScreen) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto window = hc::test::shownWindow(profile);
    window->setRootViewController(new ViewController);  // a screen to draw over
    const QSize screen = window->size();
    ZEVHud hud(QRectF(0, 0, 100, 200));
    EXPECT_EQ(hud.height(), 50);  // whatever height it was made with
    EXPECT_EQ(hud.m_hudHeight(), 50);
    EXPECT_EQ(hud.y(), screen.height() / 2 - 25);
    EXPECT_FALSE(hud.isVisible());

    hud.showWith_text_type_time(nullptr, "静音已打开", 1, 1.2);
    const qreal w = measuredWidth("静音已打开");
    ASSERT_LT(w, 300);
    EXPECT_EQ(hud.parentWidget(), window.get());  // the window's overlay layer
    EXPECT_EQ(hud.width(), int(std::ceil(w + 56)));
    EXPECT_NEAR(hud.x(), (screen.width() - w - 56) / 2, 1);
    EXPECT_EQ(hud.height(), 50);
    EXPECT_EQ(hud.y(), screen.height() / 2 - 25);
    EXPECT_EQ(hud.m_textLabel()->geometry(), QRect(28, 0, hud.width() - 56, 50));
    EXPECT_EQ(hud.m_textLabel()->text(), "静音已打开");
    drv::advance(ZEVHud::kShowMs);
    drv::screenshot("tv_toast_short_" + profile, window.get());

    // A long text is capped at 356 points and grows downwards from the same top.
    hud.showWith_text_type_time(nullptr, kLong, 1, 1.2);
    ASSERT_GT(measuredHeight(kLong), 50);
    EXPECT_EQ(hud.width(), 356);
    EXPECT_EQ(hud.x(), (screen.width() - 356) / 2);
    EXPECT_EQ(hud.y(), screen.height() / 2 - 25);
    EXPECT_EQ(hud.height(), int(std::ceil(measuredHeight(kLong))));
    drv::advance(ZEVHud::kShowMs);
    drv::screenshot("tv_toast_long_" + profile, window.get());
  }
}

// The toast's text wraps by character: a word longer than the box goes on to the next
// line instead of being cut off at the box's edge.
TEST(ZEVHud, ALongWordWrapsByCharacterInsteadOfBeingCutOff) {
  auto window = hc::test::shownWindow("375x667");
  window->setRootViewController(new ViewController);
  ZEVHud hud(QRectF(0, 0, 100, 50));
  const QString word(30, u'W');
  hud.showWith_text_type_time(nullptr, word, 1, 1.2);
  drv::advance(ZEVHud::kShowMs);
  Label* label = hud.m_textLabel();
  ASSERT_EQ(label->width(), 300);
  // The label drawn white on black: where its ink lies.
  QImage drawn(label->size(), QImage::Format_RGB32);
  drawn.fill(Qt::black);
  label->render(&drawn);
  int top = drawn.height(), bottom = -1, right = -1;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (qGray(drawn.pixel(x, y)) > 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        right = std::max(right, x);
      }
  ASSERT_GE(bottom, 0);
  const int line = QFontMetrics(label->font()).height();
  EXPECT_GT(bottom - top, line) << "one line: the word was cut at the box's edge";
  drv::screenshot("tv_toast_long_word_375x667", window.get());
}

TEST(ZEVHud, StaysItsTimeThenFadesAndShownAgainStaysItsFullNewTime) {
  auto window = hc::test::shownWindow();
  QObject owner;
  ZEVHud* hud = new ZEVHud(QRectF(), &owner);
  QPointer<ZEVHud> guard(hud);
  hud->showWith_text_type_time(nullptr, "播放", 1, 1.2);
  EXPECT_TRUE(hud->isVisible());
  EXPECT_EQ(alpha(hud), 0);
  drv::advance(ZEVHud::kShowMs);
  EXPECT_EQ(alpha(hud), 1);
  drv::advance(1000);  // 1.1 s after the show
  // Shown again before the first hide: the first hide must not cut it short.
  hud->showWith_text_type_time(nullptr, "暂停", 1, 1.2);
  drv::advance(ZEVHud::kShowMs + 1200 - 16);
  EXPECT_TRUE(hud->isVisible());
  EXPECT_EQ(alpha(hud), 1);
  EXPECT_EQ(hud->m_textLabel()->text(), "暂停");
  drv::advance(16);
  drv::advance(ZEVHud::kHideMs);
  EXPECT_FALSE(hud->isVisible());
  EXPECT_EQ(hud->parentWidget(), nullptr);
  ASSERT_TRUE(guard);  // its owner keeps it for the next message
  // Showing during the fade keeps it on screen.
  hud->showWith_text_type_time(nullptr, "播放", 1, 1.2);
  drv::advance(ZEVHud::kShowMs + 1200 + 200);
  hud->showWith_text_type_time(nullptr, "暂停", 1, 1.2);
  drv::advance(ZEVHud::kHideMs);
  EXPECT_TRUE(hud->isVisible());
  EXPECT_EQ(alpha(hud), 1);
}

TEST(ZEVHud, ZeroSecondsStaysAndOtherTypesKeepTheLastLayout) {
  auto window = hc::test::shownWindow();
  QObject owner;
  ZEVHud hud(QRectF(), &owner);
  hud.showWith_text_type_time(nullptr, "开启自动推送", 1, 0);
  const QRect laidOut = hud.geometry();
  drv::advance(60000);
  EXPECT_TRUE(hud.isVisible());
  EXPECT_FALSE(hud.isHideScheduled());

  hud.showWith_text_type_time(nullptr, "another text", 2, 1.3);
  EXPECT_EQ(hud.geometry(), laidOut);
  EXPECT_EQ(hud.m_textLabel()->text(), "开启自动推送");

  // A new toast shown with another type keeps its empty frame: nothing to see.
  ZEVHud empty(QRectF(), &owner);
  empty.showWith_text_type_time(nullptr, "静音已关闭", 0, 1.2);
  EXPECT_EQ(empty.width(), 0);
  EXPECT_EQ(empty.m_textLabel()->text(), "");
}

TEST(ZEVHud, AToastPerMessageGoesOnceHiddenAndTheCallbackRunsAfterItsTime) {
  auto window = hc::test::shownWindow();
  QPointer<ZEVHud> hud = new ZEVHud;
  int calls = 0;
  hud->showWith_text_type_time_callBack(nullptr, "已保存到本机相册", 1, 1.2, [&] { ++calls; });
  drv::advance(1199);
  EXPECT_EQ(calls, 0);
  drv::advance(1);
  EXPECT_EQ(calls, 1);
  drv::advance(ZEVHud::kShowMs + ZEVHud::kHideMs);
  drv::processEvents();
  EXPECT_TRUE(hud.isNull());
}

TEST(ZEVHudActivity, ASeventyPointBoxInTheMiddleOfTheWindow) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto window = hc::test::shownWindow(profile);
    // Under it, a screen to draw on.
    auto* page = new ViewController;
    window->setRootViewController(page);
    QObject owner;
    ZEVHudActivity box(QRectF(0, 0, 50, 50), &owner);
    EXPECT_EQ(box.size(), QSize(70, 70));
    EXPECT_EQ(box.geometry().center(), QRect(QPoint(0, 0), window->size()).center());
    EXPECT_EQ(box.m_activity()->geometry(), QRect(15, 15, 40, 40));
    EXPECT_FALSE(box.isVisible());

    box.zevStartAnimating();
    EXPECT_EQ(box.parentWidget(), window.get());
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.m_activity()->isAnimating());
    drv::advance(250);
    drv::screenshot("tv_spinner_" + profile, window.get());

    box.zevStopAnimating();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.m_activity()->isAnimating());
    EXPECT_EQ(box.parentWidget(), nullptr);

    box.zevStartAnimatingWithTime(2);
    drv::advance(1999);
    EXPECT_TRUE(box.isVisible());
    drv::advance(1);
    EXPECT_FALSE(box.isVisible());
  }
}

TEST(ZEVHudActivity, NothingKeepsSpinningForAnOwnerThatHasGone) {
  auto window = hc::test::shownWindow();
  auto owner = std::make_unique<QObject>();
  QPointer<ZEVHudActivity> box = new ZEVHudActivity(QRectF(0, 0, 50, 50), owner.get());
  box->zevStartAnimating();
  owner.reset();
  drv::processEvents();
  EXPECT_TRUE(box.isNull());
}
