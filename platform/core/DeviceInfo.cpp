/*
 * Answers facts about the device and the app from three sources in turn: a value injected by a
 * setter, the settings, then a built-in or system fallback. Nothing read from the settings is
 * kept, so a change there shows at the next call. mutex_ guards the injected values alone and is
 * let go before the settings are read.
 */
#include "platform/core/DeviceInfo.h"

#include "platform/core/AppContext.h"
#include "platform/core/Settings.h"

#include <QJsonArray>
#include <QLocale>
#include <QSysInfo>

namespace platform::core {

DeviceInfo& DeviceInfo::shared() { return AppContext::current().deviceInfo(); }

QList<DeviceProfile> DeviceInfo::profiles() {
  return {{QStringLiteral("320x480"), 320, 480, 2},
          {QStringLiteral("320x568"), 320, 568, 2},
          {QStringLiteral("375x667"), 375, 667, 2},
          {QStringLiteral("414x736"), 414, 736, 3}};
}

// The name must match exactly; an unknown one gives nullopt, and the caller picks the fallback.
std::optional<DeviceProfile> DeviceInfo::profileNamed(const QString& name) {
  for (const DeviceProfile& p : profiles()) {
    if (p.name == name) return p;
  }
  return std::nullopt;
}

DeviceProfile DeviceInfo::profile() const {
  {
    std::lock_guard lock(mutex_);
    if (profile_) return *profile_;
  }
  const QString name = settings_.string(QStringLiteral("device.profile"),
                                                 QStringLiteral("375x667"));
  // The fallback is looked up and dereferenced on each call that gets here, even when the name is
  // known, so 375x667 must stay in profiles().
  return profileNamed(name).value_or(*profileNamed(QStringLiteral("375x667")));
}

// Writes one getter per fact. An empty text in the settings counts as not set, while an injected
// empty text is returned as it is.
#define HC_FACT(getter, member, settingKey, fallback)                          \
  QString DeviceInfo::getter() const {                                         \
    {                                                                          \
      std::lock_guard lock(mutex_);                                            \
      if (member) return *member;                                              \
    }                                                                          \
    const QString s = settings_.string(QStringLiteral(settingKey));   \
    return s.isEmpty() ? QString(fallback) : s;                                \
  }

// Of these five, the machine identifier alone falls back to a fact of the running machine, its CPU
// architecture; the others use fixed or build-time texts.
HC_FACT(systemName, systemName_, "device.systemName", QStringLiteral("iOS"))
HC_FACT(systemVersion, systemVersion_, "device.systemVersion", QStringLiteral("9.3"))
HC_FACT(machineIdentifier, machine_, "device.machine", QSysInfo::currentCpuArchitecture())
HC_FACT(appShortVersion, shortVersion_, "app.shortVersion", QStringLiteral(HC_APP_VERSION))
HC_FACT(appBuildNumber, build_, "app.buildNumber", QStringLiteral(HC_APP_BUILD_NUMBER))
#undef HC_FACT

QStringList DeviceInfo::preferredLanguages() const {
  {
    std::lock_guard lock(mutex_);
    if (languages_) return *languages_;
  }
  // A setting that is not an array reads as an empty one, so the system's languages are used then
  // as well.
  const QJsonArray fromSettings = settings_.value(QStringLiteral("device.languages")).toArray();
  QStringList out;
  for (const auto& v : fromSettings) out << v.toString();
  if (out.isEmpty()) out = QLocale::system().uiLanguages();
  return out;
}

// An injected value wins over the settings until reset() clears it.
void DeviceInfo::setProfile(const DeviceProfile& p) { std::lock_guard l(mutex_); profile_ = p; }
void DeviceInfo::setSystemName(const QString& v) { std::lock_guard l(mutex_); systemName_ = v; }
void DeviceInfo::setSystemVersion(const QString& v) { std::lock_guard l(mutex_); systemVersion_ = v; }
void DeviceInfo::setMachineIdentifier(const QString& v) { std::lock_guard l(mutex_); machine_ = v; }
void DeviceInfo::setAppShortVersion(const QString& v) { std::lock_guard l(mutex_); shortVersion_ = v; }
void DeviceInfo::setAppBuildNumber(const QString& v) { std::lock_guard l(mutex_); build_ = v; }
void DeviceInfo::setPreferredLanguages(const QStringList& v) { std::lock_guard l(mutex_); languages_ = v; }

void DeviceInfo::reset() {
  std::lock_guard l(mutex_);
  profile_.reset();
  systemName_.reset();
  systemVersion_.reset();
  machine_.reset();
  shortVersion_.reset();
  build_.reset();
  languages_.reset();
}

}  // namespace platform::core
