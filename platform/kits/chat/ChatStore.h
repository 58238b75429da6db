#pragma once
// The chat kit's per-account store: conversations and their messages in one SQLite file
// (every value a bound parameter). Every operation takes the store's lock, so screens may
// read it off the main thread while the kit writes on it. A conversation keeps its newest
// messages up to a cap (none unless set).

#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/kits/ChatKit.h"

struct sqlite3;

namespace platform::kits {

class ChatStore {
 public:
  // Opens (or makes) the store at `path`; nullptr with a reason when it cannot.
  static std::unique_ptr<ChatStore> open(const QString& path, QString* error = nullptr);
  ~ChatStore();
  ChatStore(const ChatStore&) = delete;
  ChatStore& operator=(const ChatStore&) = delete;

  // The newest messages a conversation keeps (older ones go as new ones come); 0 keeps all.
  void setMaxMessagesPerConversation(int max);
  // Adds or replaces a message (by id); its conversation comes with it.
  bool put(const ChatMessage& message);
  // Adds many in one transaction.
  bool putAll(const QList<ChatMessage>& messages);
  std::optional<ChatMessage> message(const QString& messageId) const;
  // Up to `count` messages older than `beforeMs` (the newest when 0), oldest first.
  QList<ChatMessage> messagesBefore(const QString& chatter, qint64 beforeMs, int count) const;
  std::optional<ChatMessage> latest(const QString& chatter) const;
  bool remove(const QString& chatter, const QString& messageId);
  bool removeConversation(const QString& chatter, bool deleteMessages);
  // Marks every incoming message of the conversation read; answers how many changed.
  int markAllRead(const QString& chatter);
  // Marks one incoming message of the conversation read; false when nothing changed.
  bool markRead(const QString& chatter, const QString& messageId);
  // Latest activity first.
  QList<ChatConversation> conversations() const;
  int unreadCount(const QString& chatter = {}) const;
  int messageCount() const;

 private:
  explicit ChatStore(sqlite3* db);
  bool putLocked(const ChatMessage& message);
  bool trimLocked(const QString& chatter);
  sqlite3* db_;
  int maxPerConversation_ = 0;
  mutable std::mutex mutex_;
};

}  // namespace platform::kits
