/*
 * Keeps a list of handlers and calls the matching ones on the thread that posts. Registration
 * appends to the list under the mutex; a post copies the matching entries under it and calls them
 * after letting go, so handlers may add, remove or post themselves. An entry leaves by its id,
 * through an Observation handle, or by its owner, whose destroyed signal triggers the removal.
 */
#include "platform/core/NotificationCenter.h"

#include "platform/core/AppContext.h"

namespace platform::core {

Observation::Observation(std::uint64_t id, NotificationCenter* center)
    : id_(id), center_(center), centerAlive_(center->alive_) {}

Observation& Observation::operator=(Observation&& o) noexcept {
  if (this != &o) {
    // Drops the observation this handle already holds; overwriting id_ first would leave it
    // registered with no handle.
    reset();
    id_ = o.id_;
    center_ = o.center_;
    centerAlive_ = std::move(o.centerAlive_);
    o.id_ = 0;
  }
  return *this;
}

void Observation::reset() {
  if (id_ && center_ && !centerAlive_.expired()) center_->removeObservation(id_);
  id_ = 0;
  center_ = nullptr;
  centerAlive_.reset();
}

NotificationCenter& NotificationCenter::defaultCenter() {
  return AppContext::current().notificationCenter();
}

NotificationCenter::NotificationCenter() : guard_(std::make_unique<QObject>()) {}

NotificationCenter::~NotificationCenter() = default;

std::uint64_t NotificationCenter::addObserver(const QObject* owner, const QString& name,
                                              NotificationHandler handler) {
  auto e = std::make_shared<Entry>();
  e->name = name;
  e->owner = owner;
  e->alive = owner;
  e->hasOwner = owner != nullptr;
  e->handler = std::move(handler);
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = e->id = nextId_++;
    entries_.push_back(e);
  }
  if (owner) {
    // Direct, so the entries go while the owner is still being destroyed, on that thread, before
    // another object can register from the same address.
    QObject::connect(owner, &QObject::destroyed, guard_.get(),
                     [this, owner] { removeObserver(owner); }, Qt::DirectConnection);
  }
  return id;
}

Observation NotificationCenter::observe(const QString& name, NotificationHandler handler) {
  return Observation(addObserver(nullptr, name, std::move(handler)), this);
}

void NotificationCenter::removeObserver(const QObject* owner, const QString& name) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
    // Compares the raw address because `alive` is already null when destroyed is emitted. Entries
    // from observe() have no owner, so even a null `owner` leaves them.
    if (e->hasOwner && e->owner == owner && (name.isEmpty() || e->name == name)) {
      e->removed = true;
      return true;
    }
    return false;
  });
}

void NotificationCenter::removeObservation(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
    if (e->id == id) {
      e->removed = true;
      return true;
    }
    return false;
  });
}

void NotificationCenter::post(const QString& name, const QVariant& object,
                              const QVariantMap& userInfo) {
  post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& n) {
  // Shared pointers keep a running handler alive even if it removes its own entry. Observers added
  // during the round wait for the next post.
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_) {
      if (e->name.isEmpty() || e->name == n.name) targets.push_back(e);
    }
  }
  for (const auto& e : targets) {
    // An observer removed by an earlier one in this round, or whose owner is being
    // destroyed, hears nothing more.
    if (e->removed) continue;
    if (e->hasOwner && e->alive.isNull()) continue;
    e->handler(n);
  }
}

std::size_t NotificationCenter::observerCount(const QString& name) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& e : entries_) n += (e->name == name);
  return n;
}

}  // namespace platform::core
