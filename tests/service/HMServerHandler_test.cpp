// The layout document's handler against the web-services fake: the reply table, the cache
// and default rules, the time window and the request's parameters.

#include "HMServerHandler.h"

#include <gtest/gtest.h>

#include "HMUserData.h"
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using namespace servicetest;

namespace {

const QString kLayout = "/servicepage/get";

// Builds a reply object. An Undefined argument leaves its key out, whereas {} makes a default
// QJsonValue, which is Null, so that key goes out as an explicit null.
QJsonObject reply(const QJsonValue& code, const QJsonValue& action,
                  const QJsonValue& data = QJsonValue::Undefined) {
  QJsonObject r;
  if (!code.isUndefined()) r.insert("code", code);
  if (!action.isUndefined()) r.insert("action", action);
  if (!data.isUndefined()) r.insert("data", data);
  return r;
}

const QJsonArray kRows{row("QXMultiEntryLine", {item("a"), item("b")})};

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { fake.useForAllServers(); }

  // Makes one request and answers it; the results the block heard.
  QList<int> ask(HMServerHandler& handler, const FakeAnswer& answer) {
    // Scripting the path again replaces the answer for the next request, so one handler can be led
    // through a series of replies.
    fake.on(kLayout, answer);
    QList<int> results;
    // Counted before the request, so that the wait below is for this request and not satisfied by
    // an earlier one.
    const int before = fake.count(kLayout);
    // The block writes to a local of this method, so its calls have to come before the return.
    // That is why the method waits for the reply to be handled and not just for the request to
    // reach the fake.
    handler.requestServerDataWithBlock([&results](int r, const QVariant& info) {
      EXPECT_FALSE(info.isValid());
      results << r;
    });
    EXPECT_TRUE(fake.waitForCount(kLayout, before + 1));
    // The reply is handled on the main thread once it arrives.
    hc::test::waitUntil([&] { return !results.isEmpty(); }, 3000);
    // Runs what is still queued, so a second call of the block would appear in the list. If the
    // wait above timed out, the list is empty and the caller's comparison fails.
    hc::test::processEvents();
    return results;
  }

  WebServicesFake fake;
};

}  // namespace

// The results seen here are 0 when the current document was replaced, 1 when a reply was read but
// is of no use, 2 when no usable reply came (transport, status or parsing), and 3 when the current
// document stays.
TEST_F(Layout, RepliesTurnIntoResultsAndChangeOnlyWhatTheyShould) {
  const QJsonObject served = document(7, kRows);
  struct Case {
    const char* what;
    FakeAnswer answer;
    int result;
    qint64 version;  // of the document current afterwards
    bool cached;     // whether the cache file holds a document afterwards
  };
  const qint64 shipped = defaultVersion();
  const Case cases[] = {
      {"transport failure", FakeAnswer::dropped(), 2, shipped, false},
      {"status 500", FakeAnswer::json(reply(0, 2, served), 500), 2, shipped, false},
      {"not JSON", FakeAnswer::text("<html>", 200, "text/html"), 2, shipped, false},
      {"empty reply", FakeAnswer::text("", 200, "application/json"), 1, shipped, false},
      {"a list, not an object", FakeAnswer::json(QJsonArray{1}), 1, shipped, false},
      {"no code", FakeAnswer::json(reply({}, 2, served)), 1, shipped, false},
      {"refused", FakeAnswer::json(reply(5, 2, served)), 1, shipped, false},
      {"no action", FakeAnswer::json(reply(0, {})), 1, shipped, false},
      {"action 2 without data", FakeAnswer::json(reply(0, 2)), 1, shipped, false},
      {"action 2 with a data that is no document",
       FakeAnswer::json(reply(0, 2, QJsonObject{{"items", kRows}})), 1, shipped, false},
      {"an action the app does not know", FakeAnswer::json(reply(0, 9)), 1, shipped, false},
      {"action 1, the default's window holds", FakeAnswer::json(reply(0, 1)), 3, shipped, false},
      {"action 2 with a document", FakeAnswer::json(reply(0, 2, served)), 0, 7, true},
      {"codes as decimal texts", FakeAnswer::json(reply("0", "1")), 3, 7, true},
      {"action 3", FakeAnswer::json(reply(0, 3)), 0, shipped, false},
  };
  // One handler serves the whole table, so the order of the rows matters. "Action 2 with a
  // document" stores version 7, the row after it still finds 7 and its cache file, and action 3
  // then drops both and returns to the default.
  HMServerHandler handler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask(handler, c.answer), QList<int>{c.result});
    EXPECT_EQ(currentVersion(handler), c.version);
    EXPECT_EQ(readCache().has_value(), c.cached);
  }
  // What action 2 stored is the served document as it came: compact.
  ask(handler, FakeAnswer::json(reply(0, 2, served)));
  // The last row of the table removed the cache file, which is why the document was served once
  // more just above.
  const auto text = readCache();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->toUtf8(), platform::core::json::compact(served));
  EXPECT_EQ(QJsonDocument::fromJson(text->toUtf8()).object(), served);
}

