#pragma once
// Shared by the tests of screens that share through a plug-in of their own.

#include <gtest/gtest.h>

#include <QPointer>

#include "HMPlugInShare.h"
#include "ui/TestDriver.h"

namespace hc::test {

// Makes `owner`'s share plug-in, deletes `owner` and checks that the plug-in and its
// panel went with it.
template <typename Owner>
void expectSharePlugInGoesWith(Owner* owner) {
  const QPointer<HMPlugInShare> share = owner->pluginShare();
  ASSERT_TRUE(share);
  const QPointer<HMShareView> panel = share->shareView();
  ASSERT_TRUE(panel);
  delete owner;
  platform::ui::testing::processEvents();
  EXPECT_FALSE(share);
  EXPECT_FALSE(panel);
}

}  // namespace hc::test
