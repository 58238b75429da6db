#include "HMCallPrompt.h"

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "HMIRSharedFunction.h"
#include "TestSupport.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// A "tel:" address is one number as RFC 3966 writes it: visual separators and an encoded
// "+" are the number as written (confirmed as written, its dial characters dialled);
// parameters, several numbers, other characters and over-long numbers are refused.
TEST(HMCallPrompt, ATelAddressIsOneNumberWithItsVisualSeparators) {
  const struct {
    const char* address;
    const char* written;  // none: refused
  } cases[] = {
      {"tel:+86-755-1234-5678", "+86-755-1234-5678"},
      {"tel:+86%20755%201234%205678", "+86 755 1234 5678"},
      {"tel:%2B8610086", "+8610086"},
      {"tel:(0755)1234.5678", "(0755)1234.5678"},
      {"TEL:10086", "10086"},
      {"tel://400-800-1234", "400-800-1234"},
      {"tel:*%2306%23", "*#06#"},
      {"tel:10086;ext=12", nullptr},
      {"tel:10086%3Bphone-context=example.com", nullptr},
      {"tel:4008000000,4008000001", nullptr},
      {"tel:10086?body=x", nullptr},
      {"tel:86+10086", nullptr},
      {"tel:call-me", nullptr},
      {"tel:---", nullptr},
      {"tel:", nullptr},
      {"sms:10086", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<QString> number = HMCallPrompt::numberOfTelAddress(c.address);
    if (!c.written) {
      EXPECT_FALSE(number.has_value()) << number.value_or(QString()).toStdString();
    } else {
      EXPECT_EQ(number.value_or("(refused)"), QString::fromUtf8(c.written));
    }
  }
  const QString longest = "tel:" + QString(HMCallPrompt::kMaxDialCharacters, '9');
  EXPECT_TRUE(HMCallPrompt::numberOfTelAddress(longest).has_value());
  EXPECT_FALSE(HMCallPrompt::numberOfTelAddress(longest + "9").has_value());
  EXPECT_FALSE(HMCallPrompt::numberOfTelAddress("tel:1" + QString(64, '-')).has_value());
}

class CallPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    window = hc::test::shownWindow();
    HMIRSharedFunction::setUrlOpener([this](const QString& url) { dialled << url; });
  }
  void TearDown() override { HMIRSharedFunction::setUrlOpener({}); }
  static AlertView* alert() {
    const auto alerts = AlertViewTestApi::visibleAlerts();
    return alerts.size() == 1 ? alerts[0] : nullptr;
  }
  std::unique_ptr<Window> window;
  QStringList dialled;
};

// The alert asks about the number as written and dials its dial characters on 确定; a
// refused address asks nothing and says so in a toast.
TEST_F(CallPrompt, AsksAboutTheNumberAsWrittenAndSaysWhenAnAddressIsRefused) {
  ASSERT_TRUE(HMCallPrompt::askToCallAddress("tel:+86%20755-1234-5678", "test"));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "确定要拨打+86 755-1234-5678吗？");
  drv::advance(HMCallPrompt::kConfirmDelayMs);
  ASSERT_TRUE(drv::tap(alert()->buttonAtIndex(1)));
  EXPECT_EQ(dialled, QStringList{"tel:+8675512345678"});

  for (const char* refused :
       {"tel:10086;ext=1", "tel:10086,10087", "tel:123456789012345678901234567890123"}) {
    SCOPED_TRACE(refused);
    ToastTestApi::runOut();
    EXPECT_FALSE(HMCallPrompt::askToCallAddress(refused, "test"));
    EXPECT_FALSE(alert());
    EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList{HMCallPrompt::refusedText()});
  }
  EXPECT_EQ(dialled.size(), 1);
}

// 确定 takes no press in the alert's first second: presses at 0.3 s and 0.9 s dial
// nothing, nor does a press begun at 0.2 s and let go after the second; a press after the
// second dials once. 取消 acts at once. (A press that began before the alert showed is
// refused by the alert itself: tests/platform/ui/Overlay_test.cpp.)
TEST_F(CallPrompt, TheConfirmingKeyTakesNoPressInItsFirstSecond) {
  ASSERT_TRUE(HMCallPrompt::askToCall("10086", "test"));
  QPointer<AlertView> shown = alert();
  ASSERT_TRUE(shown);
  Button* ok = shown->buttonAtIndex(1);
  for (const qint64 after : {300, 600}) {
    drv::advance(after);
    drv::tap(ok);
    drv::processEvents();
    ASSERT_FALSE(shown.isNull()) << "a press dialled";
  }
  EXPECT_TRUE(dialled.isEmpty());
  drv::advance(200);
  drv::tap(ok);
  EXPECT_EQ(dialled, QStringList{"tel:10086"});

  ASSERT_TRUE(HMCallPrompt::askToCall("10086", "test"));
  shown = alert();
  drv::advance(200);
  drv::longPress(shown->buttonAtIndex(1), 1200);
  drv::processEvents();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(dialled.size(), 1);
  drv::tap(shown->buttonAtIndex(0));
  EXPECT_FALSE(alert());

  ASSERT_TRUE(HMCallPrompt::askToCall("10086", "test"));
  drv::advance(100);
  drv::tap(alert()->buttonAtIndex(0));
  EXPECT_FALSE(alert());
  EXPECT_EQ(dialled.size(), 1);
}

// Every "tel:" address handed to HMIRSharedFunction::openUrl, whoever asked, goes through
// the prompt: nothing is dialled before its 确定. One prompt at a time: a burst of
// requests while one is up asks once; after 取消 a new request asks again.
TEST_F(CallPrompt, EveryTelAddressOpenedAsksFirstAndOnlyOnceAtATime) {
  const struct {
    const char* address;
    const char* asked;
    const char* dialled;
  } cases[] = {
      {"tel:10086", "确定要拨打10086吗？", "tel:10086"},
      {"TEL://400-800 1234", "确定要拨打400-800 1234吗？", "tel:4008001234"},
      {"tel:%2B86%20755%201234", "确定要拨打+86 755 1234吗？", "tel:+867551234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    dialled.clear();
    for (int i = 0; i < 5; ++i) HMIRSharedFunction::openUrl(c.address);
    ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
    EXPECT_TRUE(HMCallPrompt::isShowing());
    EXPECT_EQ(alert()->message(), QString::fromUtf8(c.asked));
    EXPECT_TRUE(dialled.isEmpty());
    drv::advance(HMCallPrompt::kConfirmDelayMs);
    ASSERT_TRUE(drv::tap(alert()->buttonAtIndex(1)));
    EXPECT_EQ(dialled, QStringList{QString::fromUtf8(c.dialled)});
    EXPECT_FALSE(HMCallPrompt::isShowing());
  }
  dialled.clear();
  HMIRSharedFunction::openUrl("tel:10086");
  ASSERT_TRUE(alert());
  ASSERT_TRUE(drv::tap(alert()->buttonAtIndex(0)));
  EXPECT_FALSE(alert());
  HMIRSharedFunction::openUrl("tel:10087");
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "确定要拨打10087吗？");
  alert()->dismissWithClickedButtonIndex(0, false);
  // An address that is no single number asks nothing and says so.
  ToastTestApi::runOut();
  HMIRSharedFunction::openUrl("tel:10086;ext=1");
  EXPECT_FALSE(alert());
  EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList{HMCallPrompt::refusedText()});
  EXPECT_TRUE(dialled.isEmpty());
}
