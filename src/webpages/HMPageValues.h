#pragma once
// What the plug-in pages keep (the bridge's putValue / getValue / setShowNext): the
// values of the user whose session it is, in a store of their own, one file per user
// (Library/PageValues/<digest of the user id>.dat; "nobody.dat" while no user id is
// held). So the next user reads none of them once the session ends, and the same user
// reads them again at a later login. The values of nobody go when a session ends (a
// logout, or a login as it starts), so the one who used the app without logging in
// leaves nothing to the user who logs in next. They never reach the app's own
// preferences, and cannot crowd them out.
//
// Bounded: a value and its key take at most "web.pageValues.maxValueBytes" (their UTF-8
// and compact JSON bytes), and all of a user's at most "web.pageValues.maxUserBytes"
// (each key counted with kEntryOverhead more); a value past either is refused and
// nothing changes. Reads answer from memory: a user's file is read once, on the store's
// serial queue when the store is built and when a user logs in, so the first read of
// that user seldom waits for it (one that comes first reads the file itself). Writes
// change memory at once and go to the file on that queue, the newest contents of a file
// written once however many writes came meanwhile, so no caller waits for the disk.
//
// Built at start-up it moves the values kept before in the preferences (a dictionary per
// user under "web.pageValues.user." + id and "web.pageValues.nobody") into the store, as
// far as the bounds allow, and removes the values kept before they were the user's (one
// preferences key a value under "web.page.").
//
// A context service; any thread.

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <memory>
#include <mutex>

namespace platform::core {
class AppContext;
struct StoreLimits;
}

class HMPageValues : public QObject {
  Q_OBJECT

 public:
  // What each kept key costs besides its key and value bytes.
  static constexpr qint64 kEntryOverhead = 16;

  static HMPageValues& shared();
  explicit HMPageValues(platform::core::AppContext& context);
  ~HMPageValues() override;

  // The value the user in force keeps under `key`; undefined when there is none.
  QJsonValue value(const QString& key) const;
  // Keeps `value` under `key` for the user in force; undefined or null removes the key's
  // value. False, and nothing changed, when the value passes a bound.
  bool setValue(const QString& key, const QJsonValue& value);

  // The store file of the values of user `uid` (of nobody for the empty text).
  QString fileOf(const QString& uid) const;

 private:
  friend struct HMPageValuesTestApi;
  struct Values {
    QHash<QString, QJsonValue> entries;
    qint64 bytes = 0;
  };
  struct Writer;
  // The values of `file`: read ahead on the queue, or from the file now if they are not
  // yet. Under mutex_.
  Values& valuesOf(const QString& file) const;
  // Reads the values of the user in force on the queue, unless they are in memory.
  void readAhead();
  // Whether values of `file` read ahead (or a read ahead of them) wait for a read.
  bool holdsReadAhead(const QString& file) const;
  static Values readValues(const QString& file, const platform::core::StoreLimits& limits);
  void moveFromPreferences();
  static qint64 entryBytes(const QString& key, const QJsonValue& value);
  static qint64 maxValueBytes();
  static qint64 maxUserBytes();

  QString folder_;
  mutable std::mutex mutex_;
  mutable QHash<QString, Values> values_;  // by file
  std::shared_ptr<Writer> writer_;
};
