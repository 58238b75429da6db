// The chat input bar: its layout, its buttons' blocks, and the chat view it resizes as
// the keyboard comes, changes height and goes.

#include "HMStoreMsgBottomBar.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "ACLanguageUtil.h"
#include "MallTestSupport.h"
#include "platform/core/DeviceInfo.h"

using namespace malltest;
using namespace platform::ui;

namespace {
QString storeMsgBottomBarText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
}  // namespace

namespace {

// The chat screen's view as the bar sees it: the bar pinned to its bottom edge.
class ChatView : public QWidget {
 public:
  explicit ChatView(QWidget* parent) : QWidget(parent), bar(new HMStoreMsgBottomBar(this)) {}
  HMStoreMsgBottomBar* bar;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (!bar) return;
    const int h = bar->sizeHint().height();
    bar->setGeometry(0, height() - h, width(), h);
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(236, 236, 240)); }
};

struct Screen {
  explicit Screen(const QString& profile) : window(hc::test::shownWindow(profile)) {
    size = platform::core::DeviceInfo::shared().profile().size();
    view = new ChatView(window.get());
    view->setGeometry(0, 0, size.width(), size.height());
    view->show();
    drv::processEvents();
  }
  // Posts a keyboard move from the top `from` to the top `to` (the keyboard's frames).
  void keyboard(int from, int to, int curve = 7, double seconds = 0.25) {
    const int w = size.width();
    platform::core::NotificationCenter::defaultCenter().post(
        kKeyboardWillChangeFrameNotification, QVariant(),
        {{kKeyboardFrameBeginUserInfoKey, QRect(0, from, w, size.height() - from)},
         {kKeyboardFrameEndUserInfoKey, QRect(0, to, w, size.height() - to)},
         {kKeyboardAnimationDurationUserInfoKey, seconds},
         {kKeyboardAnimationCurveUserInfoKey, curve}});
    drv::advance(static_cast<qint64>(seconds * 1000) + 20);
  }
  std::unique_ptr<Window> window;
  QSize size;
  ChatView* view;
};

TEST(HMStoreMsgBottomBar, TheKeyboardResizesTheChatViewAndRunsTheActionOnlyWhileShown) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Screen s(profile);
    const int H = s.size.height();
    int actions = 0;
    s.view->bar->onKeyboardAction([&] { ++actions; });

    s.keyboard(H, H - 216);  // shown
    EXPECT_EQ(s.view->geometry(), QRect(0, 0, s.size.width(), H - 216));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(s.view->bar->geometry().bottom(), H - 216 - 1) << "the bar rides on the keyboard";
    drv::type(s.view->bar->inputText(), QStringLiteral("有货吗？ Is it in stock?"));
    drv::screenshot(QStringLiteral("store_msg_bottom_bar_keyboard_%1").arg(profile),
                    s.window.get());

    s.keyboard(H - 216, H - 252);  // another input method, taller
    EXPECT_EQ(s.view->height(), H - 252);
    s.keyboard(H - 252, H - 230);  // and shorter
    EXPECT_EQ(s.view->height(), H - 230);
    EXPECT_EQ(actions, 3);

    s.keyboard(H - 230, H - 100, /*curve=*/0);  // a move without a curve runs no action
    EXPECT_EQ(s.view->height(), H - 100);
    EXPECT_EQ(actions, 3);

    s.keyboard(H - 100, H);  // hidden: the full screen, whatever the height was
    EXPECT_EQ(s.view->geometry(), QRect(0, 0, s.size.width(), H));
    EXPECT_EQ(actions, 3);
    drv::screenshot(QStringLiteral("store_msg_bottom_bar_%1").arg(profile), s.window.get());
  }
}

TEST(HMStoreMsgBottomBar, LaysOutItsButtonsAndFieldAroundTheCentre) {
  Screen s("320x568");
  HMStoreMsgBottomBar* bar = s.view->bar;
  const int h = bar->height();
  EXPECT_EQ(h, qRound(bar->image().size().height()));
  EXPECT_EQ(bar->btnImage()->geometry(), QRect(10, (h - 17) / 2, 25, 17));
  EXPECT_EQ(bar->btnSend()->geometry(), QRect(320 - 10 - 58, (h - 30) / 2, 58, 30));
  EXPECT_EQ(bar->inputText()->geometry().left(), bar->btnImage()->geometry().right() + 1 + 10);
  EXPECT_EQ(bar->inputText()->geometry().right() + 1, bar->btnSend()->geometry().left() - 5);
  EXPECT_EQ(bar->inputText()->height(), 40);
  EXPECT_EQ(bar->btnSend()->title(), storeMsgBottomBarText("STORE_CHAT_SEND"));
  EXPECT_EQ(bar->btnSend()->titleColor(), QColor(Qt::white));
  EXPECT_NEAR(bar->btnSend()->titleColor(StateHighlighted).alphaF(), 0.6, 0.01);
}

TEST(HMStoreMsgBottomBar, ButtonsRunTheirBlocksAndDoNothingWithout) {
  Screen s("375x667");
  HMStoreMsgBottomBar* bar = s.view->bar;
  // No blocks: taps do nothing, and the return key sends nothing.
  EXPECT_TRUE(drv::tap(bar->btnImage()));
  EXPECT_TRUE(drv::tap(bar->btnSend()));
  int images = 0, sends = 0;
  bar->onImageAction([&] { ++images; });
  bar->onSendAction([&] { ++sends; });
  drv::type(bar->inputText(), QStringLiteral("hello"));
  QTest::keyClick(bar->inputText(), Qt::Key_Return);
  EXPECT_EQ(sends, 0);
  EXPECT_TRUE(drv::tap(bar->btnImage()));
  EXPECT_TRUE(drv::tap(bar->btnSend()));
  EXPECT_EQ(images, 1);
  EXPECT_EQ(sends, 1);
  // Once the bar is gone, keyboard notices reach nobody.
  delete s.view->bar;
  s.view->bar = nullptr;
  s.keyboard(667, 451);
  EXPECT_EQ(s.view->height(), 667);
}

}  // namespace
