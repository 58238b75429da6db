/*
 * Brings payloads and a device token to the app without a server. Bytes from the inbox folder or a
 * caller are checked as JSON, then go on the main thread to the payload handler, or wait in a list
 * until one is set. The token goes to its own handler on the main queue after registration. Queued
 * tasks and the folder watcher test a weak reference first, so they do nothing once the kit has
 * gone.
 */
#include "platform/kits/PushKit.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonDocument>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

namespace platform::kits {

namespace {
const QString kPushKitLog = QStringLiteral("push");
const QString kTokenKey = QStringLiteral("platform.push.deviceToken");
constexpr int kTokenBytes = 32;
}  // namespace

PushKit& PushKit::shared() { return core::AppContext::current().service<PushKit>(); }

PushKit::PushKit() = default;
PushKit::~PushKit() = default;

void PushKit::startWithAppKey_launchPayload(const QString& appKey,
                                            const std::optional<QJsonObject>& launchPayload) {
  started_ = true;
  appKey_ = appKey;
  if (launchPayload) launchPayload_ = launchPayload;
  core::Log::debug(kPushKitLog, QStringLiteral("started"));
}

void PushKit::registerForRemoteNotificationTypes_categories(int types,
                                                            const QList<PushCategory>& categories) {
  types_ = types;
  categories_ = categories;
  // The task may outlive the kit, so it tests this weak reference before touching a member. The
  // handler is looked up when the task runs, so one set after registering but before then still
  // gets the token.
  std::weak_ptr<int> alive = alive_;
  core::dispatchMain([this, alive] {
    if (alive.expired() || !tokenHandler_) return;
    tokenHandler_(deviceToken());
  });
}

void PushKit::setDeviceTokenHandler(std::function<void(const QByteArray&)> handler) {
  tokenHandler_ = std::move(handler);
}

void PushKit::setPayloadHandler(std::function<void(const QJsonObject&, int)> handler) {
  payloadHandler_ = std::move(handler);
  if (!payloadHandler_) return;
  // Takes the held payloads out first, so each is handed over once, in order of arrival, and a
  // later handler does not get them again.
  const auto pending = std::exchange(pending_, {});
  for (const auto& [payload, state] : pending) payloadHandler_(payload, state);
}

void PushKit::registerDeviceToken(const QByteArray& token) {
  registeredToken_ = token;
  if (logEnabled_) core::Log::debug(kPushKitLog, QStringLiteral("device token registered"));
}

QByteArray PushKit::deviceToken() const {
  const QByteArray configured =
      QByteArray::fromHex(core::Settings::shared().string("push.deviceToken").toLatin1());
  // 64 hex digits decode to 32 bytes; a setting that decodes to another length, an empty one
  // included, falls through to the stored token.
  if (configured.size() == kTokenBytes) return configured;
  core::Preferences& prefs = core::Preferences::standard();
  QByteArray token = prefs.dataForKey(kTokenKey);
  if (token.size() == kTokenBytes) return token;
  token.resize(kTokenBytes);
  core::Random& random = core::Random::shared();
  for (char& c : token) c = char(random.uniform(256));
  prefs.setObject(kTokenKey, token);
  return token;
}

QString PushKit::tokenDescription(const QByteArray& token) {
  const QByteArray hex = token.toHex();
  QStringList groups;
  // Eight hex digits are four bytes, so a 32-byte token gives 64 digits in 8 groups; an empty
  // token gives "<>".
  for (qsizetype i = 0; i < hex.size(); i += 8) groups << QString::fromLatin1(hex.mid(i, 8));
  return '<' + groups.join(' ') + '>';
}

void PushKit::deliver(const QJsonObject& payload, int applicationState) {
  std::weak_ptr<int> alive = alive_;
  core::runOnMain([this, alive, payload, applicationState] {
    if (alive.expired()) return;
    if (!payloadHandler_) {
      pending_.append({payload, applicationState});
      return;
    }
    payloadHandler_(payload, applicationState);
  });
}

bool PushKit::deliverData(const QByteArray& json, int applicationState) {
  if (json.isEmpty() || json.size() > kMaxPayloadBytes) return false;
  QJsonParseError e;
  const QJsonDocument doc = platform::core::json::document(json, &e);
  if (e.error != QJsonParseError::NoError || !doc.isObject()) return false;
  deliver(doc.object(), applicationState);
  return true;
}

QString PushKit::defaultInbox() { return core::paths::tmp() + QStringLiteral("/push-inbox"); }

bool PushKit::watchInbox(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  inbox_ = folder;
  watcher_ = std::make_unique<QFileSystemWatcher>();
  if (!watcher_->addPath(folder)) {
    watcher_.reset();
    return false;
  }
  std::weak_ptr<int> alive = alive_;
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                   [this, alive] {
                     if (!alive.expired()) drainInbox();
                   });
  // Picks up files that were there before the watch began, for which no change signal comes.
  drainInbox();
  return true;
}

void PushKit::drainInbox() {
  QDir dir(inbox_);
  const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    const QString path = dir.filePath(name);
    QFile f(path);
    QByteArray bytes;
    // One byte past the limit is enough for deliverData() to see that a file is too large, without
    // reading all of it. A file that does not open leaves the bytes empty, which is refused too.
    if (f.open(QIODevice::ReadOnly)) bytes = f.read(kMaxPayloadBytes + 1);
    f.close();
    // Removed before delivery and whatever the outcome, so a refused file is not tried again at
    // the next change of the folder.
    QFile::remove(path);
    const int state = name.endsWith(QStringLiteral(".inactive.json"))     ? Inactive
                      : name.endsWith(QStringLiteral(".background.json")) ? Background
                                                                          : Active;
    if (!deliverData(bytes, state)) {
      core::Log::warn(kPushKitLog,
                      QStringLiteral("inbox file %1 is not a payload; dropped").arg(name));
    }
  }
}

}  // namespace platform::kits
