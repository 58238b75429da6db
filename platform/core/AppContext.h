#pragma once
// The application context: the one owner of every process-wide service.
//
// `main` builds one context and keeps it for the life of the process; the test main
// builds a fresh one before every test and destroys it after, so no test sees another
// test's state. The class accessors (`Settings::shared()`, `HMUserData::sharedInstance()`,
// `ZEVUdpSocket::sharedManager()` …) are one-line forwarders to the context in force.
//
// The core services below are members, built in this order and destroyed in reverse:
// the clock, settings, device facts, the random source, the notification centre, the
// preferences store and the keychain. Every other service — of the platform's net, ui,
// media and kits layers and of the app — lives in a typed slot: `service<T>()` builds it
// on first use and keeps it until the context goes. A service whose constructor takes
// `AppContext&` gets its dependencies from there, so they are built before it and
// destroyed after it. Services are destroyed in the reverse order of their making, on
// the main thread. src/app/AppServices.cpp lists the app's services in the order the
// app builds them at start-up.

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform::core {

class Clock;
class DeviceInfo;
class Keychain;
class NotificationCenter;
class Preferences;
class Random;
class Settings;

class AppContext {
 public:
  // Takes the clock to run on (a real clock when none is given) and becomes the context
  // in force until it is destroyed; the one in force before it then returns.
  AppContext();
  explicit AppContext(std::unique_ptr<Clock> clock);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The context in force. Using a service with no context alive is a programming
  // error and ends the process with a message saying so.
  static AppContext& current();
  static bool exists();

  Clock& clock();
  // Replaces the clock (tests). Timers of the old clock are dropped.
  void installClock(std::unique_ptr<Clock> clock);
  Settings& settings() { return *settings_; }
  DeviceInfo& deviceInfo() { return *deviceInfo_; }
  Random& random() { return *random_; }
  NotificationCenter& notificationCenter() { return *notifications_; }
  // The preferences store of the app home in force.
  Preferences& preferences();
  Keychain& keychain() { return *keychain_; }

  // The service of type T, built on first use (with `T(AppContext&)` when T has that
  // constructor, else `T()`). Safe from any thread; a QObject service built off the
  // main thread is moved to the main thread.
  template <typename T>
  T& service();
  // The service of type T when it has been built, else null. Never builds.
  template <typename T>
  T* existing() const;

  // Registers `stop` to run when the close begins (on the main thread, newest first),
  // before background work is waited for and before any service goes. A service that
  // starts work whose end comes back later (requests, transfers) stops it there, so that
  // no completion runs, asks for services or starts more work while the context closes.
  // `stop` holds no pointer to a service that may go before the context (a weak one).
  // Registered once the close has begun, `stop` runs at once, on the caller's thread.
  void whenClosing(std::function<void()> stop);

  // How many slot services are alive (diagnostics and tests).
  std::size_t serviceCount() const;
  // Names of the slot services in the order they were built.
  std::vector<QString> serviceNames() const;

 private:
  struct Made {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  using Maker = Made (*)(AppContext&);

  static std::size_t nextSlotId();
  template <typename T>
  static std::size_t slotId() {
    static const std::size_t id = nextSlotId();
    return id;
  }
  void* build(std::size_t id, const char* name, Maker maker);
  static void moveToMainThread(QObject* object);

  template <typename T>
  static Made make(AppContext& context) {
    T* object;
    if constexpr (std::is_constructible_v<T, AppContext&>) {
      object = new T(context);
    } else {
      object = new T();
    }
    if constexpr (std::is_base_of_v<QObject, T>) moveToMainThread(object);
    return Made{object, [](void* p) { delete static_cast<T*>(p); }};
  }

  static constexpr std::size_t kMaxSlots = 1024;

  struct Built {
    std::size_t id;
    QString name;
    Made made;
  };

  AppContext* previous_ = nullptr;
  mutable std::mutex clockMutex_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<DeviceInfo> deviceInfo_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<NotificationCenter> notifications_;
  std::mutex preferencesMutex_;
  std::map<QString, std::unique_ptr<Preferences>> preferences_;
  std::unique_ptr<Keychain> keychain_;

  std::array<std::atomic<void*>, kMaxSlots> slots_{};
  mutable std::recursive_mutex buildMutex_;
  std::vector<Built> built_;
  std::vector<std::size_t> building_;
  bool closing_ = false;
  std::mutex stopsMutex_;
  bool closeBegun_ = false;  // under stopsMutex_
  std::vector<std::function<void()>> stops_;
};

template <typename T>
T& AppContext::service() {
  const std::size_t id = slotId<T>();
  if (void* p = slots_[id].load(std::memory_order_acquire)) return *static_cast<T*>(p);
  return *static_cast<T*>(build(id, typeid(T).name(), &AppContext::make<T>));
}

template <typename T>
T* AppContext::existing() const {
  return static_cast<T*>(slots_[slotId<T>()].load(std::memory_order_acquire));
}

}  // namespace platform::core
