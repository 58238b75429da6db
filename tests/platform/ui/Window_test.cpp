#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Control.h"

using namespace platform;

TEST(Window, TakesTheSizeOfTheDeviceProfileAndReplacesItsRoot) {
  for (const auto& p : core::DeviceInfo::profiles()) {
    core::DeviceInfo::shared().setProfile(p);
    ui::Window w;
    EXPECT_EQ(w.size(), p.size());
    QPointer<QLabel> first = new QLabel("one");
    w.setRootWidget(first);
    w.show();
    EXPECT_EQ(first->geometry(), w.rect());
    w.setRootWidget(new QLabel("two"));
    hc::test::processEvents();
    EXPECT_TRUE(first.isNull());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
  }
}

TEST(Window, ReportsTapsOnTheStatusBarAndLetsThemThrough) {
  auto w = hc::test::shownWindow();
  auto* root = new QWidget;
  w->setRootWidget(root);
  int underTaps = 0;
  auto* under = new ui::Button(root);  // a control below the strip still gets the tap
  under->setGeometry(0, 0, w->width(), 40);
  under->show();
  QObject::connect(under, &ui::Control::touchUpInside, [&] { ++underTaps; });
  int statusTaps = 0;
  QObject::connect(w.get(), &ui::Window::statusBarTapped, [&] { ++statusTaps; });

  ui::testing::tap(w.get(), QPoint(100, 10));
  EXPECT_EQ(statusTaps, 1);
  EXPECT_EQ(underTaps, 1);
  ui::testing::tap(w.get(), QPoint(100, 30));  // below the strip
  EXPECT_EQ(statusTaps, 1);
  ui::testing::drag(w.get(), QPoint(100, 10), QPoint(100, 200));  // left the strip
  EXPECT_EQ(statusTaps, 1);
}
