#pragma once
// App-wide notifications: a name, an object and user info, delivered synchronously on
// the posting thread to observers in the order they registered.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::core {

struct Notification {
  QString name;
  QVariant object;
  QVariantMap userInfo;
};

using NotificationHandler = std::function<void(const Notification&)>;

class NotificationCenter;

// Keeps an observation alive; removes it when destroyed or reset. An observation that
// outlives its centre lets go quietly.
class Observation {
 public:
  Observation() = default;
  Observation(std::uint64_t id, NotificationCenter* center);
  ~Observation() { reset(); }
  Observation(Observation&& o) noexcept
      : id_(o.id_), center_(o.center_), centerAlive_(std::move(o.centerAlive_)) {
    o.id_ = 0;
  }
  Observation& operator=(Observation&& o) noexcept;
  Observation(const Observation&) = delete;
  Observation& operator=(const Observation&) = delete;
  void reset();
  // Lets go without removing: the observation then lives as long as the centre.
  std::uint64_t release() {
    auto id = id_;
    id_ = 0;
    return id;
  }
  explicit operator bool() const { return id_ != 0; }

 private:
  std::uint64_t id_ = 0;
  NotificationCenter* center_ = nullptr;
  std::weak_ptr<void> centerAlive_;
};

class NotificationCenter {
 public:
  // The context's centre.
  static NotificationCenter& defaultCenter();
  NotificationCenter();
  ~NotificationCenter();

  // Observes `name` (every name when empty) for as long as `owner` lives, or until
  // removeObserver(owner). Answers the observation's id.
  std::uint64_t addObserver(const QObject* owner, const QString& name,
                            NotificationHandler handler);
  // Observes until the returned handle is destroyed.
  [[nodiscard]] Observation observe(const QString& name, NotificationHandler handler);

  // Removes every observation of `owner`, or only those of `name` when given.
  void removeObserver(const QObject* owner, const QString& name = QString());
  void removeObservation(std::uint64_t id);

  void post(const QString& name, const QVariant& object = QVariant(),
            const QVariantMap& userInfo = QVariantMap());
  void post(const Notification& n);

 private:
  friend struct NotificationCenterTestApi;
  std::size_t observerCount(const QString& name) const;

  friend class Observation;
  struct Entry {
    std::uint64_t id;
    QString name;
    const QObject* owner;           // identity only; never dereferenced
    QPointer<const QObject> alive;  // null once the owner is gone
    bool hasOwner;
    NotificationHandler handler;
    std::atomic<bool> removed{false};
  };
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  // Receives the owners' destroyed signals, so none reaches a centre that is gone.
  std::unique_ptr<QObject> guard_;
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::core