TEST_F(Layout, TheRequestSendsTheCurrentVersionSignedForALoggedOutUser) {
  HMUserData::sharedInstance().setSh_UserID(QString());
  HMUserData::sharedInstance().setSh_AccessToken(QString());
  HMServerHandler handler;  // no cache: the default document
  ASSERT_EQ(currentVersion(handler), defaultVersion());
  ask(handler, FakeAnswer::json(reply(0, 1)));
  const auto r = fake.last(kLayout);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "GET");
  EXPECT_EQ(r->query("version_id"), QString::number(defaultVersion()));
  // Presence is checked apart from the value, so that a logged-out user sends empty parameters
  // instead of leaving them out.
  EXPECT_TRUE(r->hasQuery("uid"));
  EXPECT_TRUE(r->hasQuery("ak"));
  EXPECT_EQ(r->query("uid"), "");
  EXPECT_EQ(r->query("ak"), "");
  EXPECT_TRUE(WebServicesFake::signatureValid(
      *r, platform::core::Settings::shared().string("keys.pointsSuffix")));
}

// The rule for the file is finer than usable or not. A document outside its window and a text that
// does not parse both stay on disk; one that parses but lacks rows or a version is deleted.
TEST_F(Layout, CacheFilesThatCannotServeGiveWayToTheDefault) {
  const qint64 now = nowSeconds();
  struct Case {
    const char* what;
    QByteArray cache;
    qint64 version;
    bool kept;  // the cache file is still there afterwards
  };
  const auto text = [](const QJsonObject& doc) { return QJsonDocument(doc).toJson(); };
  const Case cases[] = {
      {"current", text(document(4, kRows, now - 10, now + 10)), 4, true},
      {"for ever", text(document(4, kRows)), 4, true},
      {"expired: waits on disk", text(document(4, kRows, now - 100, now - 10)), defaultVersion(),
       true},
      {"not yet begun: waits on disk", text(document(4, kRows, now + 10, now + 100)),
       defaultVersion(), true},
      {"corrupt: left alone", "{\"version_id\": 4, \"items\": [", defaultVersion(), true},
      {"no rows: deleted", text(document(4, {})), defaultVersion(), false},
      {"no version: deleted",
       text(QJsonObject{{"start_tick", -1}, {"end_tick", -1}, {"items", kRows}}), defaultVersion(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeCache(c.cache);
    // A new handler for each row, made after the file is written, so nothing held from an earlier
    // row can answer.
    HMServerHandler handler;
    EXPECT_EQ(currentVersion(handler), c.version);
    EXPECT_EQ(readCache().has_value(), c.kept);
  }
}

TEST_F(Layout, ADocumentWhoseWindowPassesWhileRunningGivesWayOnTheNextUnchangedReply) {
  const qint64 now = nowSeconds();
  writeCache(document(5, kRows, now - 10, now + 100));
  HMServerHandler handler;
  ASSERT_EQ(currentVersion(handler), 5);
  EXPECT_EQ(ask(handler, FakeAnswer::json(reply(0, 1))), QList<int>{3});
  // The window ends 100 s after now, so 200 s on it has been over for about 100 s. The same
  // "unchanged" reply that gave 3 before now gives 0, because the current document changes to the
  // default.
  hc::test::advance(200 * 1000);
  EXPECT_EQ(ask(handler, FakeAnswer::json(reply(0, 1))), QList<int>{0});
  EXPECT_EQ(currentVersion(handler), defaultVersion());
  EXPECT_TRUE(readCache().has_value());  // it waits on disk
  // The request still carried version 5: the expired document was given up on the reply, not
  // before sending.
  EXPECT_EQ(fake.last(kLayout)->query("version_id"), "5");
  // From now on the default's version goes out, and the default's own window holds.
  EXPECT_EQ(ask(handler, FakeAnswer::json(reply(0, 1))), QList<int>{3});
  EXPECT_EQ(fake.last(kLayout)->query("version_id"), QString::number(defaultVersion()));
  // A handler starting now passes the expired copy over and leaves it on disk as well.
  HMServerHandler later;
  EXPECT_EQ(currentVersion(later), defaultVersion());
  EXPECT_TRUE(readCache().has_value());
}

TEST_F(Layout, ADocumentOpeningTomorrowIsStoredAndTakesOverOnceItsWindowOpens) {
  const qint64 now = nowSeconds();
  const qint64 day = 24 * 3600;
  HMServerHandler handler;
  EXPECT_EQ(
      ask(handler, FakeAnswer::json(reply(0, 2, document(8, kRows, now + day, now + 2 * day)))),
      QList<int>{0});
  EXPECT_TRUE(readCache().has_value());
  EXPECT_EQ(currentVersion(handler), defaultVersion());
  // One second into a window that runs from one day to two days ahead. Time passing is followed by
  // updateResource, which takes the waiting copy up from the cache.
  hc::test::advance((day + 1) * 1000);
  handler.updateResource();
  EXPECT_EQ(currentVersion(handler), 8);
}

// Both ends belong to the window. A start of -1 leaves only the end to check, but an end of -1
// means "for ever" only together with a start of -1: with a start of now - 5 the window does not
// hold.
TEST_F(Layout, TheTimeWindowHoldsAtBothEnds) {
  // A whole second, so both ends can equal it.
  hc::test::clock().setNowMs(1717200000000);
  const qint64 now = 1717200000;
  struct Case {
    qint64 start, end;
    bool holds;
  };
  const Case cases[] = {
      {-1, -1, true},
      {now, now + 10, true},
      {now - 10, now, true},
      {now + 1, now + 10, false},
      {now - 10, now - 1, false},
      {-1, now + 5, true},
      {-1, now - 5, false},
      {now - 5, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HMServerHandler::checkTimeIntervalWithStartTime_EndTime(c.start, c.end), c.holds)
        << c.start - now << " " << c.end - now;
  }
  // Half a second past the end no longer holds.
  hc::test::clock().setNowMs(1717200000500);
  // The clock reads 1717200000.5 here, so an end of 1717200000 has passed although the whole
  // second is the same; the comparison must not cut the fraction off.
  EXPECT_FALSE(HMServerHandler::checkTimeIntervalWithStartTime_EndTime(now - 10, now));
  EXPECT_TRUE(HMServerHandler::checkTimeIntervalWithStartTime_EndTime(now, now + 1));
}

// Pins that a later request takes over the block: both replies reach the second one, and the first
// caller hears nothing. A caller that needs its own answer cannot have two requests out on one
// handler.
TEST_F(Layout, TwoRequestsInARowBothAnswerTheSecondBlock) {
  HMServerHandler handler;
  fake.on(kLayout, FakeAnswer::json(reply(0, 1)));
  QList<int> first, second;
  handler.requestServerDataWithBlock([&first](int r, const QVariant&) { first << r; });
  handler.requestServerDataWithBlock([&second](int r, const QVariant&) { second << r; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return second.size() == 2; }));
  EXPECT_TRUE(first.isEmpty());
  EXPECT_EQ(second, (QList<int>{3, 3}));
}

TEST_F(Layout, OversizedCopiesOfTheDocumentCountAsNone) {
  platform::core::Settings::shared().override("serviceLayout.maxRows", 1);
  const QJsonArray two{row("QXGridView"), row("QXGridView")};
  HMServerHandler handler;
  EXPECT_EQ(ask(handler, FakeAnswer::json(reply(0, 2, document(9, two)))), QList<int>{1});
  EXPECT_FALSE(readCache().has_value());
  // Written straight to disk, past the check on the reply, to show that the same row limit applies
  // on reading: two rows against a limit of 1, so the file is deleted.
  writeCache(document(9, two));
  handler.updateResource();
  EXPECT_EQ(currentVersion(handler), -100);  // the default has more rows too: none
  EXPECT_FALSE(readCache().has_value());

  // Raises the row limit again, so that only the byte limit can refuse what follows.
  platform::core::Settings::shared().override("serviceLayout.maxRows", 100);
  platform::core::Settings::shared().override("serviceLayout.maxBytes", 64);
  // The document as the cache would hold it is over the limit.
  EXPECT_EQ(ask(handler, FakeAnswer::json(reply(0, 2, document(9, kRows)))), QList<int>{1});
  // The whole reply is over the limit (with room for the reply's own keys): not read.
  const QJsonArray long_{row("QXMultiEntryLine", {item(QString(5000, 'x'))})};
  // The result tells the two limits apart: 1 above, where the reply was read and its document
  // refused, and 2 here, where 5000 characters make the reply itself too long to read.
  EXPECT_EQ(ask(handler, FakeAnswer::json(reply(0, 2, document(9, long_)))), QList<int>{2});
  EXPECT_FALSE(readCache().has_value());
}
