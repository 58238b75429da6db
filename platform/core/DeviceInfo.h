#pragma once
// Facts about the device the app believes it runs on. Each comes from the settings
// ("device.…"), else from the machine, and each can be replaced (tests).

#include <QSize>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace platform::core {

class Settings;

struct DeviceProfile {
  QString name;    // "375x667"
  int width = 0;   // points
  int height = 0;  // points
  int scale = 2;   // pixels per point on the original device
  QSize size() const { return QSize(width, height); }
};

class DeviceInfo {
 public:
  // The context's device facts.
  static DeviceInfo& shared();
  explicit DeviceInfo(const Settings& settings) : settings_(settings) {}

  // The supported profiles: 320×480, 320×568, 375×667 (default) and 414×736.
  static QList<DeviceProfile> profiles();
  static std::optional<DeviceProfile> profileNamed(const QString& name);

  DeviceProfile profile() const;
  QString systemName() const;
  QString systemVersion() const;
  QString machineIdentifier() const;  // the hardware model string, e.g. "iPhone8,1"
  QString appShortVersion() const;    // "5.2.0"
  QString appBuildNumber() const;     // "52"
  QStringList preferredLanguages() const;  // BCP 47 identifiers, most preferred first

  void setProfile(const DeviceProfile& p);
  void setSystemName(const QString& v);
  void setSystemVersion(const QString& v);
  void setMachineIdentifier(const QString& v);
  void setAppShortVersion(const QString& v);
  void setAppBuildNumber(const QString& v);
  void setPreferredLanguages(const QStringList& v);
  // Drops every injected fact.
  void reset();

 private:
  const Settings& settings_;
  mutable std::mutex mutex_;
  std::optional<DeviceProfile> profile_;
  std::optional<QString> systemName_, systemVersion_, machine_, shortVersion_, build_;
  std::optional<QStringList> languages_;
};

}  // namespace platform::core
