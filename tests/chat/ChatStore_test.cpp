// The per-account chat store: pages before a time, removal, conversations and their
// unread counts, and reads from another thread while the kit writes.

#include "platform/kits/chat/ChatStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestSupport.h"

using platform::kits::ChatMessage;
using platform::kits::ChatMessageBody;
using platform::kits::ChatStore;

namespace {

// The number n drives everything: message("a", 3) has id "a-3" and time 3000, so a test can tell
// order and identity from n alone. The text carries a quote and an SQL statement, so it can only
// come back unchanged if the store keeps it as data and not as part of a query.
ChatMessage message(const QString& chatter, int n, bool incoming = true) {
  ChatMessage m;
  m.messageId = QStringLiteral("%1-%2").arg(chatter).arg(n);
  m.conversationChatter = chatter;
  m.from = incoming ? chatter : QStringLiteral("me");
  m.isSender = !incoming;
  m.timestamp = 1000 * n;
  ChatMessageBody b;
  b.text = QStringLiteral("text %1 '); DROP TABLE messages; --").arg(n);
  m.bodies << b;
  return m;
}

// The tests compare exact message and conversation counts, so each relies on the database at this
// path starting empty. If open gives null, the error text it filled in is printed with the
// failure.
std::unique_ptr<ChatStore> openStore() {
  QString error;
  auto store = ChatStore::open(hc::test::home() + QStringLiteral("/store/chat.db"), &error);
  EXPECT_NE(store, nullptr) << error.toStdString();
  return store;
}

// Turns times back into the n given to message(), so 16000 becomes "16" and a whole page can be
// compared as one string, order included.
QStringList texts(const QList<ChatMessage>& ms) {
  QStringList out;
  for (const auto& m : ms) out << QString::number(m.timestamp / 1000);
  return out;
}

TEST(ChatStore, PagesOfTenBeforeATimeOldestFirst) {
  auto store = openStore();
  QList<ChatMessage> all;
  for (int n = 1; n <= 25; ++n) all << message(QStringLiteral("a"), n);
  ASSERT_TRUE(store->putAll(all));
  ASSERT_TRUE(store->put(message(QStringLiteral("b"), 30)));

  // A time of 0 sets no upper bound, so this is the newest page: 16 to 25 of the 25 stored.
  // Message 30 belongs to "b" and must not take a place in it.
  auto page = store->messagesBefore(QStringLiteral("a"), 0, 10);
  EXPECT_EQ(texts(page).join(','), QStringLiteral("16,17,18,19,20,21,22,23,24,25"));
  // The first message of a page is its oldest, so its time (16000) is the bound for the next page.
  // The bound is exclusive: the page ends at 15 and 16 is not repeated.
  page = store->messagesBefore(QStringLiteral("a"), page.first().timestamp, 10);
  EXPECT_EQ(texts(page).join(','), QStringLiteral("6,7,8,9,10,11,12,13,14,15"));
  page = store->messagesBefore(QStringLiteral("a"), page.first().timestamp, 10);
  EXPECT_EQ(texts(page).join(','), QStringLiteral("1,2,3,4,5"));
  // 1000 is the time of a-1 itself, the oldest one, so nothing lies before it.
  EXPECT_TRUE(store->messagesBefore(QStringLiteral("a"), 1000, 10).isEmpty());
  EXPECT_EQ(store->latest(QStringLiteral("a"))->timestamp, 25000);
  EXPECT_EQ(store->message(QStringLiteral("a-3"))->bodies.first().text,
            QStringLiteral("text 3 '); DROP TABLE messages; --"));
}

TEST(ChatStore, ConversationsUnreadCountsAndRemoval) {
  auto store = openStore();
  ASSERT_TRUE(store->put(message(QStringLiteral("a"), 1)));
  ASSERT_TRUE(store->put(message(QStringLiteral("a"), 2)));
  ASSERT_TRUE(store->put(message(QStringLiteral("b"), 3)));
  // Our own message moves "a" ahead of "b" (4000 against 3000) but adds nothing to the unread
  // count.
  ASSERT_TRUE(store->put(message(QStringLiteral("a"), 4, /*incoming=*/false)));

  auto conversations = store->conversations();
  ASSERT_EQ(conversations.size(), 2);
  EXPECT_EQ(conversations[0].chatter, QStringLiteral("a"));  // latest activity first
  EXPECT_EQ(conversations[0].unreadMessagesCount, 2);
  EXPECT_EQ(conversations[0].latestMessage->messageId, QStringLiteral("a-4"));
  EXPECT_EQ(conversations[1].unreadMessagesCount, 1);
  // The total over both conversations: a-1, a-2 and b-3.
  EXPECT_EQ(store->unreadCount(), 3);

  // One message read: only an unread incoming one of that conversation counts.
  EXPECT_FALSE(store->markRead(QStringLiteral("b"), QStringLiteral("a-1")));
  EXPECT_FALSE(store->markRead(QStringLiteral("a"), QStringLiteral("a-4"))) << "our own";
  EXPECT_TRUE(store->markRead(QStringLiteral("b"), QStringLiteral("b-3")));
  EXPECT_FALSE(store->markRead(QStringLiteral("b"), QStringLiteral("b-3"))) << "read already";
  EXPECT_TRUE(store->message(QStringLiteral("b-3"))->isRead);
  EXPECT_EQ(store->unreadCount(), 2);

  // The result is the number of messages that changed, a-1 and a-2. Our own a-4 is not among them.
  EXPECT_EQ(store->markAllRead(QStringLiteral("a")), 2);
  EXPECT_EQ(store->unreadCount(), 0);
  EXPECT_TRUE(store->remove(QStringLiteral("a"), QStringLiteral("a-4")));
  EXPECT_FALSE(store->remove(QStringLiteral("b"), QStringLiteral("a-2")))
      << "another conversation's message";
  // With a-4 gone, the latest message falls back to the newest one left. It is still a-2 because
  // the removal under the wrong conversation did nothing.
  EXPECT_EQ(store->latest(QStringLiteral("a"))->messageId, QStringLiteral("a-2"));
  EXPECT_TRUE(store->removeConversation(QStringLiteral("a"), true));
  EXPECT_EQ(store->conversations().size(), 1);
  EXPECT_EQ(store->messageCount(), 1);
}

TEST(ChatStore, AConversationKeepsItsNewestMessagesUpToTheCap) {
  auto store = openStore();
  store->setMaxMessagesPerConversation(3);
  // One at a time, a batch, and an old message arriving late (older than all kept).
  for (int n = 1; n <= 4; ++n) ASSERT_TRUE(store->put(message(QStringLiteral("a"), n)));
  // One batch mixes two conversations, so the cap has to be applied to each by itself: "a" goes
  // from 2,3,4 to 4,5,6 while "b" keeps both of its messages.
  ASSERT_TRUE(store->putAll({message(QStringLiteral("a"), 5), message(QStringLiteral("b"), 1),
                             message(QStringLiteral("a"), 6), message(QStringLiteral("b"), 2)}));
  // The put succeeds although the message, at time 0, is older than 4, 5 and 6 and so is not kept.
  ASSERT_TRUE(store->put(message(QStringLiteral("a"), 0)));
  // A count of 0 sets no limit, as a time of 0 sets no bound, so this lists everything kept.
  EXPECT_EQ(texts(store->messagesBefore(QStringLiteral("a"), 0, 0)).join(','),
            QStringLiteral("4,5,6"));
  EXPECT_EQ(texts(store->messagesBefore(QStringLiteral("b"), 0, 0)).join(','),
            QStringLiteral("1,2"));
  EXPECT_FALSE(store->message(QStringLiteral("a-1")).has_value());
  EXPECT_EQ(store->unreadCount(QStringLiteral("a")), 3) << "the dropped ones count no more";
  // Messages of one time keep in the order they came.
  for (const char* id : {"t-1", "t-2", "t-3", "t-4"}) {
    // All four share the time 9000, so only their order of arrival can decide that t-1 is the one
    // dropped.
    ChatMessage m = message(QStringLiteral("t"), 9);
    m.messageId = QString::fromLatin1(id);
    ASSERT_TRUE(store->put(m));
  }
  QStringList ids;
  for (const auto& m : store->messagesBefore(QStringLiteral("t"), 0, 0)) ids << m.messageId;
  EXPECT_EQ(ids.join(','), QStringLiteral("t-2,t-3,t-4"));
}

TEST(ChatStore, ReadsOffTheMainThreadWhileWriting) {
  auto store = openStore();
  std::atomic<bool> stop = false;
  std::atomic<int> reads = 0;
  // The reader only sets this flag, and the check is made on the main thread after the join.
  std::atomic<bool> bad = false;
  std::thread reader([&] {
    while (!stop) {
      const auto page = store->messagesBefore(QStringLiteral("a"), 0, 10);
      if (page.size() > 10) bad = true;
      ++reads;
    }
  });
  // The reader is under way before the writes begin (a loaded machine may start it late),
  // and it is always stopped and joined before the test ends, whatever failed.
  const bool readerRunning = hc::test::waitUntil([&] { return reads.load() > 0; });
  bool written = true;
  // The result is kept in a variable because an ASSERT here would return with the thread still
  // joinable, and destroying such a std::thread ends the process.
  for (int n = 1; n <= 200 && written; ++n) written = store->put(message(QStringLiteral("a"), n));
  stop = true;
  reader.join();
  ASSERT_TRUE(readerRunning);
  ASSERT_TRUE(written);
  EXPECT_FALSE(bad);
  EXPECT_EQ(store->messageCount(), 200);
}

}  // namespace
