#include "HMPageValues.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <optional>
#include <QVariantMap>

#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileStore.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

namespace {
const QString kPageValuesLog = QStringLiteral("web");
// Where the values stood when every user and page shared them, one key a value.
const QString kSharedPrefix = QStringLiteral("web.page.");
// Where they stood in the preferences once they were the user's: a dictionary a user.
const QString kUserPrefix = QStringLiteral("web.pageValues.user.");
const QString kNobody = QStringLiteral("web.pageValues.nobody");

// A value as the store file keeps it: compact JSON text, inside a list so any value
// (a text, a number) is a document of its own. Kept as text, a value nested however
// deep stays one value of the file.
QByteArray textOf(const QJsonValue& value) {
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}
QJsonValue valueOfText(const QString& text) {
  const QJsonDocument doc = platform::core::json::document(text.toUtf8());
  return doc.isArray() && doc.array().size() == 1 ? doc.array().first()
                                                  : QJsonValue(QJsonValue::Undefined);
}
}  // namespace

// The writes to the store files, on a serial queue: each file's newest contents wait in
// `pending` until the queue takes them, so writes that came meanwhile make one.
struct HMPageValues::Writer : std::enable_shared_from_this<Writer> {
  explicit Writer(platform::core::StoreLimits storeLimits) : limits(storeLimits) {}

  void write(const QString& file, const QHash<QString, QJsonValue>& entries) {
    bool queued = false;
    {
      std::lock_guard lock(mutex);
      queued = pending.contains(file);
      pending.insert(file, entries);
    }
    if (queued) return;
    queue->async([self = shared_from_this(), file] { self->flush(file); });
  }
  // Runs `task` once every write asked before it is done.
  void then(platform::core::Task task) { queue->async(std::move(task)); }

  // Reads `file` after the writes asked before; kept until a read takes it, unless a read
  // went to the file itself meanwhile.
  void readAhead(const QString& file) {
    {
      std::lock_guard lock(mutex);
      if (wanted.contains(file)) return;
      wanted.insert(file);
    }
    queue->async([self = shared_from_this(), file] {
      Values values = readValues(file, self->limits);
      std::lock_guard lock(self->mutex);
      if (self->wanted.contains(file)) self->readAheadValues.insert(file, std::move(values));
    });
  }
  bool holds(const QString& file) {
    std::lock_guard lock(mutex);
    return wanted.contains(file) || readAheadValues.contains(file);
  }
  // The values read ahead for `file`, if the read is done; no longer wanted either way.
  std::optional<Values> takeReadAhead(const QString& file) {
    std::lock_guard lock(mutex);
    wanted.remove(file);
    auto it = readAheadValues.find(file);
    if (it == readAheadValues.end()) return std::nullopt;
    Values values = std::move(*it);
    readAheadValues.erase(it);
    return values;
  }

  void flush(const QString& file) {
    QHash<QString, QJsonValue> entries;
    {
      std::lock_guard lock(mutex);
      entries = pending.take(file);
    }
    if (entries.isEmpty()) {
      QFile::remove(file);
      return;
    }
    QVariantMap texts;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
      texts.insert(it.key(), QString::fromUtf8(textOf(it.value())));
    }
    platform::core::FileStore store(file, true, limits);
    if (!store.update([&](QVariantMap& stored) { stored = texts; })) {
      platform::core::Log::warn(kPageValuesLog, QStringLiteral("page values not written"));
    }
  }

  const platform::core::StoreLimits limits;
  const platform::core::QueuePtr queue =
      platform::core::makeSerialQueue(QStringLiteral("page values"));
  std::mutex mutex;
  QHash<QString, QHash<QString, QJsonValue>> pending;  // by file
  QSet<QString> wanted;                   // files read ahead that no read took yet
  QHash<QString, Values> readAheadValues;  // by file
};

HMPageValues& HMPageValues::shared() {
  return platform::core::AppContext::current().service<HMPageValues>();
}

HMPageValues::HMPageValues(platform::core::AppContext& context)
    : folder_(platform::core::paths::ensureDir(
          platform::core::paths::library() + QStringLiteral("/PageValues"), true)) {
  // Room for a user's values however their bytes are laid out in the file.
  platform::core::StoreLimits limits;
  limits.maxBytes = 4 * maxUserBytes() + (1 << 20);
  limits.maxDepth = 2;
  limits.maxValues = maxUserBytes() / kEntryOverhead + 1;
  writer_ = std::make_shared<Writer>(limits);

  HMUserData& user = context.service<HMUserData>();
  moveFromPreferences();
  connect(&user, &HMUserData::sessionEnded, this, [this] {
    const QString file = fileOf(QString());
    std::lock_guard lock(mutex_);
    values_.insert(file, Values{});
    writer_->takeReadAhead(file);  // what was read of nobody ahead is gone with them
    writer_->write(file, {});
  });
  connect(&user, &HMUserData::shUserStateChanged, this, [this] { readAhead(); });
  readAhead();
}

void HMPageValues::readAhead() {
  const QString file = fileOf(HMUserData::sharedInstance().sh_UserID());
  std::lock_guard lock(mutex_);
  if (!values_.contains(file)) writer_->readAhead(file);
}

bool HMPageValues::holdsReadAhead(const QString& file) const { return writer_->holds(file); }

