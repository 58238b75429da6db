#pragma once
// The map kit: a manager object the app makes at start-up, keeps for the process and
// starts with its map key. The implementation in force records the start and logs it;
// nothing leaves the machine.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform::kits {

class MapManager {
 public:
  // A new manager of the kind in force (a RecordingMapManager unless a factory is set).
  static std::unique_ptr<MapManager> create();
  using Factory = std::function<std::unique_ptr<MapManager>()>;
  // An empty factory restores the default.
  static void setFactory(Factory factory);
  virtual ~MapManager();

  // Starts the kit with `key`; `generalDelegate` hears the kit's network and
  // permission states (none: nobody). Answers whether the start was accepted.
  virtual bool start(const QString& key, QObject* generalDelegate) = 0;
};

class RecordingMapManager : public MapManager {
 public:
  bool start(const QString& key, QObject* generalDelegate) override;

  int startCount = 0;
  QString startedKey;
  bool hadDelegate = false;
};

}  // namespace platform::kits
