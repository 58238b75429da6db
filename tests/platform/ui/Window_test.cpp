#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "TestSupport.h"
#include "platform/core/DeviceInfo.h"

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
