/*
 * Keeps one merged JSON tree in root_ and answers typed questions about it by dotted path.
 * loadLocked() builds the tree from the default file and an optional overlay, and override() then
 * changes single values in it. The typed getters read through value(), which looks the path up
 * under mutex_; they convert the result after the lock is released.
 */
#include "platform/core/Settings.h"

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <QFile>

namespace platform::core {

namespace {

QJsonObject readObject(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    Log::error(QStringLiteral("settings"), QStringLiteral("cannot read %1").arg(path));
    return {};
  }
  bool ok = false;
  // The settings are being made: their own file is read within the default depth.
  QJsonObject o = json::parseObject(f.readAll(), &ok, json::kDefaultMaxDepth);
  if (!ok) Log::error(QStringLiteral("settings"), QStringLiteral("%1 is not a JSON object").arg(path));
  return o;
}

// Gives Undefined when a step is missing or the path runs through something that is no object,
// such as an array or a number.
QJsonValue lookup(const QJsonObject& root, const QString& path) {
  const QStringList parts = path.split(QLatin1Char('.'));
  QJsonValue cur = root;
  for (const QString& p : parts) {
    if (!cur.isObject()) return QJsonValue(QJsonValue::Undefined);
    cur = cur.toObject().value(p);
  }
  return cur;
}

// Objects are held by value, so each level is rebuilt and put back into its parent. A step that is
// missing or no object becomes a new object: setting "tv.port" to 7 in {"tv": 5} gives {"tv":
// {"port": 7}}.
QJsonObject setAt(QJsonObject root, const QStringList& parts, int i, const QJsonValue& v) {
  if (i == parts.size() - 1) {
    root.insert(parts[i], v);
    return root;
  }
  root.insert(parts[i], setAt(root.value(parts[i]).toObject(), parts, i + 1, v));
  return root;
}

}  // namespace

Settings& Settings::shared() { return AppContext::current().settings(); }

Settings::Settings() {
  std::lock_guard lock(mutex_);
  loadLocked();
}

// The caller holds mutex_, which is not recursive: calling value() from here would deadlock. root_
// is built afresh, so earlier overrides are dropped.
void Settings::loadLocked() {
  root_ = readObject(paths::resource(QStringLiteral("config/defaults.json")));
  const QString over = qEnvironmentVariable("HC_CONFIG");
  if (!over.isEmpty()) root_ = merged(root_, readObject(over));
}

void Settings::reload() {
  std::lock_guard lock(mutex_);
  loadLocked();
}

void Settings::override(const QString& path, const QJsonValue& value) {
  std::lock_guard lock(mutex_);
  root_ = setAt(root_, path.split(QLatin1Char('.')), 0, value);
}

QJsonObject Settings::merged(const QJsonObject& base, const QJsonObject& over) {
  QJsonObject out = base;
  for (auto it = over.begin(); it != over.end(); ++it) {
    // Only two objects merge; a null in `over` replaces the base value and does not remove the
    // key.
    if (it.value().isObject() && out.value(it.key()).isObject()) {
      out.insert(it.key(), merged(out.value(it.key()).toObject(), it.value().toObject()));
    } else {
      out.insert(it.key(), it.value());
    }
  }
  return out;
}

QJsonValue Settings::value(const QString& path) const {
  std::lock_guard lock(mutex_);
  return lookup(root_, path);
}

bool Settings::contains(const QString& path) const { return !value(path).isUndefined(); }

QString Settings::string(const QString& path, const QString& fallback) const {
  const QJsonValue v = value(path);
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
  return fallback;
}

qint64 Settings::integer(const QString& path, qint64 fallback) const {
  const QJsonValue v = value(path);
  // toInteger() keeps whole numbers above 2^53 exact, which a double would round; the integer part
  // serves only when it cannot convert, as for 80.5.
  if (v.isDouble()) return v.toInteger(json::integerPart(v.toDouble()));
  if (v.isString()) {
    bool ok = false;
    const qint64 i = v.toString().toLongLong(&ok);
    return ok ? i : fallback;
  }
  return fallback;
}

double Settings::number(const QString& path, double fallback) const {
  const QJsonValue v = value(path);
  return v.isDouble() ? v.toDouble() : fallback;
}

bool Settings::boolean(const QString& path, bool fallback) const {
  const QJsonValue v = value(path);
  return v.isBool() ? v.toBool() : fallback;
}

QJsonObject Settings::object(const QString& path) const { return value(path).toObject(); }

}  // namespace platform::core
