/*
 * Answers reads from two lists that a test fills directly, and turns the other requests into plain
 * strings or stored callbacks that the test inspects afterwards. Sending, resending and fetching
 * finish nothing by themselves: the test plays the network by calling the callbacks kept here. A
 * sent message goes to its own list and not into the stored history, so later loads don't show it
 * unless the test adds it.
 */
#pragma once
// A chat kit for the chat and store screens' tests: conversations and messages the test
// sets (kept in memory, oldest first), and a record of what the screens asked of it
// (downloads, removals, resends, read receipts, marks, chat rooms joined and left).
// Attachments live under a folder of its own.

#include <QDir>
#include <QTemporaryDir>

#include "platform/kits/ChatKit.h"

namespace malltest {

class ScriptedChatKit : public platform::kits::RecordingChatKit {
 public:
  using ChatConversation = platform::kits::ChatConversation;
  using ChatMessage = platform::kits::ChatMessage;

  QList<ChatConversation> conversations() override { return list; }
  QList<ChatMessage> loadMessagesBefore(const QString& chatter, qint64 beforeMs,
                                        int count) override {
    // Keeps the newest matches, still oldest first: with five matches and a count of 2, mid(3)
    // returns the last two. A beforeMs of 0 means no upper limit; otherwise the bound is strict,
    // so a message stamped exactly beforeMs is left out.
    QList<ChatMessage> out;
    for (const ChatMessage& m : messages) {
      if (m.conversationChatter == chatter && (beforeMs == 0 || m.timestamp < beforeMs)) out << m;
    }
    return out.mid(std::max<qsizetype>(0, out.size() - count));
  }
  std::optional<ChatMessage> latestMessage(const QString& chatter) override {
    // The newest is found by position, not by timestamp, so messages must be stored oldest first.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
      if (it->conversationChatter == chatter) return *it;
    }
    return std::nullopt;
  }
  bool removeMessage(const QString& chatter, const QString& id) override {
    // Recorded before the search, so an attempt that finds no such id and returns false still
    // shows up.
    removedMessages << chatter + "/" + id;
    for (int i = 0; i < messages.size(); ++i) {
      if (messages[i].messageId == id) {
        messages.removeAt(i);
        return true;
      }
    }
    return false;
  }
  bool removeConversation(const QString& chatter, bool deleteMessages) override {
    // Only the request is noted; the conversation and its messages stay in their lists.
    removedConversations << chatter + (deleteMessages ? ":all" : ":kept");
    return true;
  }
  void markAllMessagesAsRead(const QString& chatter) override { marked << chatter; }
  void sendReadAckForMessage(const ChatMessage& m) override { acks << m.messageId; }
  ChatMessage asyncSendMessage(const ChatMessage& message, SendProgress progress,
                               SendCompletion) override {
    ChatMessage m = message;
    m.messageId = QStringLiteral("sent%1").arg(++sends);
    m.isSender = true;
    m.from = QStringLiteral("user1");
    // Sends share this timestamp until the test changes nextTimestamp; only the counter in the id
    // tells them apart.
    m.timestamp = nextTimestamp;
    m.deliveryState = platform::kits::ChatDeliveryState::Delivering;
    sent << m;
    if (progress) progressHooks << progress;
    return m;
  }
  void asyncResendMessage(const QString& id, SendProgress, SendCompletion) override {
    resent << id;
  }
  void asyncFetchMessage(const QString& id, bool thumbnail) override {
    fetches << id + (thumbnail ? ":thumb" : ":file");
  }
  void asyncFetchMessage(const QString& id, bool thumbnail, FetchCompletion completion) override {
    asyncFetchMessage(id, thumbnail);
    // Empty callbacks are skipped, so positions here may not line up with those in fetches.
    if (completion) fetchCompletions << completion;
  }
  QString attachmentDirectory() const override { return dir.path(); }
  // Joins wait for the test (joinCompletions); leaves answer at once.
  void joinChatroom(const QString& room, RoomCompletion completion) override {
    joins << room;
    // Stored even when empty, which keeps each entry at the same index as its room in joins.
    joinCompletions << completion;
  }
  void leaveChatroom(const QString& room, RoomCompletion completion) override {
    leaves << room;
    if (completion) completion(room, std::nullopt);
  }

  QList<ChatConversation> list;
  QList<ChatMessage> messages;
  QStringList removedMessages, removedConversations, marked, acks, resent, fetches, joins, leaves;
  QList<RoomCompletion> joinCompletions;
  QList<ChatMessage> sent;
  QList<SendProgress> progressHooks;
  QList<FetchCompletion> fetchCompletions;
  qint64 nextTimestamp = 1'700'000'000'000;
  int sends = 0;
  // The folder is deleted with the kit, so attachment paths must not be used after it is gone.
  QTemporaryDir dir;

  static ChatConversation conversation(const QString& chatter, int unread) {
    ChatConversation c;
    c.chatter = chatter;
    c.unreadMessagesCount = unread;
    return c;
  }
};

}  // namespace malltest