// The writes asked so far still go to their files.
HMPageValues::~HMPageValues() = default;

qint64 HMPageValues::maxValueBytes() {
  return platform::core::Settings::shared().integer(QStringLiteral("web.pageValues.maxValueBytes"),
                                                    64 * 1024);
}

qint64 HMPageValues::maxUserBytes() {
  return platform::core::Settings::shared().integer(QStringLiteral("web.pageValues.maxUserBytes"),
                                                    1024 * 1024);
}

qint64 HMPageValues::entryBytes(const QString& key, const QJsonValue& value) {
  return key.toUtf8().size() + textOf(value).size() - 2 + kEntryOverhead;
}

QString HMPageValues::fileOf(const QString& uid) const {
  const QString name =
      uid.isEmpty()
          ? QStringLiteral("nobody")
          : QString::fromLatin1(
                QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256).toHex());
  return folder_ + QLatin1Char('/') + name + QStringLiteral(".dat");
}

HMPageValues::Values HMPageValues::readValues(const QString& file,
                                              const platform::core::StoreLimits& limits) {
  Values values;
  if (!QFile::exists(file)) return values;
  const QVariantMap stored = platform::core::FileStore(file, true, limits).read();
  for (auto s = stored.cbegin(); s != stored.cend(); ++s) {
    const QJsonValue value = valueOfText(s.value().toString());
    if (value.isUndefined() || value.isNull()) continue;
    values.entries.insert(s.key(), value);
    values.bytes += entryBytes(s.key(), value);
  }
  return values;
}

// A file's values are in memory from its first read on, and nothing writes a file before
// that: what was read ahead is what the file holds.
HMPageValues::Values& HMPageValues::valuesOf(const QString& file) const {
  auto it = values_.find(file);
  if (it != values_.end()) return *it;
  std::optional<Values> values = writer_->takeReadAhead(file);
  if (!values) values = readValues(file, writer_->limits);
  return *values_.insert(file, std::move(*values));
}

QJsonValue HMPageValues::value(const QString& key) const {
  const QString file = fileOf(HMUserData::sharedInstance().sh_UserID());
  std::lock_guard lock(mutex_);
  return valuesOf(file).entries.value(key, QJsonValue(QJsonValue::Undefined));
}

bool HMPageValues::setValue(const QString& key, const QJsonValue& value) {
  const QString file = fileOf(HMUserData::sharedInstance().sh_UserID());
  const bool removal = value.isUndefined() || value.isNull();
  const qint64 bytes = removal ? 0 : entryBytes(key, value);
  if (bytes > maxValueBytes()) {
    platform::core::Log::info(kPageValuesLog,
                              QStringLiteral("a page value of %1 bytes refused").arg(bytes));
    return false;
  }
  // The contents go to the writer under the lock, so a later change's never reach it
  // before an earlier one's.
  std::lock_guard lock(mutex_);
  Values& values = valuesOf(file);
  const auto old = values.entries.constFind(key);
  const bool had = old != values.entries.cend();
  const qint64 oldBytes = had ? entryBytes(key, *old) : 0;
  if (removal) {
    if (!had) return true;
    values.entries.remove(key);
  } else if (values.bytes - oldBytes + bytes > maxUserBytes()) {
    platform::core::Log::info(kPageValuesLog,
                              QStringLiteral("a page value refused: the user's values are full"));
    return false;
  } else {
    values.entries.insert(key, value);
  }
  values.bytes += bytes - oldBytes;
  writer_->write(file, values.entries);
  return true;
}

// The values the preferences held go into the store (a value the store holds already
// stays), within the bounds; then they leave the preferences, after the files are written.
void HMPageValues::moveFromPreferences() {
  auto& prefs = platform::core::Preferences::standard();
  const QVariantMap stored = prefs.storedValues();
  QVariantMap removals;
  int dropped = 0;
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    const QString& key = it.key();
    if (key.startsWith(kSharedPrefix)) {
      removals.insert(key, QVariant());
      continue;
    }
    if (key != kNobody && !key.startsWith(kUserPrefix)) continue;
    removals.insert(key, QVariant());
    const QString file = fileOf(key == kNobody ? QString() : key.mid(kUserPrefix.size()));
    {
      std::lock_guard lock(mutex_);
      Values& values = valuesOf(file);
      const QVariantMap old = it.value().toMap();
      for (auto entry = old.cbegin(); entry != old.cend(); ++entry) {
        const QJsonValue value = QJsonValue::fromVariant(entry.value());
        if (value.isNull() || value.isUndefined() || values.entries.contains(entry.key())) {
          continue;
        }
        const qint64 bytes = entryBytes(entry.key(), value);
        if (bytes > maxValueBytes() || values.bytes + bytes > maxUserBytes()) {
          ++dropped;
          continue;
        }
        values.entries.insert(entry.key(), value);
        values.bytes += bytes;
      }
      writer_->write(file, values.entries);
    }
  }
  if (dropped > 0) {
    platform::core::Log::warn(
        kPageValuesLog, QStringLiteral("%1 page values past the bounds not kept").arg(dropped));
  }
  if (removals.isEmpty()) return;
  writer_->then([&prefs, removals] { prefs.setObjects(removals); });
}
