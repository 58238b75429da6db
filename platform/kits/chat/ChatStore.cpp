#include "platform/kits/chat/ChatStore.h"

#include <sqlite3.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/kits/chat/ChatWire.h"

namespace platform::kits {

namespace {

// A prepared statement that finalizes itself.
class Statement {
 public:
  // When the SQL cannot be prepared SQLite leaves stmt_ null; step and run then answer false, and
  // finalizing a null statement does nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  // Parameters count from 1, while the columns read by text and integer count from 0.
  Statement& bind(int i, const QString& v) {
    const QByteArray u = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must since `u` is gone when bind
    // returns. A null QString is stored as empty text, not as NULL, so it passes a NOT NULL
    // column.
    sqlite3_bind_text(stmt_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int i, qint64 v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  bool step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  // For statements run for their effect: DONE is the usual end, and a ROW also counts as success.
  bool run() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  QString text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // The byte count is asked for after the text, so it is the length of the UTF-8 form. A NULL
    // column gives a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col)) : QString();
  }
  qint64 integer(int col) const { return sqlite3_column_int64(stmt_, col); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The order here is a contract with readMessage, which reads by position: msg_id is column 0 and
// ext is column 17. A column added in the middle shifts the numbers after it.
constexpr const char* kColumns =
    "msg_id, chatter, chat_type, is_sender, from_name, to_name, group_sender, ts, is_read, "
    "read_acked, delivered_acked, offline, state, attach_state, thumb_state, error_code, "
    "bodies, ext";

// Expects a statement that selects kColumns and stands on a row. The enum values are stored as
// plain integers, so renumbering an enumerator changes the meaning of rows already on disk.
ChatMessage readMessage(const Statement& s) {
  ChatMessage m;
  m.messageId = s.text(0);
  m.conversationChatter = s.text(1);
  m.messageType = static_cast<int>(s.integer(2));
  m.isSender = s.integer(3) != 0;
  m.from = s.text(4);
  m.to = s.text(5);
  m.groupSenderName = s.text(6);
  m.timestamp = s.integer(7);
  m.isRead = s.integer(8) != 0;
  m.isReadAcked = s.integer(9) != 0;
  m.isDeliveredAcked = s.integer(10) != 0;
  m.isOfflineMessage = s.integer(11) != 0;
  m.deliveryState = static_cast<ChatDeliveryState>(s.integer(12));
  m.attachmentState = static_cast<ChatAttachmentState>(s.integer(13));
  m.thumbnailState = static_cast<ChatAttachmentState>(s.integer(14));
  m.errorCode = static_cast<int>(s.integer(15));
  m.bodies = chatwire::bodiesFromJson(s.text(16).toUtf8());
  m.ext = platform::core::json::document(s.text(17).toUtf8()).object().toVariantMap();
  return m;
}

}  // namespace

std::unique_ptr<ChatStore> ChatStore::open(const QString& path, QString* error) {
  // The history is the user's alone; the journal and WAL files take the file's mode.
  if (!core::paths::makePrivateFile(path)) {
    if (error) *error = QStringLiteral("the store file cannot be made");
    return nullptr;
  }
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // SQLite may hand back a handle even when opening fails, so it is closed here, after its
    // message has been copied; closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // A lock held by another connection is waited for up to 2000 ms before a statement fails as
  // busy.
  sqlite3_busy_timeout(db, 2000);
  // The chain stops at the first failure, so the error message read below belongs to the statement
  // that failed. IF NOT EXISTS leaves existing tables as they are: a column added to this text
  // does not reach a file made earlier.
  const bool ok = exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=NORMAL") &&
                  exec(db,
                       "CREATE TABLE IF NOT EXISTS conversations ("
                       " chatter TEXT PRIMARY KEY, chat_type INTEGER NOT NULL DEFAULT 0,"
                       " created INTEGER NOT NULL DEFAULT 0)") &&
                  exec(db,
                       "CREATE TABLE IF NOT EXISTS messages ("
                       " msg_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, chat_type INTEGER,"
                       " is_sender INTEGER, from_name TEXT, to_name TEXT, group_sender TEXT,"
                       " ts INTEGER, is_read INTEGER, read_acked INTEGER, delivered_acked INTEGER,"
                       " offline INTEGER, state INTEGER, attach_state INTEGER, thumb_state INTEGER,"
                       " error_code INTEGER, bodies TEXT, ext TEXT)") &&
                  exec(db, "CREATE INDEX IF NOT EXISTS messages_by_time ON messages(chatter, ts)");
  if (!ok) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it. From here the store owns
  // the connection.
  return std::unique_ptr<ChatStore>(new ChatStore(db));
}

ChatStore::ChatStore(sqlite3* db) : db_(db) {}

ChatStore::~ChatStore() { sqlite3_close(db_); }

// The caller holds mutex_. The conversation row is written first; OR IGNORE leaves an existing one
// alone, so its type and creation time stay those of the message that first made it.
bool ChatStore::putLocked(const ChatMessage& m) {
  Statement conv(db_,
                 "INSERT OR IGNORE INTO conversations(chatter, chat_type, created) VALUES(?,?,?)");
  conv.bind(1, m.conversationChatter).bind(2, qint64(m.messageType)).bind(3, m.timestamp);
  if (!conv.run()) return false;
  // REPLACE deletes the row with the same msg_id and inserts a new one, so all fields, the read
  // flag included, take the values of `m`. The row also gets a new rowid, which puts it last among
  // messages with the same timestamp.
  Statement s(db_,
              "INSERT OR REPLACE INTO messages(msg_id, chatter, chat_type, is_sender, from_name,"
              " to_name, group_sender, ts, is_read, read_acked, delivered_acked, offline, state,"
              " attach_state, thumb_state, error_code, bodies, ext)"
              " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  s.bind(1, m.messageId).bind(2, m.conversationChatter).bind(3, qint64(m.messageType));
  s.bind(4, qint64(m.isSender)).bind(5, m.from).bind(6, m.to).bind(7, m.groupSenderName);
  s.bind(8, m.timestamp).bind(9, qint64(m.isRead)).bind(10, qint64(m.isReadAcked));
  s.bind(11, qint64(m.isDeliveredAcked)).bind(12, qint64(m.isOfflineMessage));
  s.bind(13, qint64(m.deliveryState)).bind(14, qint64(m.attachmentState));
  s.bind(15, qint64(m.thumbnailState)).bind(16, qint64(m.errorCode));
  s.bind(17, QString::fromUtf8(chatwire::bodiesToJson(m.bodies)));
  s.bind(18, QString::fromUtf8(
                 QJsonDocument(QJsonObject::fromVariantMap(m.ext)).toJson(QJsonDocument::Compact)));
  return s.run();
}

// Drops the conversation's messages beyond the newest `maxPerConversation_` (in the order
// pages are read: time, then insertion).
bool ChatStore::trimLocked(const QString& chatter) {
  if (maxPerConversation_ <= 0) return true;
  // OFFSET skips the newest rows that may stay, so the row found is the first beyond the cap. With
  // a cap of 2 and (ts, rowid) pairs (40,5), (30,4), (30,3), (20,2), it is (30,3): the delete
  // below takes that and (20,2), and keeps (30,4) despite the equal time.
  Statement edge(db_,
                 "SELECT ts, rowid FROM messages WHERE chatter = ?"
                 " ORDER BY ts DESC, rowid DESC LIMIT 1 OFFSET ?");
  edge.bind(1, chatter).bind(2, qint64(maxPerConversation_));
  // No row at that offset means the conversation is within its cap.
  if (!edge.step()) return true;
  const qint64 ts = edge.integer(0);
  const qint64 rowid = edge.integer(1);
  Statement drop(db_,
                 "DELETE FROM messages WHERE chatter = ? AND (ts < ? OR (ts = ? AND rowid <= ?))");
  drop.bind(1, chatter).bind(2, ts).bind(3, ts).bind(4, rowid);
  return drop.run();
}

void ChatStore::setMaxMessagesPerConversation(int max) {
  std::lock_guard lock(mutex_);
  // A negative cap becomes 0, which keeps everything. Nothing is deleted here: a lowered cap takes
  // effect on a conversation at its next put.
  maxPerConversation_ = std::max(0, max);
}

bool ChatStore::put(const ChatMessage& message) {
  std::lock_guard lock(mutex_);
  // Trimming comes after the insert so that the new message counts towards the cap. A message
  // older than those a full conversation keeps is inserted and dropped at once, and the answer is
  // still true.
  return putLocked(message) && trimLocked(message.conversationChatter);
}

bool ChatStore::putAll(const QList<ChatMessage>& messages) {
  std::lock_guard lock(mutex_);
  if (!exec(db_, "BEGIN")) return false;
  // Collects the conversations touched, so that each is trimmed once after all inserts rather than
  // once a message. A failure in either loop rolls the whole batch back.
  QSet<QString> chatters;
  for (const auto& m : messages) {
    chatters.insert(m.conversationChatter);
    if (!putLocked(m)) {
      exec(db_, "ROLLBACK");
      return false;
    }
  }
  for (const auto& chatter : chatters) {
    if (!trimLocked(chatter)) {
      exec(db_, "ROLLBACK");
      return false;
    }
  }
  return exec(db_, "COMMIT");
}

std::optional<ChatMessage> ChatStore::message(const QString& messageId) const {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              (QByteArray("SELECT ") + kColumns + " FROM messages WHERE msg_id = ?").constData());
  s.bind(1, messageId);
  if (!s.step()) return std::nullopt;
  return readMessage(s);
}

// The comparison is strict: a message stamped exactly `beforeMs` is left out.
QList<ChatMessage> ChatStore::messagesBefore(const QString& chatter, qint64 beforeMs,
                                             int count) const {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              (QByteArray("SELECT ") + kColumns +
               " FROM messages WHERE chatter = ? AND ts < ? ORDER BY ts DESC, rowid DESC LIMIT ?")
                  .constData());
  // Zero or a negative time means no upper bound, which the largest qint64 stands for.
  s.bind(1, chatter).bind(2, beforeMs > 0 ? beforeMs : std::numeric_limits<qint64>::max());
  // SQLite reads a negative LIMIT as no limit, so a count of 0 or less returns all the matching
  // messages.
  s.bind(3, qint64(count > 0 ? count : -1));
  // Rows arrive newest first, so that LIMIT keeps the newest, and prepending turns them round.
  // With times 10, 20, 30, 40, `beforeMs` 40 and count 2, the rows are 30, 20 and the list is 20,
  // 30.
  QList<ChatMessage> out;
  while (s.step()) out.prepend(readMessage(s));
  return out;
}

std::optional<ChatMessage> ChatStore::latest(const QString& chatter) const {
  // messagesBefore takes the lock itself, so it must not be held here.
  const auto last = messagesBefore(chatter, 0, 1);
  if (last.isEmpty()) return std::nullopt;
  return last.first();
}

bool ChatStore::remove(const QString& chatter, const QString& messageId) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "DELETE FROM messages WHERE chatter = ? AND msg_id = ?");
  s.bind(1, chatter).bind(2, messageId);
  // The change count belongs to the connection and to its last completed write: it is read only
  // after this statement succeeded, and still under the lock. The conversation row stays even when
  // its last message goes.
  return s.run() && sqlite3_changes(db_) > 0;
}

bool ChatStore::removeConversation(const QString& chatter, bool deleteMessages) {
  std::lock_guard lock(mutex_);
  // Messages go first, so if that fails the conversation is still listed. When they are kept, they
  // drop out of conversations() but still count in messageCount() and the overall unreadCount(),
  // and show again once a new message recreates the conversation.
  if (deleteMessages) {
    Statement m(db_, "DELETE FROM messages WHERE chatter = ?");
    m.bind(1, chatter);
    if (!m.run()) return false;
  }
  Statement s(db_, "DELETE FROM conversations WHERE chatter = ?");
  s.bind(1, chatter);
  return s.run() && sqlite3_changes(db_) > 0;
}

int ChatStore::markAllRead(const QString& chatter) {
  std::lock_guard lock(mutex_);
  // The `is_read = 0` condition keeps rows already read out of the change count, so the answer is
  // the number that really changed; it is 0 on failure too.
  Statement s(
      db_, "UPDATE messages SET is_read = 1 WHERE chatter = ? AND is_sender = 0 AND is_read = 0");
  s.bind(1, chatter);
  return s.run() ? sqlite3_changes(db_) : 0;
}

bool ChatStore::markRead(const QString& chatter, const QString& messageId) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "UPDATE messages SET is_read = 1 WHERE chatter = ? AND msg_id = ? AND is_sender = 0"
              " AND is_read = 0");
  s.bind(1, chatter);
  s.bind(2, messageId);
  return s.run() && sqlite3_changes(db_) > 0;
}

