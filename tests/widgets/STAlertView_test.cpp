/*
 * Checks a dialog that edits a name under a length limit counted in units, where a Latin letter
 * weighs half of a Chinese character. An edit that would pass the limit is refused and announced
 * through the notification centre, and the buttons hand the outcome to callbacks. The fixture
 * counts those announcements and logs the callbacks, so each test opens an alert, edits its field,
 * then compares text, refusals and log. Counter and log live as long as the fixture, so tests that
 * loop over cases reset the counter themselves.
 */
#include "STAlertView.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "../platform/ui/UiTestSupport.h"
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// Halves are rounded up: "abc" is 1.5 and gives 2, as does one Latin letter with one Chinese
// character. The emoji gives 2 because it is a surrogate pair, two UTF-16 units in a QString. Two
// letters from just beyond Latin-1 still count as halves, so the half weight is not confined to
// ASCII.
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
    // The handler captures the fixture, so the observation is stored as a member beside the
    // counter it changes.
    observation = platform::core::NotificationCenter::defaultCenter().observe(
        "NOTIFICATION_CHANGE_NAME_TOO_LONG",
        [this](const platform::core::Notification&) { ++tooLong; });
  }
  // The "text:" prefix lets the log tell a confirmed empty name from no call at all. The caller
  // owns the alert, so in the loops each one is destroyed before the next is opened.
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

// Typed key by key, each letter that would pass the limit (18 Latin letters, 9 Chinese
// characters) is refused and what the field accepted stays; a paste that would pass it
// is refused whole. Each refusal is announced once, and the field never holds more than
// the limit.
TEST_F(NameAlert, RefusesWhatWouldPassTheLimitAndKeepsWhatItAccepted) {
  const struct {
    const char* what;
    QString typed;   // typed key by key
    QString pasted;  // then pasted at the end in one go
    QString kept;
    // One per refused key, but one for a whole paste. The 26 letter alphabet gives 26 - 18 = 8,
    // and the 45 character sentence gives 45 - 18 = 27.
    int refusals;
  } cases[] = {
      {"eighteen Latin letters fit", "abcdefghijklmnopqr", "", "abcdefghijklmnopqr", 0},
      {"each letter after the eighteenth is refused", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "",
       "ABCDEFGHIJKLMNOPQR", 8},
      {"a long name typed", "Living room air conditioner by the big window", "",
       "Living room air co", 27},
      {"nine Chinese characters fit, the tenth is refused", "春夏秋冬东南西北中发", "",
       "春夏秋冬东南西北中", 1},
      {"a Latin letter after nine Chinese characters", "春夏秋冬东南西北中a", "",
       "春夏秋冬东南西北中", 1},
      {"eight Chinese characters and two letters fit", "春夏秋冬东南西北abc", "",
       "春夏秋冬东南西北ab", 1},
      {"mixed", "空调ab卧室cd客厅efg", "", "空调ab卧室cd客厅ef", 1},
      {"a pair that fits exactly", "", "中文中文中文中😊", "中文中文中文中😊", 0},
      {"a paste whose pair passes the limit", "", "中文中文中文中文😊", "", 1},
      {"a paste over the limit", "", "Living room air conditioner", "", 1},
      {"a paste over the limit after typed text", "Bedroom ", "air conditioner by the window",
       "Bedroom ", 1},
      {"a paste of Chinese after Latin", "TV ", "客厅的大电视机顶盒", "TV ", 1},
      {"a paste that fits after typed text", "TV ", "客厅的大电视机", "TV 客厅的大电视机", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tooLong = 0;
    auto alert = open();
    TextField* field = alert->textField();
    if (!c.typed.isEmpty()) drv::type(field, c.typed);
    if (!c.pasted.isEmpty()) {
      QGuiApplication::clipboard()->setText(c.pasted);
      field->setFocus();
      // Moves the cursor to the end without selecting, so the paste is added to the typed text
      // instead of replacing it.
      field->end(false);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(field->text().toStdString(), c.kept.toStdString());
    EXPECT_LE(STAlertView::calculateStringLength(field->text()), STAlertView::kMaxCountedLength);
    EXPECT_EQ(tooLong, c.refusals);
    drv::tap("OK");
    // The log keeps growing over the cases, so only its last entry belongs to this one.
    EXPECT_EQ(log.last().toStdString(), ("text:" + c.kept).toStdString());
  }
}

// Wherever the cursor stands, an insertion that would pass the limit leaves the text as
// it was and the cursor where the insertion began: a letter typed at the start of a full
// name keeps the name's last letter (the field was cut at its end). One that fits goes in.
TEST_F(NameAlert, AnInsertionOverTheLimitIsRefusedWhereverTheCursorStands) {
  const struct {
    const char* what;
    QString name;
    int cursor;
    QString typed, pasted;
    QString kept;
    // A refused insertion leaves this equal to cursor; the letter that fits moves it from 0 to 1.
    // In the paste case 16 letters plus 3 make 19, or 9.5 units, which rounds up to 10 and passes
    // the limit of 9.
    int cursorAfter;
    int refusals;
  } cases[] = {
      {"a letter at the start of eighteen letters", "abcdefghijklmnopqr", 0, "X", "",
       "abcdefghijklmnopqr", 0, 1},
      {"letters in the middle of eighteen letters", "abcdefghijklmnopqr", 9, "XY", "",
       "abcdefghijklmnopqr", 9, 2},
      {"a Chinese character in the middle of nine", "一二三四五六七八九", 4, "十", "",
       "一二三四五六七八九", 4, 1},
      {"a paste in the middle over the limit", "abcdefghijklmnop", 8, "", "XYZ", "abcdefghijklmnop",
       8, 1},
      {"a letter at the start that fits", "abcdefghijklmnopq", 0, "X", "", "Xabcdefghijklmnopq", 1,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tooLong = 0;
    auto alert = open(c.name);
    TextField* field = alert->textField();
    field->setFocus();
    field->setCursorPosition(c.cursor);
    if (!c.typed.isEmpty()) drv::type(field, c.typed);
    if (!c.pasted.isEmpty()) {
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(field->text().toStdString(), c.kept.toStdString());
    EXPECT_EQ(field->cursorPosition(), c.cursorAfter);
    EXPECT_EQ(tooLong, c.refusals);
    drv::tap("OK");
    EXPECT_EQ(log.last().toStdString(), ("text:" + c.kept).toStdString());
  }
}

// Nine Chinese characters already fill the limit, so the half-typed "shi" would pass it if it
// counted. Composing text is not part of text(), and it is judged only when the input method
// commits it; the committed character is then refused with a single announcement.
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

// Twenty letters make 10 units, one too many, yet the alert shows them untouched. The first key
// triggers the cut to 18, and the typed "y" does not survive. This differs from an edit refused
// within the limit, which leaves the text as it was.
TEST_F(NameAlert, InitialValueOverTheLimitIsCutAtTheFirstEditingEvent) {
  auto alert = open(QString(20, 'x'));
  EXPECT_EQ(alert->textField()->text(), QString(20, 'x'));
  drv::type(alert->textField(), "y");
  EXPECT_EQ(alert->textField()->text(), QString(18, 'x'));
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
  // The log still holds only the earlier "cancel", so taps on the plain alerts did not reach
  // callbacks of the alerts opened before them.
  EXPECT_EQ(log, QStringList({"cancel"}));
}
