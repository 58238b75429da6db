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

// Keeps an observation alive; removes it when destroyed or reset.
class Observation {
 public:
  Observation() = default;
  explicit Observation(std::uint64_t id) : id_(id) {}
  ~Observation() { reset(); }
  Observation(Observation&& o) noexcept : id_(o.id_) { o.id_ = 0; }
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
};

class NotificationCenter {
 public:
  static NotificationCenter& defaultCenter();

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
};

}  // namespace platform::core
