#pragma once
// Reachability monitor: whether the network can be reached, and how. Follows the
// system's network information where a backend is present and assumes a reachable
// wired/Wi-Fi network where none is. Tests (and the local stand-in) lay a status over
// the system's with simulate(). Main thread.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::net {

class Reachability {
 public:
  enum class Status { Unknown = -1, NotReachable = 0, ViaWWAN = 1, ViaWiFi = 2 };
  using ChangeHandler = std::function<void(Status)>;

  // The context's monitor.
  static Reachability& shared();
  Reachability();
  ~Reachability();

  Status status() const;
  bool isReachable() const;
  bool isReachableViaWiFi() const { return status() == Status::ViaWiFi; }
  bool isReachableViaWWAN() const { return status() == Status::ViaWWAN; }

  // One handler, replaced by the next call; runs on the main thread on every change
  // while monitoring.
  void setChangeHandler(ChangeHandler handler);
  // Also runs `handler` on every change while monitoring (after the one handler), until
  // `context` is destroyed.
  void addObserver(QObject* context, ChangeHandler handler);
  void startMonitoring();
  void stopMonitoring();
  bool isMonitoring() const { return monitoring_; }

  // Lays `status` over the system's (a change reaches the handler like a real one).
  void simulate(Status status);
  // Back to the system's status.
  void clearSimulation();

 private:
  Status systemStatus() const;
  void changed();

  ChangeHandler handler_;
  std::vector<std::pair<QPointer<QObject>, ChangeHandler>> observers_;
  // Context of the system's change signals: they stop when this monitor goes.
  std::unique_ptr<QObject> guard_;
  bool monitoring_ = false;
  bool simulated_ = false;
  Status simulatedStatus_ = Status::Unknown;
  Status lastReported_ = Status::Unknown;
  bool backendTried_ = false;
};

}  // namespace platform::net