QList<ChatConversation> ChatStore::conversations() const {
  std::lock_guard lock(mutex_);
  // A conversation without messages is placed by its creation time, through COALESCE. Equal times
  // are settled by rowid, the later conversation row first.
  Statement s(
      db_,
      "SELECT c.chatter, c.chat_type,"
      " (SELECT COUNT(*) FROM messages m WHERE m.chatter = c.chatter AND m.is_sender = 0"
      "  AND m.is_read = 0),"
      " COALESCE((SELECT MAX(ts) FROM messages m WHERE m.chatter = c.chatter), c.created) AS last"
      " FROM conversations c ORDER BY last DESC, c.rowid DESC");
  QList<ChatConversation> out;
  while (s.step()) {
    ChatConversation c;
    c.chatter = s.text(0);
    c.conversationType = static_cast<int>(s.integer(1));
    c.unreadMessagesCount = static_cast<int>(s.integer(2));
    out << c;
  }
  for (auto& c : out) {
    // Uses the same order as messagesBefore, so this agrees with latest(), which cannot be called
    // here because it would take the held lock again. Without messages latestMessage keeps its
    // initial value.
    Statement l(db_, (QByteArray("SELECT ") + kColumns +
                      " FROM messages WHERE chatter = ? ORDER BY ts DESC, rowid DESC LIMIT 1")
                         .constData());
    l.bind(1, c.chatter);
    if (l.step()) c.latestMessage = readMessage(l);
  }
  return out;
}

int ChatStore::unreadCount(const QString& chatter) const {
  std::lock_guard lock(mutex_);
  Statement s(
      db_,
      chatter.isEmpty()
          ? "SELECT COUNT(*) FROM messages WHERE is_sender = 0 AND is_read = 0"
          : "SELECT COUNT(*) FROM messages WHERE is_sender = 0 AND is_read = 0 AND chatter = ?");
  // The query over all conversations has no parameter, so there is nothing to bind for an empty
  // chatter.
  if (!chatter.isEmpty()) s.bind(1, chatter);
  return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

int ChatStore::messageCount() const {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM messages");
  return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

}  // namespace platform::kits
