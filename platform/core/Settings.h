#pragma once
// Settings: resources/config/defaults.json, with the file named by $HC_CONFIG laid over
// it (objects merge key by key). Server addresses, keys, signing suffixes, ports,
// discovery targets and the device profile all come from here.
//
// Values are addressed by dotted paths ("tv.controlPort").

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <mutex>

namespace platform::core {

class Settings {
 public:
  // The context's settings.
  static Settings& shared();
  // Reads defaults.json and the $HC_CONFIG file.
  Settings();

  QJsonValue value(const QString& path) const;
  QString string(const QString& path, const QString& fallback = QString()) const;
  // A number's integer part (beyond the 64-bit range its nearest end), or a text's
  // decimal integer; the fallback for anything else.
  qint64 integer(const QString& path, qint64 fallback = 0) const;
  double number(const QString& path, double fallback = 0) const;
  bool boolean(const QString& path, bool fallback = false) const;
  QJsonObject object(const QString& path) const;
  bool contains(const QString& path) const;

  // Reads the files again (after $HC_CONFIG changed).
  void reload();
  // Lays one value over what the files say, until the next reload (tests).
  void override(const QString& path, const QJsonValue& value);

  // Merges `over` into `base`: objects key by key, anything else replaced.
  static QJsonObject merged(const QJsonObject& base, const QJsonObject& over);

 private:
  void loadLocked();

  mutable std::mutex mutex_;
  QJsonObject root_;
};

}  // namespace platform::core
