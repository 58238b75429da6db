// The database update log: the request to the upgrade server, which replies replace the
// cache file and which leave it, and the reading of the file and of the thanks line.

#include "HMNetworkUpdateInfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "HMFile.h"
#include "HMHistoryLog.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// A file that cannot be opened gives no value, while an empty file gives empty bytes, so a missing
// log cannot pass for an empty one.
std::optional<QByteArray> logFile() {
  QFile f(HMFile::sharedInstance().getDocumentDirectoryPath() + "/historyLogs/historyLogs.json");
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// Builds rows that differ in their date alone, which is enough to tell which reply the file came
// from.
QJsonArray items(std::initializer_list<const char*> dates) {
  QJsonArray out;
  for (const char* d : dates)
    out << QJsonObject{{"date", d}, {"content", "c"}, {"provider", QJsonArray{"A"}}};
  return out;
}

}  // namespace

// The cases run in order on one shared instance and one file, and what a rejected reply must leave
// behind is the result of an earlier case. Moving a case therefore changes what the ones after it
// should expect.
TEST(HMNetworkUpdateInfo, RepliesReplaceTheFileOnlyWhenAccepted) {
  WebServicesFake fake;
  fake.useFor("irUpgrade");
  auto info = HMNetworkUpdateInfo::sharedInstance();
  EXPECT_EQ(info, HMNetworkUpdateInfo::sharedInstance());
  struct Case {
    const char* name;
    FakeAnswer answer;
    std::optional<QJsonArray> file;  // what the file holds afterwards
  };
  const QJsonArray second = items({"2016-02-01", "2016-01-01"});
  // Rejected replies carry a list that would be noticed if it were written, such as the date "x".
  // Code 0.5 guards against cutting the code to a whole number, which would make it 0 and
  // accepted. The 500 reply has an acceptable body, so its status alone must reject it. The empty
  // list is accepted and therefore comes last.
  const Case cases[] = {
      {"first", FakeAnswer::json(QJsonObject{{"code", 0}, {"items", items({"2015-12-01"})}}),
       items({"2015-12-01"})},
      {"second replaces", FakeAnswer::json(QJsonObject{{"code", 0}, {"items", second}}), second},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 1}, {"items", items({"x"})}}), second},
      {"code 0.5", FakeAnswer::json(QJsonObject{{"code", 0.5}, {"items", items({"x"})}}), second},
      {"no items", FakeAnswer::json(QJsonObject{{"code", 0}}), second},
      {"items an object",
       FakeAnswer::json(QJsonObject{{"code", 0}, {"items", QJsonObject{{"a", 1}}}}), second},
      {"items a text", FakeAnswer::json(QJsonObject{{"code", 0}, {"items", "[]"}}), second},
      {"not json", FakeAnswer::text("<html>"), second},
      {"server error", FakeAnswer::json(QJsonObject{{"code", 0}, {"items", QJsonArray()}}, 500),
       second},
      {"transport failure", FakeAnswer::dropped(), second},
      {"empty items", FakeAnswer::json(QJsonObject{{"code", 0}, {"items", QJsonArray()}}),
       QJsonArray()},
  };
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.queue("/historylog", c.answer);
    info->requestUpdateDBInfo();
    ASSERT_TRUE(fake.waitForCount("/historylog", ++sent));
    const auto r = *fake.last("/historylog");
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query("appkey"), platform::core::Settings::shared().string("keys.irUpgradeAppKey"));
    bool ok = false;
    const int rd = r.query("rd").toInt(&ok);
    // toInt gives 0 for text that is no number, and 0 is in range, so ok has to be checked along
    // with the bounds 0 to 9999.
    EXPECT_TRUE(ok && rd >= 0 && rd < 10000) << r.query("rd").toStdString();
    // Let the reply be handled (a kept file reads the same before and after).
    hc::test::waitUntil(
        [&] {
          const auto text = logFile();
          return text && QJsonDocument::fromJson(*text).array() == *c.file;
        },
        2000);
    // When the file is meant to stay as it was, the wait above can end at once, so pending events
    // are run before the file is judged.
    hc::test::processEvents();
    const auto text = logFile();
    ASSERT_TRUE(text);
    const QJsonDocument doc = QJsonDocument::fromJson(*text);
    // array() on a document that holds no array returns an empty one, which would let the empty
    // list case pass on unreadable text.
    ASSERT_TRUE(doc.isArray());
    EXPECT_EQ(doc.array(), *c.file);
    EXPECT_EQ(*text, platform::core::json::compact(*c.file));  // as it came: compact
  }
}

TEST(HMHistoryLog, ReadingTheFile) {
  const HMHistoryLog::Limits limits;
  using E = HMHistoryLog::Entry;
  struct Case {
    const char* name;
    QByteArray text;
    QList<E> entries;
  };
  // A field of the wrong type costs just that field, and a row that is no object costs just that
  // row. The file holds the bare list, so an object with "items" in it, the shape of a server
  // reply, yields no entries.
  const Case cases[] = {
      {"fields", R"([{"date":"d","content":"c","provider":["A","B"]}])", {E{"d", "c", {"A", "B"}}}},
      {"missing fields keep the row", R"([{}])", {E{"", "", {}}}},
      {"other types read as missing",
       R"([{"date":1,"content":null,"provider":"A"}])",
       {E{"", "", {}}}},
      {"non-text names skipped", R"([{"provider":["A",1,{},"B"]}])", {E{"", "", {"A", "B"}}}},
      {"non-objects skipped", R"([1,"x",null,[],{"date":"d"}])", {E{"d", "", {}}}},
      {"an object is no log", R"({"items":[{"date":"d"}]})", {}},
      {"not json", "[{", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HMHistoryLog::entriesOfFile(c.text, limits), c.entries) << c.name;
  }
  // The limits: text over the byte limit is not parsed; entries stop at the count.
  HMHistoryLog::Limits tight{64, 2};
  EXPECT_TRUE(HMHistoryLog::entriesOfFile("[" + QByteArray(70, ' ') + "]", tight).isEmpty());
  // The text has 10 bytes and passes the limit of 64, so it is the count that stops reading: two
  // of the three rows are kept.
  EXPECT_EQ(HMHistoryLog::entriesOfFile("[{},{},{}]", tight).size(), 2);
  EXPECT_EQ(HMHistoryLog::itemsOfReply(R"({"code":0,"items":[1,2,3]})", tight)->size(), 2);
  // This reply is otherwise acceptable, with code 0 and an empty list, but its 91 bytes exceed the
  // limit of 64. The result is then no value at all instead of an empty list, so it cannot be
  // taken for a reply that empties the log.
  EXPECT_FALSE(
      HMHistoryLog::itemsOfReply(R"({"code":0,"items":[)" + QByteArray(70, ' ') + "]}", tight));
}

// Checks the line as shown, after both steps: names are joined by the Chinese enumeration comma
// and get a closing phrase, so a single name has no comma. Without names a fixed sentence takes
// the place of the whole line.
TEST(HMHistoryLog, ThanksLine) {
  struct Case {
    QStringList names;
    const char* shown;
  };
  for (const Case& c :
       {Case{{"A", "B", "C"}, "感谢A、B、C等童鞋的积极反馈"}, Case{{"A"}, "感谢A等童鞋的积极反馈"},
        Case{{}, "感谢悦居通研发团队的支持"}}) {
    EXPECT_EQ(HMHistoryLog::shownThanks(HMHistoryLog::thanksLine(c.names)),
              QString::fromUtf8(c.shown));
  }
}
