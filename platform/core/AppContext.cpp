/*
 * Holds one set of core services per context and hands the current context to the rest of the
 * process. Constructing a context makes it current and remembers the one before; destroying it
 * puts that one back. Clock, settings, device info, random, notifications and keychain exist from
 * construction, while preference stores and the slot services are made on first request. Teardown
 * runs the registered stops, waits for background work, destroys the slot services newest first
 * and drops the fixed ones last.
 */
#include "platform/core/AppContext.h"

#include <cxxabi.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdlib>

#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/FileStore.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

namespace platform::core {

namespace {

std::atomic<AppContext*> g_current{nullptr};

// The demangled text is allocated with malloc, hence free, which also accepts the null left by a
// failed demangling; the mangled name is then used.
QString readableName(const char* mangled) {
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
  std::free(plain);
  return name;
}

}  // namespace

AppContext::AppContext() : AppContext(std::unique_ptr<Clock>()) {}

AppContext::AppContext(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()),
      settings_(std::make_unique<Settings>()),
      deviceInfo_(std::make_unique<DeviceInfo>(*settings_)),
      random_(std::make_unique<Random>()),
      notifications_(std::make_unique<NotificationCenter>()),
      keychain_(std::make_unique<Keychain>()) {
  previous_ = g_current.exchange(this);
}

AppContext::~AppContext() {
  // Work that would come back later stops first; background work under way may still
  // reach for services: let it finish.
  std::vector<std::function<void()>> stops;
  {
    // Flag and swap share one lock, so a stop registered concurrently is either in this batch or
    // run at once by whenClosing.
    std::lock_guard lock(stopsMutex_);
    closeBegun_ = true;
    stops.swap(stops_);
  }
  for (auto it = stops.rbegin(); it != stops.rend(); ++it) (*it)();
  waitForBackgroundWork();
  {
    std::lock_guard lock(buildMutex_);
    closing_ = true;
  }
  // Newest first. A destructor that asks for a service not built yet gets a new one,
  // which is then destroyed in its turn.
  for (;;) {
    // The lock is dropped before destroy, so a destructor may call build; what that appends to
    // built_ is taken by the next round.
    Built last;
    {
      std::lock_guard lock(buildMutex_);
      if (built_.empty()) break;
      last = std::move(built_.back());
      built_.pop_back();
    }
    last.made.destroy(last.made.object);
    slots_[last.id].store(nullptr, std::memory_order_release);
  }
  waitForBackgroundWork();
  AppContext* self = this;
  // Restores the previous context only if this one is still current; a newer context stays in
  // place.
  g_current.compare_exchange_strong(self, previous_);
  keychain_.reset();
  {
    std::lock_guard lock(preferencesMutex_);
    preferences_.clear();
  }
  notifications_.reset();
  random_.reset();
  // DeviceInfo was constructed from *settings_, so it goes first.
  deviceInfo_.reset();
  settings_.reset();
  std::lock_guard lock(clockMutex_);
  clock_.reset();
}

AppContext& AppContext::current() {
  AppContext* c = g_current.load(std::memory_order_acquire);
  if (!c) {
    qFatal(
        "No application context: build a platform::core::AppContext before using any "
        "service");
  }
  return *c;
}

bool AppContext::exists() { return g_current.load(std::memory_order_acquire) != nullptr; }

Clock& AppContext::clock() {
  std::lock_guard lock(clockMutex_);
  return *clock_;
}

void AppContext::installClock(std::unique_ptr<Clock> clock) {
  // Declared outside the locked block so the old clock is destroyed after the lock is released.
  // References obtained earlier from clock() end with it.
  std::unique_ptr<Clock> old;
  {
    std::lock_guard lock(clockMutex_);
    old = std::move(clock_);
    clock_ = clock ? std::move(clock) : std::make_unique<RealClock>();
  }
}

Preferences& AppContext::preferences() {
  const QString file = paths::preferences() + QStringLiteral("/preferences.dat");
  std::lock_guard lock(preferencesMutex_);
  // Stores are keyed by path: if the preferences path changes, a second store is made and the
  // first stays open until teardown.
  auto& slot = preferences_[file];
  if (!slot) slot = std::make_unique<Preferences>(file, storeLimits(*settings_));
  return *slot;
}

void AppContext::whenClosing(std::function<void()> stop) {
  {
    std::lock_guard lock(stopsMutex_);
    if (!closeBegun_) {
      stops_.push_back(std::move(stop));
      return;
    }
  }
  stop();
}

// Ids are process-wide, shared by every context, and run from 0 to kMaxSlots - 1.
std::size_t AppContext::nextSlotId() {
  static std::atomic<std::size_t> next{0};
  const std::size_t id = next.fetch_add(1);
  if (id >= kMaxSlots) qFatal("AppContext: more service types than slots");
  return id;
}

void* AppContext::build(std::size_t id, const char* name, Maker maker) {
  std::lock_guard lock(buildMutex_);
  // Another thread may have built the service while this one waited for the lock.
  if (void* p = slots_[id].load(std::memory_order_acquire)) return p;
  if (std::find(building_.begin(), building_.end(), id) != building_.end()) {
    qFatal("AppContext: %s needs itself while it is being built", qPrintable(readableName(name)));
  }
  if (closing_) {
    Log::error(QStringLiteral("context"),
               QStringLiteral("%1 asked for while the context closes").arg(readableName(name)));
  }
  building_.push_back(id);
  Made made = maker(*this);
  building_.pop_back();
  // Recorded only once made: if A's maker asks for B, B is appended before A, so teardown destroys
  // A while B still exists.
  built_.push_back(Built{id, readableName(name), made});
  slots_[id].store(made.object, std::memory_order_release);
  return made.object;
}

void AppContext::moveToMainThread(QObject* object) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && object->thread() != app->thread()) object->moveToThread(app->thread());
}

std::size_t AppContext::serviceCount() const {
  std::lock_guard lock(buildMutex_);
  return built_.size();
}

std::vector<QString> AppContext::serviceNames() const {
  std::lock_guard lock(buildMutex_);
  std::vector<QString> names;
  names.reserve(built_.size());
  for (const Built& b : built_) names.push_back(b.name);
  return names;
}

}  // namespace platform::core
