#include "STAlertView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>

#include "../platform/ui/UiTestSupport.h"
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

TEST(STAlertView, CountsLatinAsHalfAndChineseAsOneUnit) {
  struct Case {
    const char* text;
    int units;
  };
  const Case cases[] = {{"", 0},       {"a", 1},   {"abc", 2}, {"abcd", 2},
                        {"中文字", 3}, {"a中", 2}, {"😀", 2},   {"ĀĀ", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(STAlertView::calculateStringLength(QString::fromUtf8(c.text)), c.units) << c.text;
  }
}

class NameAlert : public ::testing::Test {
 protected:
  void SetUp() override {
    window = hc::test::shownWindow();
    observation = platform::core::NotificationCenter::defaultCenter().observe(
        "NOTIFICATION_CHANGE_NAME_TOO_LONG",
        [this](const platform::core::Notification&) { ++tooLong; });
  }
  std::unique_ptr<STAlertView> open(const QString& value = {}) {
    return std::make_unique<STAlertView>(
        "Rename", "", "", value, "Cancel", "OK", [this] { log << "cancel"; },
        [this](const QString& t) { log << "text:" + t; });
  }
  std::unique_ptr<Window> window;
  platform::core::Observation observation;
  int tooLong = 0;
  QStringList log;
};

TEST_F(NameAlert, CutsToTheFirstNineCodePointsOverTheLimitAndPostsOnce) {
  auto alert = open();
  TextField* field = alert->textField();
  drv::type(field, QString(18, 'a'));
  EXPECT_EQ(field->text(), QString(18, 'a'));
  EXPECT_EQ(tooLong, 0);
  drv::type(field, "b");
  EXPECT_EQ(field->text(), QString(9, 'a'));
  EXPECT_EQ(tooLong, 1);

  field->clear();
  drv::type(field, QString::fromUtf8("一二三四五六七八九"));
  EXPECT_EQ(tooLong, 1);
  drv::type(field, QString::fromUtf8("十"));
  EXPECT_EQ(field->text(), QString::fromUtf8("一二三四五六七八九"));
  EXPECT_EQ(tooLong, 2);
}

TEST_F(NameAlert, NeverSplitsASurrogatePair) {
  auto alert = open();
  TextField* field = alert->textField();
  // Eight Chinese characters and an emoji: the ninth code unit is the emoji's first half.
  field->replaceTextAsUser(QString::fromUtf8("中文中文中文中文😀"));
  EXPECT_EQ(field->text(), QString::fromUtf8("中文中文中文中文"));
  for (QChar c : field->text()) EXPECT_FALSE(c.isSurrogate());
  EXPECT_EQ(tooLong, 1);
}

TEST_F(NameAlert, LeavesComposingTextAloneUntilCommitted) {
  auto alert = open(QString::fromUtf8("一二三四五六七八九"));
  TextField* field = alert->textField();
  QInputMethodEvent compose("shi", {});
  QCoreApplication::sendEvent(field, &compose);
  EXPECT_EQ(tooLong, 0);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("十"));
  QCoreApplication::sendEvent(field, &commit);
  EXPECT_EQ(field->text(), QString::fromUtf8("一二三四五六七八九"));
  EXPECT_EQ(tooLong, 1);
}

TEST_F(NameAlert, InitialValueOverTheLimitIsCutAtTheFirstEditingEvent) {
  auto alert = open(QString(20, 'x'));
  EXPECT_EQ(alert->textField()->text(), QString(20, 'x'));
  drv::type(alert->textField(), "y");
  EXPECT_EQ(alert->textField()->text(), QString(9, 'x'));
  EXPECT_EQ(tooLong, 1);
}

TEST_F(NameAlert, ButtonsRunOnlyTheirOwnCallback) {
  auto alert = open("Living room");
  alert->textField()->clear();
  drv::tap("OK");
  EXPECT_EQ(log, QStringList({"text:"}));

  log.clear();
  auto again = open("TV");
  drv::tap("Cancel");
  EXPECT_EQ(log, QStringList({"cancel"}));

  // The plain form, without callbacks: nothing runs.
  STAlertView plain("Title", "Message", "Cancel", "Go", nullptr, nullptr);
  EXPECT_EQ(plain.alertView()->tag(), 0);
  drv::tap("Go");
  int others = 0;
  STAlertView plain2("Title", "Message", "Cancel", "Go", nullptr, [&] { ++others; });
  drv::tap("Go");
  EXPECT_EQ(others, 1);
  EXPECT_EQ(log, QStringList({"cancel"}));
}
